#pragma once

#include <memory>
#include <optional>

#include <QObject>
#include <QString>

#include "core/records/AnswerChannel.h"
#include "core/records/Clearable.h"
#include "core/records/ReceiveSessionState.h"

// The running HTTPS server; the holder keeps no record while no server runs.
struct ServerState
{
    // The listening server object, owned through this pointer (it must have no QObject parent);
    // compared by identity. Cast back with qobject_pointer_cast.
    std::shared_ptr<QObject> httpServer;
    QString alias;
    qint64 port = 0;
    std::optional<ReceiveSessionState> session; // the one incoming transfer
    std::optional<QString> pairFingerprint; // the requester whose pairing waits for the user
    std::shared_ptr<AnswerChannel> pairResponseHandler; // null while no pairing waits

    bool operator==(const ServerState &) const = default;

    struct Changes
    {
        Clearable<ReceiveSessionState> session;
        Clearable<QString> pairFingerprint;
        Clearable<std::shared_ptr<AnswerChannel>> pairResponseHandler;
    };
    ServerState copyWith(const Changes &changes) const;

    static constexpr char typeName[] = "ServerState";
    QString toString() const;
};

size_t qHash(const ServerState &state, size_t seed = 0) noexcept;
