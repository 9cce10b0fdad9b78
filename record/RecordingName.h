#pragma once

#include "record/RecordingInfo.h"

#include <string>

// The name of a recording without folder or extension: the program, the start
// date and time (UTC), the frequency and what was recorded, as in
// "vesmer-demo_20261215_100553Z_15000000Hz_DDC1",
// "..._15001000Hz_DDC2-RX1" or "..._15000000Hz_Audio-RX2".
std::string MakeRecordingName(const TRecordingInfo& Info);

// Where recordings go unless the user chooses otherwise: ~/Music/vesmer-demo.
std::string GetDefaultRecordingFolder();
