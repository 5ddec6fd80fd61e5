import QtQuick
import Orvanta

// The keys bound for the whole application: Escape closes the topmost page (a dialog or sheet closes
// itself on Escape), and Control+Q ends the program on Linux.
Item {
    id: shortcuts

    property AppNavigator navigator

    // Closes the topmost page unless it holds on to its place (a page sets `allowsClose: false`).
    function closeTopmost() {
        if (!navigator || navigator.openPopups.length > 0 || navigator.depth <= 1 || navigator.busy)
            return false
        const page = navigator.currentItem
        if (page && page.allowsClose === false)
            return false
        navigator.pop()
        return true
    }

    Shortcut {
        objectName: "escapeShortcut"
        sequence: "Escape"
        onActivated: shortcuts.closeTopmost()
    }

    Shortcut {
        objectName: "quitShortcut"
        sequence: "Ctrl+Q"
        enabled: Qt.platform.os === "linux"
        context: Qt.ApplicationShortcut
        onActivated: Shell.exitApplication()
    }
}
