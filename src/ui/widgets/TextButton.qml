import QtQuick
import QtQuick.Controls
import Orvanta

// A text-only button in the primary colour, with the desktop's inner spacing of 16.
Button {
    id: control

    property color labelColor: Theme.primary

    padding: 16
    topInset: 0
    bottomInset: 0
    flat: true
    font: Theme.textLabelLarge

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: control.enabled ? control.labelColor : Qt.alpha(Theme.onSurface, 0.38)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        implicitWidth: 48
        implicitHeight: 40
        radius: 20
        color: control.labelColor
        opacity: control.down ? 0.12 : control.hovered || control.visualFocus ? 0.08 : 0
    }
}
