// Asks what a raw recording holds: a file of bare I/Q samples has no header to say its
// sample format, its rate and the frequency at its centre.
#pragma once

#include "receiver/RawRecordingFormat.h"

#include <wx/dialog.h>

class wxChoice;
class wxStaticText;
class wxTextCtrl;

class TRawFormatDialog : public wxDialog
{
public:
    // Starts with the format the file's name suggests and the last values given.
    TRawFormatDialog(wxWindow* Parent, const wxString& Path);

    // What the user said; valid after ShowModal answered wxID_OK.
    TRawRecordingFormat GetRawFormat() const { return m_raw; }

    wxChoice* GetFormatChoice() const { return m_format; }
    wxTextCtrl* GetRateText() const { return m_rate; }
    wxTextCtrl* GetFrequencyText() const { return m_frequency; }
    wxStaticText* GetErrorText() const { return m_error; }

    // Whether the file must be described: it is not named as a SigMF file and does not
    // begin as a WAV or RF64 file does. A file that cannot be read is not (opening it
    // tells why).
    static bool IsRaw(const wxString& Path);
    // The TRawRecordingFormat format a file's extension names (".cu8", ".cs16", ".cfile"...),
    // 0 for none.
    static uint32_t GuessFormat(const wxString& Path);
    // A whole number of hertz in [Low, High], with an optional k, M or G (and "Hz"):
    // "2048000", "2.048 MHz", "7100k".
    static bool ParseHertz(const wxString& Text, int64_t Low, int64_t High, int64_t& Value);

private:
    // Reads the fields; a value that makes no sense is named below them and the dialog
    // stays open.
    void OnOK(wxCommandEvent& Event);
    void ShowError(const wxString& Text);

    TRawRecordingFormat m_raw;
    wxChoice* m_format;
    wxTextCtrl* m_rate;
    wxTextCtrl* m_frequency;
    wxStaticText* m_error;
};
