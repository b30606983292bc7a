import QtQuick 2.15
import QtQuick.Window 2.15

// Green when the system control is published as "systemCtrl" with the first-start language 2.
Window {
    width: 320
    height: 200
    visible: true
    color: typeof systemCtrl !== "undefined" && systemCtrl.iLanguage === 2 ? "#00ff00" : "#0000ff"
}
