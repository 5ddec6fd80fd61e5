#pragma once

#include <chrono>

#include <QCoro/QCoroTask>

class PreferencesStore;

// Asks a running instance of the program to bring its window to the front: a POST of the show
// route to 127.0.0.1 on the stored port with the stored instance token, over TLS with this
// device's certificate, accepting any server certificate, given up after `limit` for the
// connection, the request and the answer each. True only
// when the answer has a success status; every failure (nobody listening, time limit, TLS, an
// error status) means that no other instance runs, and is not logged.
QCoro::Task<bool> askRunningInstanceToShow(
    const PreferencesStore &store, std::chrono::milliseconds limit = std::chrono::milliseconds(100));
