import QtQuick
import QtQuick.Controls
import Orvanta

// One row of the settings page: an icon, the title and an optional one-line subtitle, and at the
// end whatever the row carries (a switch, a swatch). The whole row answers a tap.
AbstractButton {
    id: row

    property string iconName
    property string title
    property string subtitle
    default property alias trailing: trailingSlot.data

    implicitWidth: 320
    implicitHeight: Math.max(subtitle.length > 0 ? 64 : 56, trailingSlot.childrenRect.height + 16)
    leftPadding: 16
    rightPadding: 16
    hoverEnabled: true
    Accessible.name: title
    Accessible.description: subtitle

    background: Rectangle {
        color: Theme.onSurface
        opacity: row.down ? 0.10 : row.hovered || row.visualFocus ? 0.05 : 0
    }

    contentItem: Item {
        Icon {
            id: leading
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            name: row.iconName
            color: Theme.onSurfaceVariant
            visible: row.iconName.length > 0
        }

        Column {
            anchors.left: leading.visible ? leading.right : parent.left
            anchors.leftMargin: leading.visible ? 16 : 0
            anchors.right: trailingSlot.left
            anchors.rightMargin: trailingSlot.childrenRect.width > 0 ? 12 : 0
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2

            Label {
                objectName: "rowTitle"
                width: parent.width
                text: row.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.textBodyLarge
                color: Theme.onSurface
            }
            Label {
                objectName: "rowSubtitle"
                width: parent.width
                visible: row.subtitle.length > 0
                text: row.subtitle
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                font: Theme.textBodyMedium
                color: Theme.onSurfaceVariant
            }
        }

        Item {
            id: trailingSlot
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: childrenRect.width
            height: childrenRect.height
        }
    }
}
