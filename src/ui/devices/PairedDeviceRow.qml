import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvanta

// One row of the devices page: the type's icon, the device's name, its delete button and the
// handle that moves it. A tap opens its options.
ItemDelegate {
    id: row

    // Set by the ReorderableItemList: the record as a map (PairedDeviceList) and its position.
    property var listItem: ({})
    property int listIndex: -1
    property bool roomy: false

    signal deleteRequested()

    objectName: "deviceRow"
    height: 72
    leftPadding: 16
    rightPadding: 4
    topPadding: 0
    bottomPadding: 0

    background: Rectangle {
        radius: row.roomy ? 16 : 0
        color: row.down ? Qt.alpha(Theme.onSurface, 0.1) : row.hovered ? Qt.alpha(Theme.onSurface, 0.06)
                                                                        : "transparent"
    }

    contentItem: RowLayout {
        spacing: 16

        DeviceTypeIcon {
            deviceType: row.listItem.deviceType !== undefined ? row.listItem.deviceType : 5
            size: 40
            color: Theme.onSurfaceVariant
        }

        Label {
            objectName: "deviceTitle"
            Layout.fillWidth: true
            text: row.listItem.name || ""
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            font: Theme.textBodyLarge
            color: Theme.onSurface
        }

        RowLayout {
            spacing: 0

            ToolButton {
                objectName: "deleteButton"
                ToolTip.visible: hovered
                ToolTip.text: t.devices.delete
                Accessible.name: ToolTip.text
                onClicked: row.deleteRequested()

                contentItem: Item {
                    implicitWidth: 24
                    implicitHeight: 24
                    Icon {
                        anchors.centerIn: parent
                        name: "delete"
                        color: Theme.error
                    }
                }
            }

            DragHandle {
                objectName: "dragHandle"
                index: row.listIndex
            }
        }
    }
}
