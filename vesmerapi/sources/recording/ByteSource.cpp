/*
 * Reads byte ranges from a memory block or a regular file opened read-only. A Read either fills
 * the whole range or returns false, and a range that runs past the end is refused before any copy.
 */
#include "vesmerapi/sources/recording/ByteSource.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool TMemoryByteSource::Read(uint64_t Offset, void* Buffer, size_t Size) const
{
    // Compares Size with m_size - Offset rather than adding, so a huge Offset + Size cannot wrap
    // around and pass.
    if (Offset > m_size || Size > m_size - Offset)
        return false;
    // A zero-size read succeeds without touching Buffer, even at Offset == m_size.
    if (Size > 0)
        std::memcpy(Buffer, m_data + Offset, Size);
    return true;
}

TFileByteSource::~TFileByteSource()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool TFileByteSource::Open(const std::string& Path, std::string& Error)
{
    // Reopening closes the previous descriptor first; after a failure the source stays closed with
    // size 0.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_size = 0;
    // O_NONBLOCK keeps a FIFO from blocking the open; it is refused just below anyway.
    const int Fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (Fd < 0)
    {
        Error = "Cannot open " + Path + ": " + std::strerror(errno);
        return false;
    }
    struct stat Status;
    // FIFOs, devices and directories are refused, because the size is taken from st_size once,
    // here.
    if (::fstat(Fd, &Status) != 0 || !S_ISREG(Status.st_mode))
    {
        ::close(Fd);
        Error = Path + " is not a regular file";
        return false;
    }
    m_fd = Fd;
    m_size = static_cast<uint64_t>(Status.st_size);
    return true;
}

bool TFileByteSource::Read(uint64_t Offset, void* Buffer, size_t Size) const
{
    if (m_fd < 0 || Offset > m_size || Size > m_size - Offset)
        return false;
    auto* Out = static_cast<uint8_t*>(Buffer);
    while (Size > 0)
    {
        // pread does not move the shared file position, so const reads do not disturb each other.
        // The loop continues after short reads.
        const ssize_t Got = ::pread(m_fd, Out, Size, static_cast<off_t>(Offset));
        if (Got < 0 && errno == EINTR)
            continue;
        // A zero return, meaning the file ended early, fails the read.
        if (Got <= 0)
            return false;
        Out += Got;
        Offset += static_cast<uint64_t>(Got);
        Size -= static_cast<size_t>(Got);
    }
    return true;
}
