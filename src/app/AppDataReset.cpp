#include "app/AppDataReset.h"

#include "core/logging/Loggers.h"
#include "core/settings/PreferencesStore.h"
#include "protocol/server/ServerNotifier.h"

AppDataReset::AppDataReset(
    PreferencesStore &preferences, ServerNotifier &server, std::function<void()> restartProgram)
    : m_preferences(preferences)
    , m_server(server)
    , m_restartProgram(std::move(restartProgram))
{ }

QCoro::Task<void> AppDataReset::reset()
{
    if (m_running)
        co_return;
    m_running = true;
    try {
        qCInfo(lcInit) << "Resetting the program's data";
        // Before the tokens are gone from the file: a capture or an upload that a peer starts
        // now would still be taken on the old pairing.
        co_await m_server.stopServer();
        co_await m_preferences.reset();
    } catch (...) {
        m_running = false;
        throw;
    }
    qCInfo(lcInit) << "Data reset; starting again";
    if (m_restartProgram)
        m_restartProgram();
}
