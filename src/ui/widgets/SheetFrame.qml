import QtQuick
import QtQuick.Controls
import Orvanta

// A bottom sheet: a panel with rounded top corners at the bottom of the window, at most
// `maximumWidth` wide and centred, holding an optional bold title, an optional text and the child.
// A tap outside the panel or Escape closes it with no value. Answers once through answered(value):
// the value given to finish(), or undefined.
Popup {
    id: sheet

    property string title
    property string text
    property real maximumWidth: 640
    property bool dangerous: false
    // The part of the window's bottom covered by system bars; none on desktop windows.
    property real windowBottomInset: 0
    // Padding below the child, above the window's bottom inset.
    property real contentBottomPadding: Math.max(0, 16 - windowBottomInset)
    readonly property color textColor: dangerous ? Theme.onErrorContainer : Theme.onSurface
    property var answer
    property bool answerGiven: false
    // 1 when the panel stands fully above the bottom edge; the open and close transitions run it.
    property real shown: 1
    default property alias content: child.data

    signal answered(var value)

    function finish(value) {
        if (answerGiven || !visible)
            return false
        answerGiven = true
        answer = value
        close()
        return true
    }

    // Over the whole window, wherever the popup is declared.
    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: parent ? Math.min(maximumWidth, parent.width) : maximumWidth
    x: parent ? (parent.width - width) / 2 : 0
    height: implicitHeight
    y: parent ? parent.height - implicitHeight * shown : 0
    padding: 16
    bottomPadding: contentBottomPadding + windowBottomInset

    background: Item {
        clip: true
        Rectangle {
            objectName: "sheetPanel"
            width: parent.width
            height: parent.height + radius
            radius: 24
            color: sheet.dangerous ? Theme.errorContainer : Theme.surfaceContainerLow
        }
    }

    contentItem: Column {
        Label {
            objectName: "sheetTitle"
            visible: sheet.title.length > 0
            width: parent.width
            text: sheet.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font: Theme.boldHeadlineSmall
            color: sheet.textColor
        }
        Label {
            objectName: "sheetText"
            visible: sheet.text.length > 0
            width: parent.width
            leftPadding: 10
            rightPadding: 10
            topPadding: 16
            bottomPadding: 20
            text: sheet.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font: Theme.textBodyLarge
            color: sheet.textColor
        }
        Item {
            id: child
            objectName: "sheetChild"
            width: parent.width
            implicitHeight: childrenRect.height
            height: implicitHeight
        }
    }

    enter: Transition {
        NumberAnimation { property: "shown"; from: 0; to: 1; duration: 250; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "shown"; from: 1; to: 0; duration: 200; easing.type: Easing.InCubic }
    }

    onAboutToShow: {
        answerGiven = false
        answer = undefined
    }
    onClosed: answered(answerGiven ? answer : undefined)
}
