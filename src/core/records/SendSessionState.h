#pragma once

#include <map>
#include <memory>
#include <optional>

#include <QString>

#include "core/records/CancelHandle.h"
#include "core/records/Clearable.h"
#include "core/records/Device.h"
#include "core/records/SendingFile.h"
#include "core/records/SessionStatus.h"

// One outgoing transfer session.
struct SendSessionState
{
    QString sessionId;
    std::optional<QString> remoteSessionId; // the receiver's session id
    SessionStatus status = SessionStatus::waiting;
    Device target;
    std::map<QString, SendingFile> files; // by FileDto id
    std::optional<qint64> startTime; // milliseconds since 1970-01-01T00:00:00Z
    std::optional<qint64> endTime;
    std::shared_ptr<CancelHandle> cancelToken; // made with the session; null while absent
    std::optional<QString> errorMessage;

    bool operator==(const SendSessionState &) const = default;

    struct Changes
    {
        Clearable<QString> remoteSessionId;
        std::optional<SessionStatus> status;
        std::optional<std::map<QString, SendingFile>> files;
        Clearable<qint64> startTime;
        Clearable<qint64> endTime;
        Clearable<QString> errorMessage;
    };
    SendSessionState copyWith(const Changes &changes) const;

    static constexpr char typeName[] = "SendSessionState";
    QString toString() const;
};

size_t qHash(const SendSessionState &session, size_t seed = 0) noexcept;
