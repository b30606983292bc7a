import QtQuick 2.15
import QtQuick.Window 2.15

// Filled with the colour the controller published under the name "fakeCtrl" gives.
Window {
    width: 320
    height: 200
    visible: true
    color: fakeCtrl.pageColor
}
