import QtQuick
import Orvanta

// The divider between groups of the navigation list: 36 high, indented 28 on both sides.
Item {
    implicitHeight: 36

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        x: 28
        width: Math.max(0, parent.width - 56)
        height: 1
        color: Theme.outlineVariant
    }
}
