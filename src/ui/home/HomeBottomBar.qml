import QtQuick
import QtQuick.Controls
import Orvanta

// The compact home page's bottom bar: the destinations capture, gallery and devices, each an icon in
// a pill (filled while selected) above its label.
Rectangle {
    id: bar

    property int selectedIndex: 0
    property var labels: []
    readonly property int destinationCount: 3

    signal destinationSelected(int index)

    implicitHeight: 80
    color: Theme.surfaceContainer

    // Under layout mirroring the row itself runs from the right.
    Row {
        anchors.fill: parent

        Repeater {
            model: bar.destinationCount

            AbstractButton {
                id: destination
                required property int index
                readonly property bool selected: bar.selectedIndex === index

                objectName: "bottomDestination" + index
                width: bar.width / bar.destinationCount
                height: bar.height
                text: bar.labels[index] || ""
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.PageTab
                Accessible.name: text
                onClicked: bar.destinationSelected(index)

                background: Item {}

                contentItem: Item {
                    Rectangle {
                        id: indicator
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 12
                        width: 64
                        height: 32
                        radius: 16
                        color: destination.selected ? Theme.secondaryContainer : "transparent"

                        Rectangle {
                            anchors.fill: parent
                            radius: parent.radius
                            color: Theme.onSurface
                            opacity: destination.down ? 0.12 : destination.hovered || destination.visualFocus ? 0.08 : 0
                        }

                        Icon {
                            anchors.centerIn: parent
                            name: destination.selected ? Shell.selectedTabIcons[destination.index]
                                                       : Shell.tabIcons[destination.index]
                            color: destination.selected ? Theme.onSecondaryContainer : Theme.onSurfaceVariant
                        }
                    }

                    Label {
                        anchors.top: indicator.bottom
                        anchors.topMargin: 4
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(implicitWidth, parent.width - 8)
                        text: destination.text
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: 12
                        font.weight: destination.selected ? Font.Bold : Font.Medium
                        color: destination.selected ? Theme.onSurface : Theme.onSurfaceVariant
                    }
                }
            }
        }
    }
}
