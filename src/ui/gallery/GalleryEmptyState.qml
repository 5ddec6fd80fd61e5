import QtQuick
import QtQuick.Controls
import Orvanta

// What the gallery shows in place of pictures: "Empty" in the trash, otherwise a large icon above
// the promise that screenshots will appear here.
Item {
    id: empty

    property bool trashView: false

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 500)
        spacing: 16

        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: !empty.trashView
            name: "photo_library"
            size: 128
            color: Theme.onSurfaceVariant
        }

        Label {
            objectName: "galleryEmptyText"
            width: parent.width
            text: empty.trashView ? t.gallery.trashEmpty : t.gallery.empty
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font: empty.trashView ? Theme.textBodyMedium : Theme.textTitleLarge
            color: Theme.onSurfaceVariant
        }
    }
}
