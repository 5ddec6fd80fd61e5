#include "core/settings/LocaleTags.h"

const QStringList &appLocaleTags()
{
    static const QStringList tags = {
        QStringLiteral("en"), QStringLiteral("ar"), QStringLiteral("cs"), QStringLiteral("de"),
        QStringLiteral("el"), QStringLiteral("es"), QStringLiteral("fi"), QStringLiteral("fr"),
        QStringLiteral("id"), QStringLiteral("it"), QStringLiteral("ja"), QStringLiteral("ko"),
        QStringLiteral("nl"), QStringLiteral("pl"), QStringLiteral("pt"), QStringLiteral("ro"),
        QStringLiteral("ru"), QStringLiteral("sv"), QStringLiteral("tr"), QStringLiteral("uk"),
        QStringLiteral("zh-Hans"), QStringLiteral("zh-Hant"),
    };
    return tags;
}

bool isAppLocaleTag(const QString &tag)
{
    return appLocaleTags().contains(tag);
}

QString appLocaleValueName(const QString &tag)
{
    QString name = tag;
    return name.remove(u'-');
}
