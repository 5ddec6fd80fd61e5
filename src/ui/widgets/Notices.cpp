#include "ui/widgets/Notices.h"

Notices::Notices(QObject *parent)
    : QObject(parent)
{ }

void Notices::setCenter(NoticeCenter *center)
{
    if (m_center == center)
        return;
    m_center = center;
    Q_EMIT centerChanged();
}

void Notices::showSnack(const QString &message, const QJSValue &options)
{
    Q_EMIT snackRequested(QStringLiteral("info"), message, options);
}

void Notices::showErrorSnack(const QString &message, const QJSValue &options)
{
    Q_EMIT snackRequested(QStringLiteral("error"), message, options);
}

void Notices::showSnackCore(const QString &message, const QJSValue &options)
{
    Q_EMIT snackRequested(QStringLiteral("core"), message, options);
}

void Notices::hideSnack()
{
    Q_EMIT hideRequested();
}
