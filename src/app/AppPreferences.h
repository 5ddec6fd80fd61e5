#pragma once

#include <memory>

#include <QCoro/QCoroTask>

class PreferencesStore;

// The preference store of this program, opened by the preference set-up with this device's
// identity maker and gallery folder (initPreferences tells what it does and throws).
QCoro::Task<std::shared_ptr<PreferencesStore>> openAppPreferences();
