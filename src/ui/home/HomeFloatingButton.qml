import QtQuick
import QtQuick.Controls
import Orvanta

// The home page's floating action button: a circle in the primary colour (the primary container in the
// dark theme) with one icon and a tooltip.
RoundButton {
    id: fab

    property string iconName
    property string tooltip
    readonly property color fill: Theme.dark ? Theme.primaryContainer : Theme.primary
    readonly property color ink: Theme.dark ? Theme.onPrimaryContainer : Theme.onPrimary

    width: 56
    height: 56
    padding: 0
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    Accessible.name: tooltip
    ToolTip.text: tooltip
    ToolTip.visible: hovered && tooltip.length > 0
    ToolTip.delay: 500

    contentItem: Item {
        Icon {
            anchors.centerIn: parent
            name: fab.iconName
            color: fab.ink
        }
    }

    background: Rectangle {
        radius: width / 2
        color: fab.fill

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: fab.ink
            opacity: fab.down ? 0.12 : fab.hovered || fab.visualFocus ? 0.08 : 0
        }
    }
}
