#include "ui/SpectrumTuneEvent.h"

const wxEventType EVT_SPECTRUM_TUNE = wxNewEventType();

wxIMPLEMENT_DYNAMIC_CLASS(TSpectrumTuneEvent, wxNotifyEvent);
