/*
 * Runs a step repeatedly on a thread of its own, either against absolute steady_clock deadlines or
 * back to back. A stop flag is checked between steps.
 */
#include "vesmerapi/engine/StreamThread.h"

void TStreamThread::Start(std::function<void()> Step, uint64_t Units, uint64_t UnitsPerSecond)
{
    Stop();
    // A zero period or rate starts no thread, so IsRunning stays false.
    if (Units == 0 || UnitsPerSecond == 0)
        return;
    m_step = std::move(Step);
    m_stop = false;
    m_thread = std::thread(&TStreamThread::Run, this, Units, UnitsPerSecond);
}

void TStreamThread::StartUnpaced(std::function<void()> Step)
{
    Stop();
    m_step = std::move(Step);
    m_stop = false;
    m_stopping.store(false);
    m_thread = std::thread(&TStreamThread::RunUnpaced, this);
}

void TStreamThread::RunUnpaced()
{
    while (!m_stopping.load())
        m_step();
}

void TStreamThread::Stop()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard Guard(m_lock);
        // The flag is set under the lock so that a Run which has just tested the predicate cannot
        // miss the notification.
        m_stop = true;
    }
    m_stopping.store(true);
    m_wake.notify_all();
    m_thread.join();
}

void TStreamThread::Run(uint64_t Units, uint64_t UnitsPerSecond)
{
    using Clock = std::chrono::steady_clock;
    auto Origin = Clock::now();
    uint64_t Elapsed = 0; // units since Origin
    for (;;)
    {
        // Elapsed counts the units of all steps so far: at 1 unit per step and 1000 units per
        // second, step 1500 falls due 1 s plus 500,000,000 ns after Origin.
        Elapsed += Units;
        // Split into whole seconds and the rest so that the product cannot overflow.
        const auto Due =
            Origin + std::chrono::seconds(Elapsed / UnitsPerSecond) +
            std::chrono::nanoseconds((Elapsed % UnitsPerSecond) * 1000000000ull / UnitsPerSecond);
        {
            std::unique_lock Guard(m_lock);
            // Returns early only when Stop has set the flag. The step itself runs outside the
            // lock, so Stop can set the flag meanwhile, and its join returns after that step.
            if (m_wake.wait_until(Guard, Due, [this] { return m_stop; }))
                return;
        }
        if (Clock::now() - Due > std::chrono::seconds(1))
        {
            // The schedule restarts from now, so the next step comes one period later rather than
            // as a burst of overdue steps.
            Origin = Clock::now();
            Elapsed = 0;
        }
        m_step();
    }
}
