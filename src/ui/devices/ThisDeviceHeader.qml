import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material.impl
import Orvanta

// The card above the paired devices: the name under which other devices see this one, and the
// button that changes it. Its margins follow the list: inside a roomy list only a gap below it.
Item {
    id: header

    // This device as a map with its "alias" ("-" while no server runs).
    property string alias
    property bool roomy: false

    signal editRequested()

    readonly property real sideMargin: roomy ? 0 : 16
    readonly property real topMargin: roomy ? 0 : 8

    implicitHeight: topMargin + card.height + 8

    Rectangle {
        id: cardShadow
        anchors.fill: card
        radius: 16
        color: Theme.surfaceContainerLow
        layer.enabled: true
        layer.effect: ElevationEffect {
            elevation: 4
        }
    }

    Rectangle {
        id: card
        objectName: "thisDeviceCard"
        x: header.sideMargin
        y: header.topMargin
        width: header.width - 2 * header.sideMargin
        height: content.implicitHeight + 32
        radius: 16
        color: Theme.surfaceContainerLow
        border.width: 2
        border.color: Theme.outlineVariant

        Column {
            id: content
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 4

            Label {
                width: parent.width
                text: t.devices.seenAs
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.textBodyMedium
                color: Theme.onSurfaceVariant
            }

            Row {
                width: parent.width
                spacing: 4

                Label {
                    objectName: "thisDeviceAlias"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, parent.width - editButton.width - parent.spacing)
                    text: header.alias
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font: Theme.textTitleLarge
                    color: Theme.onSurface
                }

                ToolButton {
                    id: editButton
                    objectName: "editNameButton"
                    anchors.verticalCenter: parent.verticalCenter
                    ToolTip.visible: hovered
                    ToolTip.text: t.deviceOptions.editName
                    Accessible.name: ToolTip.text
                    onClicked: header.editRequested()

                    contentItem: Item {
                        implicitWidth: 18
                        implicitHeight: 18
                        Icon {
                            anchors.centerIn: parent
                            name: "edit"
                            size: 18
                            color: Theme.onSurfaceVariant
                        }
                    }
                }
            }
        }
    }
}
