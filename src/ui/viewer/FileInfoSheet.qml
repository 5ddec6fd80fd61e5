import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvanta

// The file information of a picture: its name, pixel size and file size, date and sender. The
// viewer stays fully visible around the panel.
SheetFrame {
    id: sheet
    objectName: "fileInfoSheet"

    // ViewerFiles.fileInfo() of the picture, and its date text.
    property var info: ({})
    property string dateText

    title: t.gallery.fileInfo
    maximumWidth: 460
    Overlay.modal: Item {}

    ColumnLayout {
        width: parent.width
        spacing: 10

        Item { implicitHeight: 0 }
        Repeater {
            model: [
                {icon: "insert_drive_file", text: sheet.info.fileName || "", name: "fileInfoName"},
                {icon: "image", text: sheet.info.imageInfo || "", name: "fileInfoImage"},
                {icon: "schedule", text: sheet.dateText, name: "fileInfoDate"}
            ]
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                Icon { name: modelData.icon; color: Theme.onSurfaceVariant }
                Label {
                    objectName: modelData.name
                    Layout.fillWidth: true
                    text: modelData.text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.textBodyMedium
                    color: Theme.onSurface
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            DeviceTypeIcon {
                deviceType: sheet.info.senderType >= 0 ? sheet.info.senderType : 5
                color: Theme.onSurfaceVariant
            }
            Label {
                objectName: "fileInfoSender"
                Layout.fillWidth: true
                // A peer's name: plain text.
                text: sheet.info.sender || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.textBodyMedium
                color: Theme.onSurface
            }
        }
        Rectangle {
            visible: Shell.desktop
            Layout.fillWidth: true
            Layout.topMargin: 0
            implicitHeight: 1
            color: Theme.outlineVariant
        }
        FilledButton {
            objectName: "fileInfoClose"
            visible: Shell.desktop
            Layout.fillWidth: true
            Layout.topMargin: -3
            text: t.common.close
            onClicked: sheet.finish(undefined)
        }
    }
}
