#include "core/records/JsonWriting.h"

namespace JsonWrite {

Json text(const QString &value)
{
    return Json(value.toStdString());
}

Json time(const QDateTime &value)
{
    if (!value.isValid())
        return Json(nullptr);
    return text(isoUtcText(value));
}

Json bytes(const QByteArray &value)
{
    Json array = Json::array();
    for (const char byte : value)
        array.push_back(int(static_cast<unsigned char>(byte)));
    return array;
}

} // namespace JsonWrite

QString isoUtcText(const QDateTime &value)
{
    return value.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

QByteArray jsonBytes(const Json &json)
{
    // Text always comes from QString, so it is valid UTF-8; replacing keeps this from throwing.
    const std::string text = json.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}
