import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvanta

// The page a pairing request brings up on the device that is asked. The request waits for as long
// as the page is shown: approving stores the requester (with the options edited here) and answers
// yes; declining, and any other way of leaving the page (back, Escape, the window hidden, the
// program ending), answers no. Only the first answer counts.
Item {
    id: page
    objectName: "pairingRequestPage"

    property int requestId: 0
    // The requester's record as the pair route built it (DeviceMaps.h); the options dialog
    // replaces it.
    property var device: ({})
    readonly property bool compact: height - 56 < 550
    readonly property real gap: compact ? 8 : 16
    property bool gone: false

    signal optionsRequested()

    function approve() {
        PairingRequests.approve(requestId, device)
    }

    function decline() {
        PairingRequests.decline(requestId)
        close()
    }

    // The request ends here, not when the pop transition has ended: a hidden window runs none.
    function close() {
        leave()
        const view = page.StackView.view
        if (view && view.currentItem === page)
            view.pop(page.Window.window && page.Window.window.visible ? StackView.PopTransition : StackView.Immediate)
    }

    function leave() {
        if (gone)
            return
        gone = true
        PairingRequests.pageLeft(requestId)
    }

    Component.onCompleted: PairingRequests.pageShown(requestId)
    Component.onDestruction: leave()
    StackView.onRemoved: leave()

    Connections {
        target: PairingRequests
        function onApproved(id, name) {
            if (id !== page.requestId || page.gone)
                return
            page.close()
            Notices.showSnack(t.fill(t.messages.pairedWith, {name: name}))
        }
    }

    // A hidden window shows nobody the question.
    Connections {
        target: page.Window.window
        function onVisibleChanged() {
            if (page.Window.window && !page.Window.window.visible)
                page.decline()
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.surface
    }

    GradientBackground {
        anchors.fill: parent
    }

    ToolButton {
        id: backButton
        objectName: "backButton"
        x: 4
        y: 4
        width: 48
        height: 48
        Accessible.name: t.common.close
        onClicked: page.close()

        contentItem: Item {
            Icon {
                anchors.centerIn: parent
                name: "arrow_back"
                color: Theme.onSurface
            }
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        anchors.topMargin: 56
        contentWidth: width
        contentHeight: Math.max(height, content.implicitHeight)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: content
            width: Math.min(500, scroller.width - 32)
            height: scroller.contentHeight
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: page.gap

            Label {
                objectName: "pairingRequestTitle"
                Layout.fillWidth: true
                text: t.pairingRequest.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font: Theme.textHeadlineMedium
                color: Theme.onSurface
            }

            Item { Layout.fillHeight: true }

            DeviceTypeIcon {
                objectName: "requesterIcon"
                Layout.alignment: Qt.AlignHCenter
                deviceType: page.device.deviceType !== undefined ? page.device.deviceType : 5
                size: page.compact ? 80 : 140
                color: Theme.onSurfaceVariant
            }

            Label {
                objectName: "requesterName"
                Layout.fillWidth: true
                text: page.device.name || ""
                textFormat: Text.PlainText
                maximumLineCount: 2
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
                font: Theme.textHeadlineSmall
                color: Theme.onSurface
            }

            Label {
                objectName: "requesterIp"
                Layout.fillWidth: true
                text: page.device.ip || ""
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                font: Theme.textBodyLarge
                color: Theme.onSurfaceVariant
            }

            Item { Layout.fillHeight: true }

            TextButton {
                objectName: "optionsButton"
                Layout.alignment: Qt.AlignHCenter
                text: t.pairingRequest.advanced
                onClicked: page.optionsRequested()

                contentItem: Row {
                    spacing: 8
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "settings"
                        size: 18
                        color: Theme.primary
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: t.pairingRequest.advanced
                        textFormat: Text.PlainText
                        font: Theme.textLabelLarge
                        color: Theme.primary
                    }
                }
            }

            Item {
                Layout.fillWidth: true
                implicitHeight: answers.implicitHeight
                Layout.bottomMargin: 16

                Grid {
                    id: answers
                    readonly property real buttonWidth: page.compact ? 200 : 280
                    readonly property real buttonHeight: page.compact ? 70 : 100
                    anchors.horizontalCenter: parent.horizontalCenter
                    // Side by side where the page is wide enough, else one above the other.
                    columns: page.width - 32 >= 2 * buttonWidth + spacing ? 2 : 1
                    spacing: page.gap

                    AnswerButton {
                        objectName: "approveButton"
                        width: answers.buttonWidth
                        height: answers.buttonHeight
                        text: t.pairingRequest.approve
                        iconName: "check"
                        iconSize: page.compact ? 28 : 40
                        fillColor: Theme.dark ? "#2e7d32" : "#388e3c"
                        onClicked: page.approve()
                    }
                    AnswerButton {
                        objectName: "declineButton"
                        width: answers.buttonWidth
                        height: answers.buttonHeight
                        text: t.pairingRequest.decline
                        iconName: "close"
                        iconSize: page.compact ? 28 : 40
                        fillColor: Theme.dark ? "#c62828" : "#d32f2f"
                        onClicked: page.decline()
                    }
                }
            }
        }
    }
}
