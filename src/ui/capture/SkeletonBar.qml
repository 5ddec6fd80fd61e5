import QtQuick
import Orvanta

// A rounded box exactly as large as its sample text at the given size: a stand-in for text that is
// not there yet. The text itself is drawn in `textColor` (transparent: only the box shows).
Rectangle {
    id: bar

    property color barColor: Theme.onSurfaceVariant
    property color textColor: "transparent"
    property string sampleText
    property real fontSize: 14

    implicitWidth: sample.implicitWidth + 10
    implicitHeight: sample.implicitHeight
    radius: 5
    color: barColor

    Text {
        id: sample
        x: 5
        width: bar.width - 10
        text: bar.sampleText
        textFormat: Text.PlainText
        font.pixelSize: bar.fontSize
        color: bar.textColor
        elide: Text.ElideRight
    }
}
