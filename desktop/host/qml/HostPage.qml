import QtQuick 2.15
import QtQuick.Window 2.15

// Plain page of the desktop host: shows that the plug-in is loaded and a few controller values.
Window {
    id: page
    width: 960
    height: 640
    visible: true
    title: "HMI host"
    color: "#1d2228"

    property var ctrl: hmiHostController

    function show(value) {
        return value === undefined ? "-" : String(value)
    }

    Column {
        anchors.centerIn: parent
        spacing: 18

        Text {
            text: page.ctrl ? "System control \"" + hmiHostControllerName + "\" loaded" : "No system control published"
            color: page.ctrl ? "#e8eef4" : "#ff7a6b"
            font.pixelSize: 34
        }
        Repeater {
            model: [
                ["Language", page.ctrl ? page.ctrl.iLanguage : undefined],
                ["Mute", page.ctrl ? page.ctrl.iMuteStatus : undefined],
                ["Style", page.ctrl ? page.ctrl.style : undefined],
                ["Services started", page.ctrl ? page.ctrl.appProcessAllComplete : undefined],
                ["Gesture state", page.ctrl ? page.ctrl.gestureState : undefined],
                ["Status-bar entries", page.ctrl && page.ctrl.statebarListmode ? page.ctrl.statebarListmode.count : undefined]
            ]
            delegate: Text {
                text: modelData[0] + ": " + page.show(modelData[1])
                color: "#b9c6d2"
                font.pixelSize: 26
            }
        }
    }
}
