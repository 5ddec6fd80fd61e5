import QtQuick
import Orvanta

// A language's short code ("EN", "ZH") on a rounded square in the primary colour.
Rectangle {
    id: badge

    property string code

    implicitWidth: 32
    implicitHeight: 32
    radius: 10
    color: Theme.primary

    Text {
        anchors.centerIn: parent
        width: parent.width
        text: badge.code
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        LayoutMirroring.enabled: false
        maximumLineCount: 2
        lineHeight: 1.0
        font.family: Theme.textLabelLarge.family
        font.pixelSize: badge.code.length < 4 ? 17.92 : 12.8
        font.weight: Font.Bold
        color: Theme.onPrimary
    }
}
