import QtQuick 2.15

// A plain touch button of the demo HMI; its background comes from the theme resource.
Rectangle {
    id: button
    property alias text: label.text
    property bool checked: false
    property int fontSize: 20
    signal clicked()

    implicitWidth: Math.max(96, label.implicitWidth + 28)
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
    Text {
        id: label
        anchors.centerIn: parent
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
