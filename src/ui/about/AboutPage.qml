import QtQuick
import QtQuick.Controls
import Orvanta

// The about page: the application icon, the product name and version, the ownership line and the
// maker's web site, a description, a platform note and the links to the licences, the terms and
// the privacy policy. Embedded as the home page's tab it is the content alone, beside the
// navigation; pushed as a page of its own (embedded false) it draws its background and a top bar
// with a back arrow.
Item {
    id: about

    property bool embedded: true
    readonly property bool standalone: !embedded
    // Only the side away from the navigation is inset when embedded; on a desktop window neither is.
    readonly property var metrics: LayoutHelper.contentWidth(width)
    readonly property var padding: standalone ? LayoutHelper.contentPadding(metrics, 16)
                                              : LayoutHelper.contentPadding(metrics, 0, 16, 0, 16)

    function openLicenses() {
        if (Shell.navigator)
            Shell.navigator.push(licensesRoute)
    }

    Rectangle {
        anchors.fill: parent
        visible: about.standalone
        color: Theme.surface
    }

    GradientBackground {
        anchors.fill: parent
        visible: about.standalone
    }

    Flickable {
        id: scroller
        objectName: "aboutScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: topBar.height + content.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: content
            objectName: "aboutContent"
            y: topBar.height
            x: about.padding.left
            width: scroller.width - about.padding.left - about.padding.right
            topPadding: about.padding.top

            AppIcon {
                objectName: "aboutIcon"
                anchors.horizontalCenter: parent.horizontalCenter
            }

            Item { width: 1; height: 16 }

            Label {
                objectName: "aboutProductName"
                width: parent.width
                text: t.appName
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font: Theme.textHeadlineLarge
                color: Theme.onSurface
            }

            Item { width: 1; height: 16 }

            // An empty line of the same height while the version is not known.
            Label {
                objectName: "aboutVersion"
                width: parent.width
                text: AboutModel.version.length > 0 ? t.fill(t.about.version, { version: AboutModel.version }) : " "
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font: Theme.textBodyMedium
                color: Theme.onSurface
            }

            Label {
                objectName: "aboutOwnership"
                width: parent.width
                text: AboutModel.ownershipLine()
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font: Theme.textBodyMedium
                color: Theme.onSurface
            }

            Item { width: 1; height: 8 }

            TextButton {
                objectName: "makerLink"
                anchors.horizontalCenter: parent.horizontalCenter
                text: AboutModel.makerLabel
                onClicked: AboutModel.openLink(AboutModel.makerUrl)
            }

            Label {
                objectName: "aboutDescription"
                width: parent.width
                leftPadding: 8
                rightPadding: 8
                topPadding: 16
                bottomPadding: 16
                text: t.about.description
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font: Theme.secondaryBodyStyle.font
                lineHeight: Theme.secondaryBodyStyle.lineHeight
                color: Theme.secondaryBodyStyle.color
            }

            Label {
                objectName: "aboutPlatformNote"
                width: parent.width
                leftPadding: 8
                rightPadding: 8
                bottomPadding: 32
                text: t.about.supportedPlatformsLinux
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font: Theme.secondaryBodyStyle.font
                lineHeight: Theme.secondaryBodyStyle.lineHeight
                color: Theme.secondaryBodyStyle.color
            }

            Item {
                width: parent.width
                height: links.implicitHeight + 8

                Flow {
                    id: links
                    objectName: "aboutLinks"
                    // Centred while the three fit on one line; wrapped to the width otherwise.
                    readonly property real oneLineWidth: licensesButton.implicitWidth + termsButton.implicitWidth
                                                         + privacyButton.implicitWidth
                    x: 8 + Math.max(0, (parent.width - 16 - oneLineWidth) / 2)
                    width: Math.min(parent.width - 16, oneLineWidth)

                    TextButton {
                        id: licensesButton
                        objectName: "licensesButton"
                        text: t.about.licenses
                        onClicked: about.openLicenses()
                    }
                    TextButton {
                        id: termsButton
                        objectName: "termsButton"
                        text: t.about.termsOfUse
                        onClicked: AboutModel.openLink(AboutModel.termsUrl)
                    }
                    TextButton {
                        id: privacyButton
                        objectName: "privacyButton"
                        text: t.about.privacyPolicy
                        onClicked: AboutModel.openLink(AboutModel.privacyUrl)
                    }
                }
            }
        }

        // Above the content, which scrolls under it.
        Item {
            id: topBar
            objectName: "aboutTopBar"
            visible: about.standalone
            width: scroller.width
            height: about.standalone ? 56 : 0
            y: scroller.contentY
            z: 1

            HeaderBackdrop {
                anchors.fill: parent
                size: Qt.size(about.width, about.height)
            }

            HomeIconButton {
                objectName: "backButton"
                anchors.left: parent.left
                anchors.leftMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                iconName: "arrow_back"
                iconColor: Theme.onSurface
                tooltip: t.common.close
                onClicked: if (about.StackView.view) about.StackView.view.pop()
            }
        }
    }

    Component {
        id: licensesRoute
        LicensesPage {
            objectName: "licensesPage"
        }
    }
}
