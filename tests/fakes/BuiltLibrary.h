#pragma once

#include "receiver/LibraryEntryPoint.h"

#include <dlfcn.h>
#include <string>

// Points pfnCreateInstance at the CreateInstance of the receiver library that
// this build made (VESMER_LIBRARY_PATH, defined by the test's target). The
// library stays loaded until the process ends, as the program keeps it.
// Returns an empty text on success, else why it failed.
inline std::string UseBuiltReceiverLibrary()
{
    void* Library = dlopen(VESMER_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    if (Library == nullptr)
        return dlerror();
    pfnCreateInstance =
        reinterpret_cast<VesmerCreateInstanceFunction>(dlsym(Library, "CreateInstance"));
    if (pfnCreateInstance == nullptr)
        return std::string("no CreateInstance in ") + VESMER_LIBRARY_PATH;
    return {};
}
