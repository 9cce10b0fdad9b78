#pragma once

#include "record/RecordingInfo.h"

#include <wx/dialog.h>

class wxCheckBox;
class wxDirPickerCtrl;
class wxRadioBox;

// What to record, in which format and where: asked before each recording.
class TRecordDialog : public wxDialog
{
public:
    struct TChoice
    {
        bool DDC1 = true;
        bool DDC2 = false;
        bool Audio = false;
        TRecordFormat Format = TRecordFormat::Wav;
        wxString Folder;
    };

    // Channel is the active channel, counted from 0.
    TRecordDialog(wxWindow* Parent, uint32_t Channel, const TChoice& Choice);

    TChoice GetChoice() const;

private:
    void OnUpdateRecord(wxUpdateUIEvent& Event);

    wxCheckBox* m_ddc1;
    wxCheckBox* m_ddc2;
    wxCheckBox* m_audio;
    wxRadioBox* m_format;
    wxDirPickerCtrl* m_folder;
};
