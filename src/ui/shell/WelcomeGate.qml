import QtQuick
import Orvanta

// The first page of the application: the home page, and over it the welcome pages until the user has
// finished them once. Finishing stores "welcome_completed" and then fades the welcome out over 500 ms.
// Whether the welcome shows is decided once, when the gate is made.
Item {
    id: gate
    objectName: "welcomeGate"

    // The welcome pages: a page that runs its `finishAction` when the user finishes.
    property Component welcomePage: Component {
        WelcomePage {}
    }
    property bool showWelcome: welcomePage !== null && !Shell.welcomeCompleted
    readonly property alias homePage: home

    // Stored before the fade starts, so that ending the program during the fade does not bring the
    // welcome back. False when it could not be stored: the welcome then stays.
    function finishWelcome() {
        if (!Shell.markWelcomeCompleted())
            return false
        showWelcome = false
        return true
    }

    HomePage {
        id: home
        anchors.fill: parent
        initialTab: 0
    }

    Loader {
        id: welcome
        objectName: "welcomeLayer"
        anchors.fill: parent
        sourceComponent: gate.welcomePage
        active: gate.showWelcome || fadeOut.running
        opacity: 1
        onLoaded: item.finishAction = gate.finishWelcome

        NumberAnimation {
            id: fadeOut
            target: welcome
            property: "opacity"
            from: 1
            to: 0
            duration: 500
            easing.type: Easing.InOutCubic
        }
    }

    onShowWelcomeChanged: if (!showWelcome) fadeOut.start()
}
