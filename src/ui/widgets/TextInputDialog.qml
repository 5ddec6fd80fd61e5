import QtQuick
import QtQuick.Controls
import Orvanta

// One line of text: OK or Enter answer the field's text without leading and trailing white space
// (possibly empty); Cancel or closing otherwise answer undefined.
AppDialog {
    id: dialog

    property string initialText
    // From the translations ("t", set by the application) when they are there.
    property string cancelText: typeof t !== "undefined" && t ? t.common.cancel : "Cancel"
    property string okText: typeof t !== "undefined" && t ? t.common.ok : "OK"
    readonly property alias textField: field

    function submit() {
        return dialog.finish(field.text.trim())
    }

    TextField {
        id: field
        objectName: "textField"
        width: parent ? parent.width : implicitWidth
        focus: true
        selectByMouse: true
        onAccepted: dialog.submit()
    }

    actions: [
        TextButton {
            objectName: "cancelButton"
            text: dialog.cancelText
            onClicked: dialog.finish(undefined)
        },
        FilledButton {
            objectName: "okButton"
            text: dialog.okText
            onClicked: dialog.submit()
        }
    ]

    onAboutToShow: field.text = initialText
    onOpened: field.forceActiveFocus()
}
