#pragma once

#include <functional>

#include <QCoro/QCoroTask>

class PreferencesStore;
class ServerNotifier;

// The debug page's reset of everything the program keeps: pairings, pictures, identity, settings.
// The preference store's reset alone would leave this run going on its old state in memory: the
// server would accept the old tokens until the next start. So the run ends with it: the server
// stops first, so no peer reaches this run any more; then the preferences are emptied and sealed
// (no later write of this run reaches the file) and the gallery folder goes; last the program is
// started again, this time as a first start.
class AppDataReset
{
public:
    // `restartProgram` ends this run and starts the program anew.
    AppDataReset(PreferencesStore &preferences, ServerNotifier &server, std::function<void()> restartProgram);

    // A failure of the preference store is raised; the server then stays stopped and nothing
    // restarts. A second call while one runs does nothing.
    QCoro::Task<void> reset();

    bool isRunning() const { return m_running; }

private:
    PreferencesStore &m_preferences;
    ServerNotifier &m_server;
    std::function<void()> m_restartProgram;
    bool m_running = false;
};
