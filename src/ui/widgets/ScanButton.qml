import QtQuick
import QtQuick.Controls
import Orvanta

// The rescan button: a refresh icon, or while a scan runs a small spinner in its place. It stays
// enabled while a scan runs; a scan asked for meanwhile does nothing.
ToolButton {
    id: button

    property bool scanning: false

    ToolTip.visible: hovered
    ToolTip.text: t.capture.refresh
    Accessible.name: t.capture.refresh

    contentItem: Item {
        implicitWidth: 24
        implicitHeight: 24

        Icon {
            anchors.centerIn: parent
            visible: !button.scanning
            name: "refresh"
            color: Theme.onSurfaceVariant
        }
        BusyIndicator {
            objectName: "scanSpinner"
            anchors.centerIn: parent
            width: 24
            height: 24
            padding: 0
            visible: button.scanning
            running: button.scanning
        }
    }
}
