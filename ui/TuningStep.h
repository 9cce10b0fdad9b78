#pragma once

#include <cstdint>
#include <vector>
#include <wx/string.h>

// Tuning by steps: the wheel, the arrow keys and clicks on a spectrum move a
// channel to whole multiples of its step.

// The steps a user can choose, in Hz, smallest first: 1 Hz ... 100 kHz.
const std::vector<int32_t>& GetTuningSteps();
// The step a channel takes in a demodulator mode (by its name) until the user
// chooses one: 10 Hz for CW and the single sidebands, 100 Hz for DSB and ISB,
// 1 kHz for AM and AMS, 5 kHz for FM.
int32_t GetDefaultTuningStep(const wxString& ModeName);
// The multiple of Step nearest to Frequency (halves away from zero); Step
// below 2 leaves it as it is.
int64_t SnapToStep(int64_t Frequency, int32_t Step);
// Steps whole steps on from Frequency, landing on a multiple of Step: the
// multiple nearest to Frequency + Steps * Step, so a frequency between two
// multiples first falls into line.
int64_t StepFrequency(int64_t Frequency, int32_t Step, int Steps);
