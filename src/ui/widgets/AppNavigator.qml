import QtQuick
import QtQuick.Controls
import Orvanta

// The application's page stack, which also keeps the dialogs and sheets opened through it, so that
// everything above the home page can be closed at once.
StackView {
    id: navigator

    property var openPopups: []

    // Creates a dialog or sheet from `component` over the whole window, opens it, hands its answer to
    // onAnswer (undefined when dismissed) and destroys it once closed. Returns the popup.
    function openPopup(component, properties, onAnswer) {
        const popup = component.createObject(Overlay.overlay, properties || {})
        return present(popup, onAnswer, true)
    }

    // Opens an existing dialog or sheet (one with an answered(value) signal) and tracks it.
    function present(popup, onAnswer, destroyWhenClosed) {
        openPopups = openPopups.concat([popup])
        const done = function(value) {
            popup.answered.disconnect(done)
            openPopups = openPopups.filter(p => p !== popup)
            if (onAnswer)
                onAnswer(value)
            if (destroyWhenClosed)
                popup.destroy()
        }
        popup.answered.connect(done)
        popup.open()
        return popup
    }

    // Closes every dialog, sheet and page above the first page, the topmost first.
    function popToFirstRoute() {
        const popups = openPopups.slice()
        for (let i = popups.length - 1; i >= 0; --i)
            popups[i].close()
        while (depth > 2)
            pop(StackView.Immediate)
        if (depth > 1)
            pop()
    }
}
