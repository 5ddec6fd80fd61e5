import QtQuick
import QtQuick.Controls
import Orvanta

// A row of the pair dialog: an icon (a named glyph, else the device type's) and a one-line label.
ItemDelegate {
    id: tile

    property string iconName
    property int deviceType: 5

    leftPadding: 8
    rightPadding: 8

    contentItem: Row {
        spacing: 16

        Item {
            width: 24
            height: 24
            anchors.verticalCenter: parent.verticalCenter

            Icon {
                visible: tile.iconName.length > 0
                name: tile.iconName
                color: Theme.onSurfaceVariant
            }
            DeviceTypeIcon {
                visible: tile.iconName.length === 0
                deviceType: tile.deviceType
                color: Theme.onSurfaceVariant
            }
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            width: tile.availableWidth - 40
            text: tile.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Theme.textBodyLarge
            color: Theme.onSurface
        }
    }
}
