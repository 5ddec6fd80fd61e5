#pragma once

#include <optional>

#include <QObject>
#include <QString>

// Holder of the program's version text, none while it is loading. Here the version is built
// into the program, so it is there from the start.
class AppVersionNotifier : public QObject
{
    Q_OBJECT

public:
    explicit AppVersionNotifier(QObject *parent = nullptr);

    const std::optional<QString> &state() const { return m_state; }

Q_SIGNALS:
    void stateChanged();

private:
    std::optional<QString> m_state;
};
