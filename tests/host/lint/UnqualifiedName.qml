import QtQuick 2.15
import LabelInput 2.0
// fault: a name that is no id and no context property
Item { Text { text: hmiHostControler } }
