import QtQuick 2.15

// The volume bar: shown while the controller's volumeVisible is set, for 4 s after the latest
// change (volumebarDisplay / volumebarDisplayOff); driven by the encoder and the volume keys.
Rectangle {
    id: bar
    objectName: "volumeBar"
    property int volume: systemCtrl.getVolumeValue()

    visible: systemCtrl.volumeVisible
    width: 560
    height: 96
    radius: 16
    color: "#e0141a20"
    border.color: "#8fc3ee"

    function show() {
        systemCtrl.setvolumeVisible(true)
        systemCtrl.volumebarDisplay()
    }
    function step(delta) {
        var target = Math.max(0, Math.min(30, bar.volume + delta))
        systemCtrl.setVolumeValue(2, target, 2)
        show()
    }

    Connections {
        target: systemCtrl
        function onVolumeValueChanged(volstep) {
            bar.volume = volstep
            bar.show()
        }
        function onSetVolumeValueChanged(volstep) { bar.show() }
        function onHkNoseEncoderRotated(keyNo, keyDir) { bar.show() }
        function onHkMflVolUpPressed(keyStat) { if (keyStat !== 0) bar.step(1) }
        function onHkMflVolDownPressed(keyStat) { if (keyStat !== 0) bar.step(-1) }
        function onHkMflMutePressed(keyStat) { if (keyStat === 1) systemCtrl.reqMute() }
        function onVolumebarDisplayOff() { systemCtrl.setvolumeVisible(false) }
        function onStopVolBar() { systemCtrl.setvolumeVisible(false) }
        function onSrcChangeOK(sourcetype, source_enable) { bar.volume = systemCtrl.getVolumeValue() }
    }

    Row {
        anchors.centerIn: parent
        spacing: 18
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: (systemCtrl.iMuteStatus === 1 ? qsTr("Muted") : qsTr("Volume")) + systemCtrl.emptyString
            color: "#ffffff"
            font.pixelSize: 22
        }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 340
            height: 16
            radius: 8
            color: "#2a323b"
            Rectangle {
                width: parent.width * bar.volume / 30
                height: parent.height
                radius: 8
                color: systemCtrl.iMuteStatus === 1 ? "#7f8d99" : "#4fb3ff"
            }
        }
        Text {
            objectName: "volumeBarValue"
            anchors.verticalCenter: parent.verticalCenter
            text: bar.volume
            color: "#ffffff"
            font.pixelSize: 28
            font.bold: true
        }
    }
}
