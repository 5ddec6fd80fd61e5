#pragma once

#include <QByteArray>
#include <QString>

// Start with the user's session through an XDG autostart entry
// ($XDG_CONFIG_HOME/autostart/orvanta.desktop, normally ~/.config/autostart) that runs this
// executable with "/startup", so the start-up keeps the window hidden in the tray.
class AutoStart
{
public:
    // The executable the entry starts; by default the running one.
    explicit AutoStart(QString executablePath = {});

    // Makes the entry exist (enable) or not exist (disable). An entry that names another program or
    // differs in any other way is rewritten. True when the entry is as wanted afterwards; false and a
    // WARNING on any failure. Never throws.
    bool setAutoStart(bool enable) const;

    // Where the entry lives now (reads XDG_CONFIG_HOME and HOME at each call).
    static QString entryPath();
    QByteArray entryContents() const;

    // The Exec value: the path as one quoted argument, then "/startup", escaped for the key file.
    static QString execValue(const QString &executablePath);

private:
    QString m_executablePath;
};

// The running executable's entry, as the settings' autostart switch and the start-up apply it.
bool setAutoStart(bool enable);
