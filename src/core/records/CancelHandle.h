#pragma once

#include <QObject>
#include <QString>

// Cancels the requests of one outgoing session. HTTP code connects its replies' abort to
// cancelled() and checks isCancelled() before it starts a request. Shared by the session
// record (std::shared_ptr) and compared by identity.
class CancelHandle : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The first call marks the handle and emits cancelled(); later calls do nothing.
    void cancel();
    bool isCancelled() const { return m_cancelled; }

    QString toString() const;

Q_SIGNALS:
    void cancelled();

private:
    bool m_cancelled = false;
};
