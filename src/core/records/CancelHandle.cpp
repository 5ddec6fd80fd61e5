#include "core/records/CancelHandle.h"

void CancelHandle::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    Q_EMIT cancelled();
}

QString CancelHandle::toString() const
{
    return m_cancelled ? QStringLiteral("CancelHandle(cancelled: true)")
                       : QStringLiteral("CancelHandle(cancelled: false)");
}
