/*
 * Loads the receiver library and fills the globals pfnCreateInstance, which is required, and
 * pfnOpenRecording, which may stay null.
 */
#include "app/LoadReceiverApi.h"

#include "app/ReceiverLibrary.h"
#include "app/StartupMessage.h"
#include "receiver/LibraryEntryPoint.h"

bool LoadReceiverApi()
{
    TLibraryHandle Library = LoadReceiverLibrary();
    if (!Library)
    {
        ShowStartupError("Failed to load VesmerAPI.dll!");
        return false;
    }
    pfnCreateInstance = reinterpret_cast<VesmerCreateInstanceFunction>(
        GetLibraryFunction(Library, "CreateInstance"));
    if (!pfnCreateInstance)
    {
        ShowStartupError("Failed to load valid VesmerAPI.dll!");
        // The library is freed only here. On success its handle is not kept, so it stays loaded.
        FreeLibrary(Library);
        return false;
    }
    // Optional: a library without it offers no playback.
    pfnOpenRecording = reinterpret_cast<VesmerOpenRecordingFunction>(
        GetLibraryFunction(Library, "OpenRecording"));
    return true;
}
