// Serial numbers the library gives receivers of its own. The factory opens the demo
// receiver for its serial, so a radio that reports the same one is given another.
#pragma once

constexpr const char* DemoSerialNumber = "DEMO";
