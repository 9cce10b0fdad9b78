#include "ui/SpectrumTuneEvent.h"

// Written out rather than through wxDEFINE_EVENT, whose expansion would call the
// event-table macro of the same name.
const wxEventTypeTag<TSpectrumTuneEvent> EVT_SPECTRUM_TUNE{wxNewEventType()};

wxIMPLEMENT_DYNAMIC_CLASS(TSpectrumTuneEvent, wxNotifyEvent);
