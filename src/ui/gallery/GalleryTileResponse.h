#pragma once

#include <atomic>
#include <memory>

#include <QImage>
#include <QQuickImageResponse>
#include <QString>

// One tile the grid asked for: answered once its picture is decoded, or with the reason it could
// not be. The grid may drop the request meanwhile (the tile scrolled away); the worker then skips
// the decode, and the answer still comes, as the engine waits for it to clean up.
class GalleryTileResponse : public QQuickImageResponse
{
    Q_OBJECT

public:
    GalleryTileResponse();

    std::shared_ptr<std::atomic<bool>> cancelledFlag() const { return m_cancelled; }

    QQuickTextureFactory *textureFactory() const override;
    QString errorString() const override { return m_error; }
    void cancel() override { m_cancelled->store(true); }

public Q_SLOTS:
    void deliver(const QImage &image, const QString &error);

private:
    std::shared_ptr<std::atomic<bool>> m_cancelled;
    QImage m_image;
    QString m_error;
};
