#pragma once

#include <string>

// Loading the receiver library at run time: a thin layer over the dynamic
// linker in the roles of "load a library", "look up a function" and "free a
// library".
//
// The library is looked for, in this order:
//  1. the file named by the environment variable VESMER_API_LIBRARY, when it
//     is set: an absolute path to another receiver library (nothing else is
//     tried then, so a wrong setting is not hidden by a fallback);
//  2. libVesmerAPI.so in the program's own directory, then in the library
//     directory of an installed program (../lib/vesmer-demo beside bin/);
//     both are absolute paths taken from the executable's location;
//  3. the bare name libVesmerAPI.so, through the dynamic linker's own search
//     (its cache and trusted directories).
// The current working directory is never searched: a library planted there
// by someone else must not be run.

// An opaque handle of a loaded library; null when nothing was loaded.
using TLibraryHandle = void*;

// The library's file name.
constexpr const char* ReceiverLibraryName = "libVesmerAPI.so";
// The environment variable that names another receiver library.
constexpr const char* ReceiverLibraryVariable = "VESMER_API_LIBRARY";

// Loads the receiver library as described above; null when it cannot be loaded.
TLibraryHandle LoadReceiverLibrary();
// Loads the library file at Path, which must be absolute; null otherwise.
TLibraryHandle LoadLibraryFile(const std::string& Path);
// The address of the exported function Name, or null.
void* GetLibraryFunction(TLibraryHandle Library, const char* Name);
// Unloads a library loaded here.
void FreeLibrary(TLibraryHandle Library);

// The directory that holds the running program, without a trailing slash;
// empty when the system does not tell.
std::string GetProgramDirectory();
