import QtQuick
import QtQuick.Controls
import Orvanta

// A scrolling list whose rows the user reorders by their DragHandle. It shows a copy of `items`,
// taken anew whenever it is given new ones; a drop moves the row in that copy at once and then
// reports reorder(oldIndex, newIndex), newIndex being where the row ends up.
//
// Rows come from `itemBuilder`, whose root has the properties `listItem` and `listIndex`. While a
// row is dragged, `liftedDecorator` is drawn behind it; its `progress` property follows the lift
// from 0 to 1.
Flickable {
    id: list

    property var items: []
    property Component itemBuilder
    property Component liftedDecorator
    // {left, top, right, bottom} around the header and the rows.
    property var padding: ({left: 0, top: 0, right: 0, bottom: 0})
    property Component header
    property real rowSpacing: 0

    readonly property bool acceptsDragHandles: true
    property var localItems: []
    readonly property int count: localItems.length
    // While a row is dragged: its index, how far it has moved, and the index it would land at.
    property int draggedIndex: -1
    property real dragOffset: 0
    property int targetIndex: -1
    property real liftProgress: 0
    property real pressY: 0

    signal reorder(int oldIndex, int newIndex)

    function takeItems() {
        cancelDrag()
        localItems = (items || []).slice()
    }

    function rowItem(index) {
        const slot = rows.itemAt(index)
        return slot ? slot.row : null
    }

    function startDrag(index, y) {
        if (index < 0 || index >= localItems.length)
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
        const last = rows.itemAt(localItems.length - 1)
        // The row stays between the first and the last row's places.
        dragOffset = Math.max(first.y - slot.y, Math.min(last.y + last.height - slot.y - slot.height, y - pressY))
        const centre = slot.y + slot.height / 2 + dragOffset
        // Reaching another row's middle is enough to take its place, whichever way the row moves.
        let before = 0
        for (let i = 0; i < localItems.length; ++i) {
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
        cancelDrag()
        // The handle that ends the drag belongs to a row that the move rebuilds.
        Qt.callLater(list.drop, oldIndex, gap)
    }

    function cancelDrag() {
        lift.stop()
        draggedIndex = -1
        dragOffset = 0
        targetIndex = -1
        liftProgress = 0
    }

    function drop(oldIndex, gap) {
        let newIndex = gap
        if (oldIndex < newIndex)
            newIndex -= 1
        if (oldIndex < 0 || oldIndex >= localItems.length || newIndex === oldIndex)
            return
        const moved = localItems.slice()
        const item = moved.splice(oldIndex, 1)[0]
        moved.splice(newIndex, 0, item)
        localItems = moved
        reorder(oldIndex, newIndex)
    }

    onItemsChanged: takeItems()
    Component.onCompleted: takeItems()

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

            model: list.localItems

            delegate: Item {
                id: slot

                required property var modelData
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
                        enabled: !slot.dragged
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
                        item.listItem = Qt.binding(() => slot.modelData)
                        item.listIndex = Qt.binding(() => slot.index)
                    }
                }
            }
        }
    }
}
