#pragma once

class TReceiver;

// Finds and opens a receiver through the library's CreateInstance: the only
// one found at once, one the user picks when there are several, and when
// there is none, what the user chooses (scan again, the demo receiver, or
// nothing). Returns the open receiver, which the caller then owns, or null
// when none was opened; the user has then been told why (unless they
// cancelled) and everything made here has been released. Cancelled, when
// given, is set to whether the user closed a start-up dialog without a
// choice, which is no failure.
TReceiver* OpenReceiver(bool* Cancelled = nullptr);
