#include "i18n/PluralRule.h"

QString zeroOneOtherRule(qint64 count, const PluralCandidates &candidates)
{
    if (count == 0 && candidates.zero)
        return *candidates.zero;
    if (count == 1 && candidates.one)
        return *candidates.one;
    return candidates.other;
}

std::optional<PluralRule> builtInPluralRule(AppLocale locale)
{
    if (locale == AppLocale::en || locale == AppLocale::de)
        return PluralRule(zeroOneOtherRule);
    return std::nullopt;
}
