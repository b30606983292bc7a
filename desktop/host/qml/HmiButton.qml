import QtQuick 2.15

// A plain touch button of the demo HMI; its background comes from the theme resource.
Rectangle {
    id: button
    property alias text: label.text
    property bool checked: false
    property int fontSize: 20
    // Name of one of the host's icons (hmiHostIcons), drawn before the text.
    property string icon: ""
    readonly property string iconSource: icon !== "" && typeof hmiHostIcons !== "undefined" ? hmiHostIcons + icon + ".svg" : ""
    signal clicked()

    implicitWidth: Math.max(96, label.implicitWidth + 28 + (iconSource !== "" ? 32 : 0))
    implicitHeight: 52
    radius: 8
    color: mouse.pressed ? "#3b6a94" : (checked ? "#2e5a80" : "#2a323b")
    border.color: checked ? "#8fc3ee" : "#46525e"
    border.width: checked ? 2 : 1
    opacity: enabled ? 1.0 : 0.4

    Image {
        anchors.fill: parent
        anchors.margins: 2
        source: "qrc:/theme/images/button" + (hmiTheme.classic ? systemCtrl.styleOld : systemCtrl.style) + ".svg"
        opacity: 0.25
        smooth: true
    }
    Image {
        id: glyph
        visible: button.iconSource !== ""
        source: button.iconSource
        width: 24
        height: 24
        sourceSize: Qt.size(24, 24)
        anchors.verticalCenter: parent.verticalCenter
        x: (parent.width - width - 8 - label.implicitWidth) / 2
    }
    Text {
        id: label
        anchors.verticalCenter: parent.verticalCenter
        x: glyph.visible ? glyph.x + glyph.width + 8 : (parent.width - implicitWidth) / 2
        color: "#eef3f7"
        font.pixelSize: button.fontSize
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        onClicked: {
            systemCtrl.touchBeep(0)
            button.clicked()
        }
    }
}
