#pragma once

#include <map>
#include <memory>
#include <optional>

#include <QString>

#include "core/records/AnswerChannel.h"
#include "core/records/Clearable.h"
#include "core/records/Device.h"
#include "core/records/ReceivingFile.h"
#include "core/records/SessionStatus.h"

// The incoming transfer session (at most one, inside ServerState).
struct ReceiveSessionState
{
    QString sessionId;
    SessionStatus status = SessionStatus::waiting;
    Device sender;
    std::map<QString, ReceivingFile> files; // by the sender's file id
    std::optional<qint64> startTime; // milliseconds since 1970-01-01T00:00:00Z
    std::optional<qint64> endTime;
    QString destinationDirectory;
    std::shared_ptr<AnswerChannel> responseHandler; // null while absent; compared by identity

    bool operator==(const ReceiveSessionState &) const = default;

    struct Changes
    {
        std::optional<SessionStatus> status;
        std::optional<std::map<QString, ReceivingFile>> files;
        Clearable<qint64> startTime;
        Clearable<qint64> endTime;
        Clearable<std::shared_ptr<AnswerChannel>> responseHandler;
    };
    ReceiveSessionState copyWith(const Changes &changes) const;

    static constexpr char typeName[] = "ReceiveSessionState";
    QString toString() const;
};

size_t qHash(const ReceiveSessionState &session, size_t seed = 0) noexcept;
