import QtQuick
import QtQuick.Controls
import Orvanta

// The licences of what the program is built with: each library with its licence and its authors,
// then the icon font with the notice its licence asks for.
Item {
    id: page

    Rectangle {
        anchors.fill: parent
        color: Theme.surface
    }

    Item {
        id: header
        objectName: "licensesHeader"
        width: parent.width
        height: 56

        HomeIconButton {
            objectName: "backButton"
            anchors.left: parent.left
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            iconName: "arrow_back"
            iconColor: Theme.onSurface
            tooltip: t.common.close
            onClicked: if (page.StackView.view) page.StackView.view.pop()
        }

        Label {
            objectName: "licensesTitle"
            anchors.left: parent.left
            anchors.leftMargin: 64
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: t.about.licenses
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Theme.textTitleLarge
            color: Theme.onSurface
        }
    }

    PageBody {
        anchors.fill: parent
        anchors.topMargin: header.height

        Repeater {
            model: AboutModel.libraries.concat([AboutModel.iconFont])

            Column {
                required property var modelData
                required property int index
                objectName: "licenseEntry" + index
                width: parent ? parent.width : 0
                bottomPadding: 16

                Label {
                    objectName: "licenseName"
                    width: parent.width
                    text: modelData.name
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Theme.textBodyLarge.family
                    font.pixelSize: Theme.textBodyLarge.pixelSize
                    font.weight: Font.Bold
                    color: Theme.onSurface
                }
                Label {
                    objectName: "licenseKind"
                    width: parent.width
                    text: modelData.license
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.textBodyMedium
                    color: Theme.primary
                }
                Label {
                    width: parent.width
                    text: "© " + modelData.copyright
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.textBodyMedium
                    color: Theme.onSurfaceVariant
                }
            }
        }

        Label {
            objectName: "iconFontNotice"
            width: parent.width
            text: AboutModel.iconFontNotice
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.textBodyMedium
            color: Theme.onSurfaceVariant
        }
    }
}
