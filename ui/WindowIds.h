#pragma once

#include <wx/defs.h>

// The ids of the main window's controls and timers, in one place so that the
// window's parts and its channel panels never hand out the same number twice
// for things that meet. The channel buttons take consecutive ids from
// RXButton, one per channel; the mode buttons of a channel panel take
// consecutive ids from FirstModeButton, one per demodulator mode.
//
// The channel panels give their own controls some of the main window's
// numbers as well: their events end in the panel, which never skips them, so
// the window does not see them. The menu's ids lie apart (TMainMenu).
namespace WindowIds
{

enum : int
{
    Power = wxID_HIGHEST, // 5999
    Attenuator = wxID_HIGHEST + 1,
    Preamp = wxID_HIGHEST + 2,
    PreselectorLow = wxID_HIGHEST + 3,
    PreselectorHigh = wxID_HIGHEST + 4,
    IFRBW = wxID_HIGHEST + 5,
    IFSpectrum = wxID_HIGHEST + 6,
    PowerTimer = wxID_HIGHEST + 7,
    ConnectionTimer = wxID_HIGHEST + 8,
    StartTimer = wxID_HIGHEST + 9,
    DDC1Spectrum = wxID_HIGHEST + 10,
    DDC1Type = wxID_HIGHEST + 11,
    DDC1RBW = wxID_HIGHEST + 12,
    RXButton = wxID_HIGHEST + 100, // 6099
};

// A channel panel's controls and timer; every panel uses the same ones for its
// own. The three audio filter edits share AudioFilter: their values always
// travel together. The timer's number is apart from every other here.
enum : int
{
    Frequency = wxID_HIGHEST, // 5999
    DDC2Spectrum = wxID_HIGHEST + 1,
    AudioSpectrum = wxID_HIGHEST + 2,
    DemodulatorBandwidth = wxID_HIGHEST + 3,
    DDC2RBW = wxID_HIGHEST + 4,
    AudioRBW = wxID_HIGHEST + 5,
    VolumeSlider = wxID_HIGHEST + 7,
    Volume = wxID_HIGHEST + 8,
    Mute = wxID_HIGHEST + 9,
    AGC = wxID_HIGHEST + 10,
    Gain = wxID_HIGHEST + 11,
    SquelchEnabled = wxID_HIGHEST + 12,
    SquelchLevel = wxID_HIGHEST + 13,
    AudioFilterEnabled = wxID_HIGHEST + 14,
    AudioFilter = wxID_HIGHEST + 15,
    AMSSideband = wxID_HIGHEST + 16,
    DSBSideband = wxID_HIGHEST + 17,
    ISBSideband = wxID_HIGHEST + 18,
    CWTone = wxID_HIGHEST + 19,
    MeasurementTimer = wxID_HIGHEST + 20,
    // Above the channel buttons.
    FirstModeButton = wxID_HIGHEST + 110, // 6109
};

} // namespace WindowIds
