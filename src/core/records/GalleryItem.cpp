#include "core/records/GalleryItem.h"

#include <QUuid>

#include "core/records/JsonReading.h"
#include "core/records/JsonWriting.h"
#include "core/records/RecordHash.h"
#include "core/records/RecordText.h"

GalleryItem GalleryItem::copyWith(const Changes &changes) const
{
    GalleryItem copy = *this;
    applyReplacement(changes.fileName, copy.fileName);
    changes.whenDeleted.applyTo(copy.whenDeleted);
    applyReplacement(changes.version, copy.version);
    return copy;
}

GalleryItem GalleryItem::create(const QString &fileName, const QDateTime &timestamp,
    const std::optional<QString> &fingerprint, const std::optional<QString> &alias)
{
    return GalleryItem {
        .id = QUuid::createUuid().toString(QUuid::Id128),
        .fileName = fileName,
        .timestamp = timestamp,
        .fingerprint = fingerprint,
        .alias = alias,
        .whenDeleted = std::nullopt,
        .version = 0,
    };
}

Json GalleryItem::toJson() const
{
    Json json = Json::object();
    json["id"] = JsonWrite::text(id);
    json["fileName"] = JsonWrite::text(fileName);
    json["timestamp"] = JsonWrite::time(timestamp);
    json["fingerprint"] = JsonWrite::optional(fingerprint, JsonWrite::text);
    json["alias"] = JsonWrite::optional(alias, JsonWrite::text);
    json["whenDeleted"] = JsonWrite::optional(whenDeleted, JsonWrite::time);
    json["version"] = JsonWrite::integer(version);
    return json;
}

GalleryItem GalleryItem::fromJson(const Json &json)
{
    const JsonObjectReader reader(json, typeName);
    return GalleryItem {
        .id = reader.text("id"),
        .fileName = reader.text("fileName"),
        .timestamp = reader.time("timestamp"),
        .fingerprint = reader.optionalText("fingerprint"),
        .alias = reader.optionalText("alias"),
        .whenDeleted = reader.optionalTime("whenDeleted"),
        .version = reader.integerOr("version", 0),
    };
}

QString GalleryItem::toString() const
{
    return RecordText(typeName)
        .field("id", id)
        .field("fileName", fileName)
        .field("timestamp", timestamp)
        .field("fingerprint", fingerprint)
        .field("alias", alias)
        .field("whenDeleted", whenDeleted)
        .field("version", version)
        .toString();
}

size_t qHash(const GalleryItem &item, size_t seed) noexcept
{
    return hashFields(seed, item.id, item.fileName, item.timestamp, item.fingerprint, item.alias,
        item.whenDeleted, item.version);
}
