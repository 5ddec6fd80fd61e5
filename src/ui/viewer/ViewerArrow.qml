import QtQuick
import QtQuick.Controls
import Orvanta

// A "previous" or "next" arrow of the viewer: shown only while the pointer is over the viewer and
// there is a picture that way, fading in and out.
RoundButton {
    id: arrow

    property string iconName
    property bool shown: false

    width: 48
    height: 48
    padding: 0
    opacity: shown && enabled ? 1 : 0
    visible: opacity > 0
    focusPolicy: Qt.NoFocus
    Behavior on opacity {
        NumberAnimation { duration: 500 }
    }
    background: Rectangle {
        radius: width / 2
        color: Qt.rgba(0, 0, 0, arrow.hovered ? 0.6 : 0.4)
    }
    contentItem: Icon {
        name: arrow.iconName
        color: "white"
        size: 32
    }
}
