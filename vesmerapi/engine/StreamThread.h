// One streaming thread that runs a step on an absolute schedule: step k runs when
// Start's time plus k whole periods has come, so rounding never accumulates and a late
// step is followed by quicker ones until the schedule is met again (more than a second
// behind, the schedule starts afresh rather than bursting). Stop wakes the wait at once
// and returns after the step in progress. Unpaced, the steps follow each other at once:
// for a step that itself waits (for a device's samples), for a bounded time.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class TStreamThread
{
public:
    TStreamThread() = default;
    ~TStreamThread() { Stop(); }
    TStreamThread(const TStreamThread&) = delete;
    TStreamThread& operator=(const TStreamThread&) = delete;

    // A period of Units / UnitsPerSecond seconds (e.g. samples per block and sample rate).
    // The first step runs one period after the start. Must not be running.
    void Start(std::function<void()> Step, uint64_t Units, uint64_t UnitsPerSecond);
    void StartUnpaced(std::function<void()> Step);
    // From any thread except the streaming thread itself.
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }

private:
    void Run(uint64_t Units, uint64_t UnitsPerSecond);
    void RunUnpaced();

    std::function<void()> m_step;
    std::thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stop = false;                 // under m_lock
    std::atomic<bool> m_stopping{false}; // the same, for the unpaced loop
};
