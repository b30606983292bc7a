import QtQuick 2.15

// Sources and volume: requests a source with reqSource and shows what the controller notifies
// (srcChangeOK/srcChangeNG and the per-source signals); mute and volume through the controller.
Item {
    id: page
    objectName: "audioPage"

    property int currentSource: systemCtrl.getCurrentSource()
    property int requestedSource: -1
    property string lastNotice: ""
    // A message for the whole screen (a refused switch); Main shows it as a toast.
    signal toast(string text)

    readonly property var sources: [
        { id: 1, name: QT_TR_NOOP("Radio"), icon: "radio" },
        { id: 2, name: QT_TR_NOOP("USB"), icon: "usb" },
        { id: 7, name: QT_TR_NOOP("Bluetooth audio"), icon: "bluetooth" },
        { id: 9, name: QT_TR_NOOP("iPod"), icon: "ipod" },
        { id: 6, name: QT_TR_NOOP("App link"), icon: "phone" },
        { id: 36, name: QT_TR_NOOP("CarPlay music"), icon: "phone" }
    ]

    function sourceName(id) {
        if (id === 0)
            return qsTr("No source") + systemCtrl.emptyString
        for (var i = 0; i < sources.length; ++i) {
            if (sources[i].id === id)
                return qsTr(sources[i].name) + systemCtrl.emptyString
        }
        return qsTr("Source %1").arg(id) + systemCtrl.emptyString
    }
    function refresh() { page.currentSource = systemCtrl.getCurrentSource() }
    function notice(text) {
        page.lastNotice = text
        noticeModel.insert(0, { line: text })
        if (noticeModel.count > 6)
            noticeModel.remove(6)
    }
    // The mode key steps through the demo's sources.
    function nextSource() {
        var index = 0
        for (var i = 0; i < sources.length; ++i) {
            if (sources[i].id === currentSource)
                index = (i + 1) % sources.length
        }
        request(sources[index].id)
    }
    function request(id) {
        page.requestedSource = id
        systemCtrl.reqSource(id, 0, 0)
    }

    ListModel { id: noticeModel }

    Connections {
        target: systemCtrl
        function onSrcChangeOK(sourcetype, source_enable) {
            page.currentSource = systemCtrl.getCurrentSource()
            page.notice("srcChangeOK(" + sourcetype + ", " + source_enable + ")")
        }
        function onSrcChangeNG(sourcetype, source_enable) {
            page.currentSource = systemCtrl.getCurrentSource()
            page.notice("srcChangeNG(" + sourcetype + ", " + source_enable + ")")
            page.toast(qsTr("%1 is not available").arg(page.sourceName(sourcetype)) + systemCtrl.emptyString)
        }
        function onSrcRadioChangeOK() { page.notice("srcRadioChangeOK") }
        function onSrcUSB1ChangeOK() { page.notice("srcUSB1ChangeOK") }
        function onSrcBTAChangeOK() { page.notice("srcBTAChangeOK") }
        function onSrcIPODChangeOK() { page.notice("srcIPODChangeOK") }
        function onSrcApplinkChangeOK() { page.notice("srcApplinkChangeOK") }
        function onSrcCarplayMusicChangeOK() { page.notice("srcCarplayMusicChangeOK") }
        function onSrcPhoneChangeOK() { page.notice("srcPhoneChangeOK") }
        function onSrcCameraVideoChangeOK() { page.notice("srcCameraVideoChangeOK") }
        function onSrcPowerOn() {
            page.currentSource = systemCtrl.getCurrentSource()
            page.notice("srcPowerOn")
        }
        function onStartSourceAppFinish() { page.refresh() }
        function onAllAppProcessSuccessSignals() { page.refresh() }
        function onSrcPowerOff() { page.notice("srcPowerOff") }
        // The controller names the source to restore (the last one, after the warning or a
        // power-on); the HMI requests it.
        function onChangeSrc(srcID, bLast) {
            page.notice("changeSrc(" + srcID + ", " + bLast + ")")
            page.request(srcID)
        }
        function onHkMflModPressed(keyStat) {
            if (keyStat === 1)
                page.nextSource()
        }
    }

    Column {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 18

        // The now-playing card: what the vehicle plays, as the controller reports it.
        Rectangle {
            objectName: "nowPlayingCard"
            width: Math.min(parent.width, cardRow.implicitWidth + 40)
            height: 64
            radius: 12
            color: "#1e2a36"
            border.color: "#3b6a94"
            Row {
                id: cardRow
                anchors.verticalCenter: parent.verticalCenter
                x: 20
                spacing: 14
                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: typeof hmiHostIcons !== "undefined"
                    source: visible ? hmiHostIcons + "playing.svg" : ""
                    width: 32
                    height: 32
                    sourceSize: Qt.size(32, 32)
                }
                Text {
                    objectName: "currentSourceText"
                    text: qsTr("Now playing: %1").arg(page.sourceName(page.currentSource)) + systemCtrl.emptyString
                    color: "#ffffff"
                    font.pixelSize: 30
                }
            }
        }
        Flow {
            width: parent.width
            spacing: 12
            Repeater {
                model: page.sources
                delegate: HmiButton {
                    objectName: "source_" + modelData.id
                    icon: modelData.icon
                    text: qsTr(modelData.name) + systemCtrl.emptyString
                    checked: page.currentSource === modelData.id
                    onClicked: page.request(modelData.id)
                }
            }
        }
        Row {
            spacing: 12
            HmiButton {
                objectName: "muteButton"
                icon: systemCtrl.iMuteStatus === 1 ? "muted" : "volume"
                text: (systemCtrl.iMuteStatus === 1 ? qsTr("Unmute") : qsTr("Mute")) + systemCtrl.emptyString
                checked: systemCtrl.iMuteStatus === 1
                onClicked: systemCtrl.reqMute()
            }
            HmiButton {
                objectName: "volumeDownButton"
                text: qsTr("Volume -") + systemCtrl.emptyString
                onClicked: volumeBar.step(-1)
            }
            HmiButton {
                objectName: "volumeUpButton"
                text: qsTr("Volume +") + systemCtrl.emptyString
                onClicked: volumeBar.step(1)
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                objectName: "volumeText"
                text: qsTr("Volume %1").arg(volumeBar.volume) + systemCtrl.emptyString
                color: "#b9c6d2"
                font.pixelSize: 22
            }
        }
        Text {
            text: qsTr("Notifications") + systemCtrl.emptyString
            color: "#8fc3ee"
            font.pixelSize: 20
        }
        Column {
            spacing: 4
            Repeater {
                objectName: "sourceNotices"
                model: noticeModel
                delegate: Text {
                    text: line
                    color: index === 0 ? "#e8eef4" : "#7f8d99"
                    font.pixelSize: 18
                    font.family: "DejaVu Sans Mono"
                }
            }
        }
    }
}
