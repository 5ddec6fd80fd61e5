import QtQuick
import QtQuick.Controls
import Orvanta

// An information icon that explains its field: pointing at it, or a long press, shows the text.
Item {
    id: hint

    property string text

    implicitWidth: 32
    implicitHeight: 32
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Icon {
        anchors.centerIn: parent
        name: "info_outline"
        size: 20
        color: Theme.onSurfaceVariant
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        property bool held: false
        onPressAndHold: held = true
        onReleased: held = false
        onExited: held = false
    }

    ToolTip {
        objectName: "hintToolTip"
        visible: area.containsMouse || area.held
        delay: area.held ? 0 : 300
        padding: 10
        width: Math.min(300, implicitWidth)
        contentItem: Text {
            text: hint.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.textBodyMedium
            color: Theme.onInverseSurface
        }
        background: Rectangle {
            radius: 4
            color: Theme.inverseSurface
        }
    }
}
