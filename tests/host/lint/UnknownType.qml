import QtQuick 2.15
import LabelInput 2.0
// fault: a type no import provides
Item { Lable { } }
