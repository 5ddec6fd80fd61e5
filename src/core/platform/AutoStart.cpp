#include "core/platform/AutoStart.h"

#include "core/logging/Loggers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const auto kEntryFileName = QStringLiteral("orvanta.desktop");
const auto kStartupArgument = QStringLiteral("/startup");

// Desktop Entry rules for one argument of Exec: inside double quotes, '"', '`', '$' and '\' take a
// backslash. '%' would start a field code anywhere in the value, so it is doubled.
QString quoteArgument(const QString &argument)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    quoted += u'"';
    return quoted;
}

// The key file's own escapes, applied on top of the quoting (a reader undoes them first).
QString escapeValue(const QString &value)
{
    QString escaped;
    escaped.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'\\':
            escaped += QStringLiteral("\\\\");
            break;
        case u'\n':
            escaped += QStringLiteral("\\n");
            break;
        case u'\t':
            escaped += QStringLiteral("\\t");
            break;
        case u'\r':
            escaped += QStringLiteral("\\r");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

QString configHome()
{
    // Relative values are invalid by the base-directory rules and are ignored.
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::homePath() + QStringLiteral("/.config");
}

bool fail(const QString &error)
{
    qCWarning(lcAutoStartHelper).noquote() << "Failed to save auto start entry:" << error;
    return false;
}

} // namespace

AutoStart::AutoStart(QString executablePath)
    : m_executablePath(std::move(executablePath))
{
    if (m_executablePath.isEmpty())
        m_executablePath = QCoreApplication::applicationFilePath();
}

QString AutoStart::entryPath()
{
    return configHome() + QStringLiteral("/autostart/") + kEntryFileName;
}

QString AutoStart::execValue(const QString &executablePath)
{
    return escapeValue(quoteArgument(executablePath) + u' ' + kStartupArgument);
}

QByteArray AutoStart::entryContents() const
{
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Orvanta\n"
                                        "Exec=%1\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(execValue(m_executablePath));
    return text.toUtf8();
}

bool AutoStart::setAutoStart(bool enable) const
{
    if (m_executablePath.isEmpty())
        return fail(QStringLiteral("the path of the executable is unknown"));
    const QString path = entryPath();
    const QFileInfo info(path);

    if (!enable) {
        if (!info.exists() && !info.isSymLink())
            return true;
        QFile file(path);
        if (!file.remove())
            return fail(QStringLiteral("%1: %2").arg(path, file.errorString()));
        return true;
    }

    const QByteArray wanted = entryContents();
    if (info.isFile()) {
        QFile existing(path);
        if (existing.open(QIODevice::ReadOnly) && existing.readAll() == wanted)
            return true;
    }
    if (!QDir().mkpath(info.absolutePath()))
        return fail(QStringLiteral("cannot create %1").arg(info.absolutePath()));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("%1: %2").arg(path, file.errorString()));
    if (file.write(wanted) != wanted.size() || !file.commit())
        return fail(QStringLiteral("%1: %2").arg(path, file.errorString()));
    return true;
}

bool setAutoStart(bool enable)
{
    return AutoStart().setAutoStart(enable);
}
