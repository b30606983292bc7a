import QtQuick 2.15
import LabelInput 2.0
// fault: a property the painted field does not have
Item { LabelInput { id: field } Text { text: field.txet } }
