import QtQuick
import Orvanta

// A glyph of the Material Icons font, named by its ligature ("close", "info_outline").
Item {
    id: icon

    property string name
    property real size: 24
    property color color: Theme.onSurface
    readonly property alias glyph: glyph

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    Text {
        id: glyph
        anchors.centerIn: parent
        text: icon.name
        textFormat: Text.PlainText
        color: icon.color
        font.family: iconFont.font.family
        font.pixelSize: icon.size
    }

    FontLoader {
        id: iconFont
        source: "qrc:/assets/fonts/MaterialIcons-Regular.ttf"
    }
}
