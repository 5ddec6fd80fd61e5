import QtQuick
import QtQuick.Controls
import Orvanta

// The root of the screens: the application navigator, whose first page is the welcome gate with the
// home page, the notices above everything, and the keyboard shortcuts. Pages pushed without a
// transition of their own slide in from the right edge.
Item {
    id: root
    objectName: "appRoot"
    anchors.fill: parent

    // The controllers that turn what the capture road and this device's pairing requests report
    // into notices, the viewer and page changes; made with the screens, they act while these are
    // up.
    readonly property var controllers: [CaptureController, PairingController]

    AppNavigator {
        id: navigator
        objectName: "appNavigator"
        anchors.fill: parent
        initialItem: WelcomeGate {
            id: gate
        }

        pushEnter: Transition {
            XAnimator { from: navigator.width; to: 0; duration: 300; easing.type: Easing.OutCubic }
        }
        pushExit: Transition {
            XAnimator { from: 0; to: -navigator.width / 3; duration: 300; easing.type: Easing.OutCubic }
        }
        popEnter: Transition {
            XAnimator { from: -navigator.width / 3; to: 0; duration: 300; easing.type: Easing.OutCubic }
        }
        popExit: Transition {
            XAnimator { from: 0; to: navigator.width; duration: 300; easing.type: Easing.OutCubic }
        }

        Component.onCompleted: {
            Shell.navigator = navigator
            gate.homePage.pairDialog = pairingHost.pairDialog
        }
    }

    PairingHost {
        id: pairingHost
        objectName: "pairingHost"
        navigator: navigator
    }

    NoticeHost {
        objectName: "noticeHost"
        anchors.fill: parent
        // Above the compact home page's bottom bar while the home page is in front.
        anchors.bottomMargin: navigator.depth === 1 ? gate.homePage.bottomInset : 0
    }

    AppShortcuts {
        navigator: navigator
    }
}
