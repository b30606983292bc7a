import QtQuick 2.15

// The handwriting pad: every touch point goes to addHandWritePoint; a short pause after a
// stroke asks handWriteRecognize; a candidate or prediction is typed with
// setSelectedHandWriteHanzi, which also fills handWritePredictList.
Item {
    id: pad
    objectName: "handwritePad"
    signal committed(string character)

    property var strokes: []
    property int strokeCount: 0
    // Rewrite empties both rows. The rows follow what the controller announces: a recognition
    // fills the candidates; a pick announces only its predictions, so the candidates of the
    // character already typed are hidden then.
    property bool candidatesShown: true
    property bool predictionsShown: true

    Connections {
        target: systemCtrl
        function onHandWriteAlternateListChanged() { pad.candidatesShown = true }
        function onHandWritePredictListChanged() {
            pad.candidatesShown = false
            pad.predictionsShown = true
        }
    }

    function clearInk() {
        systemCtrl.clearHandWritePoint()
        pad.strokes = []
        pad.strokeCount = 0
        ink.requestPaint()
    }
    function pick(character) {
        systemCtrl.setSelectedHandWriteHanzi(character, "")
        clearInk()
        pad.committed(character)
    }
    function recognize() {
        recognizeTimer.stop()
        systemCtrl.handWriteRecognize()
    }
    function rewrite() {
        recognizeTimer.stop()
        clearInk()
        pad.candidatesShown = false
        pad.predictionsShown = false
    }

    Component.onCompleted: systemCtrl.handWriteInit(0, surface.width, 0, surface.height)
    Component.onDestruction: systemCtrl.handWriteRelease()

    Timer {
        id: recognizeTimer
        objectName: "recognizeTimer"
        interval: 600
        onTriggered: pad.recognize()
    }

    ListView {
        id: alternates
        objectName: "handwriteCandidates"
        width: parent.width
        height: 48
        orientation: ListView.Horizontal
        spacing: 8
        model: pad.candidatesShown ? systemCtrl.handWriteAlternateList : null
        delegate: HmiButton {
            objectName: "hwCandidate_" + index
            implicitWidth: 60
            height: 44
            text: field0
            fontSize: 26
            onClicked: pad.pick(field0)
        }
    }
    ListView {
        id: predicted
        objectName: "handwritePredictions"
        y: 54
        width: parent.width
        height: 44
        orientation: ListView.Horizontal
        spacing: 8
        model: pad.predictionsShown ? systemCtrl.handWritePredictList : null
        header: Text {
            width: implicitWidth + 12
            height: 44
            verticalAlignment: Text.AlignVCenter
            text: qsTr("Next:") + systemCtrl.emptyString
            color: "#8fc3ee"
            font.pixelSize: 18
        }
        delegate: HmiButton {
            objectName: "hwPrediction_" + index
            implicitWidth: 56
            height: 40
            text: field0
            fontSize: 22
            onClicked: pad.pick(field0)
        }
    }

    Rectangle {
        id: surface
        objectName: "handwriteSurface"
        // Below the input page's mode buttons, which stay usable while the pad is shown.
        y: 170
        width: 420
        height: Math.min(parent.height - 176, 300)
        anchors.horizontalCenter: parent.horizontalCenter
        color: "#f4f6f8"
        radius: 10
        Text {
            anchors.centerIn: parent
            visible: pad.strokeCount === 0
            text: qsTr("Write one character here") + systemCtrl.emptyString
            color: "#9aa5ae"
            font.pixelSize: 20
        }
        Canvas {
            id: ink
            anchors.fill: parent
            onPaint: {
                var ctx = getContext("2d")
                ctx.clearRect(0, 0, width, height)
                ctx.strokeStyle = "#11161b"
                ctx.lineWidth = 6
                ctx.lineCap = "round"
                for (var s = 0; s < pad.strokes.length; ++s) {
                    var stroke = pad.strokes[s]
                    ctx.beginPath()
                    for (var i = 0; i < stroke.length; ++i) {
                        if (i === 0) ctx.moveTo(stroke[i].x, stroke[i].y)
                        else ctx.lineTo(stroke[i].x, stroke[i].y)
                    }
                    ctx.stroke()
                }
            }
        }
        MouseArea {
            anchors.fill: parent
            // A stroke that strays off the pad keeps delivering points; they are held to the
            // pad's edge, because the engine refuses ink with negative coordinates.
            function clamped(mouse) {
                return Qt.point(Math.max(0, Math.min(width - 1, Math.round(mouse.x))),
                                Math.max(0, Math.min(height - 1, Math.round(mouse.y))))
            }
            onPressed: {
                recognizeTimer.stop()
                var p = clamped(mouse)
                systemCtrl.addHandWritePoint(p.x, p.y, false)
                pad.strokes.push([p])
                pad.strokeCount = pad.strokes.length
                ink.requestPaint()
            }
            onPositionChanged: {
                var p = clamped(mouse)
                systemCtrl.addHandWritePoint(p.x, p.y, true)
                pad.strokes[pad.strokes.length - 1].push(p)
                ink.requestPaint()
            }
            onReleased: recognizeTimer.restart()
        }
    }
    Column {
        anchors.left: surface.right
        anchors.leftMargin: 16
        anchors.top: surface.top
        spacing: 10
        HmiButton {
            objectName: "handwriteClear"
            text: qsTr("Rewrite") + systemCtrl.emptyString
            onClicked: pad.rewrite()
        }
        HmiButton {
            objectName: "handwriteRecognize"
            text: qsTr("Recognise") + systemCtrl.emptyString
            onClicked: pad.recognize()
        }
    }
}
