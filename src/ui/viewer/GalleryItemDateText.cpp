#include "GalleryItemDateText.h"

#include <QRegularExpression>

namespace {

// The short formats stand for the numeric date, but some locales write a two-digit year there.
QString numericDateFormat(const QLocale &locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("yyyy"));
    return format;
}

// The short time format without seconds gains them right after the minutes.
QString timeWithSecondsFormat(const QLocale &locale)
{
    QString format = locale.timeFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1Char('s'))) {
        const qsizetype minutes = format.indexOf(QStringLiteral("mm"));
        if (minutes >= 0) {
            const QChar separator = minutes > 0 ? format.at(minutes - 1) : QLatin1Char(':');
            format.insert(minutes + 2, QString(separator) + QStringLiteral("ss"));
        }
    }
    return format;
}

} // namespace

QString galleryItemDateText(const GalleryItem &item, const QLocale &locale)
{
    const QDateTime local = item.timestamp.toLocalTime();
    return locale.toString(local.date(), numericDateFormat(locale)) + QLatin1Char(' ')
        + locale.toString(local.time(), timeWithSecondsFormat(locale));
}
