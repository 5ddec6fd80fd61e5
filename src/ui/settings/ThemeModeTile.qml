import QtQuick
import QtQuick.Controls
import Orvanta

// The theme row: the current mode's name below "Theme", and the light, system and dark buttons at
// its end. A button asks for its mode (also the current one); a tap elsewhere on the row asks for
// the next mode of the cycle light, system, dark.
SettingsRow {
    id: tile

    // 0 system, 1 light, 2 dark (the settings' theme modes).
    property int mode: 0
    // The buttons and the cycle, in this order.
    readonly property var modes: [1, 0, 2]
    readonly property var modeIcons: ({ 0: "brightness_auto", 1: "light_mode", 2: "dark_mode" })
    readonly property var modeKeys: ({ 0: "system", 1: "light", 2: "dark" })
    signal modeRequested(int mode)

    function modeName(value) {
        return t.settings.themeMode[modeKeys[value]] || ""
    }

    function nextMode() {
        const at = modes.indexOf(mode)
        return modes[(at + 1) % modes.length]
    }

    iconName: "contrast"
    title: t.settings.theme
    subtitle: modeName(mode)
    topPadding: 0
    bottomPadding: 0
    onClicked: modeRequested(nextMode())

    Row {
        id: group
        objectName: "themeButtons"
        spacing: 4

        Repeater {
            model: tile.modes

            AbstractButton {
                id: button
                required property int modelData
                readonly property bool selected: tile.mode === modelData

                objectName: "themeButton_" + tile.modeKeys[modelData]
                width: 48
                height: 40
                hoverEnabled: true
                Accessible.name: tile.modeName(modelData)
                Accessible.checked: selected
                ToolTip.text: tile.modeName(modelData)
                ToolTip.visible: hovered
                ToolTip.delay: 500
                onClicked: tile.modeRequested(modelData)

                background: Rectangle {
                    radius: height / 2
                    color: button.selected ? Theme.secondaryContainer : "transparent"
                    border.width: button.selected ? 0 : 1
                    border.color: Theme.outlineVariant

                    Rectangle {
                        anchors.fill: parent
                        radius: parent.radius
                        color: Theme.onSurface
                        opacity: button.down ? 0.10 : button.hovered ? 0.06 : 0
                    }
                }

                contentItem: Item {
                    Icon {
                        anchors.centerIn: parent
                        size: 20
                        name: tile.modeIcons[button.modelData]
                        color: button.selected ? Theme.onSecondaryContainer : Theme.onSurfaceVariant
                    }
                }
            }
        }
    }
}
