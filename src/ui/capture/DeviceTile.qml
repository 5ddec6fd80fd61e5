import QtQuick
import QtQuick.Controls
import Orvanta

// One device on the capture page: its type's icon, its name (" *" when not paired), a chip that picks
// the display to capture, and its model and address, or while it sends to this device the transfer's
// progress. `device` is a device map (DeviceMaps.h); -1 stands for no progress and no display chip.
Item {
    id: tile

    property var device: ({})
    property var nameOverride: undefined
    property real progress: -1
    property bool paired: false
    property int displayIndex: -1
    // What the viewer's picture flies out of.
    readonly property string heroTag: device.fingerprint || ""
    readonly property string title: (nameOverride !== undefined ? nameOverride : (device.name || ""))
                                    + (paired ? "" : " *")

    signal tapped()
    signal displayTapped()

    implicitHeight: tileBody.implicitHeight + 10

    Hero {
        objectName: "deviceTileHero"
        x: 16
        width: parent.width - 32
        height: tileBody.implicitHeight
        tag: tile.heroTag

        DeviceTileBody {
            id: tileBody
            objectName: "deviceTileBody"
            width: parent.width
            deviceType: tile.device.deviceType !== undefined ? tile.device.deviceType : 5
            watermark: true
            tappable: true
            accessibleName: tile.title
            cardColor: Qt.tint(tile.paired ? Theme.secondaryContainer : Theme.surfaceContainer,
                               Qt.alpha(Theme.surfaceTint, 0.11))
            iconColor: Theme.onSurface
            onTapped: tile.tapped()

            title: Label {
                objectName: "deviceTitle"
                text: tile.title
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                font: Theme.textTitleLarge
                color: Theme.onSurface
            }

            trailing: tile.displayIndex >= 0 ? displayChip : null

            subtitle: tile.progress >= 0 ? progressBar : details
        }
    }

    Component {
        id: displayChip

        ToolButton {
            objectName: "displayChip"
            padding: 12
            ToolTip.visible: hovered
            ToolTip.text: t.capture.monitor
            Accessible.name: t.capture.monitor + " " + (tile.displayIndex + 1)
            onClicked: tile.displayTapped()

            contentItem: Row {
                spacing: 2

                Label {
                    objectName: "displayNumber"
                    anchors.verticalCenter: parent.verticalCenter
                    text: (tile.displayIndex + 1) + ":"
                    font.weight: Font.Medium
                    color: Theme.onSurface
                }
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "desktop_windows"
                    color: Theme.onSurface
                }
            }
        }
    }

    Component {
        id: details

        Flow {
            spacing: 10

            Label {
                objectName: "deviceModelText"
                text: tile.device.deviceModel !== undefined ? tile.device.deviceModel
                                                            : (t.deviceTypes[tile.device.deviceType] || "")
                textFormat: Text.PlainText
                color: Theme.onSurfaceVariant
            }
            Label {
                objectName: "deviceIpText"
                text: tile.device.ip || ""
                textFormat: Text.PlainText
                color: Theme.onSurfaceVariant
            }
        }
    }

    Component {
        id: progressBar

        TransferProgressBar {
            objectName: "transferProgress"
            value: tile.progress
        }
    }
}
