import QtQuick
import QtQuick.Controls
import Orvanta

// A yes/no question: answers true (OK), false (Cancel) or undefined (closed otherwise).
AppDialog {
    id: dialog

    property string text
    // From the translations ("t", set by the application) when they are there.
    property string cancelText: typeof t !== "undefined" && t ? t.common.cancel : "Cancel"
    property string okText: typeof t !== "undefined" && t ? t.common.ok : "OK"

    Label {
        objectName: "dialogText"
        width: parent ? parent.width : implicitWidth
        text: dialog.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.textBodyMedium
        color: Theme.onSurfaceVariant
    }

    actions: [
        TextButton {
            objectName: "cancelButton"
            text: dialog.cancelText
            onClicked: dialog.finish(false)
        },
        FilledButton {
            objectName: "okButton"
            text: dialog.okText
            onClicked: dialog.finish(true)
        }
    ]
}
