#pragma once

#include "audio/SoundOutputs.h"

#include <vector>
#include <wx/menu.h>

// The main window's menu bar. It sits above the designed window, which keeps
// its layout and sizes below it: the frame grows by the bar's height.
//
// File ends with Quit; commands that open or write files go above it
// (InsertFileItem). View holds what is shown on demand: the waterfalls and
// how they look.
class TMainMenu : public wxMenuBar
{
public:
    // Menu ids live apart from the control ids of the window and its panels.
    enum
    {
        ID_QUIT = wxID_EXIT,
        ID_FIRST = wxID_HIGHEST + 500,
        ID_DDC1_WATERFALL = ID_FIRST,
        ID_DDC2_WATERFALL,
        ID_IF_WATERFALL,
        ID_WATERFALL_AUTO_RANGE,
        ID_WATERFALL_RANGE,
        // One per colour map, in the order of TWaterfallColours.
        ID_WATERFALL_COLOURS,
        ID_WATERFALL_COLOURS_LAST = ID_WATERFALL_COLOURS + 9,
        // The active channel's tuning step: by its mode, or one of the steps.
        ID_TUNING_STEP_BY_MODE,
        ID_TUNING_STEP,
        ID_TUNING_STEP_LAST = ID_TUNING_STEP + 19,
        ID_RESET_SETTINGS,
        // The sound output: the default, then each device offered.
        ID_SOUND_OUTPUT,
        ID_SOUND_OUTPUT_LAST = ID_SOUND_OUTPUT + 40,
        // Ids from here on are free for the items other parts of the window add.
        ID_NEXT_FREE = ID_FIRST + 100
    };

    TMainMenu();

    wxMenu* GetFileMenu() const { return m_fileMenu; }
    wxMenu* GetViewMenu() const { return m_viewMenu; }
    // Adds a command to File above the separator that keeps Quit apart.
    wxMenuItem* InsertFileItem(int Id, const wxString& Text, const wxString& Help = wxString());
    // Offers these sound outputs after the default (as many as there are
    // ids for), in place of those offered before.
    void SetSoundOutputs(const std::vector<TSoundOutput>& Outputs);

private:
    wxMenu* m_fileMenu;
    wxMenu* m_viewMenu;
    wxMenu* m_soundMenu;
    size_t m_fileItemCount;
};
