import QtQuick
import Orvanta

// A bottom-sheet question with one full-width confirm button: answers true when it is pressed and
// undefined when the sheet is dismissed. Dangerous sheets use the error colours.
SheetFrame {
    id: sheet

    property string confirmLabel

    maximumWidth: 440
    contentBottomPadding: Math.max(10, 26 - windowBottomInset)

    FilledButton {
        objectName: "confirmButton"
        width: parent ? parent.width : implicitWidth
        text: sheet.confirmLabel
        // The filled button sets its horizontal and vertical padding, which win over `padding`.
        horizontalPadding: 16
        verticalPadding: 16
        font: Theme.textBodyLarge
        fillColor: sheet.dangerous ? Theme.error : Theme.primary
        labelColor: sheet.dangerous ? Theme.onError : Theme.onPrimary
        onClicked: sheet.finish(true)
    }
}
