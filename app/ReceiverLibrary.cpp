#include "app/ReceiverLibrary.h"

#include <cstdlib>
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace
{
// Where an installed program keeps its receiver library, relative to the
// directory of the program.
constexpr const char* InstalledLibraryDirectory = "/../lib/vesmer-demo/";

TLibraryHandle Open(const char* Name)
{
    // Every symbol resolved now, so a broken library fails here and not in
    // the middle of a call; kept to itself, so it cannot interpose on ours.
    return dlopen(Name, RTLD_NOW | RTLD_LOCAL);
}

bool IsFile(const std::string& Path)
{
    return access(Path.c_str(), R_OK) == 0;
}
} // namespace

std::string GetProgramDirectory()
{
    char Path[PATH_MAX];
    const ssize_t Length = readlink("/proc/self/exe", Path, sizeof(Path) - 1);
    if (Length <= 0)
        return std::string();
    std::string Program(Path, static_cast<size_t>(Length));
    const size_t Slash = Program.rfind('/');
    if (Slash == std::string::npos)
        return std::string();
    return Program.substr(0, Slash);
}

TLibraryHandle LoadLibraryFile(const std::string& Path)
{
    // A name without a leading slash would be looked up by the dynamic linker
    // or resolved from the working directory.
    if (Path.empty() || Path.front() != '/')
        return nullptr;
    return Open(Path.c_str());
}

TLibraryHandle LoadReceiverLibrary()
{
    if (const char* Chosen = std::getenv(ReceiverLibraryVariable); Chosen && *Chosen)
        return LoadLibraryFile(Chosen);

    const std::string Directory = GetProgramDirectory();
    if (!Directory.empty())
    {
        for (const std::string& Path :
             {Directory + "/" + ReceiverLibraryName,
              Directory + InstalledLibraryDirectory + ReceiverLibraryName})
        {
            // A file that is there but fails to load is an answer too: a
            // broken library beside the program is not replaced by another.
            if (IsFile(Path))
                return LoadLibraryFile(Path);
        }
    }
    // A bare name (no slash) makes the dynamic linker search only its own
    // directories, never the working directory.
    return Open(ReceiverLibraryName);
}

void* GetLibraryFunction(TLibraryHandle Library, const char* Name)
{
    if (!Library)
        return nullptr;
    return dlsym(Library, Name);
}

void FreeLibrary(TLibraryHandle Library)
{
    if (Library)
        dlclose(Library);
}
