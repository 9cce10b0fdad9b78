/*
 * Factory helpers that create the channel panel's lists, toggles, texts, boxes and indicators with
 * shared styles and window names. Small after-creation adjustments go with them: growing a list to
 * fit its text, centring a text on a control row, and filling an RBW list.
 */
#include "ui/PanelControls.h"

#include "ui/CompactControls.h"
#include "ui/FormatRBW.h"

#include <wx/combobox.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

wxComboBox* CreatePanelList(wxWindow* Parent, int Id, const wxPoint& Position, const wxSize& Size)
{
    return new wxComboBox(Parent, Id, wxEmptyString, Position, Size, 0, nullptr,
                          wxCB_READONLY | wxCB_DROPDOWN, wxDefaultValidator, "comboBox");
}

wxToggleButton* CreatePanelToggle(wxWindow* Parent, int Id, const wxString& Label,
                                  const wxPoint& Position, const wxSize& Size)
{
    return new wxToggleButton(Parent, Id, Label, Position, Size, 0, wxDefaultValidator, "check");
}

wxStaticText* CreatePanelText(wxWindow* Parent, const wxString& Label, const wxPoint& Position)
{
    return new wxStaticText(Parent, wxID_ANY, Label, Position, wxDefaultSize, 0, "staticText");
}

wxStaticBox* CreatePanelBox(wxWindow* Parent, const wxString& Label, const wxPoint& Position,
                            const wxSize& Size)
{
    return new wxStaticBox(Parent, wxID_ANY, Label, Position, Size, 0, "groupBox");
}

wxStaticText* CreatePanelIndicator(wxWindow* Parent, int Width, const wxString& Word, int Height)
{
    wxStaticText* Text = new wxStaticText(Parent, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                          wxSize(Width, Height), wxST_NO_AUTORESIZE, "staticText");
    // The width is measured with the text control's own font, so the check follows whatever font
    // the panel uses.
    const int Needed = Text->GetTextExtent(Word).x;
    // The indicator only grows, and SetInitialSize also makes the wider size its minimum.
    if (Needed > Width)
        Text->SetInitialSize(wxSize(Needed, Height));
    return Text;
}

void FitPanelList(wxComboBox* List, const wxString& Longest)
{
    const int Width = GetCompactListWidth(List, Longest);
    // Only the width changes; the list keeps its height.
    if (Width > List->GetSize().x)
        List->SetSize(wxSize(Width, List->GetSize().y));
}

void CentrePanelText(wxStaticText* Text)
{
    const wxRect Rect = Text->GetRect();
    // A 17-pixel text beside a 23-pixel control moves down (23 - 17) / 2 = 3 pixels.
    Text->Move(Rect.x, Rect.y + (PanelControlHeight - Rect.height) / 2);
}

void FillRBWList(wxComboBox* List, const double* RBWs, uint32_t Index)
{
    List->Clear();
    // Exactly PanelRBWCount values are read from RBWs, so it must hold at least that many. Clear
    // runs first, so refilling replaces the old entries rather than adding to them.
    for (unsigned i = 0; i < PanelRBWCount; i++)
        List->Append(FormatRBW(RBWs[i]));
    List->SetSelection(static_cast<int>(Index));
}
