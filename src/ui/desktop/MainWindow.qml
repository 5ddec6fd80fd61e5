import QtQuick
import Orvanta

// The program's one window. The start-up places, sizes and shows it before the screens exist, then
// puts the application root (AppRoot) into it.
ThemedWindow {
    objectName: "mainWindow"
    visible: false
    title: "Orvanta"
    minimumWidth: 400
    minimumHeight: 500
}
