#include "protocol/pairing/PairingApprover.h"

#include "core/logging/LogSafe.h"
#include "core/records/AnswerChannel.h"
#include "core/state/NetworkLog.h"
#include "protocol/pairing/PairedDevicesNotifier.h"
#include "protocol/pairing/PairingToken.h"
#include "protocol/server/JsonResponse.h"

namespace {

constexpr qint64 kMaxPort = 65535;

} // namespace

PairingApprover::PairingApprover(PairedDevicesNotifier &pairedDevices, QObject *parent)
    : QObject(parent)
    , m_pairedDevices(pairedDevices)
{ }

PairingApprover::~PairingApprover() = default;

void PairingApprover::setScreens(PairingApproverScreens screens)
{
    m_screens = std::move(screens);
}

std::optional<int> PairingApprover::blockedStatus(
    const ServerContext &server, const std::optional<QString> &requester) const
{
    // The request being asked about counts also when a restart has dropped it from the server's
    // state: its page is still shown, and a second page would leave one of them unanswered.
    const std::optional<ServerState> state = server.stateOrNone();
    std::optional<QString> pending = state ? state->pairFingerprint : std::nullopt;
    if (!pending && isRequestPending())
        pending = m_pendingFingerprint;
    if (!pending)
        return std::nullopt;
    return requester && *pending == *requester ? 429 : 409;
}

bool PairingApprover::isRequestPending() const
{
    return m_pending && !m_pending->isClosed();
}

FavoriteDevice PairingApprover::requesterRecord(const PairDto &request, const QString &fingerprint,
    const QString &ip, qint64 serverPort, const QString &token) const
{
    const RegisterDto &info = request.info;
    // A port outside the valid range is as good as none.
    const bool portValid = info.port && *info.port >= 1 && *info.port <= kMaxPort;
    const std::optional<FavoriteDevice> existing = m_pairedDevices.findByFingerprint(fingerprint);
    return FavoriteDevice {
        .id = token,
        .fingerprint = fingerprint,
        .ip = ip,
        .port = portValid ? *info.port : serverPort,
        .alias = info.alias,
        .deviceType = info.deviceType.value_or(DeviceType::unknown),
        .deviceModel = info.deviceModel,
        .pairId = request.pairId,
        .allowCapture = existing ? existing->allowCapture : true,
        .hideDevice = existing ? existing->hideDevice : false,
        .monitor = std::nullopt,
        .editedAlias = existing ? existing->editedAlias : std::nullopt,
    };
}

QCoro::Task<HttpResponse> PairingApprover::askUser(ServerContext server, PairDto request, QString fingerprint,
    QString ip, RegisterDto own, qint64 serverPort)
{
    const QString alias = logSafe(request.info.alias);
    addNetworkLog(QStringLiteral("[TCP] Received /PAIR from %1, %2").arg(alias, ip));

    std::shared_ptr<AnswerChannel> channel = AnswerChannel::create();
    m_pending = channel;
    m_pendingFingerprint = fingerprint;
    server.update([&](const ServerState &state) {
        return state.copyWith({ .pairFingerprint = fingerprint, .pairResponseHandler = channel });
    });

    std::optional<bool> answer;
    QString token;
    try {
        if (m_screens.bringWindowToFront)
            m_screens.bringWindowToFront();
        token = newPairingToken();
        const FavoriteDevice record = requesterRecord(request, fingerprint, ip, serverPort, token);
        // The page has no time limit: the requester waits for as long as it is shown. A page
        // answers before it closes, so only a request that no page showed waits for an answer.
        bool shown = false;
        if (m_screens.showPairingRequestPage)
            shown = co_await m_screens.showPairingRequestPage(record);
        if (shown)
            answer = channel->answer();
        else
            answer = co_await waitForAnswer(channel, kUnshownAnswerTimeout);
    } catch (...) {
        clearPending(server, channel);
        throw;
    }
    clearPending(server, channel);

    if (answer.value_or(false)) {
        addNetworkLog(QStringLiteral("[TCP] Approved pairing with %1, %2").arg(alias, ip));
        co_return jsonRecordResponse(200, PairDto { .info = own, .pairId = token });
    }
    addNetworkLog(QStringLiteral("[TCP] Declined pairing with %1, %2").arg(alias, ip));
    co_return jsonError(403, QStringLiteral("Pairing request declined"));
}

void PairingApprover::clearPending(const ServerContext &server, const std::shared_ptr<AnswerChannel> &channel)
{
    channel->close();
    if (m_pending == channel)
        m_pending.reset();
    server.update([&](const ServerState &state) {
        if (state.pairResponseHandler != channel)
            return state;
        return state.copyWith({ .pairFingerprint = std::nullopt, .pairResponseHandler = std::nullopt });
    });
}

void PairingApprover::answerPairRequest(bool answer)
{
    if (m_pending)
        m_pending->send(answer);
}
