#include "i18n/TextArgs.h"

TextArgs TextArgs::fromVariantMap(const QVariantMap &values)
{
    TextArgs args;
    if (const auto it = values.constFind(QStringLiteral("name")); it != values.cend())
        args.name = it->toString();
    if (const auto it = values.constFind(QStringLiteral("n")); it != values.cend()) {
        bool ok = false;
        const qint64 n = it->toLongLong(&ok);
        if (ok)
            args.n = n;
    }
    if (const auto it = values.constFind(QStringLiteral("version")); it != values.cend())
        args.version = it->toString();
    return args;
}

QString fillPlaceholders(QStringView text, const TextArgs &args)
{
    QString result;
    result.reserve(text.size() + 16);
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(u'{', pos);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(u'}', open + 1);
        if (close < 0)
            break;
        const QStringView placeholder = text.sliced(open + 1, close - open - 1);
        std::optional<QString> value;
        if (placeholder == u"name")
            value = args.name;
        else if (placeholder == u"n" && args.n)
            value = QString::number(*args.n);
        else if (placeholder == u"version")
            value = args.version;
        if (value) {
            result += text.sliced(pos, open - pos);
            result += *value;
            pos = close + 1;
        } else {
            // Not ours or not given: keep the brace and look for a placeholder right after it.
            result += text.sliced(pos, open + 1 - pos);
            pos = open + 1;
        }
    }
    result += text.sliced(pos);
    return result;
}
