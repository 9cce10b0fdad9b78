// The dialog that asks what a raw recording holds: which files it is asked for, how it
// reads what the user types, and a user's answers through it.
#include "ui/RawFormatDialog.h"
#include "contract/VesmerAPI.h"
#include "tests/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

class RawFormatDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("vesmer-raw-" + std::to_string(getpid()));
        fs::create_directories(m_folder);
        m_test = CreateTestFrame();
    }
    void TearDown() override
    {
        DestroyFrame(m_test);
        fs::remove_all(m_folder);
    }

    wxString MakeFile(const std::string& Name, const std::string& Bytes)
    {
        const fs::path Path = m_folder / Name;
        std::ofstream(Path, std::ios::binary) << Bytes;
        return wxString(Path.string());
    }

    // Presses OK as a click on it would.
    static void PressOK(TRawFormatDialog& Dialog)
    {
        wxWindow* OK = Dialog.FindWindow(wxID_OK);
        ASSERT_TRUE(OK);
        wxCommandEvent Click(wxEVT_BUTTON, wxID_OK);
        Click.SetEventObject(OK);
        OK->ProcessWindowEvent(Click);
    }

    fs::path m_folder;
    TTestFrame m_test;
};

} // namespace

TEST_F(RawFormatDialog, IsAskedForFilesWithoutAHeader)
{
    const struct
    {
        const char* Name;
        std::string Bytes;
        bool IsRaw;
    } Cases[] = {
        {"band.wav", "RIFF\x24\0\0\0WAVE", false},
        {"long.wav", "RF64\xff\xff\xff\xff", false},
        {"broadcast.wav", "BW64", false},
        // A SigMF pair is told by its names; the library reads and checks it.
        {"pair.sigmf-data", std::string(64, '\x7f'), false},
        {"pair.sigmf-meta", "not JSON", false},
        {"iq.cu8", std::string(64, '\x80'), true},
        {"iq.wav", "\x01\x02\x03\x04\x05\x06", true},
        {"short.raw", "RI", true},
        {"empty.raw", "", true},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(TRawFormatDialog::IsRaw(MakeFile(Case.Name, Case.Bytes)), Case.IsRaw)
            << Case.Name;
    // A file that cannot be read is left to the opening, which says why.
    EXPECT_FALSE(TRawFormatDialog::IsRaw(wxString((m_folder / "missing.cu8").string())));
}

TEST_F(RawFormatDialog, GuessesTheFormatFromTheName)
{
    const struct
    {
        const char* Name;
        uint32_t Format;
    } Cases[] = {
        {"a.cu8", VESMER_RAW_CU8},
        {"a.CS8", VESMER_RAW_CI8},
        {"a.cs16", VESMER_RAW_CI16},
        {"a.sc16", VESMER_RAW_CI16},
        {"a.ci32", VESMER_RAW_CI32},
        {"a.cfile", VESMER_RAW_CF32},
        {"a.fc32", VESMER_RAW_CF32},
        {"a.cf64", VESMER_RAW_CF64},
        {"a.raw", 0},
        {"cu8", 0},
        {"a.cu8.bin", 0},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(TRawFormatDialog::GuessFormat(Case.Name), Case.Format) << Case.Name;
}

TEST_F(RawFormatDialog, ReadsHertzAsUsersWriteThem)
{
    const struct
    {
        const char* Text;
        bool Valid;
        int64_t Value;
    } Cases[] = {
        {"2048000", true, 2048000},
        {" 2.048M ", true, 2048000},
        {"2.048 MHz", true, 2048000},
        {"7100k", true, 7100000},
        {"7100 kHz", true, 7100000},
        {"1G", true, 1000000000},
        {"250000hz", true, 250000},
        {"2048000.4", true, 2048000}, // whole hertz
        {"4294967295", true, 4294967295},
        {"4294967296", false, 0},
        {"0", false, 0},
        {"", false, 0},
        {"M", false, 0},
        {"-1", false, 0},
        {"2e6", false, 0},
        {"2,048,000", false, 0},
        {"1.2.3", false, 0},
        {"2m", false, 0}, // milli is not a rate
        {"nan", false, 0},
        {"99999999999999999999", false, 0},
    };
    for (const auto& Case : Cases)
    {
        int64_t Value = -7;
        EXPECT_EQ(TRawFormatDialog::ParseHertz(Case.Text, 1, 4294967295ll, Value), Case.Valid)
            << '"' << Case.Text << '"';
        EXPECT_EQ(Value, Case.Valid ? Case.Value : -7) << '"' << Case.Text << '"';
    }
}

// A user answers with a rate that makes no sense, is told so and corrects it; the next
// raw file is offered the same answers.
TEST_F(RawFormatDialog, AsksUntilTheAnswerMakesSenseAndRemembersIt)
{
    TRawFormatDialog First(m_test.Frame, MakeFile("band.cu8", std::string(64, '\x80')));
    EXPECT_EQ(First.GetFormatChoice()->GetSelection(), 0);
    wxString ErrorShown;
    bool StayedOpen = false;
    First.CallAfter(
        [&]
        {
            First.GetRateText()->SetValue("2.048x");
            First.GetFrequencyText()->SetValue("7.1 MHz");
            PressOK(First);
            ErrorShown = First.GetErrorText()->GetLabel();
            StayedOpen = First.IsModal();
            First.GetRateText()->SetValue("2.048M");
            PressOK(First);
        });
    ASSERT_EQ(First.ShowModal(), wxID_OK);
    EXPECT_TRUE(StayedOpen);
    EXPECT_NE(ErrorShown.Find("sample rate"), wxNOT_FOUND) << ErrorShown;
    const TRawRecordingFormat Raw = First.GetRawFormat();
    // Compared as the values the library's codes are.
    EXPECT_EQ(+Raw.Format, VESMER_RAW_CU8);
    EXPECT_EQ(+Raw.SampleRate, 2048000u);
    EXPECT_EQ(+Raw.Frequency, 7100000);

    // A name that says nothing of its format: the last answers.
    TRawFormatDialog Second(m_test.Frame, MakeFile("next.bin", std::string(64, '\x80')));
    EXPECT_EQ(Second.GetFormatChoice()->GetSelection(), 0);
    EXPECT_EQ(Second.GetRateText()->GetValue(), "2048000");
    EXPECT_EQ(Second.GetFrequencyText()->GetValue(), "7100000");
    Second.CallAfter(
        [&]
        {
            Second.GetFrequencyText()->SetValue("-5");
            PressOK(Second);
            ErrorShown = Second.GetErrorText()->GetLabel();
            Second.EndModal(wxID_CANCEL);
        });
    EXPECT_EQ(Second.ShowModal(), wxID_CANCEL);
    EXPECT_NE(ErrorShown.Find("centre frequency"), wxNOT_FOUND) << ErrorShown;

    // A cancelled answer is not remembered; a named format wins over the last one.
    TRawFormatDialog Third(m_test.Frame, MakeFile("x.cf32", ""));
    EXPECT_EQ(Third.GetFormatChoice()->GetSelection(),
              static_cast<int>(VESMER_RAW_CF32 - VESMER_RAW_CU8));
    EXPECT_EQ(Third.GetFrequencyText()->GetValue(), "7100000");
}
