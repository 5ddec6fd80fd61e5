import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvanta

// The main screen: the five tabs in one page view that only the navigation moves. Below a window width
// of 700 it is compact (an app bar, a drawer and a bottom bar with the first three tabs; settings and
// about open as pages of their own); otherwise a side panel lists every tab. Once the start-up after
// the first frame is done and no server runs, it offers to restart the server: as the red button of
// the app bar, or as the last entry of the side panel.
Item {
    id: home
    objectName: "homePage"

    property int initialTab: 0
    property int currentTab: initialTab
    // True while the gallery is in multi-select mode; its floating button then hides.
    property bool isGallerySelecting: false
    // True while files that the page would take are dragged over it.
    property bool isDropHovering: false
    // The sheet of the capture tab's floating button and the dialog of the devices tab's; each button
    // shows once its page provides them.
    property Component quickOptionsSheet: quickOptionsComponent
    property Component pairDialog: null

    readonly property bool compact: LayoutHelper.isCompact(Window.width)
    readonly property bool serverOffline: Shell.serverOffline
    readonly property bool rtl: LayoutMirroring.enabled
    readonly property var tabLabels: [t.capture.title, t.gallery.title, t.devices.title, t.settings.title,
                                      t.about.title]
    readonly property real appBarHeight: 56
    readonly property real bottomBarHeight: 80
    readonly property real sidePanelWidth: 220
    // What covers the bottom of the window: notices stand above it.
    readonly property real bottomInset: compact ? bottomBarHeight : 0

    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    // Answers that arrive after the page has gone show nothing.
    readonly property var life: ({mounted: true})

    Component.onDestruction: life.mounted = false

    function homeTabLabel(index) {
        return tabLabels[index] || ""
    }

    // Makes the tab of `index` (0 to 4) the current one, at once.
    function switchHomeTab(index) {
        if (index < 0 || index > 4)
            return
        Shell.setHomeTab(index)
        currentTab = index
    }

    function onDestinationSelected(index, fromDrawer) {
        if (fromDrawer) {
            drawer.close()
            if (index <= 2)
                switchHomeTab(index)
            else if (index === 3)
                pushSettingsPage()
            else if (index === 4)
                pushAboutPage()
            return
        }
        if (index > 4)
            restartServerConfirmed()
        else
            switchHomeTab(index)
    }

    function pushSettingsPage() {
        if (Shell.navigator)
            Shell.navigator.push(settingsRoute)
    }

    // The about page shows the application icon at once: load it into the image cache first.
    function pushAboutPage() {
        aboutIconPreload.source = LayoutHelper.appIconUrl(Screen.devicePixelRatio)
        if (aboutIconPreload.status === Image.Ready || aboutIconPreload.status === Image.Error)
            pushAboutRoute()
        else
            aboutIconPreload.pushWhenLoaded = true
    }

    function pushAboutRoute() {
        if (Shell.navigator)
            Shell.navigator.push(aboutRoute)
    }

    // The pictures among dropped files and folders go into the gallery: a notice with the number
    // added, then the gallery tab over everything else; with none added, the error.
    function importDroppedFiles(urls) {
        const life = home.life
        GalleryActions.importDroppedUrls(urls, function(added, error) {
            if (!life.mounted)
                return
            if (added > 0) {
                Notices.showSnack(added === 1 ? t.messages.imageAdded : t.fill(t.messages.imagesAdded, {n: added}))
                if (Shell.navigator)
                    Shell.navigator.popToFirstRoute()
                home.switchHomeTab(1)
            } else {
                Notices.showErrorSnack(error.length > 0 ? error : t.errors.addImagesFailed)
            }
        })
    }

    // Asks whether to restart the server and does it when confirmed.
    function restartServerConfirmed() {
        if (!Shell.navigator)
            return null
        return Shell.navigator.openPopup(serverErrorSheet, {}, function(confirmed) {
            if (confirmed === true)
                Shell.restartServer()
        })
    }

    // The bottom bar holds only the first three tabs: a narrower window leaves settings and about.
    function correctTabForLayout() {
        if (compact && currentTab > 2)
            Qt.callLater(function() {
                if (home.compact && home.currentTab > 2)
                    home.switchHomeTab(0)
            })
    }

    onCompactChanged: correctTabForLayout()
    onCurrentTabChanged: correctTabForLayout()
    Component.onCompleted: {
        correctTabForLayout()
        Shell.homePageReady()
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.surface
    }

    GradientBackground {
        anchors.fill: parent
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        HomeSidePanel {
            id: sidePanel
            objectName: "homeSidePanel"
            visible: !home.compact
            Layout.fillHeight: true
            Layout.preferredWidth: home.sidePanelWidth
            pageSize: Qt.size(home.width, home.height)
            rtl: home.rtl

            HomeNavigation {
                objectName: "panelNavigation"
                anchors.fill: parent
                drawer: false
                showServerEntry: home.serverOffline
                currentIndex: home.currentTab
                labels: home.tabLabels
                onDestinationSelected: index => home.onDestinationSelected(index, false)
            }
        }

        Item {
            id: pageArea
            objectName: "homePageArea"
            Layout.fillWidth: true
            Layout.fillHeight: true

            StackLayout {
                id: pages
                objectName: "homePages"
                anchors.fill: parent
                anchors.topMargin: home.compact ? home.appBarHeight : 0
                anchors.bottomMargin: home.compact ? home.bottomBarHeight : 0
                currentIndex: home.currentTab

                CapturePage {
                    objectName: "capturePage"
                }
                GalleryPage {
                    objectName: "galleryPage"
                    zoom: Shell.galleryZoom
                    onSelectingChanged: home.isGallerySelecting = selecting
                }
                DevicesPage {
                    objectName: "devicesPage"
                }
                SettingsPage {
                    objectName: "settingsTab"
                    pushed: false
                }
                AboutPage {
                    objectName: "aboutTab"
                    embedded: true
                }
            }

            Rectangle {
                objectName: "dropOverlay"
                anchors.fill: parent
                visible: home.isDropHovering
                color: Theme.surface

                Column {
                    anchors.centerIn: parent
                    width: parent.width - 48
                    spacing: 30

                    Icon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: "add_photo_alternate"
                        size: 128
                        color: Theme.onSurfaceVariant
                    }
                    Label {
                        width: parent.width
                        text: t.gallery.dropHint
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                        font: Theme.textTitleLarge
                        color: Theme.onSurface
                    }
                }
            }
        }
    }

    // The compact app bar, drawn over the pages.
    Item {
        id: appBar
        objectName: "homeAppBar"
        visible: home.compact
        width: parent.width
        height: home.appBarHeight

        HomeIconButton {
            objectName: "navigationButton"
            anchors.left: parent.left
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            iconName: "menu"
            tooltip: t.common.navigationBar
            iconColor: Theme.onSurface
            onClicked: drawer.open()
        }

        Label {
            objectName: "appBarTitle"
            anchors.left: parent.left
            anchors.leftMargin: 64
            anchors.right: parent.right
            anchors.rightMargin: 64
            anchors.verticalCenter: parent.verticalCenter
            text: home.homeTabLabel(home.currentTab)
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Theme.textTitleLarge
            color: Theme.onSurface
            horizontalAlignment: Text.AlignLeft
        }

        HomeIconButton {
            objectName: "serverErrorButton"
            visible: home.serverOffline
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            iconName: "error"
            iconColor: Theme.error
            tooltip: t.common.error
            onClicked: home.restartServerConfirmed()
        }

        HomeIconButton {
            objectName: "settingsButton"
            visible: !home.serverOffline
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            iconName: "settings"
            tooltip: t.settings.title
            onClicked: home.pushSettingsPage()
        }
    }

    HomeBottomBar {
        id: bottomBar
        objectName: "homeBottomBar"
        visible: home.compact
        anchors.bottom: parent.bottom
        width: parent.width
        height: home.bottomBarHeight
        labels: home.tabLabels
        selectedIndex: home.currentTab <= 2 ? home.currentTab : 0
        onDestinationSelected: index => home.switchHomeTab(index)
    }

    HomeFloatingButton {
        id: floatingButton
        objectName: "homeFloatingButton"
        readonly property int tab: home.currentTab
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16 + (home.compact ? home.bottomBarHeight : 0)
        visible: (tab === 0 && home.quickOptionsSheet !== null)
                 || (tab === 1 && !home.isGallerySelecting)
                 || (tab === 2 && home.pairDialog !== null)
        iconName: tab === 0 ? "tune"
                  : tab === 1 ? (Shell.galleryZoom === 0 ? "zoom_in" : "zoom_out")
                  : "add"
        tooltip: tab === 0 ? t.capture.quickOptions
                 : tab === 1 ? (Shell.galleryZoom === 0 ? t.gallery.view.zoomIn : t.gallery.view.zoomOut)
                 : t.devices.add
        onClicked: {
            if (tab === 0)
                Shell.navigator.openPopup(home.quickOptionsSheet, {})
            else if (tab === 1)
                Shell.setGalleryZoom(Shell.galleryZoom === 0 ? 1 : 0)
            else if (tab === 2)
                Shell.navigator.openPopup(home.pairDialog, {})
        }
    }

    Drawer {
        id: drawer
        objectName: "homeDrawer"
        width: Math.min(360, home.width - 56)
        height: home.height
        edge: home.rtl ? Qt.RightEdge : Qt.LeftEdge
        interactive: home.compact

        background: Rectangle {
            color: Theme.surfaceContainerLow
            // The corners away from the edge are rounded.
            radius: 16

            Rectangle {
                width: parent.radius
                height: parent.height
                x: drawer.edge === Qt.LeftEdge ? 0 : parent.width - width
                color: parent.color
            }
        }

        HomeNavigation {
            objectName: "drawerNavigation"
            anchors.fill: parent
            drawer: true
            showServerEntry: false
            currentIndex: home.currentTab
            labels: home.tabLabels
            onDestinationSelected: index => home.onDestinationSelected(index, true)
        }
    }

    // Files dragged in from other programs; the gallery's own pictures dragged back are refused, and
    // so is anything that is not a list of files.
    DropArea {
        objectName: "homeDropArea"
        anchors.fill: parent
        keys: ["text/uri-list"]
        onEntered: drag => {
            if (!GalleryActions.acceptsDrop(drag.formats)) {
                drag.accepted = false
                return
            }
            drag.accept(Qt.CopyAction)
            home.isDropHovering = true
        }
        onExited: home.isDropHovering = false
        onDropped: drop => {
            home.isDropHovering = false
            if (!GalleryActions.acceptsDrop(drop.formats))
                return
            drop.accept(Qt.CopyAction)
            home.importDroppedFiles(drop.urls)
        }
    }

    Image {
        id: aboutIconPreload
        property bool pushWhenLoaded: false
        visible: false
        asynchronous: true
        cache: true
        onStatusChanged: {
            if (pushWhenLoaded && (status === Image.Ready || status === Image.Error)) {
                pushWhenLoaded = false
                home.pushAboutRoute()
            }
        }
    }

    Component {
        id: serverErrorSheet
        ConfirmSheet {
            objectName: "serverErrorSheet"
            title: t.serverError.title
            text: t.serverError.message
            confirmLabel: t.serverError.restart
            dangerous: true
        }
    }

    Component {
        id: quickOptionsComponent
        QuickOptionsSheet {
            objectName: "quickOptionsSheet"
        }
    }

    Component {
        id: settingsRoute
        SettingsPage {
            objectName: "settingsRoute"
            pushed: true
        }
    }

    Component {
        id: aboutRoute
        AboutPage {
            objectName: "aboutRoute"
            embedded: false
        }
    }
}
