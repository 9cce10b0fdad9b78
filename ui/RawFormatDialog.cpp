/*
 * Builds the dialog that asks what a headerless I/Q file holds, and provides the static helpers
 * used around it. IsRaw decides whether a file needs describing, and GuessFormat reads a format
 * from the file's extension to preselect the choice. OnOK checks both text fields with ParseHertz,
 * fills m_raw and copies it into the file-scope LastRaw. Each later dialog then starts from the
 * last accepted values. A caller constructs the dialog, runs ShowModal and reads GetRawFormat only
 * when ShowModal answered wxID_OK.
 */
#include "ui/RawFormatDialog.h"

#include "ui/AppFont.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cmath>
#include <fstream>

namespace
{

// In the order of the format codes, from TRawRecordingFormat::CU8.
const char* const FormatNames[] = {
    "cu8: unsigned 8-bit", "ci8: signed 8-bit",  "ci16: signed 16-bit",
    "ci32: signed 32-bit", "cf32: 32-bit float", "cf64: 64-bit float",
};

// What the user said last, offered again for the next raw file (the user-interface
// thread's alone).
TRawRecordingFormat LastRaw{TRawRecordingFormat::CI16, 0, 0};
// Stays false until the first OK, so until then the rate and frequency fields start empty while
// the format falls back to LastRaw's CI16.
bool HaveLastRaw = false;

wxString FormatHertz(int64_t Value)
{
    // Plain digits with no grouping, so the text is accepted back by ParseHertz: 2048000 gives
    // "2048000".
    return wxString::Format("%lld", static_cast<long long>(Value));
}

} // namespace

TRawFormatDialog::TRawFormatDialog(wxWindow* Parent, const wxString& Path)
    : wxDialog(Parent, wxID_ANY, "Raw recording")
{
    if (AppFont.IsCreated())
        SetFont(*AppFont);
    m_format = new wxChoice(this, wxID_ANY);
    for (const char* Name : FormatNames)
        m_format->Append(Name);
    m_rate = new wxTextCtrl(this, wxID_ANY);
    m_frequency = new wxTextCtrl(this, wxID_ANY);
    m_error = new wxStaticText(this, wxID_ANY, wxEmptyString);
    m_error->SetForegroundColour(wxColour(192, 0, 0));

    const uint32_t Guessed = GuessFormat(Path);
    // A GuessFormat result of 0 means the extension named nothing, so the last format given is
    // offered instead.
    const uint32_t Format = Guessed != 0 ? Guessed : LastRaw.Format;
    // The selection index is the code's distance from CU8, which relies on FormatNames following
    // the codes in order: CI16, the third name, is index 2.
    m_format->SetSelection(static_cast<int>(Format - TRawRecordingFormat::CU8));
    if (HaveLastRaw)
    {
        // ChangeValue sets the text without sending a text-changed event.
        m_rate->ChangeValue(FormatHertz(LastRaw.SampleRate));
        m_frequency->ChangeValue(FormatHertz(LastRaw.Frequency));
    }

    // There are three columns (label, field, unit), with 6 pixels between rows and 8 between
    // columns.
    auto* Grid = new wxFlexGridSizer(3, 6, 8);
    // Only the field column takes the extra width when the dialog is widened.
    Grid->AddGrowableCol(1);
    const auto AddRow = [&](const char* Label, wxWindow* Field, const char* Unit)
    {
        Grid->Add(new wxStaticText(this, wxID_ANY, Label), 0, wxALIGN_CENTER_VERTICAL);
        Grid->Add(Field, 1, wxEXPAND);
        Grid->Add(new wxStaticText(this, wxID_ANY, Unit), 0, wxALIGN_CENTER_VERTICAL);
    };
    AddRow("Sample format", m_format, "");
    AddRow("Sample rate", m_rate, "Hz");
    AddRow("Centre frequency", m_frequency, "Hz");

    auto* Sizer = new wxBoxSizer(wxVERTICAL);
    Sizer->Add(new wxStaticText(this, wxID_ANY,
                                wxFileName(Path).GetFullName() +
                                    " has no header: say what it holds (I/Q pairs, "
                                    "little-endian)."),
               0, wxALL, 10);
    Sizer->Add(Grid, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    Sizer->Add(m_error, 0, wxEXPAND | wxALL, 10);
    Sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    // Room for the longest message below the fields, on two lines.
    m_error->SetMinSize(wxSize(440, 2 * GetCharHeight() + 2));
    SetSizerAndFit(Sizer);
    CentreOnParent();
    // The format is usually known from the name or the last file: the rate comes first.
    m_rate->SetFocus();

    // OK is routed through OnOK, so the dialog closes only by EndModal once both fields have
    // parsed.
    Bind(wxEVT_BUTTON, &TRawFormatDialog::OnOK, this, wxID_OK);
}

bool TRawFormatDialog::IsRaw(const wxString& Path)
{
    const wxString Extension = wxFileName(Path).GetExt().Lower();
    // A file named as SigMF is never treated as raw, whatever its first bytes are.
    if (Extension == "sigmf-meta" || Extension == "sigmf-data" || Extension == "sigmf")
        return false;
    std::ifstream File(Path.fn_str(), std::ios::binary);
    if (!File.is_open())
        return false;
    // A file shorter than four bytes gives a shorter Id that matches no tag, so an empty file
    // counts as raw.
    char Start[4] = {};
    File.read(Start, sizeof(Start));
    const std::string Id(Start, static_cast<size_t>(File.gcount()));
    return Id != "RIFF" && Id != "RF64" && Id != "BW64";
}

uint32_t TRawFormatDialog::GuessFormat(const wxString& Path)
{
    // Several spellings map to one code: cs16, ci16 and sc16 all give CI16.
    static const struct
    {
        const char* Extension;
        uint32_t Format;
    } Known[] = {
        {"cu8", TRawRecordingFormat::CU8},    {"cs8", TRawRecordingFormat::CI8},
        {"ci8", TRawRecordingFormat::CI8},    {"cs16", TRawRecordingFormat::CI16},
        {"ci16", TRawRecordingFormat::CI16},  {"sc16", TRawRecordingFormat::CI16},
        {"cs32", TRawRecordingFormat::CI32},  {"ci32", TRawRecordingFormat::CI32},
        {"cf32", TRawRecordingFormat::CF32},  {"fc32", TRawRecordingFormat::CF32},
        {"cfile", TRawRecordingFormat::CF32}, {"cf64", TRawRecordingFormat::CF64},
    };
    // The extension is lowered before matching, so ".CU8" matches, and only the last extension
    // counts: "x.cu8.gz" gives "gz" and so 0.
    const wxString Extension = wxFileName(Path).GetExt().Lower();
    for (const auto& Entry : Known)
        if (Extension == Entry.Extension)
            return Entry.Format;
    return 0;
}

bool TRawFormatDialog::ParseHertz(const wxString& Text, int64_t Low, int64_t High, int64_t& Value)
{
    wxString Number = Text;
    Number.Trim(true).Trim(false);
    // The "Hz" suffix is removed in any letter case, and the space before it is trimmed so the
    // unit letter ends the text.
    if (Number.Lower().EndsWith("hz"))
        Number.RemoveLast(2).Trim(true);
    double Scale = 1.0;
    if (!Number.empty())
    {
        const wxUniChar Unit = Number.Last();
        // The k may be either case, but M and G must be capitals, so a lowercase m stays in the
        // text and fails the digit check. "2.048 MHz" becomes "2.048 M", then 2.048 with Scale
        // 1e6.
        Scale = Unit == 'k' || Unit == 'K' ? 1e3 : Unit == 'M' ? 1e6 : Unit == 'G' ? 1e9 : 1.0;
        if (Scale != 1.0)
            Number.RemoveLast().Trim(true);
    }
    // Digits with at most one decimal point: no sign, exponent or grouping.
    int Points = 0, Digits = 0;
    for (const wxUniChar Char : Number)
    {
        if (Char == '.')
            Points++;
        else if (Char >= '0' && Char <= '9')
            Digits++;
        else
            return false;
    }
    double Parsed = 0.0;
    // This rejects "" and "." (no digits) and "1.2.3" (two points).
    if (Digits == 0 || Points > 1 || !Number.ToCDouble(&Parsed))
        return false;
    // Rounding gives whole hertz: "1.5" with no unit becomes 2.
    const double Hertz = std::round(Parsed * Scale);
    // Both bounds are inclusive.
    if (!(Hertz >= static_cast<double>(Low) && Hertz <= static_cast<double>(High)))
        return false;
    Value = static_cast<int64_t>(Hertz);
    return true;
}

void TRawFormatDialog::ShowError(const wxString& Text)
{
    m_error->SetLabel(Text);
    // Wrapping at the label's width, which its minimum size sets, breaks a long message onto a
    // second line instead of widening the dialog. Layout then repositions the controls below it.
    m_error->Wrap(m_error->GetSize().GetWidth());
    Layout();
}

void TRawFormatDialog::OnOK(wxCommandEvent&)
{
    int64_t Rate = 0, Frequency = 0;
    // The upper bound is the largest uint32_t, so the cast to SampleRate below cannot lose digits.
    if (!ParseHertz(m_rate->GetValue(), 1, 4294967295ll, Rate))
    {
        ShowError("The sample rate is a number of hertz, such as 2048000 or 2.048M.");
        m_rate->SetFocus();
        return;
    }
    // 1000000000000 Hz is the 1000 GHz the message names.
    if (!ParseHertz(m_frequency->GetValue(), 0, 1000000000000ll, Frequency))
    {
        ShowError("The centre frequency is a number of hertz from 0 to 1000 GHz, such as "
                  "7100000 or 7.1M.");
        m_frequency->SetFocus();
        return;
    }
    // This is the reverse of the constructor's mapping: selection index plus CU8.
    m_raw.Format = TRawRecordingFormat::CU8 + static_cast<uint32_t>(m_format->GetSelection());
    m_raw.SampleRate = static_cast<uint32_t>(Rate);
    m_raw.Frequency = Frequency;
    // The values are remembered only on success; Cancel leaves the previous ones for the next raw
    // file.
    LastRaw = m_raw;
    HaveLastRaw = true;
    EndModal(wxID_OK);
}
