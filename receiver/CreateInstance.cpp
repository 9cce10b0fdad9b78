/*
 * Defines the library's instance-creation function pointer, which starts out null.
 */
#include "receiver/CreateInstance.h"

VesmerCreateInstanceFunction pfnCreateInstance = nullptr;
