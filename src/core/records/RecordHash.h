#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <type_traits>

#include <QHashFunctions>
#include <QList>

// Hash values of records, consistent with their equality: every field that takes part in
// operator== is combined, in field order.

inline size_t combineHash(size_t seed, size_t value) noexcept
{
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

template <typename T> size_t hashOf(const T &value)
{
    if constexpr (std::is_enum_v<T>)
        return qHash(static_cast<std::underlying_type_t<T>>(value));
    else
        return qHash(value);
}

template <typename T> size_t hashOf(const std::optional<T> &value)
{
    return value ? combineHash(1, hashOf(*value)) : 0;
}

template <typename T> size_t hashOf(const std::shared_ptr<T> &value)
{
    return qHash(static_cast<const void *>(value.get()));
}

template <typename T> size_t hashOf(const std::set<T> &items)
{
    size_t seed = items.size();
    for (const T &item : items)
        seed = combineHash(seed, hashOf(item));
    return seed;
}

template <typename T> size_t hashOf(const QList<T> &items)
{
    size_t seed = size_t(items.size());
    for (const T &item : items)
        seed = combineHash(seed, hashOf(item));
    return seed;
}

template <typename K, typename V> size_t hashOf(const std::map<K, V> &entries)
{
    size_t seed = entries.size();
    for (const auto &[key, value] : entries)
        seed = combineHash(combineHash(seed, hashOf(key)), hashOf(value));
    return seed;
}

template <typename... Fields> size_t hashFields(size_t seed, const Fields &...fields)
{
    ((seed = combineHash(seed, hashOf(fields))), ...);
    return seed;
}
