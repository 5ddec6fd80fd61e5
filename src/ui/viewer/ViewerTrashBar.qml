import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvanta

// The bottom bar of a picture in the Trash: the days it has left there, then Delete and Restore.
ColumnLayout {
    id: bar

    property int daysLeft: 30

    signal deleteRequested()
    signal restoreRequested()

    spacing: 8

    Label {
        objectName: "daysLeftText"
        Layout.alignment: Qt.AlignHCenter
        // An item kept past its 30 days waits for the next purge: it has no day left.
        text: t.fill(t.gallery.daysLeft, {n: Math.max(0, bar.daysLeft)})
        textFormat: Text.PlainText
        color: "white"
        font: Theme.textBodyMedium
        leftPadding: 12
        rightPadding: 12
        topPadding: 4
        bottomPadding: 4
        // It can stand over the picture's lower edge.
        background: Rectangle {
            radius: height / 2
            color: Qt.rgba(0, 0, 0, 0.55)
        }
    }
    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        spacing: 16
        FilledButton {
            objectName: "trashDeleteButton"
            Layout.minimumWidth: 150
            Layout.minimumHeight: 50
            text: t.gallery.deletePermanently
            fillColor: Theme.error
            labelColor: Theme.onError
            onClicked: bar.deleteRequested()
        }
        FilledButton {
            objectName: "trashRestoreButton"
            Layout.minimumWidth: 150
            Layout.minimumHeight: 50
            text: t.gallery.restore
            onClicked: bar.restoreRequested()
        }
    }
}
