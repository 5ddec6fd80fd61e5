import QtQuick
import QtQuick.Controls
import Orvanta

// The accent colour: every pick is stored at once, so the theme (and this dialog) recolours while
// the user chooses. "Dynamic color" switches between the platform's colour and the default one.
// Cancel closes the dialog and puts back the colour it was opened with; OK, or dismissing it
// otherwise, keeps the colour picked so far.
AppDialog {
    id: dialog

    // The stored colour when the dialog opened; `openedWithNone` when there was none.
    property color openedWith
    property bool openedWithNone: true

    function toggleDynamicColor() {
        if (SettingsModel.values.primaryColor !== null)
            SettingsModel.change("primaryColor", null)
        else
            SettingsModel.change("primaryColor", SettingsModel.defaultAccentColor)
    }

    function revertAccentColor() {
        dialog.finish(undefined)
        SettingsModel.change("primaryColor", dialog.openedWithNone ? null : dialog.openedWith)
    }

    title: ""
    width: 258 + leftPadding + rightPadding
    padding: 24
    topPadding: 24
    bottomPadding: 0

    ColorPicker {
        id: picker
        objectName: "colorPicker"
        width: parent ? parent.width : 258
        // The stored colour, else the one the theme takes from the platform, else the default.
        color: Theme.seed
        onPicked: c => SettingsModel.change("primaryColor", c)
    }

    AbstractButton {
        id: dynamicButton
        objectName: "dynamicColorButton"
        readonly property bool ticked: SettingsModel.values.primaryColor === null
        anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
        height: 40
        leftPadding: 12
        rightPadding: 16
        hoverEnabled: true
        Accessible.role: Accessible.CheckBox
        Accessible.checked: ticked
        Accessible.name: t.accentColor.dynamicColor
        onClicked: dialog.toggleDynamicColor()

        background: Rectangle {
            radius: height / 2
            color: Theme.primary
            opacity: dynamicButton.down ? 0.12 : dynamicButton.hovered ? 0.08 : 0
        }
        contentItem: Row {
            spacing: 8
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: dynamicButton.ticked ? "check_box" : "check_box_outline_blank"
                color: Theme.primary
                size: 20
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: t.accentColor.dynamicColor
                textFormat: Text.PlainText
                font: Theme.textLabelLarge
                color: Theme.primary
            }
        }
    }

    actions: [
        TextButton {
            objectName: "cancelButton"
            text: t.common.cancel
            onClicked: dialog.revertAccentColor()
        },
        FilledButton {
            objectName: "okButton"
            text: t.common.ok
            onClicked: dialog.finish(true)
        }
    ]
}
