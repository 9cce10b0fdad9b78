#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// One file being recorded, written through plain POSIX calls. Every operation
// returns 0 or the errno value of the failure. Tests derive from it to make a
// disk that is slow, full or sparse.
class TOutputFile
{
public:
    // Creates Path for writing; never replaces an existing file, never follows
    // a symbolic link in its last component. Null with Error set on failure.
    static std::unique_ptr<TOutputFile> Create(const std::string& Path, std::string* Error);

    explicit TOutputFile(int Descriptor) : m_descriptor(Descriptor) {}
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;
    virtual ~TOutputFile();

    // Appends all Size bytes; on failure, Written (when given) says how many
    // went out.
    virtual int Write(const void* Data, size_t Size, size_t* Written = nullptr);
    virtual int WriteAt(uint64_t Offset, const void* Data, size_t Size);
    virtual int Truncate(uint64_t Size);
    // Data and sizes on the disk.
    virtual int Sync();

protected:
    int GetDescriptor() const { return m_descriptor; }

private:
    int m_descriptor;
};

// Creates one file of a recording: TOutputFile::Create, or a test's own.
using TFileFactory =
    std::function<std::unique_ptr<TOutputFile>(const std::string& Path, std::string* Error)>;
