#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QUrl>
#include <QVariantMap>

#include "ui/shell/QmlBridge.h"

// The viewer's operations on the file of the picture it shows (QML singleton `ViewerFiles`): copy
// to the clipboard, save a copy elsewhere, open a saved copy, and the facts of the file
// information sheet. None of them changes the gallery.
class ViewerFileActions : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ViewerFiles)
    QML_SINGLETON

public:
    explicit ViewerFileActions(const QmlBridgeContext &context, QObject *parent = nullptr);
    static ViewerFileActions *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    // Puts the picture on the clipboard; false when it is no readable picture or there is no
    // clipboard.
    Q_INVOKABLE bool copyToClipboard(const QString &path) const;
    // Copies the picture to `target`, replacing a file there; the error's text, empty on success.
    Q_INVOKABLE QString saveCopy(const QString &path, const QUrl &target) const;
    // Where "Save as" suggests to save a picture of this name: the user's pictures folder.
    Q_INVOKABLE QUrl suggestedSaveUrl(const QString &fileName) const;
    Q_INVOKABLE bool openFile(const QUrl &file) const;
    // {fileName, imageInfo, sender, senderType (DeviceType index, -1 for a generic device)}
    Q_INVOKABLE QVariantMap fileInfo(
        const QString &path, const QString &fingerprint, const QString &alias) const;

private:
    QmlBridgeContext m_context;
};
