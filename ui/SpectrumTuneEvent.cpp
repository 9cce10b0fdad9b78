/*
 * Registers the spectrum tune event type and its dynamic class information with wxWidgets.
 */
#include "ui/SpectrumTuneEvent.h"

wxDEFINE_EVENT(EVT_SPECTRUM_TUNE, TSpectrumTuneEvent);

wxIMPLEMENT_DYNAMIC_CLASS(TSpectrumTuneEvent, wxNotifyEvent);
