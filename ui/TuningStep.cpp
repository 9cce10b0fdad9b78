/*
 * Holds the list of offered tuning steps and rounds frequencies to whole multiples of a step.
 */
#include "ui/TuningStep.h"

const std::vector<int32_t>& GetTuningSteps()
{
    static const std::vector<int32_t> Steps = {1,    10,   50,    100,   500,   1000,  2500,
                                               5000, 9000, 10000, 12500, 25000, 100000};
    return Steps;
}

int64_t SnapToStep(int64_t Frequency, int32_t Step)
{
    if (Step < 2)
        return Frequency;
    const int64_t Half = Step / 2;
    // Adding half a step before truncating division rounds halves away from zero: 1250 with step
    // 500 gives 1500, and -1250 gives -1500.
    const int64_t Shifted = Frequency >= 0 ? Frequency + Half : Frequency - Half;
    return Shifted / Step * Step;
}

int64_t StepFrequency(int64_t Frequency, int32_t Step, int Steps)
{
    // 1030 Hz with step 100 and one step gives 1130, snapped to 1100.
    return SnapToStep(Frequency + static_cast<int64_t>(Step) * Steps, Step);
}
