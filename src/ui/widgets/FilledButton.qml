import QtQuick
import QtQuick.Controls
import Orvanta

// The filled button of the dialogs and sheets: a pill in the primary colour (or the colours given).
Button {
    id: control

    property color fillColor: Theme.primary
    property color labelColor: Theme.onPrimary

    horizontalPadding: 24
    verticalPadding: 10
    topInset: 0
    bottomInset: 0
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
        implicitWidth: 64
        implicitHeight: 40
        radius: height / 2
        color: control.enabled ? control.fillColor : Qt.alpha(Theme.onSurface, 0.12)

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: control.labelColor
            opacity: control.down ? 0.12 : control.hovered || control.visualFocus ? 0.08 : 0
        }
    }
}
