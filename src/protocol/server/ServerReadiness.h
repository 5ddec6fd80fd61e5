#pragma once

#include <QCoro/QCoroTask>
#include <QString>

// Completes once the server on this machine at `port` answers its info route for the own
// fingerprint with 412 "Self-discovered", trying up to 20 times 50 ms apart, each time with a
// fresh client of its own that accepts any certificate. Throws HttpError "HTTPS server did not
// become ready: <last failure>" otherwise.
QCoro::Task<void> waitUntilServerReady(const QString &ownFingerprint, quint16 port);
