import QtQuick 2.15
import LabelInput 2.0
// fault: a controller method that does not exist
Item { Component.onCompleted: systemCtrl.getCurrentSorce() }
