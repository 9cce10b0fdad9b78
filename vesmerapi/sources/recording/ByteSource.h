// Random access to the bytes of a recording, so that the header readers work the same
// on a file and on a buffer in memory (tests, the fuzzer).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class TByteSource
{
public:
    virtual ~TByteSource() = default;
    virtual uint64_t GetSize() const = 0;
    // Reads exactly Size bytes at Offset; false when they are not all there.
    virtual bool Read(uint64_t Offset, void* Buffer, size_t Size) const = 0;
};

// A buffer that the caller keeps alive.
class TMemoryByteSource final : public TByteSource
{
public:
    TMemoryByteSource(const void* Data, size_t Size)
        : m_data(static_cast<const uint8_t*>(Data)), m_size(Size)
    {
    }
    uint64_t GetSize() const override { return m_size; }
    bool Read(uint64_t Offset, void* Buffer, size_t Size) const override;

private:
    const uint8_t* m_data;
    size_t m_size;
};

// A file opened read-only. The path is the user's own and is used as given: no shell,
// no expansion.
class TFileByteSource final : public TByteSource
{
public:
    TFileByteSource() = default;
    ~TFileByteSource() override;
    TFileByteSource(const TFileByteSource&) = delete;
    TFileByteSource& operator=(const TFileByteSource&) = delete;

    // False with Error set when the file cannot be opened or is not a regular file.
    bool Open(const std::string& Path, std::string& Error);
    uint64_t GetSize() const override { return m_size; }
    bool Read(uint64_t Offset, void* Buffer, size_t Size) const override;

private:
    int m_fd = -1;
    uint64_t m_size = 0;
};
