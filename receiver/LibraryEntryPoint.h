#pragma once

#include "contract/VesmerAPI.h"

// The receiver library's CreateInstance, set once by the application after it
// has loaded the library (tests point it at a fake). Everything that needs a
// library interface calls through it.
extern VesmerCreateInstanceFunction pfnCreateInstance;
