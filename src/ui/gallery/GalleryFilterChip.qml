import QtQuick
import QtQuick.Controls
import Orvanta

// One chip of the gallery's filter row: its label on one line, an optional icon in front, filled and
// outlined while it is the chosen filter. Tapping it chooses it, also when it is chosen already.
AbstractButton {
    id: chip

    property string label
    // The icon in front: a device type's (DeviceType index), else a Material icon by name, else none.
    property int deviceType: -1
    property string iconName
    property bool selected: false

    implicitHeight: 32
    implicitWidth: content.implicitWidth + 2 * 12
    hoverEnabled: true
    checkable: false
    Accessible.role: Accessible.CheckBox
    Accessible.checked: selected
    Accessible.name: label

    background: Rectangle {
        radius: 8
        color: chip.selected ? Theme.secondaryContainer : "transparent"
        border.width: 1
        border.color: chip.selected ? Theme.outline : Theme.outlineVariant

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: chip.selected ? Theme.onSecondaryContainer : Theme.onSurfaceVariant
            opacity: chip.down ? 0.12 : chip.hovered || chip.visualFocus ? 0.08 : 0
        }
    }

    contentItem: Item {
        Row {
            id: content
            anchors.centerIn: parent
            spacing: 8

            DeviceTypeIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: chip.deviceType >= 0
                deviceType: Math.max(0, chip.deviceType)
                size: 20
                color: chip.selected ? Theme.onSecondaryContainer : Theme.onSurfaceVariant
            }

            Icon {
                anchors.verticalCenter: parent.verticalCenter
                visible: chip.deviceType < 0 && chip.iconName.length > 0
                name: chip.iconName
                size: 20
                color: chip.selected ? Theme.onSecondaryContainer : Theme.onSurfaceVariant
            }

            Label {
                objectName: "chipLabel"
                anchors.verticalCenter: parent.verticalCenter
                text: chip.label
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                font: Theme.textLabelLarge
                color: chip.selected ? Theme.onSecondaryContainer : Theme.onSurfaceVariant
            }
        }
    }
}
