import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvanta

// The frame every dialog shares: the title and the content at most 372 wide, the actions below on the
// end side, content that scrolls when the window is too short. Modal; Escape or a click outside
// closes it. It answers once through answered(value): the value given to finish(), or undefined
// when it was closed any other way.
Dialog {
    id: dialog

    property list<Item> actions
    // The space kept between the dialog and the window's edges.
    property real insetPadding: 40
    readonly property real maximumContentWidth: LayoutHelper.dialogContentMaximumWidth
    property var answer
    property bool answerGiven: false
    default property alias content: body.data

    signal answered(var value)

    // Closes the dialog with `value`; does nothing once the dialog has been answered or closed.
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
    anchors.centerIn: parent
    margins: insetPadding
    width: Math.min(maximumContentWidth + leftPadding + rightPadding,
                    (parent ? parent.width : maximumContentWidth) - 2 * insetPadding)
    padding: 24
    topPadding: 16
    bottomPadding: 8
    Material.background: Theme.surfaceContainerHigh
    Material.foreground: Theme.onSurface

    background: Rectangle {
        radius: 28
        color: Theme.surfaceContainerHigh
    }

    // The scheme's scrim, so that a dark window darkens behind the dialog instead of turning grey.
    Overlay.modal: Rectangle {
        color: Qt.alpha(Theme.scrim, 0.32)
    }

    header: Label {
        objectName: "dialogTitle"
        visible: dialog.title.length > 0
        text: dialog.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.textHeadlineSmall
        color: Theme.onSurface
        leftPadding: 24
        rightPadding: 24
        topPadding: 24
    }

    contentItem: Flickable {
        id: scroller
        implicitWidth: dialog.maximumContentWidth
        implicitHeight: body.implicitHeight
        contentWidth: width
        contentHeight: body.implicitHeight
        clip: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: scroller.contentHeight > scroller.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        }

        Column {
            id: body
            width: scroller.width
            spacing: 16
        }
    }

    footer: Item {
        visible: dialog.actions.length > 0
        implicitHeight: actionRow.implicitHeight + 24
        implicitWidth: actionRow.implicitWidth + 48

        Row {
            id: actionRow
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.top: parent.top
            spacing: 8
            children: dialog.actions
        }
    }

    onAboutToShow: {
        answerGiven = false
        answer = undefined
    }
    onClosed: answered(answerGiven ? answer : undefined)
}
