#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

class QSocketNotifier;

// The desktop's power events as the texts the home page handles: "sleep" and "woke_up" from
// logind's PrepareForSleep, "terminate_app" from PrepareForShutdown and from SIGTERM. Without a
// system bus there are no sleep or shutdown events, quietly.
class DesktopPowerEvents : public QObject
{
    Q_OBJECT

public:
    static inline const QString kSleep = QStringLiteral("sleep");
    static inline const QString kWokeUp = QStringLiteral("woke_up");
    static inline const QString kTerminateApp = QStringLiteral("terminate_app");

    explicit DesktopPowerEvents(QObject *parent = nullptr);
    ~DesktopPowerEvents() override;

    // Subscribes to logind's signals on `bus`. Returns whether the subscription was made.
    bool listenToLogind(QDBusConnection bus = QDBusConnection::systemBus());
    // From now on SIGTERM no longer takes its default action but is kept until an instance
    // catches termination. Called first thing in main(): a terminate that comes while the program
    // starts is answered once the start-up is done, rather than killing it half-way.
    static bool holdTermination();
    // Gives SIGTERM its default action back while no instance catches termination; a SIGTERM held
    // until now takes that action at once.
    static void releaseTermination();
    // From now on SIGTERM, and one held before, becomes "terminate_app", handled on the event loop
    // (never in the middle of a write). One instance of the process does this.
    bool catchTermination();

Q_SIGNALS:
    void powerEvent(const QString &event);

private Q_SLOTS:
    void onPrepareForSleep(bool start);
    void onPrepareForShutdown(bool start);

private:
    void onTerminationSignal();

    QSocketNotifier *m_terminationNotifier = nullptr;
};
