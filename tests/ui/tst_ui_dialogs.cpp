#include "QmlTestHarness.h"

#include <QQmlContext>
#include <QtTest>

namespace {

// A window with one of each shared dialog and sheet. Every answer is recorded as "type:value".
const QByteArray kWindow = R"(
import QtQuick
import QtQuick.Controls
import Orvanta

ThemedWindow {
    id: window
    width: 800
    height: 600
    property var answers: []
    function record(value) { answers = answers.concat([typeof value + ":" + value]) }

    AppNavigator {
        id: navigator
        objectName: "navigator"
        anchors.fill: parent
        initialItem: Item { objectName: "home" }
    }
    Component { id: page; Item {} }
    Component { id: confirmComponent; ConfirmDialog { objectName: "pushedDialog"; title: "Q"; text: "?" } }

    ConfirmDialog {
        objectName: "confirmDialog"
        title: "Delete <b>Laptop</b>?"
        text: "This action cannot be undone."
        onAnswered: value => window.record(value)
    }
    TextInputDialog {
        objectName: "textInputDialog"
        title: "Edit name"
        initialText: "My Device"
        onAnswered: value => window.record(value)
    }
    ConfirmSheet {
        objectName: "confirmSheet"
        title: "Pair with Laptop?"
        text: "As soon as your pairing request is approved, you can capture screenshots remotely."
        confirmLabel: "Send Pairing Request"
        onAnswered: value => window.record(value)
    }
    Item {
        x: 100; y: 100; width: 200; height: 200
        SheetFrame {
            objectName: "bareSheet"
            maximumWidth: 500
            Rectangle { objectName: "bareChild"; width: parent.width; height: 40 }
        }
    }

    function openPushed() {
        navigator.push(page)
        navigator.push(page)
        navigator.openPopup(confirmComponent, {}, value => window.record(value))
    }
}
)";

} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT

private:
    QScopedPointer<QmlTestHarness> h;

    QObject *open(const char *name)
    {
        QObject *popup = h->find(QString::fromLatin1(name));
        if (!popup)
            return nullptr;
        QMetaObject::invokeMethod(popup, "open");
        return h->waitOpened(popup) ? popup : nullptr;
    }

    QStringList answers() const { return h->window()->property("answers").toStringList(); }

private slots:
    void init()
    {
        h.reset(new QmlTestHarness);
        QVERIFY(h->load(kWindow));
    }

    void cleanup() { h.reset(); }

    void confirmDialogAnswers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("expected");
        QTest::newRow("OK") << "okButton"
                            << "boolean:true";
        QTest::newRow("Cancel") << "cancelButton"
                                << "boolean:false";
        QTest::newRow("Escape") << "escape"
                                << "undefined:undefined";
        QTest::newRow("click outside") << "outside"
                                       << "undefined:undefined";
    }

    void confirmDialogAnswers()
    {
        QFETCH(QString, how);
        QFETCH(QString, expected);
        QObject *dialog = open("confirmDialog");
        QVERIFY(dialog);
        if (how == QLatin1String("escape"))
            QTest::keyClick(h->window(), Qt::Key_Escape);
        else if (how == QLatin1String("outside"))
            QTest::mouseClick(h->window(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        else
            QVERIFY(h->click(h->find(how, dialog)));
        QVERIFY(h->waitClosed(dialog));
        QCOMPARE(answers(), QStringList { expected });
    }

    void dialogTextsArePlainAndWidthIsLimited()
    {
        QObject *dialog = open("confirmDialog");
        QVERIFY(dialog);
        auto *title = h->find<QQuickItem>(QStringLiteral("dialogTitle"), dialog);
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), QStringLiteral("Delete <b>Laptop</b>?"));
        QCOMPARE(title->property("textFormat").toInt(), int(Qt::PlainText));
        auto *content = qvariant_cast<QQuickItem *>(dialog->property("contentItem"));
        QVERIFY(content);
        QCOMPARE(content->width(), 372.0);
        // In a narrow window the dialog keeps its distance from the edges.
        QVERIFY(h->setWindowWidth(360));
        QTRY_COMPARE(dialog->property("width").toDouble(), 360.0 - 2 * 40);
    }

    void longContentScrollsInAShortWindow()
    {
        h->window()->setHeight(240);
        QObject *dialog = open("confirmDialog");
        QVERIFY(dialog);
        dialog->setProperty("text", QString(QStringLiteral("A long line of text. ")).repeated(60));
        auto *content = qvariant_cast<QQuickItem *>(dialog->property("contentItem"));
        QTRY_VERIFY(content->property("contentHeight").toDouble() > content->height());
        QVERIFY(dialog->property("height").toDouble() <= 240);
    }

    void textInputDialogAnswersTrimmedText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Enter trims") << "  Studio PC  "
                                     << "enter"
                                     << "string:Studio PC";
        QTest::newRow("OK trims") << " Laptop "
                                  << "okButton"
                                  << "string:Laptop";
        QTest::newRow("only blanks") << "   "
                                     << "enter"
                                     << "string:";
        QTest::newRow("Cancel") << "Laptop"
                                << "cancelButton"
                                << "undefined:undefined";
        QTest::newRow("Escape") << "Laptop"
                                << "escape"
                                << "undefined:undefined";
    }

    void textInputDialogAnswersTrimmedText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, how);
        QFETCH(QString, expected);
        QObject *dialog = open("textInputDialog");
        QVERIFY(dialog);
        auto *field = h->find<QQuickItem>(QStringLiteral("textField"), dialog);
        QVERIFY(field);
        QCOMPARE(field->property("text").toString(), QStringLiteral("My Device"));
        QTRY_VERIFY(field->hasActiveFocus());

        QTest::keySequence(h->window(), QKeySequence::SelectAll);
        QTest::keyClick(h->window(), Qt::Key_Backspace);
        h->typeText(typed);
        QCOMPARE(field->property("text").toString(), typed);
        if (how == QLatin1String("enter"))
            QTest::keyClick(h->window(), Qt::Key_Return);
        else if (how == QLatin1String("escape"))
            QTest::keyClick(h->window(), Qt::Key_Escape);
        else
            QVERIFY(h->click(h->find(how, dialog)));
        QVERIFY(h->waitClosed(dialog));
        QCOMPARE(answers(), QStringList { expected });
    }

    void textInputDialogAnswersOnceAndStartsFromTheInitialText()
    {
        QObject *dialog = open("textInputDialog");
        QVERIFY(dialog);
        auto *field = h->find<QQuickItem>(QStringLiteral("textField"), dialog);
        QTRY_VERIFY(field->hasActiveFocus());
        h->typeText(QStringLiteral(" 2"));
        QTest::keyClick(h->window(), Qt::Key_Return);
        // A second Enter and a press of OK while the dialog closes add nothing.
        QTest::keyClick(h->window(), Qt::Key_Enter);
        QVariant submittedAgain;
        QVERIFY(QMetaObject::invokeMethod(dialog, "submit", Q_RETURN_ARG(QVariant, submittedAgain)));
        QCOMPARE(submittedAgain.toBool(), false);
        QVERIFY(h->waitClosed(dialog));
        QCOMPARE(answers(), QStringList { QStringLiteral("string:My Device 2") });

        // Opened again, it shows the initial text, not what was typed last time.
        dialog = open("textInputDialog");
        QVERIFY(dialog);
        QCOMPARE(field->property("text").toString(), QStringLiteral("My Device"));
    }

    void confirmSheetAnswers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("expected");
        QTest::newRow("confirmed") << "confirmButton"
                                   << "boolean:true";
        QTest::newRow("tap outside") << "outside"
                                     << "undefined:undefined";
        QTest::newRow("Escape") << "escape"
                                << "undefined:undefined";
    }

    void confirmSheetAnswers()
    {
        QFETCH(QString, how);
        QFETCH(QString, expected);
        QObject *sheet = open("confirmSheet");
        QVERIFY(sheet);
        if (how == QLatin1String("escape"))
            QTest::keyClick(h->window(), Qt::Key_Escape);
        else if (how == QLatin1String("outside"))
            QTest::mouseClick(h->window(), Qt::LeftButton, Qt::NoModifier, QPoint(400, 20));
        else
            QVERIFY(h->click(h->find(how, sheet)));
        QVERIFY(h->waitClosed(sheet));
        QCOMPARE(answers(), QStringList { expected });
    }

    void confirmSheetColours_data()
    {
        QTest::addColumn<bool>("dangerous");
        QTest::newRow("dangerous") << true;
        QTest::newRow("not dangerous") << false;
    }

    void confirmSheetColours()
    {
        QFETCH(bool, dangerous);
        QObject *theme = h->singleton("Theme");
        QVERIFY(theme);
        QObject *sheet = h->find(QStringLiteral("confirmSheet"));
        sheet->setProperty("dangerous", dangerous);
        QVERIFY(open("confirmSheet"));
        auto *panel = h->find(QStringLiteral("sheetPanel"), sheet);
        auto *button = h->find(QStringLiteral("confirmButton"), sheet);
        auto *title = h->find(QStringLiteral("sheetTitle"), sheet);
        QVERIFY(panel && button && title);
        const auto color = [&](const char *role) { return theme->property(role).value<QColor>(); };
        QCOMPARE(panel->property("color").value<QColor>(),
            color(dangerous ? "errorContainer" : "surfaceContainerLow"));
        QCOMPARE(button->property("fillColor").value<QColor>(), color(dangerous ? "error" : "primary"));
        QCOMPARE(button->property("labelColor").value<QColor>(), color(dangerous ? "onError" : "onPrimary"));
        QCOMPARE(
            title->property("color").value<QColor>(), color(dangerous ? "onErrorContainer" : "onSurface"));
    }

    void sheetWidthFollowsTheWindow()
    {
        QObject *sheet = open("confirmSheet");
        QVERIFY(sheet);
        QCOMPARE(sheet->property("width").toDouble(), 440.0);
        QCOMPARE(sheet->property("x").toDouble(), (800.0 - 440.0) / 2);
        auto *button = h->find<QQuickItem>(QStringLiteral("confirmButton"), sheet);
        QCOMPARE(button->width(), 440.0 - 2 * 16);
        QCOMPARE(sheet->property("bottomPadding").toDouble(), 26.0);
        // The panel stands on the bottom edge.
        QCOMPARE(sheet->property("y").toDouble() + sheet->property("height").toDouble(), 600.0);

        QVERIFY(h->setWindowWidth(400));
        QTRY_COMPARE(sheet->property("width").toDouble(), 400.0);
        QCOMPARE(sheet->property("x").toDouble(), 0.0);
    }

    // The label sits 16 in from every edge of the button, at body-large size.
    void confirmButtonLabelHasPadding16()
    {
        QObject *sheet = open("confirmSheet");
        QVERIFY(sheet);
        auto *button = h->find<QQuickItem>(QStringLiteral("confirmButton"), sheet);
        QVERIFY(button);
        for (const char *side : { "leftPadding", "rightPadding", "topPadding", "bottomPadding" })
            QCOMPARE(button->property(side).toDouble(), 16.0);
        auto *label = button->property("contentItem").value<QQuickItem *>();
        QVERIFY(label);
        QCOMPARE(label->property("font").value<QFont>().pixelSize(), 16);
        QCOMPARE(button->height(), label->implicitHeight() + 2 * 16);
    }

    void sheetWithoutTitleOrTextShowsOnlyTheChild()
    {
        QObject *sheet = open("bareSheet");
        QVERIFY(sheet);
        QVERIFY(!h->find<QQuickItem>(QStringLiteral("sheetTitle"), sheet)->isVisible());
        QVERIFY(!h->find<QQuickItem>(QStringLiteral("sheetText"), sheet)->isVisible());
        auto *child = h->find<QQuickItem>(QStringLiteral("bareChild"), sheet);
        auto *content = qvariant_cast<QQuickItem *>(sheet->property("contentItem"));
        QVERIFY(child && content);
        // The child starts right at the padding's top.
        QCOMPARE(child->mapToItem(content, QPointF(0, 0)).y(), 0.0);
        QCOMPARE(content->y(), 16.0);
        QCOMPARE(sheet->property("bottomPadding").toDouble(), 16.0);
        // Declared inside a small item, it still stands at the bottom of the window, centred.
        QCOMPARE(child->width(), 500.0 - 2 * 16);
        QCOMPARE(sheet->property("x").toDouble(), 150.0);
        QCOMPARE(sheet->property("y").toDouble() + sheet->property("height").toDouble(), 600.0);
    }

    void buttonLabelsComeFromTheTranslations()
    {
        QObject *dialog = h->find(QStringLiteral("confirmDialog"));
        QCOMPARE(h->find(QStringLiteral("cancelButton"), dialog)->property("text").toString(),
            QStringLiteral("Cancel"));

        QmlTestHarness translated;
        translated.engine().rootContext()->setContextProperty(QStringLiteral("t"),
            QVariantMap { { QStringLiteral("common"),
                QVariantMap { { QStringLiteral("cancel"), QStringLiteral("Abbrechen") },
                    { QStringLiteral("ok"), QStringLiteral("ОК") } } } });
        QVERIFY(translated.load(kWindow));
        for (const char *name : { "confirmDialog", "textInputDialog" }) {
            QObject *d = translated.find(QString::fromLatin1(name));
            QCOMPARE(translated.find(QStringLiteral("cancelButton"), d)->property("text").toString(),
                QStringLiteral("Abbrechen"));
            QCOMPARE(translated.find(QStringLiteral("okButton"), d)->property("text").toString(),
                QStringLiteral("ОК"));
        }
    }

    void popToFirstRouteClosesEverythingAboveHome()
    {
        QObject *navigator = h->find(QStringLiteral("navigator"));
        QVERIFY(navigator);
        // With only the home page open nothing is closed.
        QMetaObject::invokeMethod(navigator, "popToFirstRoute");
        QCOMPARE(navigator->property("depth").toInt(), 1);

        QMetaObject::invokeMethod(h->window(), "openPushed");
        QObject *pushed = h->find(QStringLiteral("pushedDialog"));
        QVERIFY(h->waitOpened(pushed));
        QCOMPARE(navigator->property("depth").toInt(), 3);

        QMetaObject::invokeMethod(navigator, "popToFirstRoute");
        QTRY_COMPARE(navigator->property("depth").toInt(), 1);
        QTRY_COMPARE(answers(), QStringList { QStringLiteral("undefined:undefined") });
        // The dialog opened through the navigator is destroyed once closed.
        QTRY_VERIFY(!h->find(QStringLiteral("pushedDialog")));
        QTRY_COMPARE(navigator->property("openPopups").toList().size(), 0);
    }
};

QTEST_MAIN(TestDialogs)
#include "tst_ui_dialogs.moc"
