import QtQuick
import QtQuick.Controls
import Orvanta

// A titled group of settings rows on a rounded card.
Column {
    id: section

    property string title
    default property alias rows: card.data

    spacing: 8

    Label {
        objectName: "sectionTitle"
        leftPadding: 16
        width: parent.width
        text: section.title
        textFormat: Text.PlainText
        font: Theme.textLabelLarge
        color: Theme.primary
    }

    Rectangle {
        width: parent.width
        height: card.implicitHeight
        radius: 16
        color: Theme.surfaceContainerLow
        clip: true

        Column {
            id: card
            width: parent.width

            onChildrenChanged: {
                for (let i = 0; i < children.length; ++i)
                    children[i].width = Qt.binding(function() { return card.width })
            }
        }
    }
}
