import QtQuick
import Orvanta

// The grip of a row of a ReorderableItemList: pressing it and dragging moves the row of `index`.
Item {
    id: handle

    property int index: -1
    property color color: Theme.onSurfaceVariant
    // The list this handle moves rows of: the nearest ReorderableItemList above it.
    readonly property Item list: {
        for (let item = handle.parent; item; item = item.parent) {
            if (item.acceptsDragHandles === true)
                return item
        }
        return null
    }
    readonly property bool dragging: list !== null && list.draggedIndex === index

    implicitWidth: 48
    implicitHeight: 48

    Icon {
        anchors.centerIn: parent
        name: "drag_handle"
        size: 28
        color: handle.color
    }

    MouseArea {
        objectName: "dragArea"
        anchors.fill: parent
        enabled: handle.list !== null
        cursorShape: handle.dragging ? Qt.ClosedHandCursor : Qt.OpenHandCursor
        // The list's flicking must not take the pointer away in the middle of a move.
        preventStealing: true

        function listY(mouse) {
            return mapToItem(handle.list.contentItem, mouse.x, mouse.y).y
        }

        onPressed: mouse => handle.list.startDrag(handle.index, listY(mouse))
        onPositionChanged: mouse => {
            if (handle.dragging)
                handle.list.moveDrag(listY(mouse))
        }
        onReleased: {
            if (handle.dragging)
                handle.list.endDrag()
        }
        onCanceled: {
            if (handle.dragging)
                handle.list.cancelDrag()
        }
    }
}
