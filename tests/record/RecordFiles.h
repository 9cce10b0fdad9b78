/*
 * Helpers shared by the recording tests: a temporary folder removed when the test ends, a file
 * reader that takes a byte range, little-endian field readers for checking headers byte by byte,
 * and ways to capture what a shell command or a Python script prints.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

// A fresh folder under the build's temporary folder, removed afterwards.
class TTestFolder
{
public:
    TTestFolder()
    {
        char Template[] = "/tmp/vesmer-record-XXXXXX";
        // mkdtemp replaces the trailing X characters in Template with a unique name and creates
        // the folder.
        m_path = mkdtemp(Template);
    }
    ~TTestFolder() { std::filesystem::remove_all(m_path); }
    const std::string& GetPath() const { return m_path; }

private:
    std::string m_path;
};

// Reads in 64 KiB pieces with pread from Offset until Count bytes are read, end of file or an
// error; an unopenable file gives an empty result.
inline std::vector<uint8_t> ReadBytes(const std::string& Path, uint64_t Offset = 0,
                                      size_t Count = SIZE_MAX)
{
    std::vector<uint8_t> Bytes;
    const int Descriptor = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
    if (Descriptor < 0)
        return Bytes;
    uint8_t Buffer[65536];
    while (Count > 0)
    {
        const ssize_t Got =
            pread(Descriptor, Buffer, std::min(sizeof(Buffer), Count), static_cast<off_t>(Offset));
        if (Got <= 0)
            break;
        Bytes.insert(Bytes.end(), Buffer, Buffer + Got);
        Offset += static_cast<uint64_t>(Got);
        Count -= static_cast<size_t>(Got);
    }
    close(Descriptor);
    return Bytes;
}

inline uint16_t U16At(const std::vector<uint8_t>& Bytes, size_t At)
{
    // Little-endian: the byte at At is the low half.
    return static_cast<uint16_t>(Bytes[At] | Bytes[At + 1] << 8);
}

inline uint32_t U32At(const std::vector<uint8_t>& Bytes, size_t At)
{
    return U16At(Bytes, At) | static_cast<uint32_t>(U16At(Bytes, At + 2)) << 16;
}

inline uint64_t U64At(const std::vector<uint8_t>& Bytes, size_t At)
{
    return U32At(Bytes, At) | static_cast<uint64_t>(U32At(Bytes, At + 4)) << 32;
}

inline std::string TagAt(const std::vector<uint8_t>& Bytes, size_t At)
{
    // Four bytes as text, the form of a RIFF chunk tag.
    return std::string(reinterpret_cast<const char*>(Bytes.data() + At), 4);
}

// What a command printed on its standard output.
inline std::string RunCommand(const std::string& Command)
{
    std::string Output;
    // Only standard output is captured; callers append 2>&1 to catch errors too.
    if (FILE* Pipe = popen(Command.c_str(), "r"))
    {
        char Buffer[4096];
        size_t Count;
        while ((Count = fread(Buffer, 1, sizeof(Buffer), Pipe)) > 0)
            Output.append(Buffer, Count);
        pclose(Pipe);
    }
    return Output;
}

// Debian's Python, which has numpy; the one first on PATH may not.
inline std::string RunPython(const std::string& Script, const std::string& Argument)
{
    // The script lies beside the file it reads and is removed once it has run.
    const std::string ScriptPath = Argument + ".py";
    std::ofstream(ScriptPath) << Script;
    const std::string Output =
        RunCommand("/usr/bin/python3 '" + ScriptPath + "' '" + Argument + "' 2>&1");
    std::remove(ScriptPath.c_str());
    return Output;
}
