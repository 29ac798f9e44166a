#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// A bound on how long one statement may wait (on a row another station holds, on a
// server that stopped answering): a watcher thread that, when the bound passes
// before the statement is done, runs the cancel action given for that statement.
// The database client cancels the attachment's running request from any thread,
// and the statement then fails instead of waiting on.
class WaitBound
{
public:
    WaitBound();
    ~WaitBound();
    WaitBound(const WaitBound &) = delete;
    WaitBound &operator=(const WaitBound &) = delete;

    // Armed for one statement while it lives.
    class Armed
    {
    public:
        Armed(WaitBound &bound, std::chrono::milliseconds limit, std::function<void()> cancel);
        ~Armed();
        Armed(const Armed &) = delete;
        Armed &operator=(const Armed &) = delete;
        // Whether the bound passed and the statement was cancelled.
        bool fired() const;

    private:
        WaitBound &m_bound;
    };

private:
    void watch();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_armed = false;
    bool m_fired = false;
    bool m_stop = false;
    std::chrono::steady_clock::time_point m_deadline;
    // The deadline the watcher sleeps until; none while it waits for a statement.
    std::optional<std::chrono::steady_clock::time_point> m_watching;
    std::function<void()> m_cancel;
    std::thread m_thread;
};
