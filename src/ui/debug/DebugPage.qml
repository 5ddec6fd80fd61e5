import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvanta

// Diagnostics, opened from the settings page: the in-app network log (copy, clear) and the facts
// of this installation (copy, reset), on two tabs. Both follow what they show while the page is
// open, so new log lines appear as they come.
Item {
    id: page
    objectName: "debugPage"

    readonly property bool shown: !StackView.view || StackView.status === StackView.Active
    property alias currentTab: tabs.currentIndex

    // The window's size and pixel ratio: what the copied facts name in place of an empty display
    // list.
    function mediaText() {
        return "{size: " + Math.round(Window.width) + " x " + Math.round(Window.height)
               + ", devicePixelRatio: " + Screen.devicePixelRatio + ", padding: 0, viewInsets: 0}"
    }

    function copyDebugInfo() {
        DebugModel.copyDebugInfo(mediaText())
    }

    // Asks first; a dialog closed any other way than with OK changes nothing.
    function resetData() {
        if (!Shell.navigator)
            return null
        return Shell.navigator.openPopup(resetDialog, {}, function(answer) {
            if (answer === true && page.shown)
                DebugModel.resetData()
        })
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.surface
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            objectName: "debugHeader"
            Layout.fillWidth: true
            Layout.preferredHeight: 56

            HomeIconButton {
                objectName: "backButton"
                anchors.left: parent.left
                anchors.leftMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                iconName: "arrow_back"
                iconColor: Theme.onSurface
                tooltip: t.common.close
                onClicked: if (page.StackView.view) page.StackView.view.pop()
            }

            Label {
                objectName: "debugTitle"
                anchors.left: parent.left
                anchors.leftMargin: 64
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                text: t.debug.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.textTitleLarge
                color: Theme.onSurface
            }
        }

        TabBar {
            id: tabs
            objectName: "debugTabs"
            Layout.fillWidth: true
            currentIndex: swipe.currentIndex
            background: Rectangle {
                color: Theme.surface
            }

            Repeater {
                model: ["history", "info_outline"]

                TabButton {
                    required property string modelData
                    required property int index
                    objectName: index === 0 ? "logsTab" : "infoTab"
                    height: 48
                    Accessible.name: index === 0 ? t.debug.title : t.debug.systemInfo

                    contentItem: Item {
                        Icon {
                            anchors.centerIn: parent
                            name: modelData
                            color: tabs.currentIndex === index ? Theme.primary : Theme.onSurfaceVariant
                        }
                    }
                }
            }
        }

        SwipeView {
            id: swipe
            objectName: "debugTabPages"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            currentIndex: tabs.currentIndex

            PageBody {
                objectName: "logsBody"
                normalInset: 16
                compactInset: 16

                Item {
                    width: parent.width
                    height: 20
                }

                Repeater {
                    objectName: "logLines"
                    model: DebugModel.logLines

                    PrefixedLine {
                        required property var modelData
                        objectName: "logLine"
                        width: parent ? parent.width : 0
                        prefix: "[" + modelData.time + "] "
                        prefixColor: Theme.onSurface
                        body: modelData.text
                    }
                }

                Label {
                    objectName: "logEmpty"
                    visible: DebugModel.logEmpty
                    width: parent.width
                    topPadding: 20
                    bottomPadding: 20
                    text: t.debug.logEmpty
                    textFormat: Text.PlainText
                    font: Theme.textBodyMedium
                    color: Qt.alpha(Theme.onSurface, 0.38)
                }

                Item {
                    width: parent.width
                    height: 20
                }

                Flow {
                    width: parent.width
                    spacing: 10

                    FilledButton {
                        objectName: "copyLogButton"
                        text: t.debug.copyLog
                        enabled: !DebugModel.logEmpty
                        onClicked: DebugModel.copyLogs()
                    }
                    FilledButton {
                        objectName: "clearLogButton"
                        text: t.debug.clearLog
                        enabled: !DebugModel.logEmpty
                        onClicked: DebugModel.clearLogs()
                    }
                }

                Item {
                    width: parent.width
                    height: 10
                }
            }

            PageBody {
                objectName: "infoBody"
                normalInset: 16
                compactInset: 16

                Repeater {
                    objectName: "infoBlocks"
                    model: DebugModel.infoBlocks

                    InfoRow {
                        required property var modelData
                        required property int index
                        objectName: "infoRow" + index
                        width: parent ? parent.width : 0
                        title: modelData.label
                        value: modelData.value
                    }
                }

                Item {
                    width: parent.width
                    height: 20
                }

                Flow {
                    width: parent.width
                    spacing: 10

                    FilledButton {
                        objectName: "copyInfoButton"
                        text: t.debug.copyInfo
                        onClicked: page.copyDebugInfo()
                    }
                    FilledButton {
                        objectName: "resetButton"
                        text: t.debug.resetSettings
                        enabled: !DebugModel.resetting
                        fillColor: Theme.error
                        labelColor: Theme.onError
                        onClicked: page.resetData()
                    }
                }

                Item {
                    width: parent.width
                    height: 10
                }
            }
        }
    }

    Component {
        id: resetDialog
        ConfirmDialog {
            objectName: "resetDialog"
            title: t.confirm.resetSettingsTitle
            text: t.confirm.resetSettingsWarning
        }
    }
}
