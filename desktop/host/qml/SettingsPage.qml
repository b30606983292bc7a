import QtQuick 2.15

// Language, theme, favourite buttons and status-bar states.
Item {
    id: page
    objectName: "settingsPage"

    // Functions a favourite button can hold; 0 is an empty button.
    readonly property var functions: [
        QT_TR_NOOP("Empty"), QT_TR_NOOP("Radio"), QT_TR_NOOP("Media"), QT_TR_NOOP("Phone"),
        QT_TR_NOOP("Navigation"), QT_TR_NOOP("Climate"), QT_TR_NOOP("Camera"), QT_TR_NOOP("Settings"),
        QT_TR_NOOP("Messages")
    ]
    property int selectedButton: 0
    // The status bar's name of a status state (Main passes the bar's own).
    property var stateName: function (state) { return "#" + state }

    // Updated in place, so that the buttons stay the same items.
    ListModel { id: favourites }
    function refreshFavourites() {
        for (var i = 0; i < 8; ++i) {
            if (i < favourites.count)
                favourites.setProperty(i, "value", systemCtrl.btnumberselect(i))
            else
                favourites.append({ value: systemCtrl.btnumberselect(i) })
        }
    }
    function functionName(value) {
        return (value >= 0 && value < functions.length ? qsTr(functions[value]) : qsTr("Function %1").arg(value))
                + systemCtrl.emptyString
    }
    function assign(value) {
        systemCtrl.setbtnnumber(page.selectedButton)
        systemCtrl.setfavouritenumber(value)
        systemCtrl.getfavouritevalue()
    }

    Component.onCompleted: refreshFavourites()
    Connections {
        target: systemCtrl
        function onSystemFavoChangeOver() { page.refreshFavourites() }
    }

    Column {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 8

        Row {
            spacing: 40
            Column {
                spacing: 8
                Text {
                    text: qsTr("Language") + systemCtrl.emptyString
                    color: "#8fc3ee"
                    font.pixelSize: 20
                }
                Row {
                    spacing: 10
                    Repeater {
                        // The language names stay in their own language.
                        model: [["English", 0], ["中文", 1], ["Tiếng Việt", 2], ["Русский", 3]]
                        delegate: HmiButton {
                            objectName: "language_" + modelData[1]
                            text: modelData[0]
                            checked: systemCtrl.iLanguage === modelData[1]
                            onClicked: systemCtrl.changLanguage(modelData[1])
                        }
                    }
                }
            }
            Column {
                spacing: 8
                Text {
                    text: qsTr("Theme") + systemCtrl.emptyString
                    color: "#8fc3ee"
                    font.pixelSize: 20
                }
                Row {
                    spacing: 10
                    HmiButton {
                        objectName: "themeCurrent"
                        text: qsTr("Current") + systemCtrl.emptyString
                        checked: !hmiTheme.classic
                        onClicked: { hmiTheme.classic = false; systemCtrl.changStyle(1) }
                    }
                    HmiButton {
                        objectName: "themeClassic"
                        text: qsTr("Classic") + systemCtrl.emptyString
                        checked: hmiTheme.classic
                        onClicked: { hmiTheme.classic = true; systemCtrl.changStyle(1) }
                    }
                }
            }
        }
        Text {
            text: qsTr("Favourites: pick a button, then a function") + systemCtrl.emptyString
            color: "#8fc3ee"
            font.pixelSize: 20
        }
        Row {
            spacing: 8
            Repeater {
                model: favourites
                delegate: HmiButton {
                    objectName: "favourite_" + index
                    implicitWidth: 102
                    text: page.functionName(value)
                    fontSize: 16
                    checked: page.selectedButton === index
                    onClicked: page.selectedButton = index
                }
            }
        }
        Flow {
            width: parent.width
            spacing: 8
            Repeater {
                model: page.functions
                delegate: HmiButton {
                    objectName: "favouriteFunction_" + index
                    text: qsTr(modelData) + systemCtrl.emptyString
                    fontSize: 16
                    onClicked: page.assign(index)
                }
            }
            HmiButton {
                objectName: "favouriteMoveLeft"
                text: qsTr("Move left") + systemCtrl.emptyString
                fontSize: 16
                enabled: page.selectedButton > 0
                onClicked: {
                    systemCtrl.systemCtrlFavoIconChange(page.selectedButton, page.selectedButton - 1)
                    page.selectedButton -= 1
                }
            }
        }
        Text {
            text: qsTr("Screen and gestures") + systemCtrl.emptyString
            color: "#8fc3ee"
            font.pixelSize: 20
        }
        Row {
            spacing: 8
            HmiButton {
                objectName: "screenOff30"
                text: qsTr("Screen off after %1 s").arg(30) + systemCtrl.emptyString
                fontSize: 16
                onClicked: systemCtrl.setAutoScreenOffTime(true, 30)
            }
            HmiButton {
                objectName: "screenOffNever"
                text: qsTr("Screen always on") + systemCtrl.emptyString
                fontSize: 16
                onClicked: systemCtrl.setAutoScreenOffTime(false, 0)
            }
            HmiButton {
                objectName: "gesturesOff"
                text: qsTr("Gestures off") + systemCtrl.emptyString
                fontSize: 16
                checked: systemCtrl.gestureState === 0
                onClicked: systemCtrl.setGestureShieldState(0, 0)
            }
            HmiButton {
                objectName: "gesturesOn"
                text: qsTr("Gestures on") + systemCtrl.emptyString
                fontSize: 16
                onClicked: systemCtrl.setGestureShieldState(0, 1)
            }
        }
        Text {
            text: qsTr("Status bar") + systemCtrl.emptyString
            color: "#8fc3ee"
            font.pixelSize: 20
        }
        Row {
            spacing: 8
            Repeater {
                model: [3, 4, 5, 8, 17, 20]
                delegate: HmiButton {
                    objectName: "statebarAdd_" + modelData
                    text: qsTr("Show %1").arg(page.stateName(String(modelData))) + systemCtrl.emptyString
                    fontSize: 16
                    onClicked: systemCtrl.statebaradd(modelData)
                }
            }
            Repeater {
                model: [3, 4]
                delegate: HmiButton {
                    objectName: "statebarDelete_" + modelData
                    text: qsTr("Hide %1").arg(page.stateName(String(modelData))) + systemCtrl.emptyString
                    fontSize: 16
                    onClicked: systemCtrl.statebardelete(modelData)
                }
            }
            HmiButton {
                text: qsTr("Read message") + systemCtrl.emptyString
                fontSize: 16
                onClicked: systemCtrl.changUnReadMsgNum(true)
            }
        }
    }
}
