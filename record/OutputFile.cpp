/*
 * Writes one recording file with POSIX calls, returning each failure as an errno code. Create
 * opens the file exclusively. Write appends through the descriptor's offset, while WriteAt patches
 * bytes at a fixed place, so headers can be rewritten without moving where the next append lands.
 */
#include "record/OutputFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

std::unique_ptr<TOutputFile> TOutputFile::Create(const std::string& Path, std::string* Error)
{
    // O_EXCL fails if the path exists, and O_NOFOLLOW fails if its last component is a symbolic
    // link.
    const int Descriptor =
        open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (Descriptor < 0)
    {
        if (Error)
            *Error = std::strerror(errno);
        return nullptr;
    }
    return std::make_unique<TOutputFile>(Descriptor);
}

TOutputFile::~TOutputFile()
{
    close(m_descriptor);
}

int TOutputFile::Write(const void* Data, size_t Size, size_t* Written)
{
    const char* Bytes = static_cast<const char*>(Data);
    size_t Done = 0;
    int Result = 0;
    while (Done < Size)
    {
        // A short write is continued from where it stopped. EINTR retries, and a zero return is
        // taken as a full disk.
        const ssize_t Count = write(m_descriptor, Bytes + Done, Size - Done);
        if (Count < 0)
        {
            if (errno == EINTR)
                continue;
            Result = errno;
            break;
        }
        if (Count == 0)
        {
            Result = ENOSPC;
            break;
        }
        Done += static_cast<size_t>(Count);
    }
    if (Written)
        *Written = Done;
    return Result;
}

int TOutputFile::WriteAt(uint64_t Offset, const void* Data, size_t Size)
{
    const char* Bytes = static_cast<const char*>(Data);
    size_t Done = 0;
    while (Done < Size)
    {
        const ssize_t Count =
            pwrite(m_descriptor, Bytes + Done, Size - Done, static_cast<off_t>(Offset + Done));
        if (Count < 0)
        {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (Count == 0)
            return ENOSPC;
        Done += static_cast<size_t>(Count);
    }
    return 0;
}

int TOutputFile::Truncate(uint64_t Size)
{
    return ftruncate(m_descriptor, static_cast<off_t>(Size)) == 0 ? 0 : errno;
}

int TOutputFile::Sync()
{
    // fdatasync also puts a changed file size on the disk, not only the data.
    return fdatasync(m_descriptor) == 0 ? 0 : errno;
}
