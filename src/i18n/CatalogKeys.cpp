#include "i18n/CatalogKeys.h"

namespace {

struct KeyEntry
{
    const char *path;
    TextKind kind;
    const char *arguments; // separated by blanks
};

// clang-format off
constexpr KeyEntry keyEntries[] = {
    {"appName", TextKind::plain, ""},
    {"languageName", TextKind::plain, ""},
    {"deviceTypes", TextKind::list, ""},
    {"settings.title", TextKind::plain, ""},
    {"settings.deviceName", TextKind::plain, ""},
    {"settings.portAndDiscovery", TextKind::plain, ""},
    {"settings.portLabel", TextKind::plain, ""},
    {"settings.includeCursor", TextKind::plain, ""},
    {"settings.showCapturePreview", TextKind::plain, ""},
    {"settings.saveCapturesHere", TextKind::plain, ""},
    {"settings.hideUnpaired", TextKind::plain, ""},
    {"settings.blockPairingRequests", TextKind::plain, ""},
    {"settings.networkLog", TextKind::plain, ""},
    {"settings.language", TextKind::plain, ""},
    {"settings.theme", TextKind::plain, ""},
    {"settings.accentColor", TextKind::plain, ""},
    {"settings.autostart", TextKind::plain, ""},
    {"settings.keepRunning", TextKind::plain, ""},
    {"settings.noTray", TextKind::plain, ""},
    {"settings.showWelcome", TextKind::plain, ""},
    {"settings.sendFeedback", TextKind::plain, ""},
    {"settings.homepage", TextKind::plain, ""},
    {"settings.sections.screenCapture", TextKind::plain, ""},
    {"settings.sections.network", TextKind::plain, ""},
    {"settings.sections.colorsAndUi", TextKind::plain, ""},
    {"settings.sections.application", TextKind::plain, ""},
    {"settings.themeMode.system", TextKind::plain, ""},
    {"settings.themeMode.light", TextKind::plain, ""},
    {"settings.themeMode.dark", TextKind::plain, ""},
    {"settings.colorMode.dynamic", TextKind::plain, ""},
    {"settings.colorMode.defaultColor", TextKind::plain, ""},
    {"settings.colorMode.custom", TextKind::plain, ""},
    {"settings.languageOptions.system", TextKind::plain, ""},
    {"network.title", TextKind::plain, ""},
    {"network.updateFirewallRules", TextKind::plain, ""},
    {"network.portHint", TextKind::plain, ""},
    {"network.portHelp", TextKind::plain, ""},
    {"network.multicastDiscovery", TextKind::plain, ""},
    {"network.multicastGroupHint", TextKind::plain, ""},
    {"network.multicastGroupHelp", TextKind::plain, ""},
    {"network.mdnsDiscovery", TextKind::plain, ""},
    {"network.mdnsHelp", TextKind::plain, ""},
    {"network.networkScan", TextKind::plain, ""},
    {"network.ipRangeHint", TextKind::plain, ""},
    {"network.ipRangeHelp", TextKind::plain, ""},
    {"colorPicker.palette", TextKind::plain, ""},
    {"colorPicker.custom", TextKind::plain, ""},
    {"colorPicker.copy", TextKind::plain, ""},
    {"accentColor.dynamicColor", TextKind::plain, ""},
    {"language.editTranslation", TextKind::plain, ""},
    {"tray.show", TextKind::plain, ""},
    {"tray.quit", TextKind::plain, ""},
    {"about.title", TextKind::plain, ""},
    {"about.version", TextKind::withArguments, "version"},
    {"about.description", TextKind::plain, ""},
    {"about.supportedPlatforms", TextKind::plain, ""},
    {"about.supportedPlatformsLinux", TextKind::plain, ""},
    {"about.appStore", TextKind::plain, ""},
    {"about.licenses", TextKind::plain, ""},
    {"about.termsOfUse", TextKind::plain, ""},
    {"about.privacyPolicy", TextKind::plain, ""},
    {"welcome.headline", TextKind::plain, ""},
    {"welcome.subtitle", TextKind::plain, ""},
    {"welcome.next", TextKind::plain, ""},
    {"welcome.getStarted", TextKind::plain, ""},
    {"welcome.pages.capture.title", TextKind::plain, ""},
    {"welcome.pages.capture.body", TextKind::plain, ""},
    {"welcome.pages.pair.title", TextKind::plain, ""},
    {"welcome.pages.pair.body", TextKind::plain, ""},
    {"welcome.pages.organize.title", TextKind::plain, ""},
    {"welcome.pages.organize.body", TextKind::plain, ""},
    {"debug.title", TextKind::plain, ""},
    {"debug.logEmpty", TextKind::plain, ""},
    {"debug.copyLog", TextKind::plain, ""},
    {"debug.clearLog", TextKind::plain, ""},
    {"debug.ip", TextKind::plain, ""},
    {"debug.os", TextKind::plain, ""},
    {"debug.commandLine", TextKind::plain, ""},
    {"debug.systemInfo", TextKind::plain, ""},
    {"debug.displays", TextKind::plain, ""},
    {"debug.copyInfo", TextKind::plain, ""},
    {"debug.resetSettings", TextKind::plain, ""},
    {"capture.title", TextKind::plain, ""},
    {"capture.quickOptions", TextKind::plain, ""},
    {"capture.screen", TextKind::plain, ""},
    {"capture.window", TextKind::plain, ""},
    {"capture.nearbyDevices", TextKind::plain, ""},
    {"capture.refresh", TextKind::plain, ""},
    {"capture.filterDevices", TextKind::plain, ""},
    {"capture.monitor", TextKind::plain, ""},
    {"capture.showMore", TextKind::plain, ""},
    {"capture.showLess", TextKind::plain, ""},
    {"capture.desktopOnlyHint", TextKind::plain, ""},
    {"capture.needHelp", TextKind::plain, ""},
    {"nearbyDevices.title", TextKind::plain, ""},
    {"nearbyDevices.noUnpairedDevices", TextKind::plain, ""},
    {"nearbyDevices.lookUpIpAddress", TextKind::plain, ""},
    {"devices.title", TextKind::plain, ""},
    {"devices.add", TextKind::plain, ""},
    {"devices.seenAs", TextKind::plain, ""},
    {"devices.delete", TextKind::plain, ""},
    {"devices.noPairedDevices", TextKind::plain, ""},
    {"deviceOptions.editName", TextKind::plain, ""},
    {"deviceOptions.submit", TextKind::plain, ""},
    {"deviceOptions.permissions", TextKind::plain, ""},
    {"deviceOptions.screenCapture", TextKind::plain, ""},
    {"deviceOptions.unavailableOn", TextKind::withArguments, "name"},
    {"deviceOptions.hideFromList", TextKind::plain, ""},
    {"addDevice.title", TextKind::plain, ""},
    {"addDevice.portOptional", TextKind::withArguments, "n"},
    {"addDevice.addressHint", TextKind::plain, ""},
    {"addDevice.failed", TextKind::plain, ""},
    {"pairDialog.title", TextKind::withArguments, "name"},
    {"pairDialog.message", TextKind::plain, ""},
    {"pairDialog.send", TextKind::plain, ""},
    {"pairingRequest.title", TextKind::plain, ""},
    {"pairingRequest.advanced", TextKind::plain, ""},
    {"pairingRequest.approve", TextKind::plain, ""},
    {"pairingRequest.decline", TextKind::plain, ""},
    {"serverError.title", TextKind::plain, ""},
    {"serverError.message", TextKind::plain, ""},
    {"serverError.restart", TextKind::plain, ""},
    {"gallery.title", TextKind::plain, ""},
    {"gallery.dropHint", TextKind::plain, ""},
    {"gallery.all", TextKind::plain, ""},
    {"gallery.allEmpty", TextKind::plain, ""},
    {"gallery.trash", TextKind::plain, ""},
    {"gallery.select", TextKind::plain, ""},
    {"gallery.trashInfo", TextKind::plain, ""},
    {"gallery.emptyNow", TextKind::plain, ""},
    {"gallery.trashEmpty", TextKind::plain, ""},
    {"gallery.empty", TextKind::plain, ""},
    {"gallery.share", TextKind::plain, ""},
    {"gallery.moveToTrash", TextKind::plain, ""},
    {"gallery.deletePermanently", TextKind::plain, ""},
    {"gallery.restore", TextKind::plain, ""},
    {"gallery.edit", TextKind::plain, ""},
    {"gallery.daysLeft", TextKind::plural, "n"},
    {"gallery.copy", TextKind::plain, ""},
    {"gallery.saveAs", TextKind::plain, ""},
    {"gallery.saveToGallery", TextKind::plain, ""},
    {"gallery.fileInfo", TextKind::plain, ""},
    {"gallery.view.zoomIn", TextKind::plain, ""},
    {"gallery.view.zoomOut", TextKind::plain, ""},
    {"deviceInfo.title", TextKind::plain, ""},
    {"selection.selectAll", TextKind::plain, ""},
    {"selection.invertSelection", TextKind::plain, ""},
    {"cropper.square", TextKind::plain, ""},
    {"cropper.free", TextKind::plain, ""},
    {"cropper.original", TextKind::plain, ""},
    {"cropper.reset", TextKind::plain, ""},
    {"cropper.done", TextKind::plain, ""},
    {"cropper.cancel", TextKind::plain, ""},
    {"cropper.flipHorizontally", TextKind::plain, ""},
    {"cropper.flipVertically", TextKind::plain, ""},
    {"messages.screenshotAdded", TextKind::plain, ""},
    {"messages.imageAdded", TextKind::plain, ""},
    {"messages.imagesAdded", TextKind::plural, "n"},
    {"messages.movedToTrash", TextKind::plain, ""},
    {"messages.movedToTrashCount", TextKind::withArguments, "n"},
    {"messages.restored", TextKind::plain, ""},
    {"messages.restoredCount", TextKind::withArguments, "n"},
    {"messages.deletedPermanently", TextKind::plain, ""},
    {"messages.deletedPermanentlyCount", TextKind::withArguments, "n"},
    {"messages.copied", TextKind::plain, ""},
    {"messages.imageSaved", TextKind::plain, ""},
    {"messages.savedToSystemGallery", TextKind::plain, ""},
    {"messages.serverRestarted", TextKind::plain, ""},
    {"messages.pairingRequestSent", TextKind::withArguments, "name"},
    {"messages.waitingForApproval", TextKind::withArguments, "name"},
    {"messages.pairedWith", TextKind::withArguments, "name"},
    {"errors.noCapturePermission", TextKind::plain, ""},
    {"errors.invalidIpRange", TextKind::plain, ""},
    {"errors.invalidPort", TextKind::plain, ""},
    {"errors.invalidMulticastGroup", TextKind::plain, ""},
    {"errors.addImagesFailed", TextKind::plain, ""},
    {"errors.copyFailed", TextKind::plain, ""},
    {"errors.offline", TextKind::withArguments, "name"},
    {"errors.captureFailed", TextKind::withArguments, "name"},
    {"errors.notPaired", TextKind::withArguments, "name"},
    {"errors.capturePermissionMissing", TextKind::withArguments, "name"},
    {"errors.blockedByAnotherSession", TextKind::withArguments, "name"},
    {"errors.pairingDeclined", TextKind::withArguments, "name"},
    {"errors.busy", TextKind::withArguments, "name"},
    {"errors.invalidPairingResponse", TextKind::withArguments, "name"},
    {"errors.pairingFailedWithCode", TextKind::withArguments, "name n"},
    {"common.cancel", TextKind::plain, ""},
    {"common.ok", TextKind::plain, ""},
    {"common.close", TextKind::plain, ""},
    {"common.undo", TextKind::plain, ""},
    {"common.show", TextKind::plain, ""},
    {"common.open", TextKind::plain, ""},
    {"common.settings", TextKind::plain, ""},
    {"common.navigationBar", TextKind::plain, ""},
    {"common.error", TextKind::plain, ""},
    {"common.menu", TextKind::plain, ""},
    {"common.add", TextKind::plain, ""},
    {"confirm.deletePermanentlyTitle", TextKind::plain, ""},
    {"confirm.fileName", TextKind::withArguments, "name"},
    {"confirm.filesSelected", TextKind::plural, "n"},
    {"confirm.deleteDevice", TextKind::withArguments, "name"},
    {"confirm.cannotUndo", TextKind::plain, ""},
    {"confirm.resetSettingsTitle", TextKind::plain, ""},
    {"confirm.resetSettingsWarning", TextKind::plain, ""},
};
// clang-format on

} // namespace

const QList<CatalogKey> &catalogKeys()
{
    static const QList<CatalogKey> keys = [] {
        QList<CatalogKey> list;
        for (const KeyEntry &entry : keyEntries) {
            list.append({ QString::fromLatin1(entry.path), entry.kind,
                QString::fromLatin1(entry.arguments).split(QLatin1Char(' '), Qt::SkipEmptyParts) });
        }
        return list;
    }();
    return keys;
}

QStringList catalogGroupPaths()
{
    QStringList paths;
    for (const CatalogKey &key : catalogKeys()) {
        const QStringList parts = key.path.split(QLatin1Char('.'));
        for (qsizetype depth = 1; depth < parts.size(); ++depth) {
            const QString group = parts.first(depth).join(QLatin1Char('.'));
            if (!paths.contains(group))
                paths.append(group);
        }
    }
    return paths;
}

QStringList catalogRootGroups()
{
    QStringList roots;
    for (const QString &path : catalogGroupPaths()) {
        if (!path.contains(QLatin1Char('.')))
            roots.append(path);
    }
    return roots;
}
