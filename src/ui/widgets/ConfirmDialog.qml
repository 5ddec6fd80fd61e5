import QtQuick
import QtQuick.Controls
import Orvanta

// A yes/no question: answers true (OK), false (Cancel) or undefined (closed otherwise).
AppDialog {
    id: dialog

    property string text
    property string cancelText: "Cancel"
    property string okText: "OK"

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
