import QtQuick
import QtQuick.Controls
import Orvanta

// The capture tab: the capture mode, the nearby devices as cards (paired ones first), this computer's
// own tile, and under "Show more" the devices the filter or the settings hide. Tapping a card captures
// that device. Apart from the capture mode the page stores nothing; its own state starts afresh
// whenever the page is made anew.
Item {
    id: page

    property bool hiddenExpanded: false
    // Cards counted by the last frame drawn: the placeholder animates only between frames with cards.
    property int lastCardCount: 0
    // The display chosen for capturing this computer; -1 for none.
    property int thisDeviceDisplay: -1
    property bool firstFrameSeen: false

    readonly property bool wide: (Window.width > 0 ? Window.width : width) >= 700
    readonly property int mode: CaptureModel.captureModeIndex
    readonly property bool thisDeviceHidden: CaptureModel.hiddenTypes.indexOf(6) >= 0
    readonly property bool showThisDevice: CaptureModel.desktop && !thisDeviceHidden
    readonly property int cardCount: CaptureModel.visibleDevices.count + (showThisDevice ? 1 : 0)
    readonly property bool showPlaceholder: cardCount === 0 || CaptureModel.scanning
    readonly property int monitorCount: CaptureModel.thisDeviceMonitorCount
    // The chosen display as far as the displays there are allow: none below two displays, the first
    // one when the choice is gone.
    readonly property int effectiveThisDeviceDisplay: monitorCount < 2 ? -1
        : thisDeviceDisplay < 0 || thisDeviceDisplay >= monitorCount ? 0 : thisDeviceDisplay
    readonly property real sidePadding: Math.max(0, (width - LayoutHelper.maximumContentWidth) / 2 - 16)

    function toggleHiddenSection() {
        hiddenExpanded = !hiddenExpanded
        if (hiddenExpanded)
            scrollToEndTimer.restart()
    }

    onEffectiveThisDeviceDisplayChanged: thisDeviceDisplay = effectiveThisDeviceDisplay
    Component.onCompleted: {
        thisDeviceDisplay = effectiveThisDeviceDisplay
        switcher.showing = showPlaceholder
    }
    // Decided when the switch happens, so that the first card after a frame without cards replaces
    // the placeholder at once.
    onShowPlaceholderChanged: {
        switcher.animated = cardCount > 0 && lastCardCount > 0
        switcher.showing = showPlaceholder
    }

    Connections {
        target: page.Window.window
        function onFrameSwapped() {
            page.lastCardCount = page.cardCount
            if (!page.firstFrameSeen && page.visible) {
                page.firstFrameSeen = true
                CaptureModel.pageShown()
            }
        }
    }

    Timer {
        id: scrollToEndTimer
        interval: 200
        onTriggered: {
            scrollToEnd.to = Math.max(0, list.contentHeight - list.height)
            scrollToEnd.restart()
        }
    }

    NumberAnimation {
        id: scrollToEnd
        target: list
        property: "contentY"
        duration: 1000
        easing.type: Easing.Bezier
        easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
    }

    Flickable {
        id: list
        objectName: "captureList"
        anchors.fill: parent
        contentWidth: width
        // Room at the end for the home page's floating button, so it never covers the last line.
        contentHeight: column.implicitHeight + column.y + (page.wide ? 8 : 0) + 80
        clip: true
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragOverBounds
        ScrollBar.vertical: ScrollBar {}
        onDragEnded: {
            if (contentY < -64)
                CaptureModel.refresh()
        }

        Column {
            id: column
            objectName: "captureColumn"
            x: page.sidePadding
            y: page.wide ? 8 : 0
            width: list.width - 2 * page.sidePadding

            CaptureModeTabs {
                objectName: "captureModeTabs"
                anchors.horizontalCenter: parent.horizontalCenter
                currentIndex: page.mode
                onTabTapped: index => CaptureModel.selectCaptureMode(index)
            }

            Item {
                width: parent.width
                height: 48

                Label {
                    objectName: "nearbyDevicesTitle"
                    anchors.left: parent.left
                    anchors.leftMargin: 16
                    anchors.right: scanButton.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: t.capture.nearbyDevices
                    elide: Text.ElideRight
                    font.pixelSize: 16
                    font.weight: Font.Medium
                    color: Theme.onSurface
                }
                ScanButton {
                    id: scanButton
                    objectName: "captureScanButton"
                    anchors.right: filterMenu.left
                    anchors.verticalCenter: parent.verticalCenter
                    scanning: CaptureModel.scanning
                    onClicked: CaptureModel.forceSmartScan()
                }
                DeviceTypeFilterMenu {
                    id: filterMenu
                    objectName: "deviceTypeFilter"
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    hiddenTypes: CaptureModel.hiddenTypes
                    desktop: CaptureModel.desktop
                }
            }

            // The placeholder grows in from its top edge and fades, or (see onShowPlaceholderChanged)
            // comes and goes at once.
            Item {
                id: switcher
                objectName: "placeholderSwitcher"

                property bool showing: false
                property bool animated: false

                width: parent.width
                height: showing ? placeholder.implicitHeight : 0
                clip: true

                Behavior on height {
                    enabled: switcher.animated
                    NumberAnimation { duration: 500; easing.type: Easing.InOutQuad }
                }

                DevicePlaceholder {
                    id: placeholder
                    objectName: "device-placeholder"
                    width: parent.width
                    visible: switcher.showing || switcher.height > 0
                    opacity: switcher.showing ? 1 : 0
                    scanning: CaptureModel.scanning

                    Behavior on opacity {
                        enabled: switcher.animated
                        NumberAnimation { duration: 500 }
                    }
                }
                Item {
                    objectName: "device-placeholder-empty"
                    visible: !switcher.showing
                }
            }

            Repeater {
                model: CaptureModel.visibleDevices

                DeviceCard {
                    objectName: "deviceCard"
                    width: column.width
                    mode: page.mode
                }
            }

            Loader {
                width: parent.width
                active: page.showThisDevice
                sourceComponent: thisDeviceTile
            }

            ToolButton {
                id: expandButton
                objectName: "expandButton"
                anchors.horizontalCenter: parent.horizontalCenter
                padding: 8
                ToolTip.visible: hovered
                ToolTip.text: page.hiddenExpanded ? t.capture.showLess : t.capture.showMore
                Accessible.name: ToolTip.text
                onClicked: page.toggleHiddenSection()

                contentItem: Icon {
                    name: "expand_more"
                    color: Theme.onSurfaceVariant
                    rotation: page.hiddenExpanded ? 180 : 0

                    Behavior on rotation {
                        NumberAnimation { duration: 200 }
                    }
                }
            }

            Item {
                width: 1
                height: 10
            }

            Column {
                id: hiddenSection
                objectName: "hiddenSection"
                width: parent.width
                visible: opacity > 0
                opacity: page.hiddenExpanded ? 1 : 0

                Behavior on opacity {
                    NumberAnimation { duration: 500 }
                }

                Repeater {
                    model: page.hiddenExpanded ? CaptureModel.hiddenDevices : null

                    DeviceCard {
                        objectName: "hiddenDeviceCard"
                        width: column.width
                        mode: page.mode
                    }
                }
                Loader {
                    width: parent.width
                    active: page.hiddenExpanded && CaptureModel.desktop && page.thisDeviceHidden
                    sourceComponent: thisDeviceTile
                }
                Label {
                    objectName: "desktopOnlyHint"
                    width: parent.width
                    leftPadding: 20
                    rightPadding: 20
                    topPadding: 5
                    bottomPadding: 5
                    text: t.capture.desktopOnlyHint
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    lineHeight: 1.6
                    color: Theme.onSurfaceVariant
                }
                Item {
                    width: 1
                    height: 10
                }
                TextButton {
                    objectName: "needHelpButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: t.capture.needHelp
                    onClicked: CaptureModel.openGuide()
                }
            }
        }
    }

    BusyIndicator {
        objectName: "refreshIndicator"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 40
        width: 40
        height: 40
        running: CaptureModel.refreshing
        visible: running
    }

    // This computer: its own name where other cards show an address, marked as paired.
    Component {
        id: thisDeviceTile

        DeviceTile {
            objectName: "thisDeviceTile"
            device: {
                const self = {
                    ip: CaptureModel.deviceName,
                    port: 0,
                    fingerprint: "this_device",
                    alias: t.deviceTypes[6],
                    name: t.deviceTypes[6],
                    deviceType: 4
                }
                if (CaptureModel.thisDeviceModel.length > 0)
                    self.deviceModel = CaptureModel.thisDeviceModel
                if (page.monitorCount > 0)
                    self.monitorCount = page.monitorCount
                return self
            }
            paired: true
            displayIndex: page.mode === 0 ? page.effectiveThisDeviceDisplay : -1
            onTapped: CaptureModel.captureThisDevice(displayIndex)
            onDisplayTapped: page.thisDeviceDisplay = displayIndex + 1 >= page.monitorCount ? 0 : displayIndex + 1
        }
    }
}
