#include "receiver/LibraryEntryPoint.h"

VesmerCreateInstanceFunction pfnCreateInstance = nullptr;
