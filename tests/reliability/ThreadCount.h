#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

// Threads of this process that carry its own name: ours and the receiver
// library's, which name none of theirs. The toolkit's helpers (gmain, gdbus,
// pool workers) name themselves and come and go on their own.
inline int GetThreadCount()
{
    auto ReadName = [](const std::filesystem::path& Path)
    {
        std::string Name;
        std::getline(std::ifstream(Path), Name);
        return Name;
    };
    const std::string Own = ReadName("/proc/self/comm");
    int Count = 0;
    for (const auto& Entry : std::filesystem::directory_iterator("/proc/self/task"))
        if (ReadName(Entry.path() / "comm") == Own)
            Count++;
    return Count;
}

// A joined thread stays listed in /proc/self/task for a moment after join
// returns (under a millisecond as a rule, longer on a busy machine). Polls
// until the count is Expected or Limit has passed, and gives the last count
// read: a thread that really outlives its owner is still seen.
inline int WaitForThreadCount(int Expected,
                              std::chrono::milliseconds Limit = std::chrono::milliseconds(1000))
{
    const auto Until = std::chrono::steady_clock::now() + Limit;
    int Count = GetThreadCount();
    while (Count != Expected && std::chrono::steady_clock::now() < Until)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Count = GetThreadCount();
    }
    return Count;
}

// The count once threads that have just been joined are gone: the lowest seen
// over Span. Taken as the reference a test compares later counts with.
inline int GetSettledThreadCount(std::chrono::milliseconds Span = std::chrono::milliseconds(50))
{
    const auto Until = std::chrono::steady_clock::now() + Span;
    int Lowest = GetThreadCount();
    while (std::chrono::steady_clock::now() < Until)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Lowest = std::min(Lowest, GetThreadCount());
    }
    return Lowest;
}
