import QtQuick
import QtQuick.Controls
import Orvanta

// The capture tab's quick options: the two capture switches of the settings page, in a sheet.
SheetFrame {
    id: sheet

    title: t.capture.quickOptions
    maximumWidth: 440

    Column {
        width: parent ? parent.width : 400

        Item { width: 1; height: 10 }

        SettingsSwitchRow {
            objectName: "includeCursorRow"
            width: parent.width
            leftPadding: 26
            rightPadding: 22
            title: t.settings.includeCursor
            value: SettingsModel.values.includeCursor
            onSwitched: on => SettingsModel.change("includeCursor", on)
        }

        SettingsSwitchRow {
            objectName: "previewCapturesRow"
            width: parent.width
            leftPadding: 26
            rightPadding: 22
            title: t.settings.showCapturePreview
            value: SettingsModel.values.previewCaptures
            onSwitched: on => SettingsModel.change("previewCaptures", on)
        }

        Rectangle {
            width: parent.width
            height: 1
            color: Theme.outlineVariant
        }

        Item { width: 1; height: 7 }

        FilledButton {
            objectName: "closeButton"
            width: parent.width
            text: t.common.close
            onClicked: sheet.finish(undefined)
        }
    }
}
