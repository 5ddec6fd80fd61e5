import QtQuick
import Orvanta

// A thin rounded progress bar: `value` (0..1) filled in the primary colour over an on-primary track.
Item {
    id: bar

    property real value: 0
    readonly property real clampedValue: Math.max(0, Math.min(1, value))

    implicitWidth: 200
    implicitHeight: 10
    Accessible.role: Accessible.ProgressBar

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: Theme.onPrimary

        Rectangle {
            objectName: "progressFill"
            width: parent.width * bar.clampedValue
            height: parent.height
            radius: 10
            color: Theme.primary
        }
    }
}
