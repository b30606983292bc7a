import QtQuick 2.15
import LabelInput 2.0
// fault: a handler of a signal the controller does not have
Item {
    Connections {
        target: systemCtrl
        function onSrcChangeOk() { }
    }
}
