#pragma once

#include "TaskWait.h"

#include <exception>
#include <optional>

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// The permission bits of a file or folder (0600, 0700, ...).
inline int unixMode(const QString &path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

// JSON text written with single quotes, which read better inside C++ strings.
inline QByteArray json(const char *singleQuoted)
{
    return QByteArray(singleQuoted).replace('\'', '"');
}

// A fresh HOME with its own XDG folders, so nothing touches the real user's files.
class IsolatedHome
{
public:
    IsolatedHome()
    {
        const QString root = m_dir.path();
        for (const char *name : { "home", "data", "config", "cache", "runtime" })
            QDir(root).mkdir(QString::fromLatin1(name));
        QFile::setPermissions(root + QStringLiteral("/runtime"),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("HOME", (root + QStringLiteral("/home")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toLocal8Bit());
        qputenv("XDG_CACHE_HOME", (root + QStringLiteral("/cache")).toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", (root + QStringLiteral("/runtime")).toLocal8Bit());
    }

    QString root() const { return m_dir.path(); }
    QString appDir() const { return m_dir.path() + QStringLiteral("/data/Orvanta"); }
    QString preferencesFile() const { return appDir() + QStringLiteral("/preferences.json"); }

    QJsonObject readPreferences() const
    {
        QFile file(preferencesFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    // Writes the file as an earlier run would have left it; keys are given without the prefix.
    void writePreferences(const QJsonObject &unprefixed) const
    {
        QDir().mkpath(appDir());
        QJsonObject values;
        for (auto it = unprefixed.begin(); it != unprefixed.end(); ++it)
            values.insert(QStringLiteral("orvanta.") + it.key(), it.value());
        writeRaw(QJsonDocument(values).toJson());
    }

    void writeRaw(const QByteArray &content) const
    {
        QDir().mkpath(appDir());
        QFile file(preferencesFile());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

private:
    QTemporaryDir m_dir;
};

// Records the log messages of one category while it lives.
class MessageRecorder
{
public:
    struct Message
    {
        QtMsgType type;
        QString text;
    };

    explicit MessageRecorder(const char *category)
        : m_category(category)
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&MessageRecorder::handle);
    }
    ~MessageRecorder()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }

    QStringList warnings() const
    {
        QStringList texts;
        for (const Message &message : m_messages) {
            if (message.type == QtWarningMsg)
                texts.append(message.text);
        }
        return texts;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        MessageRecorder *self = s_current;
        if (self && context.category && qstrcmp(context.category, self->m_category) == 0)
            self->m_messages.append({ type, text });
        else if (self && self->m_previous)
            self->m_previous(type, context, text);
    }

    static inline MessageRecorder *s_current = nullptr;
    const char *m_category;
    QtMessageHandler m_previous = nullptr;
    QList<Message> m_messages;
};
