import QtQuick
import QtQuick.Controls
import Orvanta

// Above the pictures of the trash: how long they stay, with "Empty Now" beside it while the trash
// holds pictures (below it when the two do not fit side by side), and a divider under both.
Item {
    id: note

    property bool canEmpty: false

    signal emptyNow()

    readonly property var metrics: LayoutHelper.contentWidth(width)
    readonly property real side: Math.max(metrics.left, LayoutHelper.isCompact(Window.width) ? 16 : 0)
    readonly property real room: width - 2 * side
    readonly property bool sideBySide: !canEmpty
        || info.implicitWidth + 10 + emptyButton.implicitWidth <= room

    implicitHeight: body.height + 16 + divider.height

    Item {
        id: body
        x: note.side
        width: note.room
        height: note.sideBySide ? Math.max(info.height, emptyButton.visible ? emptyButton.height : 0)
                                : info.height + 10 + emptyButton.height

        Label {
            id: info
            objectName: "trashInfo"
            width: note.sideBySide
                   ? Math.min(implicitWidth, note.room - (note.canEmpty ? emptyButton.width + 10 : 0))
                   : note.room
            x: note.sideBySide ? (note.room - width - (note.canEmpty ? emptyButton.width + 10 : 0)) / 2 : 0
            anchors.verticalCenter: note.sideBySide ? parent.verticalCenter : undefined
            text: t.gallery.trashInfo
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: note.sideBySide ? Text.AlignLeft : Text.AlignHCenter
            font: Theme.textBodyMedium
            color: Theme.onSurfaceVariant
        }

        FilledButton {
            id: emptyButton
            objectName: "emptyNowButton"
            visible: note.canEmpty
            text: t.gallery.emptyNow
            x: note.sideBySide ? info.x + info.width + 10 : (note.room - width) / 2
            y: note.sideBySide ? (parent.height - height) / 2 : info.height + 10
            onClicked: note.emptyNow()
        }
    }

    Rectangle {
        id: divider
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.outlineVariant
    }
}
