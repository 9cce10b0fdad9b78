#pragma once

#include <filesystem>
#include <fstream>
#include <string>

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
