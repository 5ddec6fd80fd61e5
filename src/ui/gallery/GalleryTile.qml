import QtQuick
import QtQuick.Controls
import Orvanta

// One cell of the gallery grid: the picture cover-fitted inside a margin of 12, decoded at the size
// it is shown and faded in once decoded, with a soft shadow; an error icon for a file that cannot
// be read. While selecting, a mark at the top right tells whether it is selected, and a selected
// tile lies on a tinted, rounded background. A tap opens the picture (or toggles it while
// selecting), a long press selects it, and a mouse drag carries it out of the window as a file;
// touch drags scroll the grid.
Item {
    id: tile
    objectName: "galleryTile"

    required property int index
    required property string itemId
    required property string fileName
    required property url imageUrl
    required property bool selected
    property GalleryPageModel pageModel

    readonly property bool selecting: pageModel ? pageModel.selecting : false
    readonly property bool dragging: pageModel ? pageModel.draggedId === itemId : false
    readonly property alias picture: picture
    readonly property bool broken: picture.status === Image.Error

    opacity: dragging ? 0.5 : 1

    Behavior on opacity {
        NumberAnimation { duration: 250 }
    }

    Rectangle {
        objectName: "tileSelectedBackground"
        anchors.fill: parent
        radius: 16
        color: Qt.alpha(Theme.primary, Theme.dark ? 0.24 : 0.16)
        opacity: tile.selected ? 1 : 0

        Behavior on opacity {
            NumberAnimation { duration: 250 }
        }
    }

    Item {
        id: frame
        anchors.fill: parent
        anchors.margins: 12

        // Blurred 12, 4 down: rings that fade outwards, drawn once the picture shows.
        Item {
            anchors.fill: parent
            anchors.topMargin: 4
            anchors.bottomMargin: -4
            opacity: picture.opacity
            visible: picture.status === Image.Ready

            Repeater {
                model: 4

                Rectangle {
                    required property int index
                    readonly property real spread: 3 * (index + 1)
                    x: -spread / 2
                    y: -spread / 2
                    width: parent.width + spread
                    height: parent.height + spread
                    radius: spread / 2
                    color: Qt.rgba(0, 0, 0, 0.07)
                }
            }
        }

        Image {
            id: picture
            objectName: "tilePicture"
            anchors.fill: parent
            // Not before the cell has its size: an empty sourceSize would decode the whole file.
            source: width > 0 && height > 0 ? tile.imageUrl : ""
            sourceSize.width: Math.ceil(width * Screen.devicePixelRatio)
            sourceSize.height: Math.ceil(height * Screen.devicePixelRatio)
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            cache: true
            clip: true
            smooth: true
            opacity: status === Image.Ready ? 1 : 0

            Behavior on opacity {
                NumberAnimation { duration: Shell.desktop ? 350 : 500 }
            }
        }

        Hero {
            objectName: "tileHero"
            anchors.fill: parent
            tag: tile.itemId
            visible: picture.status === Image.Ready
        }

        Icon {
            objectName: "tileErrorIcon"
            anchors.centerIn: parent
            visible: tile.broken
            name: "error_outline"
            size: 80
            color: Theme.error
        }
    }

    Rectangle {
        objectName: "tileSelectionMark"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 18
        width: 24
        height: 24
        radius: 12
        color: tile.selected ? Theme.surface : Qt.alpha(Theme.surface, 0.6)
        opacity: tile.selecting ? 1 : 0
        visible: opacity > 0

        Behavior on opacity {
            NumberAnimation { duration: 350 }
        }

        Icon {
            anchors.centerIn: parent
            name: tile.selected ? "check_circle" : "radio_button_unchecked"
            size: 24
            color: tile.selected ? Theme.primary : Theme.onSurfaceVariant
        }
    }

    MouseArea {
        id: pointer
        objectName: "tilePointer"

        property point pressedAt
        property bool draggedOut: false

        anchors.fill: parent
        onPressed: mouse => {
            pressedAt = Qt.point(mouse.x, mouse.y)
            draggedOut = false
            // A mouse drag carries the picture out; a touch drag is the grid's, to scroll.
            preventStealing = mouse.source === Qt.MouseEventNotSynthesized
        }
        onPositionChanged: mouse => {
            if (!pressed || draggedOut || mouse.source !== Qt.MouseEventNotSynthesized)
                return
            if (Math.hypot(mouse.x - pressedAt.x, mouse.y - pressedAt.y) < Qt.styleHints.startDragDistance)
                return
            draggedOut = true
            tile.pageModel.dragOut(tile.index, pointer)
        }
        onClicked: {
            if (!draggedOut)
                tile.pageModel.tap(tile.index)
        }
        onPressAndHold: {
            if (!draggedOut)
                tile.pageModel.pressAndHold(tile.index)
        }
    }
}
