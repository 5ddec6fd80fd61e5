import QtQuick
import QtQuick.Controls
import Orvanta

// A scrolling list whose rows the user reorders by their DragHandle. It shows the rows of `model`,
// a list model whose role "listItem" is what a row shows; a drop reports reorder(oldIndex, newIndex),
// newIndex being where the row ends up, and the model moves the row (at once, ahead of any store).
// A row that comes or goes meanwhile ends a drag.
//
// Rows come from `itemBuilder`, whose root has the properties `listItem` and `listIndex`. While a
// row is dragged, `liftedDecorator` is drawn behind it; its `progress` property follows the lift
// from 0 to 1.
Flickable {
    id: list

    property var model: null
    property Component itemBuilder
    property Component liftedDecorator
    // {left, top, right, bottom} around the header and the rows.
    property var padding: ({left: 0, top: 0, right: 0, bottom: 0})
    property Component header
    property real rowSpacing: 0

    readonly property bool acceptsDragHandles: true
    readonly property int count: rows.count
    // While a row is dragged: its index, how far it has moved, and the index it would land at.
    property int draggedIndex: -1
    property real dragOffset: 0
    property int targetIndex: -1
    property real liftProgress: 0
    property real pressY: 0
    // While a dropped row and the rows that made room for it take their new places, which they do
    // at once; a row let go where it was glides back instead.
    property bool settling: false

    signal reorder(int oldIndex, int newIndex)

    function rowItem(index) {
        const slot = rows.itemAt(index)
        return slot ? slot.row : null
    }

    function startDrag(index, y) {
        if (index < 0 || index >= count)
            return
        draggedIndex = index
        pressY = y
        dragOffset = 0
        targetIndex = index
        lift.restart()
    }

    function moveDrag(y) {
        if (draggedIndex < 0)
            return
        const slot = rows.itemAt(draggedIndex)
        const first = rows.itemAt(0)
        const last = rows.itemAt(count - 1)
        // The row stays between the first and the last row's places.
        dragOffset = Math.max(first.y - slot.y, Math.min(last.y + last.height - slot.y - slot.height, y - pressY))
        const centre = slot.y + slot.height / 2 + dragOffset
        // Reaching another row's middle is enough to take its place, whichever way the row moves.
        let before = 0
        for (let i = 0; i < count; ++i) {
            const other = rows.itemAt(i)
            const otherCentre = other.y + other.height / 2
            if (i < draggedIndex ? otherCentre < centre : i > draggedIndex && otherCentre <= centre)
                ++before
        }
        targetIndex = before
    }

    function endDrag() {
        if (draggedIndex < 0)
            return
        const oldIndex = draggedIndex
        // The gap the row is dropped into, counted before the row is taken out.
        const gap = targetIndex <= oldIndex ? targetIndex : targetIndex + 1
        settling = true
        const moved = drop(oldIndex, gap)
        settling = moved
        cancelDrag()
        settling = false
    }

    function cancelDrag() {
        lift.stop()
        draggedIndex = -1
        dragOffset = 0
        targetIndex = -1
        liftProgress = 0
    }

    // True when the row moved.
    function drop(oldIndex, gap) {
        let newIndex = gap
        if (oldIndex < newIndex)
            newIndex -= 1
        if (oldIndex < 0 || oldIndex >= count || newIndex === oldIndex)
            return false
        reorder(oldIndex, newIndex)
        return true
    }

    onModelChanged: cancelDrag()
    onCountChanged: cancelDrag()

    contentWidth: width
    contentHeight: column.y + column.implicitHeight + padding.bottom
    clip: true
    interactive: draggedIndex < 0
    flickableDirection: Flickable.VerticalFlick
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    NumberAnimation {
        id: lift
        target: list
        property: "liftProgress"
        from: 0
        to: 1
        duration: 250
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
    }

    Column {
        id: column
        x: list.padding.left
        y: list.padding.top
        width: Math.max(0, list.width - list.padding.left - list.padding.right)
        spacing: list.rowSpacing

        Loader {
            objectName: "listHeader"
            width: parent.width
            active: list.header !== null
            sourceComponent: list.header
        }

        Repeater {
            id: rows

            model: list.model

            delegate: Item {
                id: slot

                required property var listItem
                required property int index
                readonly property Item row: builder.item
                readonly property bool dragged: list.draggedIndex === index
                // Rows between the dragged row's place and its target make room for it.
                readonly property real shift: {
                    if (list.draggedIndex < 0 || dragged)
                        return 0
                    const room = rows.itemAt(list.draggedIndex)
                    const step = (room ? room.height : 0) + list.rowSpacing
                    if (list.draggedIndex < index && index <= list.targetIndex)
                        return -step
                    if (list.targetIndex <= index && index < list.draggedIndex)
                        return step
                    return 0
                }

                width: column.width
                height: builder.height
                z: dragged ? 1 : 0

                transform: Translate {
                    y: slot.dragged ? list.dragOffset : slot.shift
                    Behavior on y {
                        enabled: !slot.dragged && !list.settling
                        NumberAnimation { duration: 150; easing.type: Easing.InOutQuad }
                    }
                }

                Loader {
                    anchors.fill: parent
                    active: slot.dragged && list.liftedDecorator !== null
                    sourceComponent: list.liftedDecorator
                    onLoaded: item.progress = Qt.binding(() => list.liftProgress)
                }

                Loader {
                    id: builder
                    width: parent.width
                    sourceComponent: list.itemBuilder
                    onLoaded: {
                        item.listItem = Qt.binding(() => slot.listItem)
                        item.listIndex = Qt.binding(() => slot.index)
                    }
                }
            }
        }
    }
}
