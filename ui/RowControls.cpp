/*
 * Factory functions create each row control with the fixed window name its kind is known by:
 * "comboBox", "check" or "staticText". FitList is called after a list is filled and widens its
 * minimum size to the best size.
 */
#include "ui/RowControls.h"

#include <algorithm>
#include <wx/combobox.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

wxComboBox* CreateList(wxWindow* Parent, wxWindowID Id, const wxSize& Size)
{
    return new wxComboBox(Parent, Id, wxEmptyString, wxDefaultPosition, Size, 0, nullptr,
                          wxCB_DROPDOWN | wxCB_READONLY, wxDefaultValidator, "comboBox");
}

bool FitList(wxComboBox* List)
{
    // If the best width is larger, it becomes the new minimum: with a minimum of 120 and a best of
    // 180 the minimum becomes 180 and the result is true, while a best of 100 leaves 120 and gives
    // false.
    const int Width = std::max(List->GetMinSize().x, List->GetBestSize().x);
    if (Width == List->GetMinSize().x)
        return false;
    List->SetMinSize(wxSize(Width, List->GetMinSize().y));
    return true;
}

wxToggleButton* CreateToggle(wxWindow* Parent, wxWindowID Id, const wxString& Label,
                             const wxSize& Size)
{
    return new wxToggleButton(Parent, Id, Label, wxDefaultPosition, Size, 0, wxDefaultValidator,
                              "check");
}

wxStaticText* CreateLabel(wxWindow* Parent, const wxString& Text)
{
    return new wxStaticText(Parent, -1, Text, wxDefaultPosition, wxDefaultSize, 0, "staticText");
}
