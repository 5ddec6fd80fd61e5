#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include "core/records/AppLocale.h"

// Where the texts of a language come from: the bytes of its translation file, or none when the
// program carries no file for it.
using TranslationFileReader = std::function<std::optional<QByteArray>(AppLocale)>;

// The embedded translation file of a language: ":/i18n/" + tag + ".json". The "Edit translation"
// action copies this file out.
QString translationResourcePath(AppLocale locale);

// Reads the embedded translation file of a language.
std::optional<QByteArray> readBundledTranslationFile(AppLocale locale);

// The texts of a translation file: one JSON object whose paths are the catalogue's keys. A missing
// or unreadable file gives an empty object (so every text is the English one) and a warning.
QJsonObject parseTranslationFile(const std::optional<QByteArray> &bytes, AppLocale locale);
