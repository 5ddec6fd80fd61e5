import QtQuick
import QtQuick.Controls
import Orvanta

// The gallery's filter row: the all chip (absent while exactly one sender has pictures, whose chip
// then stands chosen), a chip per sender, a divider, the Trash chip and the Select button. It
// scrolls sideways when it is wider than the page, by dragging or by the mouse wheel.
Item {
    id: row

    property GalleryPageModel pageModel

    readonly property var senders: pageModel ? pageModel.senders : []
    readonly property int filterIndex: pageModel ? pageModel.filterIndex : -1
    readonly property bool scrollable: flick.contentWidth > flick.width

    implicitHeight: 56

    Flickable {
        id: flick
        objectName: "galleryChipFlick"
        anchors.fill: parent
        contentWidth: chips.width
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Row {
            id: chips
            objectName: "galleryChips"
            height: flick.height
            spacing: 8
            leftPadding: 6
            rightPadding: 6

            GalleryFilterChip {
                objectName: "allChip"
                anchors.verticalCenter: parent.verticalCenter
                visible: row.senders.length !== 1
                label: row.senders.length >= 2 ? t.gallery.all : t.gallery.allEmpty
                selected: row.filterIndex === -1
                onClicked: row.pageModel.chooseFilter(-1)
            }

            Repeater {
                model: row.senders

                GalleryFilterChip {
                    required property var modelData
                    required property int index

                    objectName: "senderChip"
                    anchors.verticalCenter: parent.verticalCenter
                    label: modelData.thisDevice ? t.deviceTypeName(6) : modelData.label
                    deviceType: modelData.deviceType
                    selected: row.filterIndex === index
                    onClicked: row.pageModel.chooseFilter(index)
                }
            }

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 1
                height: 32
                color: Theme.outlineVariant
            }

            GalleryFilterChip {
                objectName: "trashChip"
                anchors.verticalCenter: parent.verticalCenter
                label: t.gallery.trash
                iconName: "delete_outline"
                selected: row.filterIndex === -2
                onClicked: row.pageModel.chooseFilter(-2)
            }

            TextButton {
                objectName: "selectButton"
                anchors.verticalCenter: parent.verticalCenter
                readonly property bool offered: row.pageModel && !row.pageModel.selecting && row.pageModel.count > 0
                text: t.gallery.select
                enabled: offered
                opacity: offered ? 1 : 0
                onClicked: row.pageModel.startSelection()

                Behavior on opacity {
                    NumberAnimation { duration: 350 }
                }
            }
        }
    }

    // A vertical wheel turn scrolls the row sideways while it is wider than the page; otherwise it
    // scrolls the page.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        onWheel: wheel => {
            const delta = wheel.pixelDelta.y !== 0 ? wheel.pixelDelta.y : wheel.angleDelta.y / 120 * 48
            if (!row.scrollable || delta === 0) {
                wheel.accepted = false
                return
            }
            const end = flick.contentWidth - flick.width
            flick.contentX = Math.max(0, Math.min(end, flick.contentX - delta))
        }
    }
}
