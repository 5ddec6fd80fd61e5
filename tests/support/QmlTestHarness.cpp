#include "QmlTestHarness.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickStyle>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <queue>
#include <set>

Q_IMPORT_QML_PLUGIN(OrvantaPlugin)

namespace {

QmlTestHarness *s_current = nullptr;
QtMessageHandler s_chained = nullptr;

bool isQmlWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtWarningMsg && type != QtCriticalMsg && type != QtFatalMsg)
        return false;
    const QByteArray category = context.category ? QByteArray(context.category) : QByteArray();
    if (category == "qml" || category == "js" || category.startsWith("qt.qml")
        || category.startsWith("qt.quick"))
        return true;
    if (category == "default" || category.isEmpty()) {
        return message.contains(QLatin1String(".qml")) || message.contains(QLatin1String("qrc:"))
            || message.startsWith(QLatin1String("QQml")) || message.startsWith(QLatin1String("QQuick"))
            || message.contains(QLatin1String("QML "));
    }
    return false;
}

bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

} // namespace

QmlTestHarness::QmlTestHarness()
{
    // The style is fixed at the first engine that imports the controls: set it once per process.
    static const bool styled = [] {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        return true;
    }();
    Q_UNUSED(styled);
    m_previousHarness = s_current;
    s_current = this;
    m_previousHandler = qInstallMessageHandler(&QmlTestHarness::handleMessage);
    if (m_previousHandler != &QmlTestHarness::handleMessage)
        s_chained = m_previousHandler;

    m_engine.reset(new QQmlEngine);
    // The module sits at qrc:/Orvanta (the resource prefix of Qt 6.4); the application does the same.
    m_engine->addImportPath(QStringLiteral("qrc:/"));
    m_engine->setOutputWarningsToStandardError(false);
    QObject::connect(
        m_engine.data(), &QQmlEngine::warnings, m_engine.data(), [this](const QList<QQmlError> &errors) {
            for (const QQmlError &error : errors)
                recordWarning(error.toString());
        });
}

QmlTestHarness::~QmlTestHarness()
{
    delete m_window.data();
    m_engine.reset();
    // Deferred deletions of QML objects can still warn; let them run while this harness listens.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qInstallMessageHandler(m_previousHandler);
    s_current = m_previousHarness;
}

void QmlTestHarness::handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (s_current && isQmlWarning(type, context, message))
        s_current->recordWarning(message);
    if (s_chained)
        s_chained(type, context, message);
}

void QmlTestHarness::recordWarning(const QString &message)
{
    for (const QString &fragment : std::as_const(m_expected)) {
        if (message.contains(fragment))
            return;
    }
    m_warnings << message;
    std::fprintf(stderr, "QML warning: %s\n", qPrintable(message));
    if (QTest::currentTestFunction())
        QTest::qFail(qPrintable(QStringLiteral("QML warning: ") + message), __FILE__, __LINE__);
}

QQuickWindow *QmlTestHarness::load(const QByteArray &qml)
{
    QQmlComponent component(m_engine.data());
    component.setData(qml, QUrl(QStringLiteral("qrc:/orvanta-test/Test.qml")));
    if (component.isError()) {
        for (const QQmlError &error : component.errors())
            recordWarning(error.toString());
        return nullptr;
    }
    QObject *object = component.create();
    if (!object) {
        for (const QQmlError &error : component.errors())
            recordWarning(error.toString());
        return nullptr;
    }
    m_window = qobject_cast<QQuickWindow *>(object);
    if (!m_window) {
        recordWarning(QStringLiteral("the root object of a test's QML must be a window"));
        delete object;
        return nullptr;
    }
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.data(), 20000)) {
        recordWarning(QStringLiteral("the test window was not exposed"));
        return nullptr;
    }
    return m_window;
}

QList<QObject *> QmlTestHarness::findAll(const QString &objectName, QObject *within) const
{
    QList<QObject *> found;
    QObject *start = within ? within : m_window.data();
    if (!start)
        return found;
    std::set<QObject *> seen;
    std::queue<QObject *> pending;
    pending.push(start);
    while (!pending.empty()) {
        QObject *object = pending.front();
        pending.pop();
        if (!seen.insert(object).second)
            continue;
        if (object != start && object->objectName() == objectName)
            found << object;
        for (QObject *child : object->children())
            pending.push(child);
        if (auto *item = qobject_cast<QQuickItem *>(object)) {
            for (QQuickItem *child : item->childItems())
                pending.push(child);
        }
        if (auto *window = qobject_cast<QQuickWindow *>(object))
            pending.push(window->contentItem());
    }
    return found;
}

QObject *QmlTestHarness::find(const QString &objectName, QObject *within) const
{
    const QList<QObject *> all = findAll(objectName, within);
    return all.isEmpty() ? nullptr : all.first();
}

QObject *QmlTestHarness::singleton(const char *typeName)
{
    const int typeId = qmlTypeId("Orvanta", 1, 0, typeName);
    if (typeId < 0)
        return nullptr;
    return m_engine->singletonInstance<QObject *>(typeId);
}

bool QmlTestHarness::setWindowWidth(int width)
{
    if (!m_window)
        return false;
    m_window->setWidth(width);
    return waitFor(
        [&] { return m_window->width() == width && m_window->contentItem()->width() == width; }, 20000);
}

bool QmlTestHarness::click(QObject *object)
{
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item || !item->isVisible() || !m_window)
        return false;
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(m_window.data(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    return true;
}

void QmlTestHarness::typeText(const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(m_window.data(), c.toLatin1());
}

bool QmlTestHarness::waitOpened(QObject *popup, int timeoutMs)
{
    return popup && waitFor([&] { return popup->property("opened").toBool(); }, timeoutMs);
}

QObject *QmlTestHarness::openPopup(QObject *control, const QString &popupName, int timeoutMs)
{
    if (!click(control))
        return nullptr;
    QObject *opened = nullptr;
    waitFor([&] { return (opened = find(popupName)) != nullptr; }, timeoutMs);
    return opened && waitOpened(opened, timeoutMs) ? opened : nullptr;
}

bool QmlTestHarness::replaceText(QObject *field, const QString &text)
{
    if (!click(field))
        return false;
    QTest::keyClick(m_window.data(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(m_window.data(), Qt::Key_Backspace);
    typeText(text);
    return true;
}

bool QmlTestHarness::waitClosed(QObject *popup, int timeoutMs)
{
    // The application navigator destroys the popups it opened once they have closed.
    const QPointer<QObject> guard(popup);
    return popup && waitFor([&] { return !guard || !guard->property("visible").toBool(); }, timeoutMs);
}
