import QtQuick 2.15

// An Item root: the host gives it a window.
Rectangle {
    width: 200
    height: 120
    color: fakeCtrl.pageColor
}
