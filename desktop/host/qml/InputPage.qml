import QtQuick 2.15
import LabelInput 2.0

// Text input: one painted field (LabelInput) that the controller types into, an on-screen
// keyboard (English recognition, pinyin predictions, Vietnamese Telex) and a handwriting pad.
Item {
    id: page
    objectName: "inputPage"

    // 0 English (Russian when the UI language is Russian), 1 pinyin, 2 Vietnamese Telex
    property int mode: 0
    readonly property bool russian: systemCtrl.iLanguage === 3
    property bool handwriting: false
    property string composing: ""
    // Predictions belong to the word just committed; the next keystroke drops them.
    property bool predicting: false
    readonly property var prefixes: [russian ? "russian_" : "english_", "pinyin_", "viet_"]
    readonly property var letterRows: russian && mode === 0 ? ["йцукенгшщзхъ", "фывапролджэ", "ячсмитьбю"]
                                                            : ["qwertyuiop", "asdfghjkl", "zxcvbnm"]
    // The layout follows the UI language: the letters typed so far stay, the session changes.
    onRussianChanged: if (mode === 0) setMode(0)
    property alias fieldText: field.text

    function startSession() {
        systemCtrl.sessionEnd()
        systemCtrl.sessionStart(prefixes[mode])
    }
    function setMode(newMode) {
        commitComposing()
        page.predicting = false
        page.mode = newMode
        systemCtrl.setKeyboardKind(newMode + 1)
        startSession()
    }
    function typeLetter(letter) {
        page.predicting = false
        var word = page.composing + letter
        if (page.mode === 2)
            word = systemCtrl.checkVietWord(word)
        page.composing = word
        systemCtrl.setHanZiListModel(word, prefixes[mode], 0)
    }
    function backspace() {
        page.predicting = false
        if (page.composing.length > 1) {
            page.composing = page.composing.substring(0, page.composing.length - 1)
            systemCtrl.setHanZiListModel(page.composing, prefixes[mode], 0)
        } else {
            page.composing = ""
            systemCtrl.setKeyPress("delete", 0)
        }
    }
    function commitComposing() {
        if (page.composing !== "")
            systemCtrl.setSelectedHanZiListModel(page.composing, page.composing)
        page.composing = ""
    }
    function predictAfter(word) {
        page.predicting = true
        systemCtrl.setSelectedPinyinHanzi(page.composing, word)
        systemCtrl.getpinyinPredictList(0, Math.min(systemCtrl.getPinyinPredictListSize(), 12))
    }
    function isChinese(word) { return /[\u3400-\u9fff]/.test(word) }
    // A candidate replaces the composing letters; a Chinese word asks the pinyin decoder for
    // the words that may follow it.
    function pickCandidate(word) {
        systemCtrl.setSelectedHanZiListModel(page.composing, word)
        page.composing = ""
        if (isChinese(word))
            predictAfter(word)
    }
    function pickPrediction(word) {
        systemCtrl.setKeyPress(word, 0)
        predictAfter(word)
    }
    // What a committed Chinese word does, whichever way it was chosen.
    function commitWord(word) {
        commitComposing()
        systemCtrl.setKeyPress(word, 0)
        if (isChinese(word))
            predictAfter(word)
    }
    function clearField() {
        commitComposing()
        field.text = ""
        page.predicting = false
        systemCtrl.pinyinsreachclear()
    }

    Component.onCompleted: {
        systemCtrl.hciInit()
        systemCtrl.pinyinInit()
        systemCtrl.setTextInputHandle(field)
        startSession()
    }
    Component.onDestruction: {
        systemCtrl.sessionEnd()
        systemCtrl.pinyinRelease()
    }

    Rectangle {
        id: fieldBox
        x: 24; y: 16
        width: parent.width - 48 - clearButton.width - 12
        height: 60
        radius: 8
        color: "#f4f6f8"
        LabelInput {
            id: field
            objectName: "inputField"
            x: 10
            y: 10
            width: parent.width - 20
            height: parent.height - 20
            color: "#11161b"
            selecteColor: "#9cc9ee"
            maximumLength: 64
            font.pixelSize: 30
            font.family: "Noto Sans CJK SC"
            verticalAlignment: LabelInput.AlignVCenter
        }
    }
    HmiButton {
        id: clearButton
        objectName: "clearFieldButton"
        anchors.verticalCenter: fieldBox.verticalCenter
        anchors.right: parent.right
        anchors.rightMargin: 24
        text: qsTr("Clear") + systemCtrl.emptyString
        onClicked: page.clearField()
    }

    // Candidates of the keyboard recogniser (field0 of pinyinAlternateList), or of the pad.
    ListView {
        id: candidates
        objectName: "candidateList"
        x: 24; y: 86
        width: parent.width - 48
        height: 48
        orientation: ListView.Horizontal
        spacing: 8
        clip: true
        visible: !page.handwriting
        model: page.composing !== "" ? systemCtrl.pinyinAlternateList : null
        delegate: HmiButton {
            objectName: "candidate_" + index
            height: 44
            text: field0
            fontSize: 22
            onClicked: page.pickCandidate(field0)
        }
    }
    ListView {
        id: predictions
        objectName: "predictionList"
        x: 24; y: 140
        width: parent.width - 48
        height: 44
        orientation: ListView.Horizontal
        spacing: 8
        clip: true
        visible: !page.handwriting && page.predicting
        model: systemCtrl.pinyinPredictList
        header: Text {
            width: implicitWidth + 12
            height: 44
            verticalAlignment: Text.AlignVCenter
            text: qsTr("Next:") + systemCtrl.emptyString
            color: "#8fc3ee"
            font.pixelSize: 18
        }
        delegate: HmiButton {
            objectName: "prediction_" + index
            height: 40
            text: field0
            fontSize: 20
            onClicked: page.pickPrediction(field0)
        }
    }

    Row {
        id: modeRow
        x: 24; y: 192
        spacing: 10
        HmiButton {
            objectName: "modeEnglish"
            text: page.russian ? "Русский" : qsTr("English") + systemCtrl.emptyString
            checked: !page.handwriting && page.mode === 0
            onClicked: { page.handwriting = false; page.setMode(0) }
        }
        HmiButton {
            objectName: "modePinyin"
            text: qsTr("Pinyin") + systemCtrl.emptyString
            checked: !page.handwriting && page.mode === 1
            onClicked: { page.handwriting = false; page.setMode(1) }
        }
        HmiButton {
            objectName: "modeTelex"
            text: qsTr("Vietnamese") + systemCtrl.emptyString
            checked: !page.handwriting && page.mode === 2
            onClicked: { page.handwriting = false; page.setMode(2) }
        }
        HmiButton {
            objectName: "modeHandwriting"
            text: qsTr("Handwriting") + systemCtrl.emptyString
            checked: page.handwriting
            onClicked: { page.commitComposing(); page.handwriting = true }
        }
    }

    Column {
        id: keyboard
        objectName: "keyboard"
        visible: !page.handwriting
        anchors.horizontalCenter: parent.horizontalCenter
        y: 256
        spacing: 8
        Repeater {
            model: page.letterRows
            delegate: Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 8
                Repeater {
                    model: modelData.split("")
                    delegate: HmiButton {
                        objectName: "key_" + modelData
                        implicitWidth: page.letterRows[0].length > 10 ? 64 : 76
                        height: 56
                        text: modelData
                        fontSize: 24
                        onClicked: page.typeLetter(modelData)
                    }
                }
            }
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            HmiButton {
                objectName: "key_backspace"
                implicitWidth: 140
                text: qsTr("Delete") + systemCtrl.emptyString
                onClicked: page.backspace()
            }
            HmiButton {
                objectName: "key_space"
                implicitWidth: 360
                text: qsTr("Space") + systemCtrl.emptyString
                onClicked: { page.commitComposing(); systemCtrl.setKeyPress(" ", 0) }
            }
            HmiButton {
                objectName: "key_enter"
                implicitWidth: 140
                text: qsTr("Enter") + systemCtrl.emptyString
                onClicked: { page.commitComposing(); systemCtrl.setKeyPress("enter", 0) }
            }
        }
    }

    HandwritePad {
        id: pad
        visible: page.handwriting
        anchors.horizontalCenter: parent.horizontalCenter
        y: 86
        width: parent.width - 48
        height: parent.height - 96
        onCommitted: predictions.positionViewAtBeginning()
    }
}
