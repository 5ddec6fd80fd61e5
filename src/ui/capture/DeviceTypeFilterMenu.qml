import QtQuick
import QtQuick.Controls
import Orvanta

// The filter button of the capture page's header: a menu of the device types the user may hide, each
// ticked while shown. A tap toggles its type and stores the filter; the menu stays open, so several
// types can be changed in one visit.
ToolButton {
    id: button

    // DeviceType indexes of the hidden types.
    property var hiddenTypes: []
    property bool desktop: true
    readonly property alias menu: menu

    padding: 8
    ToolTip.visible: hovered && !menu.visible
    ToolTip.text: t.capture.filterDevices
    Accessible.name: t.capture.filterDevices
    onClicked: menu.visible ? menu.close() : menu.open()

    contentItem: Icon {
        name: "filter_list"
        color: Theme.onSurfaceVariant
    }

    component Entry: ItemDelegate {
        id: entry

        property int deviceType
        readonly property bool shown: button.hiddenTypes.indexOf(deviceType) < 0

        objectName: "filterEntry" + deviceType
        text: t.deviceTypes[deviceType] || ""
        onClicked: CaptureModel.toggleHiddenType(deviceType)

        contentItem: Row {
            spacing: 12

            Icon {
                objectName: "filterBox"
                anchors.verticalCenter: parent.verticalCenter
                name: entry.shown ? "check_box" : "check_box_outline_blank"
                color: entry.shown ? Theme.primary : Theme.onSurfaceVariant
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: entry.text
                textFormat: Text.PlainText
                color: Theme.onSurface
            }
        }
    }

    Menu {
        id: menu
        objectName: "deviceTypeFilterMenu"
        y: button.height

        Entry { deviceType: 2 }
        Entry { deviceType: 3 }
        MenuSeparator {
            visible: button.desktop
            height: visible ? 16 : 0
        }
        Entry {
            deviceType: 6
            visible: button.desktop
            height: visible ? implicitHeight : 0
        }
    }
}
