import QtQuick
import QtQuick.Controls
import Orvanta

// An icon button of the compact home page's app bar, with its tooltip.
ToolButton {
    id: button

    property string iconName
    property string tooltip
    property color iconColor: Theme.onSurfaceVariant

    implicitWidth: 48
    implicitHeight: 48
    Accessible.name: tooltip
    ToolTip.text: tooltip
    ToolTip.visible: hovered && tooltip.length > 0
    ToolTip.delay: 500

    contentItem: Item {
        Icon {
            anchors.centerIn: parent
            name: button.iconName
            color: button.iconColor
        }
    }
}
