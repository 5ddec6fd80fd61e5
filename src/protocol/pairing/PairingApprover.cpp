#include "protocol/pairing/PairingApprover.h"

#include "core/logging/LogSafe.h"
#include "core/state/NetworkLog.h"
#include "protocol/pairing/PairedDevicesNotifier.h"
#include "protocol/pairing/PairingToken.h"

namespace {

constexpr qint64 kMaxPort = 65535;

} // namespace

PairingApprover::PairingApprover(PairedDevicesNotifier &pairedDevices, QObject *parent)
    : QObject(parent)
    , m_pairedDevices(pairedDevices)
{ }

PairingApprover::~PairingApprover() = default;

void PairingApprover::setQuestion(PairingQuestion question)
{
    m_question = std::move(question);
}

std::optional<int> PairingApprover::blockedStatus(const std::optional<QString> &requester) const
{
    if (!isRequestPending())
        return std::nullopt;
    return requester && m_pendingFingerprint == *requester ? 429 : 409;
}

bool PairingApprover::isRequestPending() const
{
    return m_pending != nullptr;
}

FavoriteDevice PairingApprover::requesterRecord(const PairingRequest &request, const QString &token) const
{
    const RegisterDto &info = request.dto.info;
    // A port outside the valid range is as good as none.
    const bool portValid = info.port && *info.port >= 1 && *info.port <= kMaxPort;
    const std::optional<FavoriteDevice> existing = m_pairedDevices.findByFingerprint(request.fingerprint);
    return FavoriteDevice {
        .id = token,
        .fingerprint = request.fingerprint,
        .ip = request.ip,
        .port = portValid ? *info.port : request.serverPort,
        .alias = info.alias,
        .deviceType = info.deviceType.value_or(DeviceType::unknown),
        .deviceModel = info.deviceModel,
        .pairId = request.dto.pairId,
        .allowCapture = existing ? existing->allowCapture : true,
        .hideDevice = existing ? existing->hideDevice : false,
        .monitor = std::nullopt,
        .editedAlias = existing ? existing->editedAlias : std::nullopt,
    };
}

QCoro::Task<std::optional<QString>> PairingApprover::askUser(PairingRequest request)
{
    const QString alias = logSafe(request.dto.info.alias);
    addNetworkLog(QStringLiteral("[TCP] Received /PAIR from %1, %2").arg(alias, request.ip));

    std::shared_ptr<AnswerChannel> channel = AnswerChannel::create();
    m_pending = channel;
    m_pendingFingerprint = request.fingerprint;
    Q_EMIT requestPending(request.fingerprint, channel);

    std::optional<bool> answer;
    QString token;
    try {
        if (m_question.drawAttention)
            m_question.drawAttention();
        token = newPairingToken();
        const FavoriteDevice record = requesterRecord(request, token);
        // The question has no time limit: the requester waits for as long as it is open. A
        // question is answered before it goes, so only a request nobody was asked about waits for
        // an answer.
        bool asked = false;
        if (m_question.ask)
            asked = co_await m_question.ask(record);
        if (asked)
            answer = channel->answer();
        else
            answer = co_await waitForAnswer(channel, kUnshownAnswerTimeout);
    } catch (...) {
        clearPending(channel);
        throw;
    }
    clearPending(channel);

    if (answer.value_or(false)) {
        addNetworkLog(QStringLiteral("[TCP] Approved pairing with %1, %2").arg(alias, request.ip));
        co_return token;
    }
    addNetworkLog(QStringLiteral("[TCP] Declined pairing with %1, %2").arg(alias, request.ip));
    co_return std::nullopt;
}

void PairingApprover::clearPending(const std::shared_ptr<AnswerChannel> &channel)
{
    channel->close();
    if (m_pending == channel)
        m_pending.reset();
    Q_EMIT requestEnded(channel);
}

void PairingApprover::answerPairRequest(bool answer)
{
    if (m_pending)
        m_pending->send(answer);
}
