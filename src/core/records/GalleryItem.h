#pragma once

#include <optional>

#include <QDateTime>
#include <QString>

#include "core/records/Clearable.h"
#include "core/records/JsonFwd.h"

// One stored picture; the picture itself is `fileName` in the gallery folder.
struct GalleryItem
{
    QString id;
    QString fileName;
    QDateTime timestamp;
    std::optional<QString> fingerprint; // the device the picture came from; absent for own pictures
    std::optional<QString> alias;
    std::optional<QDateTime> whenDeleted; // set while the item is in the trash
    qint64 version = 0; // raised each time the editor rewrites the file

    bool operator==(const GalleryItem &) const = default;

    struct Changes
    {
        std::optional<QString> fileName;
        Clearable<QDateTime> whenDeleted;
        std::optional<qint64> version;
    };
    GalleryItem copyWith(const Changes &changes) const;

    // A new item with a fresh random id, outside the trash, at version 0.
    static GalleryItem create(const QString &fileName, const QDateTime &timestamp,
        const std::optional<QString> &fingerprint = std::nullopt,
        const std::optional<QString> &alias = std::nullopt);

    static constexpr char typeName[] = "GalleryItem";
    Json toJson() const;
    static GalleryItem fromJson(const Json &json);
    QString toString() const;
};

size_t qHash(const GalleryItem &item, size_t seed = 0) noexcept;
