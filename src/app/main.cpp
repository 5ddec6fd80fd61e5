#include <QApplication>
#include <QCoro/QCoroTask>
#include <QIcon>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

#include "core/logging/Loggers.h"
#include "core/platform/DesktopPowerEvents.h"
#include "ui/shell/AppSession.h"

Q_IMPORT_QML_PLUGIN(OrvantaPlugin)

namespace {

// Builds everything before the first frame, then the screens; ends the event loop when another
// instance answered (0) or the start failed (1).
QCoro::Task<void> start(AppSession &session, QStringList arguments)
{
    try {
        if (!co_await session.runStartup(std::move(arguments))) {
            QCoreApplication::exit(0);
            co_return;
        }
        session.mountScreens();
    } catch (const std::exception &error) {
        qCCritical(lcInit).noquote() << "Start-up failed:" << error.what();
        QCoreApplication::exit(1);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // Before anything else: a session that ends while the program starts must not kill it
    // half-way through writing its files.
    DesktopPowerEvents::holdTermination();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvanta"));
    QApplication::setApplicationVersion(QStringLiteral(ORVANTA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("org.orvanta.Orvanta"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/img/app_icon-256.png")));
    // The program lives in the tray: a hidden window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    QQuickStyle::setStyle(QStringLiteral("Material"));

    AppSession session;
    const QStringList arguments = app.arguments().mid(1);
    // Started from the event loop, so that ending the loop early works.
    QMetaObject::invokeMethod(
        &app, [&session, arguments] { start(session, arguments); }, Qt::QueuedConnection);
    return app.exec();
}
