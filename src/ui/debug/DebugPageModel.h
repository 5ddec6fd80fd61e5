#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QStringList>
#include <QVariantList>

#include "app/AppDataReset.h"
#include "core/async/Lifetime.h"

class LocaleSettings;
class NetworkInfoNotifier;
class NetworkLogNotifier;
class NoticeCenter;
class SettingsNotifier;

// What the debug page reads and what its buttons do besides.
struct DebugPageSources
{
    NetworkLogNotifier &networkLog;
    SettingsNotifier &settings;
    NetworkInfoNotifier &networkInfo;
    LocaleSettings &texts;
    NoticeCenter &notices;
    // The command line: the running executable and the arguments it was given.
    QString executable;
    QStringList arguments;
};

// The debug page's view (QML singleton `DebugModel`): the in-app network log with its copy and
// clear, the eight blocks of facts about this installation with their copy, and the reset of the
// program's data. Both lists follow the log, the settings, the local network, the displays and the
// language while the page is open.
class DebugPageModel : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(DebugModel)
    QML_SINGLETON

    // The log's lines, oldest first, each {time: "HH:mm:ss", text}.
    Q_PROPERTY(QVariantList logLines READ logLines NOTIFY logChanged)
    Q_PROPERTY(bool logEmpty READ logEmpty NOTIFY logChanged)
    // The blocks of the information tab in their order, each {label, value}.
    Q_PROPERTY(QVariantList infoBlocks READ infoBlocks NOTIFY infoChanged)
    // True from the confirmed reset until the program ends (or the reset failed).
    Q_PROPERTY(bool resetting READ resetting NOTIFY resettingChanged)

public:
    DebugPageModel(DebugPageSources sources, AppDataReset reset, QObject *parent = nullptr);
    static DebugPageModel *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    QVariantList logLines() const;
    bool logEmpty() const;
    QVariantList infoBlocks() const;
    bool resetting() const { return m_resetting; }

    // The log as copied: "[HH:mm:ss] text" per entry, one a line, without a final line break.
    Q_INVOKABLE QString logText() const;
    Q_INVOKABLE void copyLogs();
    // Empties the log; the next network event starts it again.
    Q_INVOKABLE void clearLogs();
    // The information as copied: each block's label, a line break and its value, the blocks
    // apart by an empty line. Without displays, block 7 holds `mediaText` (the window's size and
    // pixel ratio) instead.
    Q_INVOKABLE QString debugInfoText(const QString &mediaText) const;
    Q_INVOKABLE void copyDebugInfo(const QString &mediaText);
    // After the user confirmed: stops the server, deletes the preferences and the gallery, and
    // starts the program again. A failure shows its text in an error notice.
    Q_INVOKABLE void resetData();

Q_SIGNALS:
    void logChanged();
    void infoChanged();
    void resettingChanged();

private:
    struct Block
    {
        QString label;
        QString value;
    };
    QList<Block> blocks(const QString &displaysFallback) const;
    QString text(QStringView path) const;
    void copy(const QString &text);
    QCoro::Task<void> runReset();

    DebugPageSources m_sources;
    AppDataReset m_reset;
    bool m_resetting = false;
    // Last, so it ends before any member its coroutines touch goes.
    Lifetime m_lifetime;
};
