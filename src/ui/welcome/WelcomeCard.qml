import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material.impl
import Orvanta

// One card of the welcome pages: the icon on its badge at the top, the title and the text at the
// bottom, on a raised, softly outlined surface.
Item {
    id: card

    property string iconName
    property string title
    property string body

    Rectangle {
        id: box
        anchors.fill: parent
        anchors.leftMargin: 6
        anchors.topMargin: 12
        anchors.rightMargin: 6
        anchors.bottomMargin: 36
        radius: 28
        color: Theme.tintedSurface
        border.width: 1
        border.color: Qt.alpha(Theme.primary, 0.25)
        layer.enabled: true
        layer.effect: ElevationEffect {
            elevation: 12
        }
    }

    Column {
        anchors.fill: box
        anchors.leftMargin: 24
        anchors.topMargin: 24
        anchors.rightMargin: 24
        anchors.bottomMargin: 20

        Rectangle {
            objectName: "welcomeCardBadge"
            width: 56
            height: 56
            radius: 20
            color: Theme.secondaryContainer

            Icon {
                anchors.centerIn: parent
                name: card.iconName
                size: 28
                color: Theme.onSecondaryContainer
            }
        }

        // What is left between the badge and the texts.
        Item {
            width: 1
            height: Math.max(0, parent.height - 56 - titleLabel.height - 12 - bodyLabel.height)
        }

        Label {
            id: titleLabel
            objectName: "welcomeCardTitle"
            width: parent.width
            text: card.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.boldHeadlineSmall
            color: Theme.onSurface
        }

        Item {
            width: 1
            height: 12
        }

        Label {
            id: bodyLabel
            objectName: "welcomeCardBody"
            width: parent.width
            text: card.body
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.secondaryBodyStyle.font
            lineHeight: Theme.secondaryBodyStyle.lineHeight
            color: Theme.secondaryBodyStyle.color
        }
    }
}
