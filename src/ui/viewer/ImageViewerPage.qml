import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Orvanta

// The image viewer over the window: the pages of `viewerModel`, one picture each, with the top bar
// (close, title, date, menu), the desktop arrows and the bottom bar (Move to Trash, or the Trash
// bar). It pages left and right, closes on a vertical swipe, the close button or a key, and answers
// once through answered(value): a text when it closed because its last picture went away, else
// undefined. Notices of its own operations are shown over it by its own notice host.
Popup {
    id: viewer
    objectName: "imageViewer"

    property ImageViewerModel viewerModel
    readonly property color barrierColor: Qt.rgba(0, 0, 0, Theme.dark ? 115 / 255 : 138 / 255)
    property int currentIndex: viewerModel ? viewerModel.initialIndex : 0
    readonly property var currentItem: viewerModel && viewerModel.count > 0 ? itemAt(currentIndex) : ({})
    property bool hovering: false
    // The last scale a page reported is above 1 (or not a number): no paging, no swipe to dismiss.
    property bool zoomedIn: false
    readonly property bool pagingEnabled: !zoomedIn
    readonly property bool dismissEnabled: !zoomedIn
    // A trash, restore, delete or undo is running; another one started meanwhile is ignored.
    property bool busy: false
    // The entries of the menu as it was last opened ("copy", "saveAs", "fileInfo").
    property var menuEntries: []
    readonly property bool desktop: Shell.desktop
    readonly property alias pages: pages
    readonly property alias noticeHost: noticeHost
    property var answer
    property bool answerGiven: false
    // The question or sheet the viewer opened over itself; it goes when the viewer goes.
    property var openedPopup: null
    // The current picture on its way from the place of its hero tag (Heroes) into its page, or
    // back; the page keeps the picture's place empty meanwhile.
    property Item flight: null
    readonly property bool flying: flight !== null

    signal answered(var value)

    function finish(value) {
        if (answerGiven || !visible)
            return false
        answerGiven = true
        answer = value
        close()
        return true
    }

    function itemAt(index) {
        // Depends on the count, so a binding follows removals and insertions.
        return viewerModel.count >= 0 ? viewerModel.item(index) : ({})
    }

    // Where the current page's picture is fitted, in the coordinates of the viewer's parent; empty
    // when that page is not built.
    function pictureFrameRect() {
        pages.forceLayout()
        const page = pages.itemAtIndex(currentIndex)
        if (!page || !parent)
            return Qt.rect(0, 0, 0, 0)
        return page.frame.mapToItem(parent, 0, 0, page.frame.width, page.frame.height)
    }

    // Flies the current picture out of the place listed under its hero tag into its page, or back
    // when `back`. False when there is no such place on screen or no picture in view to fly, so
    // the viewer fades instead.
    function startFlight(back) {
        endFlight()
        const item = currentItem
        if (!parent || !item.heroTag || !item.decodable)
            return false
        const place = Heroes.source(item.heroTag, parent)
        if (!place)
            return false
        const frame = pictureFrameRect()
        if (frame.width <= 0 || frame.height <= 0 || frame.x >= parent.width || frame.y >= parent.height
                || frame.x + frame.width <= 0 || frame.y + frame.height <= 0)
            return false
        const placeRect = place.mapToItem(parent, 0, 0, place.width, place.height)
        // The page's own decode size, so both share one decoded picture.
        const size = Qt.size(Math.ceil(frame.width * Screen.devicePixelRatio),
                             Math.ceil(frame.height * Screen.devicePixelRatio))
        flight = heroFlight.createObject(parent, {
            from: back ? frame : placeRect,
            to: back ? placeRect : frame,
            source: item.imageUrl,
            sourceSize: size
        })
        flight.landed.connect(function() { viewer.flight = null })
        flight.start()
        return true
    }

    function endFlight() {
        if (!flight)
            return
        flight.visible = false
        flight.destroy()
        flight = null
    }

    function reportScale(scale) {
        zoomedIn = isNaN(scale) || scale > 1
    }

    // The content position of a page (the view keeps an origin that moves with removals).
    function pagePosition(index) {
        const from = pages.contentX
        pages.positionViewAtIndex(index, ListView.Beginning)
        const to = pages.contentX
        pages.contentX = from
        return to
    }

    function animateTo(index, then) {
        pageAnimation.stop()
        pageAnimation.then = then || null
        pageAnimation.from = pages.contentX
        pageAnimation.to = pagePosition(index)
        currentIndex = index
        pageAnimation.start()
    }

    function jumpTo(index) {
        pageAnimation.stop()
        pages.positionViewAtIndex(index, ListView.Beginning)
        currentIndex = index
    }

    // Not while a trash, restore or delete moves the pages: it goes on where its slide ends.
    function showPreviousImage() {
        if (!busy && currentIndex > 0)
            animateTo(currentIndex - 1)
    }

    function showNextImage() {
        if (!busy && currentIndex < viewerModel.count - 1)
            animateTo(currentIndex + 1)
    }

    function notice(text, action) {
        if (!visible)
            return
        const options = {margin: 16}
        if (action)
            options.action = action
        noticeHost.showSnack(text, options)
    }

    function errorNotice(text) {
        if (visible && text && text.length > 0)
            noticeHost.showErrorSnack(text, {margin: 16})
    }

    // Trash, restore and permanent deletion share one rule for the pages: with a next picture the
    // view slides to it before the change, on the last of several to the one before, and the only
    // picture closes the viewer with the text.
    function removeCurrent(kind) {
        if (busy || !viewerModel || viewerModel.count === 0)
            return
        busy = true
        const i = currentIndex
        const n = viewerModel.count
        const text = kind === "trash" ? t.messages.movedToTrash
                   : kind === "restore" ? t.messages.restored : t.messages.deletedPermanently
        const apply = function(done) {
            if (kind === "delete")
                viewerModel.deletePermanentlyAt(i, done)
            else
                viewerModel.trashOrRestoreAt(i, kind === "restore", done)
        }
        const announce = function() {
            if (kind === "trash") {
                const undo = {label: t.common.undo, onPressed: viewer.undoLastRemoval}
                Qt.callLater(function() { viewer.notice(text, undo) })
            } else {
                viewer.notice(text)
            }
        }
        if (i < n - 1) {
            animateTo(i + 1, function() {
                apply(function(ok, error) {
                    viewer.busy = false
                    if (!ok)
                        return viewer.errorNotice(error)
                    viewer.jumpTo(i)
                    announce()
                })
            })
        } else if (n === 1) {
            apply(function(ok, error) {
                viewer.busy = false
                if (!ok)
                    return viewer.errorNotice(error)
                viewer.finish(text)
            })
        } else {
            animateTo(i - 1, function() {
                apply(function(ok, error) {
                    viewer.busy = false
                    if (!ok)
                        return viewer.errorNotice(error)
                    announce()
                })
            })
        }
    }

    function moveCurrentToTrash() {
        removeCurrent("trash")
    }

    function restoreCurrent() {
        removeCurrent("restore")
    }

    function deleteCurrentPermanently() {
        if (busy || !Shell.navigator)
            return
        const item = currentItem
        openedPopup = Shell.navigator.openPopup(confirmDelete, {
            title: t.confirm.deletePermanentlyTitle,
            text: t.fill(t.confirm.fileName, {name: item.fileName})
        }, function(confirmed) {
            if (confirmed === true && viewer.visible)
                viewer.removeCurrent("delete")
        })
    }

    function deleteOrTrashCurrent() {
        if (currentItem.inTrash)
            deleteCurrentPermanently()
        else
            moveCurrentToTrash()
    }

    function undoLastRemoval() {
        if (busy)
            return
        busy = true
        viewerModel.undoLastRemoval(function(k, error) {
            viewer.busy = false
            if (k < 0)
                return viewer.errorNotice(error)
            // The insertion moved the picture on screen one page on.
            if (k <= viewer.currentIndex)
                viewer.jumpTo(viewer.currentIndex + 1)
            Qt.callLater(function() {
                viewer.animateTo(k, function() { viewer.notice(t.messages.restored) })
            })
        })
    }

    function copyCurrent() {
        if (ViewerFiles.copyToClipboard(currentItem.filePath))
            notice(t.messages.copied)
        else
            errorNotice(t.errors.copyFailed)
    }

    function saveCurrentAs() {
        saveDialog.sourcePath = currentItem.filePath
        saveDialog.selectedFile = ViewerFiles.suggestedSaveUrl(currentItem.fileName)
        saveDialog.open()
    }

    function saved(target) {
        const error = ViewerFiles.saveCopy(saveDialog.sourcePath, target)
        if (error.length > 0)
            return errorNotice(error)
        notice(t.messages.imageSaved, {label: t.common.open, onPressed: function() { ViewerFiles.openFile(target) }})
    }

    function openFileInfo() {
        const item = currentItem
        if (!Shell.navigator || !item.filePath)
            return
        openedPopup = Shell.navigator.openPopup(fileInfoSheet, {
            info: ViewerFiles.fileInfo(item.filePath, item.fingerprint || "", item.alias || ""),
            dateText: item.dateText
        })
    }

    function openMenu() {
        const entries = []
        if (!currentItem.inTrash && desktop)
            entries.push("copy", "saveAs")
        entries.push("fileInfo")
        menuEntries = entries
        menu.popup(menuButton, 0, menuButton.height)
    }

    function runMenuEntry(entry) {
        if (entry === "copy")
            copyCurrent()
        else if (entry === "saveAs")
            saveCurrentAs()
        else if (entry === "fileInfo")
            openFileInfo()
    }

    function keyModifiers(event) {
        return event.modifiers & (Qt.ShiftModifier | Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier)
    }

    function handlesKey(event) {
        const modifiers = keyModifiers(event)
        if (modifiers === Qt.ControlModifier || modifiers === Qt.MetaModifier)
            return event.key === Qt.Key_C || event.key === Qt.Key_S || event.key === Qt.Key_I
        return modifiers === 0 && [Qt.Key_Delete, Qt.Key_Right, Qt.Key_Left, Qt.Key_Backspace, Qt.Key_Escape,
                                   Qt.Key_Back].indexOf(event.key) >= 0
    }

    // Exactly the modifiers named: Control+Shift+C is not Control+C.
    function handleKey(event) {
        const modifiers = keyModifiers(event)
        const command = modifiers === Qt.ControlModifier || modifiers === Qt.MetaModifier
        if (command && event.key === Qt.Key_C)
            copyCurrent()
        else if (command && event.key === Qt.Key_S)
            saveCurrentAs()
        else if (command && event.key === Qt.Key_I)
            openFileInfo()
        else if (modifiers !== 0)
            return
        else if (event.key === Qt.Key_Delete)
            deleteOrTrashCurrent()
        else if (event.key === Qt.Key_Right)
            showNextImage()
        else if (event.key === Qt.Key_Left)
            showPreviousImage()
        else if (event.key === Qt.Key_Backspace || event.key === Qt.Key_Escape || event.key === Qt.Key_Back)
            finish(undefined)
        else
            return
        event.accepted = true
    }

    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    modal: true
    focus: true
    // The keys close it; a tap beside the picture does not.
    closePolicy: Popup.NoAutoClose

    Overlay.modal: Rectangle {
        color: viewer.barrierColor
    }

    background: Rectangle {
        color: viewer.barrierColor
    }

    // With a flight the rest of the viewer fades in and out while the picture flies.
    enter: Transition {
        NumberAnimation {
            property: "opacity"
            from: 0
            to: 1
            duration: viewer.flying ? 300 : 200
            easing.type: Easing.OutCubic
        }
    }
    exit: Transition {
        NumberAnimation {
            property: "opacity"
            from: 1
            to: 0
            duration: viewer.flying ? 300 : 150
            easing.type: Easing.InCubic
        }
    }

    contentItem: Item {
        id: body
        objectName: "viewerBody"
        focus: true
        Keys.onPressed: function(event) { viewer.handleKey(event) }
        // The window's own Escape shortcut must not take the viewer's keys.
        Keys.onShortcutOverride: function(event) { event.accepted = viewer.handlesKey(event) }

        HoverHandler {
            onHoveredChanged: viewer.hovering = hovered
        }

        Item {
            id: dismissArea
            objectName: "dismissArea"
            width: parent.width
            height: parent.height
            y: dismiss.active ? dismiss.translation.y : dismissSlide.offset
            opacity: 1 - Math.min(0.6, Math.abs(y) / Math.max(1, height))

            ListView {
                id: pages
                objectName: "viewerPages"
                anchors.fill: parent
                orientation: ListView.Horizontal
                snapMode: ListView.SnapOneItem
                boundsBehavior: Flickable.StopAtBounds
                flickDeceleration: 4000
                maximumFlickVelocity: 6000
                interactive: viewer.pagingEnabled && !viewer.busy
                // The neighbours are built (and their pictures decoded) before they are paged to.
                cacheBuffer: Math.max(1, width)
                reuseItems: false
                model: viewer.viewerModel
                currentIndex: -1
                highlightFollowsCurrentItem: false

                // A new size keeps the page on screen.
                onWidthChanged: {
                    if (!pageAnimation.running)
                        positionViewAtIndex(viewer.currentIndex, ListView.Beginning)
                }
                onMovementEnded: {
                    const index = indexAt(contentX + width / 2, height / 2)
                    if (index >= 0)
                        viewer.currentIndex = index
                }

                delegate: ZoomableImage {
                    id: page
                    objectName: "viewerPage"
                    required property int index
                    required property url imageUrl
                    required property bool decodable
                    required property string heroTag
                    property real reportedScale: 1

                    width: pages.width
                    height: pages.height
                    windowWidth: viewer.width
                    windowHeight: viewer.height
                    onScaleReported: function(scale) {
                        reportedScale = scale
                        viewer.reportScale(scale)
                    }

                    ViewerPicture {
                        objectName: "viewerPicture"
                        visible: !(viewer.flying && page.index === viewer.currentIndex)
                        source: page.imageUrl
                        decodable: page.decodable
                        heroTag: page.heroTag
                        shadowRadius: page.sideMargin
                        zoomScale: page.reportedScale
                    }
                }

                Component.onCompleted: positionViewAtIndex(viewer.currentIndex, ListView.Beginning)
            }

            DragHandler {
                id: dismiss
                objectName: "dismissDrag"
                target: null
                xAxis.enabled: false
                enabled: viewer.dismissEnabled
                onActiveChanged: {
                    if (active)
                        return
                    const dy = translation.y
                    dismissSlide.offset = dy
                    const fling = Math.abs(centroid.velocity.y) > 1000
                    if (Math.abs(dy) > 0.1 * viewer.height || fling) {
                        dismissSlide.to = (dy >= 0 ? 1 : -1) * viewer.height
                        dismissSlide.closing = true
                    } else {
                        dismissSlide.to = 0
                        dismissSlide.closing = false
                    }
                    dismissSlide.restart()
                }
            }

            NumberAnimation {
                id: dismissSlide
                property real offset: 0
                property bool closing: false
                target: dismissSlide
                property: "offset"
                duration: 200
                easing.type: Easing.OutCubic
                onFinished: {
                    if (closing)
                        viewer.finish(undefined)
                }
            }
        }

        NumberAnimation {
            id: pageAnimation
            property var then: null
            target: pages
            property: "contentX"
            duration: 500
            easing.type: Easing.Linear
            onFinished: {
                const next = then
                then = null
                if (next)
                    next()
            }
        }

        // Shades under the bars, so their white texts stay readable over a light picture.
        Rectangle {
            anchors.top: parent.top
            width: parent.width
            height: 88
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.45) }
                GradientStop { position: 1; color: "transparent" }
            }
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 120
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.45) }
            }
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            // Top bar: close, title and date, menu.
            RowLayout {
                Layout.fillWidth: true
                Layout.margins: 8
                spacing: 8

                ToolButton {
                    objectName: "viewerClose"
                    focusPolicy: Qt.NoFocus
                    ToolTip.visible: hovered
                    ToolTip.text: t.common.close
                    contentItem: Icon { name: "close"; color: "white" }
                    onClicked: viewer.finish(undefined)
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Label {
                        objectName: "viewerTitle"
                        Layout.fillWidth: true
                        // Peers' names: plain text.
                        text: viewer.currentItem.alias ? viewer.currentItem.alias : t.deviceTypes[6]
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: "white"
                        font: Theme.textTitleLarge
                    }
                    Label {
                        objectName: "viewerSubtitle"
                        Layout.fillWidth: true
                        text: viewer.currentItem.dateText || ""
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Qt.rgba(1, 1, 1, 0.8)
                        font: Theme.textBodyMedium
                    }
                }
                ToolButton {
                    id: menuButton
                    objectName: "viewerMenuButton"
                    focusPolicy: Qt.NoFocus
                    ToolTip.visible: hovered
                    ToolTip.text: t.common.menu
                    contentItem: Icon { name: "more_vert"; color: "white" }
                    onClicked: viewer.openMenu()
                }
            }

            // Middle row: the arrows on desktop.
            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                ViewerArrow {
                    objectName: "previousArrow"
                    anchors.left: parent.left
                    anchors.leftMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "chevron_left"
                    enabled: viewer.currentIndex > 0
                    shown: viewer.desktop && viewer.hovering
                    onClicked: viewer.showPreviousImage()
                }
                ViewerArrow {
                    objectName: "nextArrow"
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "chevron_right"
                    enabled: viewer.viewerModel !== null && viewer.currentIndex < viewer.viewerModel.count - 1
                    shown: viewer.desktop && viewer.hovering
                    onClicked: viewer.showNextImage()
                }
            }

            // Bottom bar. Share and Edit have no counterpart here: the share sheet is absent on
            // this platform and pictures are not edited in place.
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                Layout.margins: 8
                visible: !viewer.currentItem.inTrash
                ToolButton {
                    objectName: "moveToTrashButton"
                    focusPolicy: Qt.NoFocus
                    ToolTip.visible: hovered
                    ToolTip.text: t.gallery.moveToTrash
                    Accessible.name: t.gallery.moveToTrash
                    contentItem: Icon { name: "delete_outline"; color: "white" }
                    onClicked: viewer.moveCurrentToTrash()
                }
            }
            ViewerTrashBar {
                objectName: "trashBar"
                Layout.alignment: Qt.AlignHCenter
                Layout.margins: 16
                visible: viewer.currentItem.inTrash === true
                daysLeft: viewer.currentItem.daysLeft !== undefined ? viewer.currentItem.daysLeft : 30
                onDeleteRequested: viewer.deleteCurrentPermanently()
                onRestoreRequested: viewer.restoreCurrent()
            }
        }

        NoticeHost {
            id: noticeHost
            objectName: "viewerNoticeHost"
            anchors.fill: parent
            // With the notices' margin of 16 on every side: 16 left and right, 80 from the bottom.
            anchors.bottomMargin: 64
            serveNotices: false
        }
    }

    Menu {
        id: menu
        objectName: "viewerMenu"

        Instantiator {
            model: viewer.menuEntries
            delegate: MenuItem {
                required property string modelData
                objectName: "menu_" + modelData
                text: modelData === "copy" ? t.gallery.copy
                    : modelData === "saveAs" ? t.gallery.saveAs : t.gallery.fileInfo
                onTriggered: viewer.runMenuEntry(modelData)
            }
            onObjectAdded: function(index, object) { menu.insertItem(index, object) }
            onObjectRemoved: function(index, object) { menu.removeItem(object) }
        }
    }

    FileDialog {
        id: saveDialog
        objectName: "viewerSaveDialog"
        property string sourcePath
        fileMode: FileDialog.SaveFile
        onAccepted: viewer.saved(selectedFile)
    }

    Component {
        id: confirmDelete
        ConfirmDialog {
            objectName: "confirmDeleteDialog"
        }
    }

    Component {
        id: fileInfoSheet
        FileInfoSheet {}
    }

    Component {
        id: heroFlight
        HeroFlight {}
    }

    // The page view has its size only once the viewer shows.
    onAboutToShow: {
        pages.positionViewAtIndex(currentIndex, ListView.Beginning)
        startFlight(false)
    }
    onOpened: pages.positionViewAtIndex(currentIndex, ListView.Beginning)
    onAboutToHide: startFlight(true)
    onClosed: {
        endFlight()
        if (openedPopup && openedPopup.visible)
            openedPopup.close()
        openedPopup = null
        answered(answerGiven ? answer : undefined)
    }
    Component.onCompleted: body.forceActiveFocus()
    Component.onDestruction: endFlight()
}
