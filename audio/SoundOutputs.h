#pragma once

#include <string>
#include <vector>

// A sound output the machine offers: ALSA's name for it, which opens it, and
// the words it gives to show a user.
struct TSoundOutput
{
    std::string Name;
    std::string Description;
};

// The playback devices ALSA knows of (its cards, and the sound server's and
// the user's own devices that ask to be shown), in ALSA's order, without the
// one that discards everything and the plugins that only convert. "default" is not among them: it
// is the system's choice, which the player takes when none is chosen.
std::vector<TSoundOutput> ListSoundOutputs();
