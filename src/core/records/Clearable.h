#pragma once

#include <concepts>
#include <optional>
#include <type_traits>
#include <utility>

// A copy argument for a field that may be absent. Three cases that must stay apart:
//   not named      -> Clearable<T>{}           the copy keeps the field
//   set to a value -> Clearable<T>{value}      the copy holds the value
//   cleared        -> Clearable<T>{std::nullopt} the copy holds no value
// so record.copyWith({.pairId = std::nullopt}) clears, while leaving .pairId out keeps it.
template <typename T> class Clearable
{
public:
    Clearable() = default;
    Clearable(std::nullopt_t)
        : m_state(State::Clear)
    { }
    template <typename U>
    requires std::constructible_from<T, U &&> &&(!std::same_as<std::remove_cvref_t<U>, std::nullopt_t>)&&(
        !std::same_as<std::remove_cvref_t<U>, Clearable>)Clearable(U &&value)
        : m_state(State::Set)
        , m_value(std::forward<U>(value))
    { }
    // Takes over an optional as it is: a value sets, no value clears.
    Clearable(const std::optional<T> &value)
        : m_state(value ? State::Set : State::Clear)
        , m_value(value)
    { }

    bool isNamed() const { return m_state != State::Keep; }
    bool isCleared() const { return m_state == State::Clear; }

    // Works for std::optional fields and for pointer fields whose empty value means absent.
    template <typename Field> void applyTo(Field &field) const
    {
        if (m_state == State::Set)
            field = *m_value;
        else if (m_state == State::Clear)
            field = Field {};
    }

private:
    enum class State { Keep, Set, Clear };
    State m_state = State::Keep;
    std::optional<T> m_value;
};

// The plain counterpart for fields that are always present: not named keeps the field.
template <typename T, typename Field> void applyReplacement(const std::optional<T> &replacement, Field &field)
{
    if (replacement)
        field = *replacement;
}
