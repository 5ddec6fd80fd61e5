import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvanta

// The options of one paired device: the user's name for it, whether it may capture this device, and
// whether the capture page tucks it away. Answers a changed copy of the record (OK) or undefined;
// it stores nothing itself.
AppDialog {
    id: dialog
    objectName: "editDeviceDialog"

    // A record as a map (DeviceMaps.h).
    property var device: ({})
    property bool allowCapture: device.allowCapture !== false
    property bool hideDevice: device.hideDevice === true
    property string name: device.editedAlias !== undefined ? device.editedAlias : (device.alias || "")
    property bool nameEdited: device.editedAlias !== undefined
    // The name on one line, as the other screens show it.
    readonly property string shownName: name.replace(/[\r\n\v\f\u0085\u2028\u2029]/g, " ")
    property bool editing: false
    readonly property bool captureAvailable: Shell.desktop

    function startEditing() {
        nameField.text = name
        editing = true
        nameField.forceActiveFocus()
    }

    // An empty name (or only blanks) gives the peer its own name back.
    function commitName() {
        if (nameField.text.trim().length === 0) {
            name = device.alias || ""
            nameField.text = name
            nameEdited = false
        } else {
            name = nameField.text
            nameEdited = true
        }
        editing = false
    }

    function confirm() {
        if (editing)
            commitName()
        const result = Object.assign({}, device)
        if (nameEdited)
            result.editedAlias = name
        else
            delete result.editedAlias
        result.name = shownName
        result.allowCapture = allowCapture
        result.hideDevice = hideDevice
        finish(result)
    }

    header: Item {
        implicitHeight: titleRow.implicitHeight + 24
        implicitWidth: titleRow.implicitWidth + 48

        RowLayout {
            id: titleRow
            x: 24
            y: 24
            width: parent.width - 48
            spacing: 8

            Label {
                objectName: "deviceNameTitle"
                visible: !dialog.editing
                Layout.fillWidth: true
                text: dialog.shownName
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font: Theme.textHeadlineSmall
                color: Theme.onSurface
            }
            TextField {
                id: nameField
                objectName: "nameField"
                visible: dialog.editing
                Layout.fillWidth: true
                selectByMouse: true
                onAccepted: dialog.commitName()
            }
            ToolButton {
                objectName: dialog.editing ? "submitNameButton" : "editNameButton"
                ToolTip.visible: hovered
                ToolTip.text: dialog.editing ? t.deviceOptions.submit : t.deviceOptions.editName
                Accessible.name: ToolTip.text
                onClicked: dialog.editing ? dialog.commitName() : dialog.startEditing()

                contentItem: Item {
                    implicitWidth: 24
                    implicitHeight: 24
                    Icon {
                        anchors.centerIn: parent
                        name: dialog.editing ? "check" : "edit"
                        color: Theme.onSurfaceVariant
                    }
                }
            }
        }
    }

    Column {
        width: parent ? parent.width : implicitWidth
        spacing: 4
        clip: true

        Behavior on height {
            NumberAnimation { duration: 200 }
        }

        Label {
            text: t.deviceOptions.permissions
            textFormat: Text.PlainText
            font: Theme.textBodyMedium
            color: Theme.onSurfaceVariant
        }
        Switch {
            objectName: "allowCaptureSwitch"
            width: parent.width
            text: t.deviceOptions.screenCapture + (dialog.captureAvailable ? "" : " *")
            enabled: dialog.captureAvailable
            checked: dialog.captureAvailable && dialog.allowCapture
            onToggled: dialog.allowCapture = checked
        }
        Label {
            visible: !dialog.captureAvailable
            width: parent.width
            text: t.fill(t.deviceOptions.unavailableOn, {name: Qt.platform.os})
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.textBodyMedium
            color: Theme.onSurfaceVariant
        }
        Rectangle {
            width: parent.width
            height: 1
            color: Theme.outlineVariant
        }
        Switch {
            objectName: "hideDeviceSwitch"
            width: parent.width
            text: t.deviceOptions.hideFromList
            checked: dialog.hideDevice
            onToggled: dialog.hideDevice = checked
        }
    }

    actions: [
        TextButton {
            objectName: "cancelButton"
            text: t.common.cancel
            onClicked: dialog.finish(undefined)
        },
        FilledButton {
            objectName: "okButton"
            text: t.common.ok
            onClicked: dialog.confirm()
        }
    ]
}
