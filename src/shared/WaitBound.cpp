#include "WaitBound.h"

WaitBound::WaitBound() : m_thread([this] { watch(); }) {}

WaitBound::~WaitBound()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

// Arming and disarming happen around every statement: they only take the lock.
// The watcher is woken by an arm only when it sleeps without a deadline, or until
// a later one than the new statement's; otherwise it wakes at the deadline it
// watches, finds the statement done (or a later deadline) and sleeps on.
void WaitBound::watch()
{
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        if (!m_armed || m_fired) {
            m_watching.reset();
            m_changed.wait(lock);
            continue;
        }
        m_watching = m_deadline;
        m_changed.wait_until(lock, m_deadline);
        if (m_armed && !m_fired && std::chrono::steady_clock::now() >= m_deadline) {
            m_fired = true;
            // Under the lock: the statement's owner cannot disarm (and go on to another
            // statement) while its cancel runs.
            m_cancel();
        }
    }
}

WaitBound::Armed::Armed(WaitBound &bound, std::chrono::milliseconds limit, std::function<void()> cancel)
    : m_bound(bound)
{
    bool wake = false;
    {
        const std::lock_guard lock(m_bound.m_mutex);
        m_bound.m_armed = true;
        m_bound.m_fired = false;
        m_bound.m_deadline = std::chrono::steady_clock::now() + limit;
        m_bound.m_cancel = std::move(cancel);
        wake = !m_bound.m_watching || *m_bound.m_watching > m_bound.m_deadline;
    }
    if (wake)
        m_bound.m_changed.notify_all();
}

WaitBound::Armed::~Armed()
{
    const std::lock_guard lock(m_bound.m_mutex);
    m_bound.m_armed = false;
    m_bound.m_cancel = nullptr;
}

bool WaitBound::Armed::fired() const
{
    const std::lock_guard lock(m_bound.m_mutex);
    return m_bound.m_fired;
}
