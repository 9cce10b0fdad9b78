/*
 * Builds the main menu bar. File starts with only a separator and Quit; View holds the waterfall
 * toggles, a colour map submenu, the level items, a tuning step submenu, the sound output submenu
 * and Reset. Colour, step and sound items take consecutive ids from the base ids of their ranges.
 * InsertFileItem counts its insertions so that each new command goes below the previous ones and
 * above the separator. SetSoundOutputs rebuilds the sound submenu in place.
 */
#include "ui/MainMenu.h"

#include "ui/FormatFrequency.h"
#include "ui/TuningStep.h"
#include "ui/WaterfallColours.h"

TMainMenu::TMainMenu()
    : m_fileMenu(new wxMenu), m_viewMenu(new wxMenu), m_soundMenu(new wxMenu), m_fileItemCount(0)
{
    // The separator comes first so that inserted commands land above it, with Quit at the end.
    m_fileMenu->AppendSeparator();
    m_fileMenu->Append(ID_QUIT, "&Quit\tCtrl+Q", "End the program");
    Append(m_fileMenu, "&File");

    m_viewMenu->AppendCheckItem(ID_DDC1_WATERFALL, "DDC1 &waterfall",
                                "The history of the DDC1 spectrum, under it");
    m_viewMenu->AppendCheckItem(ID_DDC2_WATERFALL, "DDC2 w&aterfall",
                                "The history of each channel's DDC2 spectrum, under it");
    m_viewMenu->AppendCheckItem(ID_IF_WATERFALL, "&IF waterfall",
                                "The history of the IF spectrum, under it");
    m_viewMenu->AppendSeparator();
    wxMenu* Colours = new wxMenu;
    // Map n gets id ID_WATERFALL_COLOURS + n; ten ids are reserved.
    for (int Map = 0; Map < static_cast<int>(TWaterfallColours::Count); ++Map)
        Colours->AppendRadioItem(ID_WATERFALL_COLOURS + Map,
                                 GetColourMapName(static_cast<TWaterfallColours>(Map)));
    m_viewMenu->AppendSubMenu(Colours, "Waterfall &colours");
    m_viewMenu->AppendCheckItem(ID_WATERFALL_AUTO_RANGE, "Waterfall levels &automatic",
                                "Colours span from the noise floor to the peaks");
    m_viewMenu->Append(ID_WATERFALL_RANGE, "Waterfall &levels...",
                       "The lowest and highest level the colours span");
    // Automatic levels start switched on.
    m_viewMenu->Check(ID_WATERFALL_AUTO_RANGE, true);
    m_viewMenu->AppendSeparator();
    wxMenu* Steps = new wxMenu;
    // As the first radio item of its group, By mode starts selected.
    Steps->AppendRadioItem(ID_TUNING_STEP_BY_MODE, "By mode",
                           "10 Hz for CW, LSB and USB, 100 Hz for DSB and ISB, 1 kHz for AM "
                           "and AMS, 5 kHz for FM");
    for (size_t Index = 0; Index < GetTuningSteps().size(); ++Index)
        Steps->AppendRadioItem(ID_TUNING_STEP + static_cast<int>(Index),
                               FormatFrequency(GetTuningSteps()[Index]));
    m_viewMenu->AppendSubMenu(Steps, "&Tuning step",
                              "The active channel's step for the wheel, the arrow keys and clicks");
    m_viewMenu->AppendSeparator();
    // Gives the submenu its default entry before it is attached.
    SetSoundOutputs({});
    m_viewMenu->AppendSubMenu(m_soundMenu, "&Sound output", "Where the channel's sound plays");
    m_viewMenu->Append(ID_RESET_SETTINGS, "&Reset settings",
                       "Every setting as at the first start; what is remembered is forgotten");
    Append(m_viewMenu, "&View");
}

wxMenuItem* TMainMenu::InsertFileItem(int Id, const wxString& Text, const wxString& Help)
{
    // Positions count up from 0, so commands appear in the order they were inserted.
    return m_fileMenu->Insert(m_fileItemCount++, Id, Text, Help);
}

void TMainMenu::SetSoundOutputs(const std::vector<TSoundOutput>& Outputs)
{
    // Removes every item, including the default, which is then appended again.
    while (m_soundMenu->GetMenuItemCount() > 0)
        m_soundMenu->Destroy(m_soundMenu->FindItemByPosition(0));
    m_soundMenu->AppendRadioItem(ID_SOUND_OUTPUT, "System default",
                                 "The system's choice (ALSA's \"default\")");
    for (size_t Index = 0; Index < Outputs.size(); ++Index)
    {
        const int Id = ID_SOUND_OUTPUT + 1 + static_cast<int>(Index);
        // Device ids run up to ID_SOUND_OUTPUT + 40, so at most 40 devices are listed and the rest
        // are dropped.
        if (Id > ID_SOUND_OUTPUT_LAST)
            break;
        // A '&' in a device's words is no accelerator.
        wxString Label = wxString::FromUTF8(Outputs[Index].Description.c_str());
        // Doubling shows "A&B" literally rather than underlining B.
        Label.Replace("&", "&&");
        // The device's name becomes the item's help text.
        m_soundMenu->AppendRadioItem(Id, Label, wxString::FromUTF8(Outputs[Index].Name.c_str()));
    }
}
