import QtQuick
import QtQuick.Controls
import Orvanta

// The navigation list of the home page (buildHomeNavigation): in the compact drawer under the product
// name, in the wide side panel under a small gap. One entry per tab, a divider before the settings,
// and, when asked, a divider and the error entry (index 5) that offers to restart the server.
Flickable {
    id: navigation

    property bool drawer: false
    property bool panel: !drawer
    property bool showServerEntry: false
    property int currentIndex: 0
    property var labels: []

    signal destinationSelected(int index)

    contentWidth: width
    contentHeight: column.implicitHeight + 12
    boundsBehavior: Flickable.StopAtBounds
    clip: contentHeight > height

    Column {
        id: column
        width: navigation.width

        Label {
            objectName: "navigationHeader"
            visible: navigation.drawer
            width: parent.width
            text: t.appName
            textFormat: Text.PlainText
            font: Theme.textHeadlineSmall
            color: Theme.onSurface
            leftPadding: LayoutMirroring.enabled ? 0 : 28
            rightPadding: LayoutMirroring.enabled ? 28 : 0
            topPadding: 32
            bottomPadding: 16
            horizontalAlignment: Text.AlignLeft
        }

        Item {
            visible: navigation.panel
            width: parent.width
            height: 12
        }

        Repeater {
            model: 5

            Column {
                required property int index
                width: column.width

                HomeNavigationDivider {
                    visible: index === 3
                    width: parent.width
                }

                HomeNavigationEntry {
                    objectName: "navigationEntry" + index
                    x: 12
                    width: parent.width - 24
                    text: navigation.labels[index] || ""
                    iconName: Shell.tabIcons[index]
                    selectedIconName: Shell.selectedTabIcons[index]
                    selected: navigation.currentIndex === index
                    onClicked: navigation.destinationSelected(index)
                }
            }
        }

        HomeNavigationDivider {
            visible: navigation.showServerEntry
            width: parent.width
        }

        HomeNavigationEntry {
            objectName: "serverErrorEntry"
            visible: navigation.showServerEntry
            x: 12
            width: parent.width - 24
            text: t.common.error
            iconName: "error_outline"
            selectedIconName: "error"
            danger: true
            selected: navigation.currentIndex === 5
            onClicked: navigation.destinationSelected(5)
        }
    }
}
