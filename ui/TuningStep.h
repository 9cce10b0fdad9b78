#pragma once

#include <cstdint>
#include <vector>

// Tuning by steps: the wheel, the arrow keys and clicks on a spectrum move a
// channel to whole multiples of its step.

// The steps a user can choose, in Hz, smallest first: 1 Hz ... 100 kHz.
const std::vector<int32_t>& GetTuningSteps();
// Until the user chooses a step, a channel takes its mode's (the mode table's
// TuningStep).
// The multiple of Step nearest to Frequency (halves away from zero); Step
// below 2 leaves it as it is.
int64_t SnapToStep(int64_t Frequency, int32_t Step);
// Steps whole steps on from Frequency, landing on a multiple of Step: the
// multiple nearest to Frequency + Steps * Step, so a frequency between two
// multiples first falls into line.
int64_t StepFrequency(int64_t Frequency, int32_t Step, int Steps);
