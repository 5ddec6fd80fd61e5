import QtQuick
import QtQuick.Controls
import Orvanta

// The two capture modes as icon tabs, 100 wide each, with a rounded indicator behind the chosen one;
// the label of each is its tooltip.
Item {
    id: tabs

    property int currentIndex: 0
    readonly property var entries: [
        { label: t.capture.screen, icon: "fullscreen" },
        { label: t.capture.window, icon: "web_asset" }
    ]

    signal tabTapped(int index)

    implicitWidth: 100 * entries.length
    implicitHeight: 100

    Rectangle {
        objectName: "modeIndicator"
        x: 100 * tabs.currentIndex + 10
        y: 10
        width: 80
        height: 80
        radius: 20
        color: Theme.secondaryContainer

        Behavior on x {
            NumberAnimation { duration: 200; easing.type: Easing.OutCubic }
        }
    }

    Row {
        Repeater {
            model: tabs.entries

            AbstractButton {
                id: tab

                required property var modelData
                required property int index

                objectName: "modeTab" + index
                width: 100
                height: 100
                checked: tabs.currentIndex === index
                hoverEnabled: true
                ToolTip.visible: hovered
                ToolTip.text: modelData.label
                Accessible.role: Accessible.PageTab
                Accessible.name: modelData.label
                onClicked: tabs.tabTapped(index)

                Icon {
                    anchors.centerIn: parent
                    size: 40
                    name: tab.modelData.icon
                    color: tab.checked ? Theme.onSecondaryContainer : Theme.onSurfaceVariant
                }
            }
        }
    }
}
