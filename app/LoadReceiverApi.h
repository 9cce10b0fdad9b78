#pragma once

// Loads the receiver library (see ReceiverLibrary.h for where it is looked
// for) and points pfnCreateInstance at its CreateInstance. On failure the
// user has been told, a library without CreateInstance has been freed again,
// and false is returned. A loaded library stays loaded until the process ends.
bool LoadReceiverApi();
