import QtQuick
import QtQuick.Controls
import Orvanta

// One block of the debug page's facts: its title in bold, the value below it.
Column {
    id: row

    property string title
    property string value

    Item {
        width: 1
        height: 20
    }

    Label {
        objectName: "infoTitle"
        width: row.width
        text: row.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.textBodyMedium.family
        font.pixelSize: Theme.textBodyMedium.pixelSize
        font.weight: Font.Bold
        color: Theme.onSurface
    }

    PrefixedLine {
        objectName: "infoValue"
        width: row.width
        body: row.value
    }
}
