// The mode table, row by row, against what each mode is: its name and library
// code, where its passband lies, its own setting, what it measures and its
// tuning step; and the receiver's use of it.
#include "ReceiverFixture.h"

#include "receiver/DemodulatorModes.h"

#include <string>

namespace
{
struct TModeRow
{
    const char* Name;
    uint32_t Code;
    TPassband Passband;
    TModeControl Control;
    uint32_t Measurements;
    int32_t TuningStep;
};

constexpr uint32_t Error = MEASURE_TUNE_ERROR;

// In the order of the mode buttons. Written out from what each mode does, not
// copied from the table.
const TModeRow Expected[] = {
    {"AM", 1, TPassband::Centred, TModeControl::None, Error | MEASURE_AM_DEPTH, 1000},
    {"AMS", 8, TPassband::Centred, TModeControl::AMSSideband,
     Error | MEASURE_AM_DEPTH | MEASURE_AMS_LOCK, 1000},
    {"LSB", 4, TPassband::Lower, TModeControl::None, Error, 10},
    {"USB", 5, TPassband::Upper, TModeControl::None, Error, 10},
    {"DSB", 13, TPassband::Centred, TModeControl::DSBSideband, Error | MEASURE_DSB_LOCK, 100},
    {"ISB", 14, TPassband::Centred, TModeControl::ISBSideband, Error, 100},
    {"CW", 0, TPassband::Centred, TModeControl::CWTone, Error, 10},
    {"FM", 2, TPassband::Centred, TModeControl::None, Error | MEASURE_FM_DEVIATION, 5000},
};
constexpr uint32_t ExpectedCount = sizeof(Expected) / sizeof(Expected[0]);
} // namespace

TEST(DemodulatorModes, EveryRowIsWhatItsModeDoes)
{
    ASSERT_EQ(GetDemodulatorModeCount(), ExpectedCount);
    for (uint32_t Mode = 0; Mode < ExpectedCount; Mode++)
    {
        const TModeRow& Row = Expected[Mode];
        const TDemodulatorMode& Info = GetDemodulatorModeInfo(Mode);
        SCOPED_TRACE(Row.Name);
        EXPECT_STREQ(Info.Name, Row.Name);
        EXPECT_EQ(Info.Code, Row.Code);
        EXPECT_EQ(Info.Passband, Row.Passband);
        EXPECT_EQ(Info.Control, Row.Control);
        EXPECT_EQ(Info.Measurements, Row.Measurements);
        EXPECT_EQ(Info.HasLock(), (Row.Measurements & (MEASURE_AMS_LOCK | MEASURE_DSB_LOCK)) != 0);
        EXPECT_EQ(Info.TuningStep, Row.TuningStep);
        EXPECT_EQ(TReceiver::GetDemodulatorModeName(Mode), Row.Name);
    }
}

TEST(DemodulatorModes, BeyondTheLastModeIsTheLast)
{
    EXPECT_EQ(&GetDemodulatorModeInfo(ExpectedCount), &GetDemodulatorModeInfo(ExpectedCount - 1));
    EXPECT_EQ(&GetDemodulatorModeInfo(UINT32_MAX), &GetDemodulatorModeInfo(ExpectedCount - 1));
    EXPECT_EQ(TReceiver::GetDemodulatorModeName(ExpectedCount), "");
}

// A channel's step until the user chooses one: 10 Hz for CW and the single
// sidebands, 100 Hz for DSB and ISB, 1 kHz for AM and AMS, 5 kHz for FM.
TEST(DemodulatorModes, DefaultTuningStepsByName)
{
    const std::pair<const char*, int32_t> Defaults[] = {{"AM", 1000}, {"AMS", 1000}, {"LSB", 10},
                                                        {"USB", 10},  {"DSB", 100},  {"ISB", 100},
                                                        {"CW", 10},   {"FM", 5000}};
    for (const auto& [Name, Step] : Defaults)
    {
        uint32_t Mode = 0;
        while (Mode < GetDemodulatorModeCount() &&
               std::string(GetDemodulatorModeInfo(Mode).Name) != Name)
            Mode++;
        ASSERT_LT(Mode, GetDemodulatorModeCount()) << Name;
        EXPECT_EQ(GetDemodulatorModeInfo(Mode).TuningStep, Step) << Name;
    }
}

// The receiver sends each mode's code to the library and reports it back.
TEST_F(ReceiverTest, EachModeReachesTheLibraryWithItsCode)
{
    for (uint32_t Mode : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 0u})
    {
        SCOPED_TRACE(Expected[Mode].Name);
        m_receiver->SetDemodulatorMode(0, Mode);
        TCalls ModeCalls;
        for (const std::string& Call : TakeCalls())
            if (Call.rfind("SetDemodulatorMode(", 0) == 0)
                ModeCalls.push_back(Call);
        EXPECT_EQ(ModeCalls,
                  TCalls{"SetDemodulatorMode(0," + std::to_string(Expected[Mode].Code) + ")"});
        uint32_t Code = 99;
        EXPECT_EQ(m_receiver->GetDemodulatorMode(0, &Code), Mode);
        EXPECT_EQ(Code, Expected[Mode].Code);
    }
}
