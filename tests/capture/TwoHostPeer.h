#pragma once

#include <functional>

#include <QImage>

#include "../support/HostProcess.h"
#include "../support/PictureDifference.h"
#include "PatternWindow.h"

// What the two-host capture tests share: a peer process on one host of scripts/lib/two-hosts,
// read line by line, and the pictures B's screen shows.

inline const QString kHostBIp = QStringLiteral("10.77.0.2");
inline const QString kFingerprint = QStringLiteral("([0-9a-f]{40})");

// The capture peer (or the program itself) on one host, under its own Xvfb where pixels matter.
class PeerProcess : public HostProcess
{
public:
    PeerProcess(const QString &program, const QString &host, const QString &name, const QStringList &options,
        bool underXvfb)
        : HostProcess(host)
    {
        QStringList command;
        if (underXvfb)
            command << QStringLiteral("xvfb-run") << QStringLiteral("-a") << QStringLiteral("-s")
                    << QStringLiteral("-screen 0 1280x800x24");
        command << program << QStringLiteral("--home") << home() << QStringLiteral("--alias") << name;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (underXvfb)
            environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        else
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        start(command + options, environment);
    }

    QString galleryFile(const QString &name) const
    {
        return home() + QStringLiteral("/data/Orvanta/Gallery/") + name;
    }

    QString fingerprint;
    qint64 port = 0;
};

// What B's screen shows: the desktop's pattern with the active window's in front.
inline const QRect kFrontWindow(100, 60, 320, 200);
inline QRgb screenOfB(int x, int y)
{
    if (kFrontWindow.contains(x, y))
        return PatternWindow::colourAt(
            PatternWindow::Kind::Window, x - kFrontWindow.x(), y - kFrontWindow.y());
    return PatternWindow::colourAt(PatternWindow::Kind::Desktop, x, y);
}
