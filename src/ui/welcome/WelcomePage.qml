import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvanta

// The welcome pages of the first start: three cards to page through, the language menu at the top,
// a close button, and a wide button that reads "Next" up to the last card and "Get started" there.
// Finishing (that button on the last card, or the close button) runs `finishAction`, given by
// whoever shows the page, which answers true when it is done; until it answers the buttons wait.
// The page stores nothing itself except the language chosen in its menu.
Item {
    id: welcome
    objectName: "welcomePage"

    // Runs when the user finishes: true when done; false leaves the page as it was.
    property var finishAction: null
    property int page: 0
    property bool finishing: false
    property bool pointerInside: false
    property bool animating: false
    readonly property int count: cards.length
    readonly property var cards: [
        { icon: "screenshot_monitor", title: t.welcome.pages.capture.title, body: t.welcome.pages.capture.body },
        { icon: "devices", title: t.welcome.pages.pair.title, body: t.welcome.pages.pair.body },
        { icon: "photo_library", title: t.welcome.pages.organize.title, body: t.welcome.pages.organize.body }
    ]
    readonly property bool lastPage: page === count - 1
    readonly property var metrics: LayoutHelper.contentWidth(width)
    readonly property real cardWidth: 0.88 * metrics.width
    // The part of the page's width one card takes.
    readonly property real viewportFraction: width > 0 ? Math.max(0, Math.min(1, cardWidth / width)) : 0.88
    readonly property real cardTextWidth: Math.max(0, Math.max(0, cardWidth - 12) - 48)
    // Every card as tall as the tallest: margins, insets, the badge, room to breathe and the texts.
    readonly property real cardHeight: {
        let tallest = 0
        for (let i = 0; i < measures.count; ++i) {
            const measure = measures.itemAt(i)
            if (measure)
                tallest = Math.max(tallest, measure.textHeight)
        }
        return Math.ceil(48 + 44 + 56 + 16 + tallest)
    }
    readonly property alias pager: pager
    readonly property alias scroller: scroller

    function finishWelcome() {
        if (finishing)
            return
        finishing = true
        const action = finishAction
        try {
            if (typeof action === "function")
                action()
        } finally {
            finishing = false
        }
    }

    function nextWelcomePage() {
        goToPage(count, page + 1, true)
    }

    // Pages to `target` in 700 ms; with scrollUp the page also scrolls back to its top. Dropped
    // while a page change runs, and for a target off the cards or the current one.
    function goToPage(total, target, scrollUp) {
        if (animating)
            return
        if (target < 0 || target >= total || target === page)
            return
        animating = true
        pageAnimation.to = target * pager.width
        pageAnimation.restart()
        if (scrollUp && Math.abs(scroller.contentY - scroller.originY) >= 1) {
            scrollAnimation.to = scroller.originY
            scrollAnimation.restart()
        }
    }

    function settle() {
        if (pager.width > 0)
            page = Math.max(0, Math.min(count - 1, Math.round(pager.contentX / pager.width)))
    }

    // A wheel or trackpad turn pages one card per signal; one that points past the first or last
    // card is left to the page's scrolling, one during a page change is taken and dropped.
    function handleWheel(wheel) {
        const dx = wheel.pixelDelta.x !== 0 ? wheel.pixelDelta.x : wheel.angleDelta.x
        const dy = wheel.pixelDelta.y !== 0 ? wheel.pixelDelta.y : wheel.angleDelta.y
        // Turning the wheel towards the user scrolls down: the next card.
        const delta = Math.abs(dy) >= Math.abs(dx) ? -dy : -dx
        if (delta === 0) {
            wheel.accepted = false
            return
        }
        const target = delta > 0 ? page + 1 : page - 1
        const valid = target >= 0 && target < count
        if (!valid && !animating) {
            wheel.accepted = false
            return
        }
        wheel.accepted = true
        if (valid)
            goToPage(count, target, false)
    }

    // A new size keeps the card in view.
    onCardWidthChanged: {
        pageAnimation.stop()
        pager.contentX = page * pager.width
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.surface
    }

    GradientBackground {
        anchors.fill: parent
    }

    // The card texts laid out at the cards' text width.
    Repeater {
        id: measures
        model: welcome.count

        Item {
            required property int index
            readonly property real textHeight: measureTitle.implicitHeight + 12 + measureBody.implicitHeight
            visible: false

            Text {
                id: measureTitle
                width: welcome.cardTextWidth
                text: welcome.cards[index].title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.boldHeadlineSmall
            }
            Text {
                id: measureBody
                width: welcome.cardTextWidth
                text: welcome.cards[index].body
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.secondaryBodyStyle.font
                lineHeight: Theme.secondaryBodyStyle.lineHeight
            }
        }
    }

    Flickable {
        id: scroller
        objectName: "welcomeScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: topBar.height + content.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Item {
            id: topBar
            objectName: "welcomeTopBar"
            width: scroller.width
            height: 56

            HeaderBackdrop {
                anchors.fill: parent
                size: Qt.size(welcome.width, welcome.height)
            }

            LanguageMenu {
                id: languageMenu
                objectName: "languageMenu"
                anchors.centerIn: parent
                maximumWidth: parent.width - 2 * (closeButton.width + 8)
                width: Math.min(implicitWidth, maximumWidth)
                selectedTag: SettingsModel.values.locale ?? ""
                onChosen: tag => {
                    if (tag !== selectedTag)
                        LanguageModel.choose(tag)
                }
            }

            HomeIconButton {
                id: closeButton
                objectName: "welcomeCloseButton"
                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                iconName: "close"
                iconColor: Theme.onSurface
                tooltip: t.common.close
                enabled: !welcome.finishing
                onClicked: welcome.finishWelcome()
            }
        }

        ColumnLayout {
            id: content
            y: topBar.height
            width: scroller.width
            height: Math.max(scroller.height - topBar.height, implicitHeight)
            spacing: 0

            readonly property real sideLeft: welcome.metrics.left + 24
            readonly property real sideRight: welcome.metrics.right + 24

            Item { Layout.fillHeight: true }

            Label {
                objectName: "welcomeHeadline"
                Layout.fillWidth: true
                Layout.leftMargin: content.sideLeft
                Layout.rightMargin: content.sideRight
                Layout.bottomMargin: 8
                text: t.welcome.headline
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.family: Theme.textDisplaySmall.family
                font.pixelSize: Theme.textDisplaySmall.pixelSize
                font.weight: Font.Bold
                color: Theme.onSurface
            }

            Item { Layout.fillHeight: true }

            Label {
                objectName: "welcomeSubtitle"
                Layout.fillWidth: true
                Layout.leftMargin: content.sideLeft
                Layout.rightMargin: content.sideRight
                text: t.welcome.subtitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font: Theme.secondaryBodyStyle.font
                lineHeight: Theme.secondaryBodyStyle.lineHeight
                color: Theme.secondaryBodyStyle.color
            }

            Item { Layout.fillHeight: true }

            Item {
                id: strip
                objectName: "welcomeCardStrip"
                Layout.fillWidth: true
                Layout.preferredHeight: welcome.cardHeight

                HoverHandler {
                    onHoveredChanged: welcome.pointerInside = hovered
                }

                ListView {
                    id: pager
                    objectName: "welcomePager"
                    x: (parent.width - width) / 2
                    width: welcome.cardWidth
                    height: parent.height
                    orientation: ListView.Horizontal
                    snapMode: ListView.SnapOneItem
                    boundsBehavior: Flickable.StopAtBounds
                    // The neighbours peek in at the sides.
                    clip: false
                    // A count, not the texts: a new language relabels the cards in place.
                    model: welcome.count
                    onMovementEnded: welcome.settle()

                    delegate: WelcomeCard {
                        required property int index
                        objectName: "welcomeCard" + index
                        width: pager.width
                        height: pager.height
                        iconName: welcome.cards[index].icon
                        title: welcome.cards[index].title
                        body: welcome.cards[index].body
                    }
                }
            }

            Row {
                objectName: "welcomeIndicator"
                Layout.alignment: Qt.AlignHCenter

                Repeater {
                    model: welcome.count

                    Item {
                        required property int index
                        width: dot.width + 8
                        height: 8

                        Rectangle {
                            id: dot
                            objectName: "welcomeDot" + index
                            x: 4
                            width: index === welcome.page ? 24 : 8
                            height: 8
                            radius: 999
                            color: index === welcome.page ? Theme.primary : Qt.alpha(Theme.onSurfaceVariant, 0.28)
                            Behavior on width {
                                NumberAnimation { duration: 250 }
                            }
                            Behavior on color {
                                ColorAnimation { duration: 250 }
                            }
                        }
                    }
                }
            }

            Item { Layout.fillHeight: true }

            // Nothing lies under the bottom bar.
            Item {
                Layout.preferredHeight: bottomBar.buttonHeight + bottomBar.bottomGap + 8
            }
        }
    }

    WelcomeBottomBar {
        id: bottomBar
        objectName: "welcomeBottomBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        metrics: welcome.metrics
        finishing: welcome.finishing
        label: welcome.lastPage ? t.welcome.getStarted : t.welcome.next
        onPressed: welcome.lastPage ? welcome.finishWelcome() : welcome.nextWelcomePage()
    }

    // Over everything but takes no clicks: only the wheel, to page the cards.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        onWheel: wheel => welcome.handleWheel(wheel)
    }

    // Fast out, slow in.
    NumberAnimation {
        id: pageAnimation
        target: pager
        property: "contentX"
        duration: 700
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.4, 0.0, 0.2, 1.0, 1.0, 1.0]
        onStopped: {
            welcome.settle()
            welcome.animating = false
        }
    }

    NumberAnimation {
        id: scrollAnimation
        target: scroller
        property: "contentY"
        duration: 700
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.4, 0.0, 0.2, 1.0, 1.0, 1.0]
    }

    Component.onCompleted: LanguageModel.loadAllLocales()
}
