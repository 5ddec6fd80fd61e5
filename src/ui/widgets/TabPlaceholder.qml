import QtQuick
import QtQuick.Controls
import Orvanta

// Stands in for a home tab whose page is still to come: its title, centred. Pushed as a page of its
// own (embedded false) it has a header with a back button.
Item {
    id: placeholder

    property string title
    // false: shown as a page of its own on the navigator, with its own header.
    property bool embedded: true

    Rectangle {
        anchors.fill: parent
        visible: !placeholder.embedded
        color: Theme.surface
    }

    Item {
        id: header
        visible: !placeholder.embedded
        width: parent.width
        height: placeholder.embedded ? 0 : 56

        ToolButton {
            objectName: "backButton"
            anchors.left: parent.left
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            Accessible.name: t.common.close
            onClicked: if (placeholder.StackView.view) placeholder.StackView.view.pop()

            contentItem: Item {
                implicitWidth: 24
                implicitHeight: 24
                Icon {
                    anchors.centerIn: parent
                    name: "arrow_back"
                    color: Theme.onSurface
                }
            }
        }

        Label {
            anchors.left: parent.left
            anchors.leftMargin: 64
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: placeholder.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Theme.textTitleLarge
            color: Theme.onSurface
        }
    }

    Label {
        objectName: "placeholderTitle"
        visible: placeholder.embedded
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, implicitWidth)
        text: placeholder.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font: Theme.textHeadlineSmall
        color: Theme.onSurfaceVariant
    }
}
