import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Orvanta

// The language of the texts: "System" (follow the device) or one of the languages, each under its
// own name. A choice applies at once and closes the dialog; on a desktop "Edit translation" saves
// the stored language's translation file where the user wants it.
AppDialog {
    id: dialog

    // The stored language's tag; empty while the language follows the device.
    readonly property string selectedTag: SettingsModel.values.locale ?? ""

    function choose(tag) {
        if (tag === selectedTag)
            return
        if (LanguageModel.choose(tag))
            dialog.finish(tag)
    }

    function exportTranslation() {
        saveDialog.currentFolder = LanguageModel.saveFolder
        saveDialog.selectedFile = LanguageModel.saveFolder + "/" + encodeURIComponent(LanguageModel.translationFileName)
        saveDialog.open()
    }

    title: t.settings.language

    header: Item {
        implicitHeight: titleRow.implicitHeight + 24
        Row {
            id: titleRow
            x: 24
            y: 24
            width: parent.width - 48
            spacing: 4
            Label {
                objectName: "dialogTitle"
                width: parent.width - (editButton.visible ? editButton.width + parent.spacing : 0)
                anchors.verticalCenter: parent.verticalCenter
                text: dialog.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.textHeadlineSmall
                color: Theme.onSurface
            }
            TextButton {
                id: editButton
                objectName: "editTranslationButton"
                visible: Shell.desktop
                anchors.verticalCenter: parent.verticalCenter
                padding: 12
                text: t.language.editTranslation
                onClicked: dialog.exportTranslation()

                contentItem: Row {
                    spacing: 8
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "edit"
                        size: 18
                        color: Theme.primary
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: editButton.text
                        textFormat: Text.PlainText
                        font: editButton.font
                        color: Theme.primary
                    }
                }
            }
        }
    }

    Column {
        objectName: "languageOptions"
        width: parent ? parent.width : 300

        Repeater {
            model: [{ tag: "", displayName: t.settings.languageOptions.system }].concat(t.languages)

            RadioDelegate {
                required property var modelData
                objectName: "language_" + (modelData.tag || "system")
                width: parent.width
                height: 48
                text: modelData.displayName
                // Shows the stored language only: a choice that fails leaves the old one marked.
                checkable: false
                autoExclusive: false
                checked: modelData.tag === dialog.selectedTag
                font: Theme.textBodyLarge
                onClicked: dialog.choose(modelData.tag)
            }
        }
    }

    actions: [
        TextButton {
            objectName: "cancelButton"
            text: t.common.cancel
            onClicked: dialog.finish(undefined)
        }
    ]

    FileDialog {
        id: saveDialog
        objectName: "translationSaveDialog"
        fileMode: FileDialog.SaveFile
        nameFilters: ["JSON (*.json)"]
        onAccepted: LanguageModel.exportTranslation(selectedFile)
    }

    Component.onCompleted: LanguageModel.loadAllLocales()
}
