#pragma once

#include <memory>

#include <QCoro/QCoroTask>

class PreferencesStore;

// The preference store of this program, opened by the preference set-up with this device's
// identity maker and gallery folder (initPreferences tells what it does and throws). The gallery
// folder exists when it returns, unless it could not be made (a warning says so).
QCoro::Task<std::shared_ptr<PreferencesStore>> openAppPreferences();
