import QtQuick 2.15

// The simulator panel beside the HMI: each button sends one line of the simulator's control
// protocol to VEHICLE_SIM_SOCKET (through the host's vehicleSim link) and shows the answer.
Rectangle {
    id: panel
    objectName: "simPanel"
    color: "#1b2026"

    function send(line) { vehicleSim.send(line) }
    // A short press: pressed, then released.
    function tap(type, style) {
        send("key " + type + " " + style + " 1")
        send("key " + type + " " + style + " 0")
    }

    component Heading: Text {
        color: "#8fc3ee"
        font.pixelSize: 15
        font.bold: true
    }
    component PanelButton: Rectangle {
        property alias text: caption.text
        property string line: ""
        signal clicked()
        width: Math.max(64, caption.implicitWidth + 16)
        height: 32
        radius: 5
        color: area.pressed ? "#3b6a94" : "#2a323b"
        border.color: "#46525e"
        Text {
            id: caption
            anchors.centerIn: parent
            color: "#e8eef4"
            font.pixelSize: 14
        }
        MouseArea {
            id: area
            anchors.fill: parent
            onClicked: {
                if (parent.line !== "")
                    panel.send(parent.line)
                parent.clicked()
            }
        }
    }

    // The command line and its answer stay in view below the buttons, which scroll.
    Flickable {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: commandArea.top
        anchors.margins: 10
        contentHeight: content.height
        clip: true
        Column {
            id: content
            width: parent.width
            spacing: 6

            Text {
                text: qsTr("Vehicle simulator") + systemCtrl.emptyString
                color: "#ffffff"
                font.pixelSize: 20
                font.bold: true
            }
            Text {
                objectName: "simConnection"
                width: parent.width
                elide: Text.ElideMiddle
                text: (vehicleSim.connected ? qsTr("Connected: %1") : qsTr("Socket: %1")).arg(vehicleSim.socketPath)
                      + systemCtrl.emptyString
                color: "#7f8d99"
                font.pixelSize: 12
            }

            Heading { text: qsTr("Steering-wheel keys") + systemCtrl.emptyString }
            Flow {
                width: parent.width
                spacing: 5
                Repeater {
                    model: [[QT_TR_NOOP("Mute"), 0], [QT_TR_NOOP("Vol +"), 1], [QT_TR_NOOP("Vol -"), 2],
                        [QT_TR_NOOP("Mode"), 3], [QT_TR_NOOP("Previous"), 4], [QT_TR_NOOP("Next"), 5],
                        [QT_TR_NOOP("Dial"), 6], [QT_TR_NOOP("Voice"), 7]]
                    delegate: PanelButton {
                        objectName: "swKey_" + modelData[1]
                        text: qsTr(modelData[0]) + systemCtrl.emptyString
                        onClicked: panel.tap(1, modelData[1])
                    }
                }
                PanelButton {
                    text: qsTr("Hold Vol +") + systemCtrl.emptyString
                    onClicked: { panel.send("key 1 1 2"); panel.send("key 1 1 0") }
                }
            }
            Heading { text: qsTr("Panel keys and encoder") + systemCtrl.emptyString }
            Flow {
                width: parent.width
                spacing: 5
                Repeater {
                    model: [[QT_TR_NOOP("Mute"), 0], [QT_TR_NOOP("Vol +"), 1], [QT_TR_NOOP("Vol -"), 2]]
                    delegate: PanelButton {
                        objectName: "panelKey_" + modelData[1]
                        text: qsTr(modelData[0]) + systemCtrl.emptyString
                        onClicked: panel.tap(0, modelData[1])
                    }
                }
                PanelButton { objectName: "encoderLeft"; text: "⟲ 1"; line: "rotate 1 1" }
                PanelButton { objectName: "encoderRight"; text: "⟳ 1"; line: "rotate 0 1" }
                PanelButton { text: "⟳ 5"; line: "rotate 0 5" }
            }
            Heading { text: qsTr("Power") + systemCtrl.emptyString }
            Flow {
                width: parent.width
                spacing: 5
                PanelButton { text: qsTr("Power off") + systemCtrl.emptyString; line: "power 0" }
                PanelButton { text: qsTr("Power on") + systemCtrl.emptyString; line: "power 1" }
                PanelButton { text: qsTr("Standby") + systemCtrl.emptyString; line: "standby" }
                PanelButton { text: qsTr("Ignition off") + systemCtrl.emptyString; line: "ignoff" }
                PanelButton { text: qsTr("Sleep-out") + systemCtrl.emptyString; line: "sleepout" }
                PanelButton { text: qsTr("Voltage normal") + systemCtrl.emptyString; line: "voltage 0" }
                PanelButton { text: qsTr("Voltage high") + systemCtrl.emptyString; line: "voltage 1" }
                PanelButton { text: qsTr("Voltage low") + systemCtrl.emptyString; line: "voltage 2" }
            }
            Heading { text: qsTr("Vehicle") + systemCtrl.emptyString }
            Flow {
                width: parent.width
                spacing: 5
                PanelButton { objectName: "gearR1"; text: qsTr("Reverse gear") + systemCtrl.emptyString; line: "gear-r 1" }
                PanelButton { objectName: "gearR0"; text: qsTr("Drive") + systemCtrl.emptyString; line: "gear-r 0" }
                PanelButton { text: "-5 °C"; line: "outsidetemp -5" }
                PanelButton { text: "20 °C"; line: "outsidetemp 20" }
                PanelButton { text: "38 °C"; line: "outsidetemp 38" }
                PanelButton { text: qsTr("Overheat") + systemCtrl.emptyString; line: "hightemp 1" }
                PanelButton { text: qsTr("Cooled") + systemCtrl.emptyString; line: "hightemp 0" }
                PanelButton { text: qsTr("Opening end") + systemCtrl.emptyString; line: "anim opening" }
            }
            Heading { text: qsTr("Gestures") + systemCtrl.emptyString }
            Flow {
                width: parent.width
                spacing: 5
                PanelButton { text: qsTr("Swipe left") + systemCtrl.emptyString; line: "gesture 1 1 480 360" }
                PanelButton { text: qsTr("Swipe right") + systemCtrl.emptyString; line: "gesture 1 2 480 360" }
                PanelButton { text: qsTr("Swipe up") + systemCtrl.emptyString; line: "gesture 1 3 480 360" }
                PanelButton { text: qsTr("Swipe down") + systemCtrl.emptyString; line: "gesture 1 4 480 360" }
                PanelButton { text: qsTr("Two fingers up") + systemCtrl.emptyString; line: "gesture 5 3 480 360" }
                PanelButton { text: qsTr("Two fingers down") + systemCtrl.emptyString; line: "gesture 5 4 480 360" }
            }
        }
    }
    Column {
        id: commandArea
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 10
        spacing: 6
        Heading { text: qsTr("Command") + systemCtrl.emptyString }
        Rectangle {
            width: parent.width
            height: 30
            color: "#0f1317"
            border.color: "#46525e"
            TextInput {
                id: commandLine
                objectName: "simCommandLine"
                anchors.fill: parent
                anchors.margins: 6
                color: "#e8eef4"
                font.pixelSize: 14
                font.family: "DejaVu Sans Mono"
                clip: true
                onAccepted: { panel.send(text); text = "" }
            }
        }
        Text {
            objectName: "simReply"
            width: parent.width
            wrapMode: Text.WrapAnywhere
            text: vehicleSim.lastCommand === "" ? qsTr("Answers appear here") + systemCtrl.emptyString
                                                : "> " + vehicleSim.lastCommand + "\n" + vehicleSim.lastReply
            color: "#b9c6d2"
            font.pixelSize: 12
            font.family: "DejaVu Sans Mono"
            maximumLineCount: 5
        }
    }
}
