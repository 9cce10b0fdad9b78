// Stands for a library planted under the receiver library's name where the
// program is started. Loading it leaves a mark in the working directory, so
// a test can tell whether the program ran it.
#include <fcntl.h>
#include <unistd.h>

__attribute__((constructor)) static void MarkLoaded()
{
    const int File = open("planted-library-was-loaded", O_CREAT | O_WRONLY, 0600);
    if (File >= 0)
        close(File);
}

extern "C" __attribute__((visibility("default"))) int CreateInstance(unsigned, void**)
{
    return 0;
}
