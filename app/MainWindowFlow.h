#pragma once

#include "receiver/RecordingPlayback.h"

#include <memory>

class TMainWindow;
class TReceiver;

// A main window on Receiver, playing Playback when it is not null (the window
// takes it over). Its File > Open recording… opens the recording chosen in a
// new window that takes its place; a file that cannot be played is reported
// and the window stays as it is. The caller shows the window.
TMainWindow* CreateMainWindow(TReceiver* Receiver,
                              std::unique_ptr<TRecordingPlayback> Playback = nullptr);
