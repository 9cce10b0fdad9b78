/*
 * Defines both library entry points; each stays null until the application assigns it.
 */
#include "receiver/LibraryEntryPoint.h"

VesmerCreateInstanceFunction pfnCreateInstance = nullptr;
VesmerOpenRecordingFunction pfnOpenRecording = nullptr;
