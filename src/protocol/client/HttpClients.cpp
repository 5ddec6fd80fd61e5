#include "protocol/client/HttpClients.h"

using namespace std::chrono_literals;

HttpClients::HttpClients(const StoredSecurityContext &context, TlsFingerprintStore &store, QObject *parent)
    : QObject(parent)
    , m_shortClient(createHttpClient(2s, context, store, 2s))
    , m_longClient(createHttpClient(kNoPracticalLimit, context, store))
    , m_transferClient(createHttpClient(10s, context, store, 120s, kNoPracticalLimit, 30s, false))
{ }

HttpClients::~HttpClients() = default;
