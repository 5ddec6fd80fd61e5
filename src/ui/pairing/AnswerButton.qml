import QtQuick
import QtQuick.Controls
import Orvanta

// One of the two big answers of the pairing request page: an icon over a label on a coloured pill.
Button {
    id: control

    property string iconName
    property real iconSize: 40
    property color fillColor
    property color labelColor: "white"

    padding: 12
    font: Theme.textTitleLarge

    contentItem: Column {
        spacing: 4

        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: control.iconName
            size: control.iconSize
            color: control.labelColor
        }
        Text {
            width: parent.width
            text: control.text
            textFormat: Text.PlainText
            font: control.font
            color: control.labelColor
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
        }
    }

    background: Rectangle {
        radius: 24
        color: control.fillColor

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: control.labelColor
            opacity: control.down ? 0.16 : control.hovered || control.visualFocus ? 0.08 : 0
        }
    }
}
