import QtQuick
import QtQuick.Controls
import Orvanta

// The devices page without paired devices: the header, and the empty list's text in the height
// that is left.
Item {
    id: empty

    // {left, top, right, bottom}, as the list would have it.
    property var padding: ({left: 0, top: 0, right: 0, bottom: 0})
    property Component header

    Loader {
        id: headerLoader
        objectName: "listHeader"
        x: empty.padding.left
        y: empty.padding.top
        width: Math.max(0, empty.width - empty.padding.left - empty.padding.right)
        sourceComponent: empty.header
    }

    Label {
        objectName: "noPairedDevices"
        x: empty.padding.left
        y: headerLoader.y + headerLoader.height
        width: headerLoader.width
        height: Math.max(implicitHeight, empty.height - y - empty.padding.bottom)
        text: t.devices.noPairedDevices
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font: Theme.textBodyLarge
        color: Qt.alpha(Theme.onSurface, 0.5)
    }
}
