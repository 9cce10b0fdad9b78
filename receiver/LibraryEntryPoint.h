#pragma once

#include "contract/VesmerAPI.h"

// The receiver library's CreateInstance, set once by the application after it
// has loaded the library (tests point it at a fake). Everything that needs a
// library interface calls through it.
extern VesmerCreateInstanceFunction pfnCreateInstance;

// The library's OpenRecording, when it has one (playing recordings is optional in the
// contract); null otherwise. Set with pfnCreateInstance.
extern VesmerOpenRecordingFunction pfnOpenRecording;
