import QtQuick
import QtQuick.Controls
import Orvanta

// The gallery tab: the filter row (all pictures, each sender, the trash), the pictures of the chosen
// filter as a grid of square tiles, and multi-select with its floating bar. The home page passes the
// zoom (greater than 0: half as many columns) and follows `selecting`. The pictures shown, the
// selection and what the bar does live in GalleryPageModel; this page lays them out and says what
// came of each action.
Item {
    id: page

    property int zoom: 0
    readonly property bool selecting: galleryModel.selecting
    readonly property alias pageModel: galleryModel
    readonly property alias grid: grid

    readonly property bool wide: !LayoutHelper.isCompact(Window.width)
    readonly property bool compact: !Shell.desktop && !wide
    readonly property real sidePadding: compact ? 0 : 10
    readonly property real available: Math.max(0, width - 2 * sidePadding)
    readonly property int columns: {
        const columns = Math.max(2, Math.floor((available + 140 + 1) / 280))
        return zoom > 0 ? Math.max(1, Math.floor(columns / 2)) : columns
    }
    // Answers that arrive after the page has gone show nothing.
    readonly property var life: ({mounted: true})

    Component.onDestruction: life.mounted = false
    // The bar comes up where a notice would cover it.
    onSelectingChanged: {
        if (selecting)
            Notices.hideSnack()
    }

    function countedText(n, one, counted) {
        return n === 1 ? one : t.fill(counted, {n: n})
    }

    // The bar's actions: on success a notice with the count and selection mode ends; a failure
    // shows its error and leaves the selection as it was.
    function finishAction(one, counted) {
        const life = page.life
        return function(n, error) {
            if (!life.mounted)
                return
            if (n < 0) {
                Notices.showErrorSnack(error)
                return
            }
            Notices.showSnack(page.countedText(n, one, counted))
            galleryModel.leaveSelection()
        }
    }

    function moveSelectionToTrash() {
        galleryModel.moveSelectionToTrash(finishAction(t.messages.movedToTrash, t.messages.movedToTrashCount))
    }

    function restoreSelection() {
        galleryModel.restoreSelection(finishAction(t.messages.restored, t.messages.restoredCount))
    }

    // Asks first; only OK deletes. `onRefused` runs when the question is not confirmed.
    function deleteSelection(onRefused) {
        const n = galleryModel.selectionCount
        if (n === 0 || !Shell.navigator)
            return null
        const text = n === 1 ? t.fill(t.confirm.fileName, {name: galleryModel.firstSelectedFileName()})
                             : t.fill(t.confirm.filesSelected, {n: n})
        const life = page.life
        return Shell.navigator.openPopup(confirmDelete, {text: text}, function(confirmed) {
            if (!life.mounted)
                return
            if (confirmed === true)
                galleryModel.deleteSelectionPermanently(
                    page.finishAction(t.messages.deletedPermanently, t.messages.deletedPermanentlyCount))
            else if (onRefused)
                onRefused()
        })
    }

    // Every picture of the trash, asked about as one selection; refused outside selection mode, the
    // pictures do not stay marked as selected.
    function emptyTrash() {
        const wasSelecting = galleryModel.selecting
        galleryModel.selectAllForEmptying()
        return deleteSelection(function() {
            if (!wasSelecting)
                galleryModel.leaveSelection()
        })
    }

    GalleryPageModel {
        id: galleryModel
    }

    // Leaving the gallery tab ends selection mode.
    Connections {
        target: Shell
        function onHomeTabChanged() {
            if (Shell.homeTab !== 1)
                galleryModel.leaveSelection()
        }
    }

    GridView {
        id: grid
        objectName: "galleryGrid"
        anchors.fill: parent
        anchors.leftMargin: page.sidePadding
        anchors.rightMargin: page.sidePadding
        model: galleryModel
        cellWidth: width / page.columns
        cellHeight: cellWidth
        // The floating bar covers no picture.
        bottomMargin: Math.max(page.wide ? 16 : 4, galleryModel.selecting ? 88 : 0)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        header: Column {
            width: grid.width

            GalleryChipRow {
                objectName: "galleryChipRow"
                width: parent.width
                pageModel: page.pageModel
            }

            GalleryTrashNote {
                objectName: "galleryTrashNote"
                width: parent.width
                visible: page.pageModel.trashView
                height: visible ? implicitHeight : 0
                canEmpty: page.pageModel.count > 0
                onEmptyNow: page.emptyTrash()
            }

            Item {
                width: 1
                height: 8
            }
        }

        delegate: GalleryTile {
            width: grid.cellWidth
            height: grid.cellHeight
            pageModel: page.pageModel
        }
    }

    GalleryEmptyState {
        objectName: "galleryEmptyState"
        visible: galleryModel.count === 0
        trashView: galleryModel.trashView
        x: grid.x
        y: grid.headerItem ? grid.headerItem.height : 0
        width: grid.width
        height: Math.max(0, page.height - y)
    }

    GallerySelectionBar {
        id: selectionBar
        objectName: "gallerySelectionBar"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        shown: galleryModel.selecting
        count: galleryModel.selectionCount
        trashView: galleryModel.trashView
        allSelected: galleryModel.allSelected
        onCloseRequested: galleryModel.leaveSelection()
        onMoveToTrashRequested: page.moveSelectionToTrash()
        onRestoreRequested: page.restoreSelection()
        onDeleteRequested: page.deleteSelection()
        onSelectAllRequested: galleryModel.selectAll()
        onInvertRequested: galleryModel.invertSelection()
    }

    Component {
        id: confirmDelete
        ConfirmDialog {
            objectName: "confirmDeleteDialog"
            title: t.confirm.deletePermanentlyTitle
        }
    }
}
