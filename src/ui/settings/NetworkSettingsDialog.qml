import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvanta

// The port, the multicast group (with an optional UDP port), the three discovery switches and the
// scan range in one form. Nothing is stored before OK; then every field is checked, and a refused
// one shows its error and keeps the dialog open with nothing stored. Answers the stored port.
AppDialog {
    id: dialog

    property int port
    property string multicastText
    property string scanIpRange
    property bool multicastScan
    property bool mdnsScan
    property bool fullNetScan

    // The field refused at the last OK ("port", "multicast", "range") and its error text.
    property string errorField
    property string errorText

    function saveNetworkSettings() {
        const result = SettingsModel.saveNetworkSettings({
            port: portInput.text,
            multicast: multicastInput.text,
            range: rangeInput.text,
            multicastScan: multicastRow.checked,
            mdnsScan: mdnsRow.checked,
            fullNetScan: scanRow.checked
        })
        if (result.saved) {
            dialog.finish(result.port)
            return
        }
        if (!result.field)
            return
        dialog.errorField = result.field
        dialog.errorText = t.text(result.errorKey)
        const input = result.field === "port" ? portInput : result.field === "multicast" ? multicastInput
                                                                                        : rangeInput
        input.field.forceActiveFocus()
    }

    function clearError(field) {
        if (dialog.errorField === field)
            dialog.errorField = ""
    }

    title: t.network.title
    padding: 16
    topPadding: 16
    bottomPadding: 16

    component FormField: Column {
        id: formField
        readonly property alias field: input
        property string fieldName
        property alias text: input.text
        property alias fieldEnabled: input.enabled
        property alias validator: input.validator
        property alias hint: hintBox.text
        property alias placeholder: input.placeholderText
        property string error
        signal edited()
        signal submitted()
        width: parent ? parent.width : 300
        spacing: 2

        TextField {
            id: input
            objectName: formField.fieldName
            width: parent.width
            rightPadding: hintBox.width + 4
            selectByMouse: true
            inputMethodHints: Qt.ImhNoPredictiveText
            Material.accent: formField.error.length > 0 ? Theme.error : Theme.primary
            Material.foreground: formField.error.length > 0 ? Theme.error : Theme.onSurface
            onAccepted: formField.submitted()
            onTextEdited: formField.edited()

            HintBox {
                id: hintBox
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        Label {
            objectName: "fieldError"
            width: parent.width
            visible: formField.error.length > 0
            text: formField.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.textBodyMedium
            color: Theme.error
        }
    }

    component SwitchRow: Item {
        id: switchRow
        property alias checked: toggle.checked
        readonly property alias control: toggle
        property alias title: titleLabel.text
        property string subtitle
        width: parent ? parent.width : 300
        implicitHeight: Math.max(toggle.implicitHeight, texts.implicitHeight)

        Column {
            id: texts
            anchors.left: parent.left
            anchors.right: toggle.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            Label {
                id: titleLabel
                width: parent.width
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.textTitleLarge
                color: Theme.onSurface
            }
            Label {
                width: parent.width
                visible: switchRow.subtitle.length > 0
                text: switchRow.subtitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.textBodyMedium
                color: Theme.onSurfaceVariant
            }
        }
        Switch {
            id: toggle
            objectName: "switch"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            padding: 0
        }
    }

    FormField {
        id: portInput
        objectName: "portInput"
        fieldName: "portField"
        text: dialog.port > 0 ? String(dialog.port) : ""
        validator: RegularExpressionValidator { regularExpression: /[0-9]*/ }
        placeholder: t.network.portHint
        hint: t.network.portHelp
        error: dialog.errorField === "port" ? dialog.errorText : ""
        onEdited: dialog.clearError("port")
        onSubmitted: dialog.saveNetworkSettings()
    }

    SwitchRow {
        id: multicastRow
        objectName: "multicastScanRow"
        title: t.network.multicastDiscovery
        checked: dialog.multicastScan
    }

    FormField {
        id: multicastInput
        objectName: "multicastInput"
        fieldName: "multicastField"
        text: dialog.multicastText
        fieldEnabled: multicastRow.checked
        placeholder: t.network.multicastGroupHint
        hint: t.network.multicastGroupHelp
        error: dialog.errorField === "multicast" ? dialog.errorText : ""
        onEdited: dialog.clearError("multicast")
        onSubmitted: dialog.saveNetworkSettings()
    }

    SwitchRow {
        id: mdnsRow
        objectName: "mdnsScanRow"
        title: t.network.mdnsDiscovery
        subtitle: t.network.mdnsHelp
        checked: dialog.mdnsScan
    }

    SwitchRow {
        id: scanRow
        objectName: "fullNetScanRow"
        title: t.network.networkScan
        checked: dialog.fullNetScan
    }

    FormField {
        id: rangeInput
        objectName: "rangeInput"
        fieldName: "rangeField"
        text: dialog.scanIpRange
        fieldEnabled: scanRow.checked
        placeholder: t.network.ipRangeHint
        hint: t.network.ipRangeHelp
        error: dialog.errorField === "range" ? dialog.errorText : ""
        onEdited: dialog.clearError("range")
        onSubmitted: dialog.saveNetworkSettings()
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
            onClicked: dialog.saveNetworkSettings()
        }
    ]

    onOpened: portInput.field.forceActiveFocus()
}
