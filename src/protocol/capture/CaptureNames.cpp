#include "protocol/capture/CaptureNames.h"

#include <QFileInfo>

#include "gallery/store/FileNaming.h"

CaptureName::CaptureName(CaptureNames &names, QString directory, QString path)
    : m_names(names)
    , m_directory(std::move(directory))
    , m_path(std::move(path))
{ }

CaptureName::~CaptureName()
{
    m_names.release(m_directory, m_path);
}

QString CaptureName::fileName() const
{
    return QFileInfo(m_path).fileName();
}

std::unique_ptr<CaptureName> CaptureNames::reserve(const QString &directory, const QDateTime &localTime)
{
    QSet<QString> &held = m_held[directory];
    const QString name = timestampedFileName(QStringLiteral("Screenshot"), QStringLiteral("png"), localTime);
    const QString path = uniqueFilePath(directory, name, held);
    held.insert(path);
    return std::make_unique<CaptureName>(*this, directory, path);
}

void CaptureNames::release(const QString &directory, const QString &path)
{
    auto held = m_held.find(directory);
    if (held == m_held.end())
        return;
    held->remove(path);
    if (held->isEmpty())
        m_held.erase(held);
}
