#pragma once

#include <functional>
#include <optional>

#include <QString>

#include "core/records/AppLocale.h"

// The candidate texts of a plural text, one per form its language gives; "other" always exists.
struct PluralCandidates
{
    std::optional<QString> zero;
    std::optional<QString> one;
    std::optional<QString> two;
    std::optional<QString> few;
    std::optional<QString> many;
    QString other;

    bool operator==(const PluralCandidates &) const = default;
};

// Picks the text to show for a count among the candidates.
using PluralRule = std::function<QString(qint64 count, const PluralCandidates &candidates)>;

// The one rule every language uses: 0 gives the zero form and 1 the one form where the text has
// them; everything else, and a missing form, gives the other form. Two, few and many are never shown.
QString zeroOneOtherRule(qint64 count, const PluralCandidates &candidates);

// The rule a catalogue without a rule of its own falls back to. Only English and German have one
// (the three-way rule above); the others get theirs at start through LocaleSettings::setPluralRule.
std::optional<PluralRule> builtInPluralRule(AppLocale locale);
