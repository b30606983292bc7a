import QtQuick 2.15

// The status bar: clock and weekday from the controller, the status icons of statebarListmode,
// mute, outside temperature, unread messages and the language.
Rectangle {
    id: bar
    objectName: "statusBar"
    height: 56
    color: "#11161b"

    property string clockText: ""
    property string weekdayText: ""

    function refreshClock() {
        var text = systemCtrl.getDataTime()          // "YYYY-MM-DD HH:MM:SS"
        var parts = text.split(" ")
        var date = parts[0].split("-")
        bar.clockText = parts.length > 1 ? parts[1].substring(0, 5) : text
        bar.weekdayText = date.length === 3
                ? systemCtrl.sysGetWeeksName(parseInt(date[0], 10), parseInt(date[1], 10), parseInt(date[2], 10))
                : ""
    }
    // Names of the status states the demo knows; the controller keeps only the numbers.
    function stateName(state) {
        switch (state) {
        case "3": return qsTr("BT") + systemCtrl.emptyString
        case "4": return qsTr("USB") + systemCtrl.emptyString
        case "5": case "6": case "7": case "8": case "9": case "10":
            return qsTr("Signal %1").arg(parseInt(state, 10) - 5) + systemCtrl.emptyString
        case "17": case "18": case "19": case "20":
            return qsTr("Battery %1").arg(parseInt(state, 10) - 17) + systemCtrl.emptyString
        default: return "#" + state
        }
    }

    Timer {
        interval: 1000
        running: true
        repeat: true
        triggeredOnStart: true
        onTriggered: bar.refreshClock()
    }
    Connections {
        target: systemCtrl
        // The vehicle clock is not plausible: the HMI has no GPS time, the controller then
        // falls back to the head unit's clock.
        function onGetGPSDataTime() {}
        function onAppLanguageChangOk() { bar.refreshClock() }
    }

    Row {
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 14
        Text {
            objectName: "clockText"
            text: bar.clockText
            color: "#ffffff"
            font.pixelSize: 28
            font.bold: true
        }
        Text {
            objectName: "weekdayText"
            anchors.verticalCenter: parent.verticalCenter
            text: bar.weekdayText
            color: "#b9c6d2"
            font.pixelSize: 20
        }
        Repeater {
            objectName: "statusIcons"
            model: systemCtrl.statebarListmode
            delegate: Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: stateLabel.implicitWidth + 16
                height: 30
                radius: 6
                color: "#23415c"
                Text {
                    id: stateLabel
                    anchors.centerIn: parent
                    text: bar.stateName(field1)
                    color: "#d8e8f5"
                    font.pixelSize: 16
                }
            }
        }
    }
    Row {
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 18
        Text {
            objectName: "muteIndicator"
            visible: systemCtrl.iMuteStatus === 1
            text: qsTr("Muted") + systemCtrl.emptyString
            color: "#ff8a73"
            font.pixelSize: 20
        }
        Text {
            text: qsTr("Messages: %1").arg(systemCtrl.unReadMsgNum) + systemCtrl.emptyString
            color: "#b9c6d2"
            font.pixelSize: 18
            visible: systemCtrl.unReadMsgNum > 0
        }
        Text {
            objectName: "outsideTemp"
            text: qsTr("Outside %1 °C").arg(systemCtrl.iOutsideTemp) + systemCtrl.emptyString
            color: "#b9c6d2"
            font.pixelSize: 18
        }
        Text {
            objectName: "languageName"
            text: qsTr("English") + systemCtrl.emptyString
            color: "#8fc3ee"
            font.pixelSize: 18
        }
    }
}
