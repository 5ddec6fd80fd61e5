import QtQuick
import QtQuick.Controls
import Orvanta

// Every setting in four sections. As a home tab (`pushed` false) it is the list alone, on the home
// page's background; pushed as a page of its own it draws its background and a header with the title.
// A new device name or port restarts the server and rediscovers the nearby devices.
Item {
    id: page

    property bool pushed: false
    // The pages two rows open.
    property Component debugPage: Component {
        DebugPage {}
    }
    property Component welcomePage: Component {
        WelcomePage {
            objectName: "welcomeRoute"
        }
    }

    readonly property var metrics: LayoutHelper.contentWidth(width)
    readonly property var padding: LayoutHelper.contentPadding(metrics, 0, 0, 0, 16)

    // Every settings page made purges the trash of what has lain there past its 30 days, once its
    // first frame is out, so the purge never holds the page up.
    Connections {
        id: purgeAfterFirstFrame
        target: page.Window.window
        function onFrameSwapped() {
            purgeAfterFirstFrame.enabled = false
            GalleryActions.purgeTrash()
        }
    }

    function openPopup(component, properties, onAnswer) {
        if (Shell.navigator)
            return Shell.navigator.openPopup(component, properties, onAnswer)
        return null
    }

    function editDeviceName() {
        return openPopup(deviceNameDialog, { initialText: SettingsModel.values.deviceName }, function(name) {
            if (typeof name === "string")
                SettingsModel.editDeviceName(name)
        })
    }

    function editNetworkSettings() {
        return openPopup(networkDialog, {
            port: SettingsModel.values.port,
            multicastText: SettingsModel.multicastText,
            scanIpRange: SettingsModel.values.scanIpRange ?? "",
            multicastScan: SettingsModel.values.multicastScan,
            mdnsScan: SettingsModel.values.mdnsScan,
            fullNetScan: SettingsModel.values.fullNetScan
        }, function(port) {
            if (typeof port === "number")
                SettingsModel.applyNetworkSettings(port)
        })
    }

    function editAccentColor() {
        const stored = SettingsModel.values.primaryColor
        return openPopup(accentDialog, {
            openedWith: stored ?? "transparent",
            openedWithNone: stored === null
        })
    }

    function chooseLanguage() {
        return openPopup(languageDialog, {})
    }

    function languageName() {
        const tag = SettingsModel.values.locale
        if (tag === null)
            return t.settings.languageOptions.system
        const languages = t.languages
        for (let i = 0; i < languages.length; ++i) {
            if (languages[i].tag === tag)
                return languages[i].displayName
        }
        return ""
    }

    function accentName() {
        const kind = SettingsModel.accentKind
        return kind === "dynamic" ? t.settings.colorMode.dynamic
             : kind === "default" ? t.settings.colorMode.defaultColor : t.settings.colorMode.custom
    }

    // The welcome pages again, as a page of their own; finishing them only closes them
    // ("welcome_completed" stays as it is).
    function replayWelcome() {
        if (!page.welcomePage || !Shell.navigator)
            return null
        let welcome = null
        welcome = Shell.navigator.push(page.welcomePage, {
            finishAction: function() {
                if (welcome && Shell.navigator.currentItem === welcome)
                    Shell.navigator.pop()
                return true
            }
        })
        return welcome
    }

    function push(component) {
        if (component && Shell.navigator)
            Shell.navigator.push(component)
    }

    Rectangle {
        anchors.fill: parent
        visible: page.pushed
        color: Theme.surface
    }

    GradientBackground {
        anchors.fill: parent
        visible: page.pushed
    }

    Flickable {
        id: scroller
        objectName: "settingsList"
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.height + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: content
            width: scroller.width
            spacing: 24

            Item {
                id: header
                objectName: "settingsHeader"
                visible: page.pushed
                width: parent.width
                height: 64

                HeaderBackdrop {
                    anchors.fill: parent
                    size: Qt.size(page.width, page.height)
                }

                HomeIconButton {
                    objectName: "backButton"
                    anchors.left: parent.left
                    anchors.leftMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "arrow_back"
                    iconColor: Theme.onSurface
                    tooltip: t.common.close
                    onClicked: if (page.StackView.view) page.StackView.view.pop()
                }

                Label {
                    objectName: "settingsTitle"
                    anchors.left: parent.left
                    anchors.leftMargin: 64
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: t.settings.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: Theme.textTitleLarge
                    color: Theme.onSurface
                }
            }

            Column {
                x: page.padding.left
                width: parent.width - page.padding.left - page.padding.right
                topPadding: page.pushed ? 0 : 16
                spacing: 24

                SettingsSection {
                    objectName: "screenCaptureSection"
                    width: parent.width
                    title: t.settings.sections.screenCapture

                    SettingsSwitchRow {
                        objectName: "includeCursorRow"
                        iconName: "mouse"
                        title: t.settings.includeCursor
                        value: SettingsModel.values.includeCursor
                        onSwitched: on => SettingsModel.change("includeCursor", on)
                    }
                    SettingsSwitchRow {
                        objectName: "previewCapturesRow"
                        iconName: "preview"
                        title: t.settings.showCapturePreview
                        value: SettingsModel.values.previewCaptures
                        onSwitched: on => SettingsModel.change("previewCaptures", on)
                    }
                    SettingsSwitchRow {
                        objectName: "saveRemoteCapturesRow"
                        visible: Shell.desktop
                        iconName: "save_alt"
                        title: t.settings.saveCapturesHere
                        value: SettingsModel.values.saveRemoteCaptures
                        onSwitched: on => SettingsModel.change("saveRemoteCaptures", on)
                    }
                }

                SettingsSection {
                    objectName: "networkSection"
                    width: parent.width
                    title: t.settings.sections.network

                    SettingsRow {
                        objectName: "deviceNameRow"
                        iconName: "badge"
                        title: t.settings.deviceName
                        subtitle: SettingsModel.values.deviceName
                        onClicked: page.editDeviceName()
                    }
                    SettingsRow {
                        objectName: "portRow"
                        iconName: "lan"
                        title: t.settings.portAndDiscovery
                        subtitle: String(SettingsModel.values.port)
                        onClicked: page.editNetworkSettings()
                    }
                    SettingsSwitchRow {
                        objectName: "hideUnpairedRow"
                        iconName: "visibility_off"
                        title: t.settings.hideUnpaired
                        value: SettingsModel.values.hideUnpaired
                        onSwitched: on => SettingsModel.change("hideUnpaired", on)
                    }
                    SettingsSwitchRow {
                        objectName: "blockUnpairedRow"
                        iconName: "block"
                        title: t.settings.blockPairingRequests
                        value: SettingsModel.values.blockUnpaired
                        onSwitched: on => SettingsModel.change("blockUnpaired", on)
                    }
                    SettingsRow {
                        objectName: "networkLogRow"
                        iconName: "receipt_long"
                        title: t.settings.networkLog
                        onClicked: page.push(page.debugPage)
                    }
                }

                SettingsSection {
                    objectName: "colorsSection"
                    width: parent.width
                    title: t.settings.sections.colorsAndUi

                    SettingsRow {
                        objectName: "languageRow"
                        iconName: "translate"
                        title: t.settings.language
                        subtitle: page.languageName()
                        onClicked: page.chooseLanguage()
                    }
                    ThemeModeTile {
                        objectName: "themeRow"
                        mode: SettingsModel.values.themeMode
                        onModeRequested: mode => SettingsModel.change("themeMode", mode)
                    }
                    SettingsRow {
                        objectName: "accentColorRow"
                        iconName: "palette"
                        title: t.settings.accentColor
                        subtitle: page.accentName()
                        onClicked: page.editAccentColor()

                        Rectangle {
                            objectName: "accentSwatch"
                            width: 48
                            height: 48
                            radius: 24
                            color: Theme.seed
                            border.width: 1
                            border.color: Qt.alpha(Theme.onSurface, 0.2)
                        }
                    }
                }

                SettingsSection {
                    objectName: "applicationSection"
                    width: parent.width
                    title: t.settings.sections.application

                    SettingsSwitchRow {
                        objectName: "autostartRow"
                        visible: Shell.desktop
                        iconName: "power_settings_new"
                        title: t.settings.autostart
                        value: SettingsModel.values.autostart
                        onSwitched: on => SettingsModel.setAutostart(on)
                    }
                    SettingsSwitchRow {
                        objectName: "closeToTrayRow"
                        visible: Shell.desktop
                        // Without a tray the window cannot close to it: the switch shows off and
                        // the row says why; the stored choice waits for a tray.
                        enabled: SettingsModel.trayAvailable
                        iconName: "exit_to_app"
                        title: t.settings.keepRunning
                        subtitle: SettingsModel.trayAvailable ? "" : t.settings.noTray
                        value: SettingsModel.trayAvailable && SettingsModel.values.closeToTray
                        onSwitched: on => SettingsModel.change("closeToTray", on)
                        // A panel may come or go while the program runs.
                        onVisibleChanged: if (visible) SettingsModel.checkTray()
                    }
                    SettingsRow {
                        objectName: "showWelcomeRow"
                        iconName: "waving_hand"
                        title: t.settings.showWelcome
                        onClicked: page.replayWelcome()
                    }
                    SettingsRow {
                        objectName: "feedbackRow"
                        iconName: "feedback"
                        title: t.settings.sendFeedback
                        onClicked: SettingsModel.openLink(SettingsModel.feedbackUrl)
                    }
                    SettingsRow {
                        objectName: "homepageRow"
                        iconName: "home"
                        title: t.settings.homepage
                        onClicked: SettingsModel.openLink(SettingsModel.homepageUrl)
                    }
                }
            }
        }
    }

    Component {
        id: deviceNameDialog
        TextInputDialog {
            objectName: "deviceNameDialog"
            title: t.settings.deviceName
        }
    }

    Component {
        id: networkDialog
        NetworkSettingsDialog {
            objectName: "networkSettingsDialog"
        }
    }

    Component {
        id: accentDialog
        AccentColorDialog {
            objectName: "accentColorDialog"
        }
    }

    Component {
        id: languageDialog
        LanguageDialog {
            objectName: "languageDialog"
        }
    }
}
