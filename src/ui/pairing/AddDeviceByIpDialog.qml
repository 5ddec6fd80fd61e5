import QtQuick
import QtQuick.Controls
import Orvanta

// Pairing with a device that discovery did not find: asks the typed address who it is (and to look
// at this device in turn). A device that answers closes the dialog and gets the pairing question; no
// answer leaves the dialog open with "Failed to connect".
AppDialog {
    id: dialog
    objectName: "addDeviceByIpDialog"

    property bool busy: false
    property bool failed: false
    property int lookUpId: 0

    title: t.addDevice.title

    function lookUp() {
        if (busy)
            return
        const id = Pairing.lookUp(field.text)
        if (id === 0)
            return
        if (id < 0) {
            failed = true
            return
        }
        lookUpId = id
        busy = true
    }

    Connections {
        target: Pairing
        function onLookUpFinished(id, device) {
            if (id !== dialog.lookUpId || !dialog.visible)
                return
            dialog.busy = false
            if (device.fingerprint === undefined) {
                dialog.failed = true
                return
            }
            dialog.finish(undefined)
            Pairing.pairWithDevice(device, true)
        }
    }

    Label {
        objectName: "portHint"
        width: parent ? parent.width : implicitWidth
        text: t.fill(t.addDevice.portOptional, {n: Pairing.port})
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.textBodyMedium
        color: Theme.onSurfaceVariant
    }

    TextField {
        id: field
        objectName: "addressField"
        width: parent ? parent.width : implicitWidth
        placeholderText: t.addDevice.addressHint
        enabled: !dialog.busy
        focus: true
        selectByMouse: true
        onAccepted: dialog.lookUp()
    }

    Row {
        objectName: "failedRow"
        visible: dialog.failed
        spacing: 8

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: "error_outline"
            size: 20
            color: Theme.error
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: t.addDevice.failed
            textFormat: Text.PlainText
            font: Theme.textBodyMedium
            color: Theme.error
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
            enabled: !dialog.busy
            onClicked: dialog.lookUp()
        }
    ]

    onOpened: field.forceActiveFocus()
}
