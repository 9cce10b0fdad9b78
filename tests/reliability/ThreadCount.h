#pragma once

#include <filesystem>

// Threads of this process right now.
inline int GetThreadCount()
{
    int Count = 0;
    for ([[maybe_unused]] const auto& Entry :
         std::filesystem::directory_iterator("/proc/self/task"))
        Count++;
    return Count;
}
