import QtQuick 2.15
import QtQuick.Window 2.15

// The demo HMI of the desktop host: the head unit's 960-pixel screen on the left, the vehicle
// simulator panel on the right. Everything on the screen goes through the controller's QML
// interface (systemCtrl) and the painted items of the plug-in.
Window {
    id: root
    // Set by hmi-host (--no-panel, --scale); other hosts (the tests) get the whole demo at 1:1.
    readonly property bool panelShown: typeof hmiHostPanel === "undefined" || hmiHostPanel
    readonly property real hostScale: typeof hmiHostScale === "undefined" ? 1 : hmiHostScale
    width: (960 + (panelShown ? 360 : 0)) * hostScale
    height: 720 * hostScale
    visible: true
    color: "#0b0e11"
    title: qsTr("HMI demo") + systemCtrl.emptyString

    // The camera service is the HMI's to start; its reverse-gear events drive the camera screen.
    Component.onCompleted: systemCtrl.startV4lAppProcess()

    QtObject {
        id: hmiTheme
        // Images of the old style (styleOld) instead of the current one (style).
        property bool classic: false
    }

    Item {
        id: frame
        width: 960 + (root.panelShown ? 360 : 0)
        height: 720
        transform: Scale { xScale: root.hostScale; yScale: root.hostScale }

        Item {
            id: screen
            objectName: "hmiScreen"
            width: 960
            height: 720
            clip: true

            property int page: 0
            property string toast: ""

            function showToast(text) {
                screen.toast = text
                toastTimer.restart()
            }
            function goPage(delta) { screen.page = (screen.page + delta + 3) % 3 }
            // An upward or downward stroke on the open handwriting pad also reads as a swipe to the
            // gesture service; its toast would cover the ink.
            readonly property bool writing: screen.page === 1 && inputPage.handwriting

            Image {
                anchors.fill: parent
                source: "qrc:/theme/images/panel" + (hmiTheme.classic ? systemCtrl.styleOld : systemCtrl.style) + ".svg"
                fillMode: Image.Stretch
                opacity: 0.35
            }

            StatusBar {
                id: statusBar
                width: parent.width
            }
            Row {
                id: tabs
                y: statusBar.height + 8
                x: 24
                spacing: 10
                Repeater {
                    model: [QT_TR_NOOP("Audio"), QT_TR_NOOP("Input"), QT_TR_NOOP("Settings")]
                    delegate: HmiButton {
                        objectName: "tab_" + index
                        implicitWidth: 150
                        text: qsTr(modelData) + systemCtrl.emptyString
                        checked: screen.page === index
                        onClicked: screen.page = index
                    }
                }
            }
            Text {
                anchors.right: parent.right
                anchors.rightMargin: 24
                anchors.verticalCenter: tabs.verticalCenter
                objectName: "gestureStateText"
                text: qsTr("Gestures: %1").arg(systemCtrl.gestureState === 1 ? qsTr("all") : systemCtrl.gestureState === 0 ? qsTr("none") : qsTr("some"))
                      + systemCtrl.emptyString
                color: "#7f8d99"
                font.pixelSize: 16
            }
            Item {
                id: content
                y: tabs.y + 64
                width: parent.width
                height: parent.height - y
                AudioPage { id: audioPage; anchors.fill: parent; visible: screen.page === 0; onToast: screen.showToast(text) }
                InputPage { id: inputPage; anchors.fill: parent; visible: screen.page === 1 }
                SettingsPage {
                    id: settingsPage
                    anchors.fill: parent
                    visible: screen.page === 2
                    stateName: function (state) { return statusBar.stateName(state) }
                }
            }

            VolumeBar {
                id: volumeBar
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 36
            }

            // Vehicle warnings: supply voltage and high temperature, each until it clears; in
            // the status bar, so that they cover neither the tabs nor the page.
            Rectangle {
                id: banner
                objectName: "vehicleBanner"
                property string voltage: ""
                property string temperature: ""
                readonly property string text: [voltage, temperature].filter(function (t) { return t !== "" }).join("  ·  ")
                visible: text !== ""
                anchors.horizontalCenter: parent.horizontalCenter
                y: (statusBar.height - height) / 2
                width: bannerText.implicitWidth + 28
                height: 34
                radius: 8
                color: "#b23a2a"
                Text {
                    id: bannerText
                    anchors.centerIn: parent
                    text: banner.text
                    color: "#ffffff"
                    font.pixelSize: 16
                }
            }

            Rectangle {
                id: toastBox
                objectName: "gestureToast"
                visible: screen.toast !== ""
                anchors.centerIn: parent
                width: toastText.implicitWidth + 48
                height: 64
                radius: 12
                color: "#d0202830"
                Text {
                    id: toastText
                    anchors.centerIn: parent
                    text: screen.toast
                    color: "#ffffff"
                    font.pixelSize: 24
                }
                Timer {
                    id: toastTimer
                    interval: 1500
                    onTriggered: screen.toast = ""
                }
            }

            // Power states that blank the screen: power off, standby, ignition off, screen off.
            Rectangle {
                id: powerScreen
                objectName: "powerScreen"
                property string text: ""
                visible: text !== ""
                anchors.fill: parent
                color: "#000000"
                Text {
                    anchors.centerIn: parent
                    text: powerScreen.text
                    color: "#5c6670"
                    font.pixelSize: 28
                }
                MouseArea {
                    anchors.fill: parent
                    // A touch wakes a screen that was switched off for lack of touches, and switches
                    // the display on again.
                    onClicked: {
                        if (powerScreen.text !== qsTr("Screen off") + systemCtrl.emptyString)
                            return
                        powerScreen.text = ""
                        systemCtrl.setScreenStatus(0)
                    }
                }
            }

            Rectangle {
                id: reverseScreen
                objectName: "reverseScreen"
                // The camera service's reverseStatusOn/Off drive the screen; the HMI writes the
                // state back into reverseStatus for the other views.
                property bool reversing: false
                visible: reversing
                anchors.fill: parent
                color: "#1c2a1c"
                Text {
                    objectName: "reverseText"
                    anchors.centerIn: parent
                    text: qsTr("Reverse camera") + systemCtrl.emptyString
                    color: "#c8f0c0"
                    font.pixelSize: 40
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 40
                    text: qsTr("Check the surroundings directly") + systemCtrl.emptyString
                    color: "#f0d070"
                    font.pixelSize: 22
                }
            }

            Rectangle {
                id: warningScreen
                objectName: "warningScreen"
                property bool shown: systemCtrl.getWarningFlag()
                visible: shown
                anchors.fill: parent
                color: "#101418"
                function acknowledge() {
                    if (!warningScreen.shown)
                        return
                    systemCtrl.setWarningScreenTimerStop()
                    systemCtrl.setWarningFlag(false)
                    warningScreen.shown = false
                    audioPage.refresh()
                }
                Component.onCompleted: if (shown) systemCtrl.setWarningScreenTimerStart()
                Column {
                    anchors.centerIn: parent
                    spacing: 28
                    width: 700
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: qsTr("Warning") + systemCtrl.emptyString
                        color: "#f0d070"
                        font.pixelSize: 40
                    }
                    Text {
                        width: parent.width
                        wrapMode: Text.WordWrap
                        horizontalAlignment: Text.AlignHCenter
                        text: qsTr("Do not operate the system while driving. Keep your eyes on the road.") + systemCtrl.emptyString
                        color: "#e8eef4"
                        font.pixelSize: 26
                    }
                    HmiButton {
                        objectName: "warningAgree"
                        anchors.horizontalCenter: parent.horizontalCenter
                        implicitWidth: 220
                        text: qsTr("Agree") + systemCtrl.emptyString
                        onClicked: warningScreen.acknowledge()
                    }
                }
            }

            Connections {
                target: systemCtrl
                function onColseWarningScreen() { warningScreen.acknowledge() }
                function onReverseStatusOn() {
                    reverseScreen.reversing = true
                    systemCtrl.setReverseStatus(true)
                }
                function onReverseStatusOff() {
                    reverseScreen.reversing = false
                    systemCtrl.setReverseStatus(false)
                }
                function onWarningFlagChange() { warningScreen.shown = systemCtrl.getWarningFlag() }
                function onPowerNotice(status) {
                    powerScreen.text = status === 0 || status === 2 ? qsTr("Power off") + systemCtrl.emptyString : ""
                }
                function onStdbyinNotice() { powerScreen.text = qsTr("Standby") + systemCtrl.emptyString }
                function onPowerIGNOff() { powerScreen.text = qsTr("Ignition off") + systemCtrl.emptyString }
                function onPSleepout() { powerScreen.text = "" }
                function onAutoShutOffScreen() { powerScreen.text = qsTr("Screen off") + systemCtrl.emptyString }
                function onPowercheckHIGH() { banner.voltage = qsTr("Supply voltage too high") + systemCtrl.emptyString }
                function onPowercheckLOW() { banner.voltage = qsTr("Supply voltage too low") + systemCtrl.emptyString }
                function onPowercheckNORMAL() { banner.voltage = "" }
                function onHighTempStatusChanged(status) {
                    banner.temperature = status === 1 ? qsTr("System temperature too high") + systemCtrl.emptyString : ""
                }
                function onSingleFingerGestureSignals_Left(x, y) {
                    screen.goPage(1)
                    screen.showToast(qsTr("Swipe left") + systemCtrl.emptyString)
                }
                function onSingleFingerGestureSignals_Right(x, y) {
                    screen.goPage(-1)
                    screen.showToast(qsTr("Swipe right") + systemCtrl.emptyString)
                }
                function onSingleFingerGestureSignals_Up(x, y) {
                    if (!screen.writing)
                        screen.showToast(qsTr("Swipe up") + systemCtrl.emptyString)
                }
                function onSingleFingerGestureSignals_Down(x, y) {
                    if (!screen.writing)
                        screen.showToast(qsTr("Swipe down") + systemCtrl.emptyString)
                }
                function onDoubleFingerGestureSignals_Up() { screen.showToast(qsTr("Two fingers up") + systemCtrl.emptyString) }
                function onDoubleFingerGestureSignals_Down() { screen.showToast(qsTr("Two fingers down") + systemCtrl.emptyString) }
                function onReqScreenShot() { screen.showToast(qsTr("Screenshot requested") + systemCtrl.emptyString) }
                function onTwoFingerDirection(direction) {
                    screen.showToast((direction === 1 ? qsTr("Turned clockwise") : qsTr("Turned counter-clockwise"))
                                     + systemCtrl.emptyString)
                }
                function onHkMflPrePressed(keyStat) { if (keyStat === 1) screen.showToast(qsTr("Previous") + systemCtrl.emptyString) }
                function onHkMflNextPressed(keyStat) { if (keyStat === 1) screen.showToast(qsTr("Next") + systemCtrl.emptyString) }
                function onHkMflDialPressed(keyStat) { if (keyStat === 1) screen.showToast(qsTr("Phone") + systemCtrl.emptyString) }
                function onHkMflCarplay_VRPressed(keyStat) { if (keyStat === 1) screen.showToast(qsTr("Voice") + systemCtrl.emptyString) }
                function onHkMflVRPressed(keyStat) { if (keyStat === 1) screen.showToast(qsTr("Voice") + systemCtrl.emptyString) }
            }
        }

        SimPanel {
            x: 960
            width: 360
            height: parent.height
            visible: root.panelShown
        }
    }
}
