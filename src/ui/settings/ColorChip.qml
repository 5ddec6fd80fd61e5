import QtQuick
import QtQuick.Controls
import Orvanta

// One colour to pick: a 40 px circle with a thin outline, and a check mark while it is selected.
AbstractButton {
    id: chip

    property color color
    property bool selected: false

    width: 40
    height: 40
    hoverEnabled: true

    background: Rectangle {
        radius: width / 2
        color: chip.color
        border.width: 1
        border.color: Qt.alpha(Theme.outline, 0.5)
        scale: chip.down ? 0.92 : 1
    }

    contentItem: Item {
        Icon {
            anchors.centerIn: parent
            visible: chip.selected
            name: "check"
            size: 22
            // Readable on light and dark chips alike.
            color: (0.299 * chip.color.r + 0.587 * chip.color.g + 0.114 * chip.color.b) > 0.6 ? "black" : "white"
        }
    }
}
