#pragma once

#include <chrono>
#include <optional>

#include <QDBusConnection>
#include <QImage>
#include <QObject>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

// A picture of the whole desktop from the desktop portal's Screenshot call, without a dialog: the
// way to capture the screen where the display server lets no client read it (Wayland).
class PortalScreenshot : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds defaultTimeout { 60 };

    // Throws NativeHostError when the portal is missing, refuses, gives up or stays silent longer
    // than timeout. The portal's own file is removed once its picture has been read.
    static QCoro::Task<QImage> take(QDBusConnection bus = QDBusConnection::sessionBus(),
        std::chrono::milliseconds timeout = defaultTimeout);

Q_SIGNALS:
    void responded();

private Q_SLOTS:
    void onResponse(uint response, const QVariantMap &results);

private:
    explicit PortalScreenshot(const QDBusConnection &bus);
    bool listenTo(const QString &requestPath);
    void stopListening();

    QDBusConnection m_bus;
    QString m_requestPath;
    std::optional<uint> m_response;
    QVariantMap m_results;
};
