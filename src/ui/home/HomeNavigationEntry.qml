import QtQuick
import QtQuick.Controls
import Orvanta

// One entry of the home page's navigation list: a pill with the icon and the label, filled while
// selected. The error entry draws both in the error colour.
AbstractButton {
    id: entry

    property string iconName
    property string selectedIconName: iconName
    property bool selected: false
    property bool danger: false
    readonly property color tint: danger ? Theme.error
                                  : selected ? Theme.onSecondaryContainer : Theme.onSurfaceVariant

    implicitHeight: 56
    leftPadding: 16
    rightPadding: 24
    checkable: false
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.PageTab
    Accessible.name: text

    background: Rectangle {
        radius: height / 2
        color: entry.selected && !entry.danger ? Theme.secondaryContainer : "transparent"

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: entry.tint
            opacity: entry.down ? 0.12 : entry.hovered || entry.visualFocus ? 0.08 : 0
        }
    }

    // Under layout mirroring the row itself runs from the right.
    contentItem: Row {
        spacing: 12

        Icon {
            objectName: "entryIcon"
            anchors.verticalCenter: parent.verticalCenter
            name: entry.selected ? entry.selectedIconName : entry.iconName
            color: entry.tint
        }

        Label {
            objectName: "entryLabel"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, entry.availableWidth - 36)
            text: entry.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Theme.textLabelLarge
            color: entry.tint
            horizontalAlignment: Text.AlignLeft
        }
    }
}
