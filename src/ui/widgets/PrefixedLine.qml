import QtQuick
import Orvanta

// One paragraph: an optional styled prefix, then the line. Both are escaped, so neither can carry
// markup of its own.
Text {
    id: line

    property string prefix
    property color prefixColor: Theme.primary
    property bool prefixBold: true
    property string body

    function escaped(s) {
        return s.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
                .replace(/"/g, "&quot;").replace(/\n/g, "<br>")
    }

    text: {
        let prefixPart = ""
        if (prefix.length > 0) {
            prefixPart = "<font color=\"" + prefixColor + "\">" + escaped(prefix) + "</font>"
            if (prefixBold)
                prefixPart = "<b>" + prefixPart + "</b>"
        }
        return prefixPart + escaped(body)
    }
    textFormat: Text.StyledText
    wrapMode: Text.Wrap
    horizontalAlignment: Text.AlignLeft
    color: Theme.onSurface
    font: Theme.textBodyMedium
}
