#pragma once

#include <cstdint>
#include <functional>
#include <vector>
#include <wx/event.h>

class TMainMenu;
class TWaterfall;
enum class TWaterfallColours;
class wxWindow;

// The View menu's waterfalls: the DDC1, DDC2 (every channel's) and IF
// waterfalls, shown on demand below their spectra, and how they all look.
class TWaterfallView
{
public:
    // Grow is told how much taller (or, negative, shorter) the window must
    // become when waterfalls show or hide, so the rest keeps its size.
    TWaterfallView(wxWindow* Frame, TMainMenu* Menu, TWaterfall* DDC1,
                   std::vector<TWaterfall*> DDC2, TWaterfall* IF, std::function<void(int)> Grow);
    TWaterfallView(const TWaterfallView&) = delete;
    TWaterfallView& operator=(const TWaterfallView&) = delete;

    // The View menu's waterfall items: DDC1, DDC2 and IF, in that order.
    static const int MenuIds[3];

    // The waterfalls a View menu item shows.
    std::vector<TWaterfall*> GetWaterfalls(int MenuId) const;
    void ShowWaterfalls(int MenuId, bool Show);
    bool AreWaterfallsShown(int MenuId) const;
    // The height the waterfalls shown take.
    int GetShownHeight() const;
    // For every waterfall alike.
    void SetWaterfallColours(TWaterfallColours Colours);
    void SetWaterfallRange(bool Automatic, int32_t Low, int32_t High);
    TWaterfallColours GetColours() const;
    bool IsAutoRange() const;
    int32_t GetManualLow() const;
    int32_t GetManualHigh() const;

private:
    void OnViewMenu(wxCommandEvent& Event);

    wxWindow* m_frame;
    TMainMenu* m_menu;
    TWaterfall* m_ddc1;
    std::vector<TWaterfall*> m_ddc2;
    TWaterfall* m_if;
    std::function<void(int)> m_grow;
};
