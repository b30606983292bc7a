import QtQuick 2.15
import Label 2.0
import LabelInput 2.0

// Everything here is sound: the check reports nothing.
Item {
    id: root
    component Badge: Rectangle { width: 4 }

    Label { id: title; text: qsTr("Title") + systemCtrl.emptyString; horizontalAlignment: Label.AlignRight }
    LabelInput { id: field; verticalAlignment: LabelInput.AlignVCenter }
    Badge {}
    Timer { interval: 10; onTriggered: systemCtrl.reqMute() }
    Repeater {
        model: systemCtrl.pinyinAlternateList
        delegate: Text { text: field0 + index + root.width + field.text.substring(1) }
    }
    Connections {
        target: systemCtrl
        function onSrcChangeNG(sourcetype, source_enable) { title.text = "" + sourcetype }
        function onAppLanguageChangOk() { title.text = hmiHostControllerName }
    }
}
