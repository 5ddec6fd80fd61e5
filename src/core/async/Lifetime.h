#pragma once

#include <memory>

// How a coroutine of an object learns, each time it resumes, whether the object still lives.
//
// The object owns a Lifetime; a coroutine takes a watch before its first suspension and looks at
// it after every one before it touches a member again. The Lifetime ends when it is destroyed, or
// earlier where the owner's destructor calls end() first: an owner whose destructor cancels work
// (and so resumes waiting coroutines inside the destructor) ends its Lifetime before it cancels.
// Declared as the owner's last member, it ends before any other member goes.
class LifetimeWatch
{
public:
    explicit operator bool() const { return *m_alive; }

private:
    friend class Lifetime;
    explicit LifetimeWatch(std::shared_ptr<const bool> alive)
        : m_alive(std::move(alive))
    { }

    std::shared_ptr<const bool> m_alive;
};

class Lifetime
{
public:
    Lifetime() = default;
    Lifetime(const Lifetime &) = delete;
    Lifetime &operator=(const Lifetime &) = delete;
    ~Lifetime() { end(); }

    LifetimeWatch watch() const { return LifetimeWatch(m_alive); }
    void end() { *m_alive = false; }

private:
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
