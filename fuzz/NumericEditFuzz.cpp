// The numeric edits' parsers and FormatFrequency: any text is read without
// harm, and a value shown by a control or by FormatFrequency reads back as
// the same value. The controls are real widgets, so this runs on a display.
#include "fuzz/FuzzInput.h"
#include "ui/FloatEdit.h"
#include "ui/FormatFrequency.h"
#include "ui/FrequencyEdit.h"
#include "ui/IntEdit.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <limits>

namespace
{

// Frequencies the program shows stay far inside this; beyond about 2^53 Hz a
// double no longer holds every whole hertz.
constexpr int64_t FrequencyLimit = 1'000'000'000'000; // 1 THz
// The float edits go through a double both ways: they show and read back the
// values a double holds to well below their last decimal (the program's are
// all far smaller).
constexpr int64_t FloatLimit = int64_t(1) << 50;

TIntEdit* IntEdit;
TFloatEdit* FloatEdits[3];
TFrequencyEdit* FrequencyEdit;

void Fail(const char* What, const wxString& Text, int64_t Value)
{
    std::fprintf(stderr, "%s: \"%s\" for %lld\n", What, (const char*)Text.utf8_str(),
                 (long long)Value);
    std::abort();
}

// A value the control shows must read back as itself.
void CheckRoundTrip(TNumericEdit* Edit, int64_t Value)
{
    const wxString Text = Edit->FormatValue(Value);
    int64_t Read = 0;
    if (!Edit->ParseValue(Text, Read) || Read != Value)
        Fail("shown value reads back differently", Text, Value);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static int Argc = 1;
    static char Name[] = "numeric-edit-fuzz";
    static char* Argv[] = {Name, nullptr};
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(Argc, Argv) || !wxTheApp->CallOnInit())
    {
        std::fprintf(stderr, "the toolkit needs a display (run under xvfb-run)\n");
        std::exit(1);
    }
    auto* Frame = new wxFrame(nullptr, wxID_ANY, "fuzz");
    constexpr int64_t Min = std::numeric_limits<int64_t>::min();
    constexpr int64_t Max = std::numeric_limits<int64_t>::max();
    IntEdit = new TIntEdit(Frame, wxID_ANY, 0, Min, Max);
    for (int Decimals = 1; Decimals <= 3; Decimals++)
        FloatEdits[Decimals - 1] = new TFloatEdit(Frame, wxID_ANY, 0, Min, Max, Decimals);
    FrequencyEdit = new TFrequencyEdit(Frame, wxID_ANY, 0, Min, Max);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size == 0)
        return 0;
    TNumericEdit* const Edits[] = {IntEdit, FloatEdits[0], FloatEdits[1], FloatEdits[2],
                                   FrequencyEdit};

    if (Data[0] % 2 == 0)
    {
        // Text: every byte one character, so that any character can appear.
        const wxString Text(reinterpret_cast<const char*>(Data + 1), wxConvISO8859_1, Size - 1);
        for (TNumericEdit* Edit : Edits)
        {
            int64_t Value = 0;
            if (!Edit->ParseValue(Text, Value))
                continue;
            const int64_t Limit = Edit == IntEdit         ? std::numeric_limits<int64_t>::max()
                                  : Edit == FrequencyEdit ? FrequencyLimit
                                                          : FloatLimit;
            if (Value > -Limit && Value < Limit)
                CheckRoundTrip(Edit, Value);
        }
        return 0;
    }

    // A value: shown by each control (the frequency edit in each unit) and by
    // FormatFrequency.
    TFuzzInput In(Data + 1, Size - 1);
    int64_t Value = int64_t(uint64_t(In.TakeAny()) << 32 | In.TakeAny());
    if (In.Take(2) == 0)
        Value = int64_t(int32_t(Value));
    for (int i = 0; i < 4; i++)
    {
        if (i == 0 || (Value > -FloatLimit && Value < FloatLimit))
            CheckRoundTrip(Edits[i], Value);
    }
    if (Value <= -FrequencyLimit || Value >= FrequencyLimit)
        return 0;
    for (int Unit = TFrequencyEdit::UNIT_HZ; Unit <= TFrequencyEdit::UNIT_GHZ; Unit++)
    {
        FrequencyEdit->SetUnit(Unit);
        CheckRoundTrip(FrequencyEdit, Value);
    }
    const wxString Text = FormatFrequency(Value);
    int64_t Read = 0;
    if (!FrequencyEdit->ParseValue(Text, Read) || Read != Value)
        Fail("FormatFrequency reads back differently", Text, Value);
    return 0;
}
