// The program's command line: nothing, or a recording to play as the receiver,
//
//   vesmer-demo FILE
//   vesmer-demo --format=ci16 --rate=2000000 --frequency=7100000 FILE
//
// where FILE is a WAV or RF64 file, either file of a SigMF pair, or, with all three
// options, a raw file of I/Q samples (cu8, ci8, ci16, ci32, cf32, cf64, little-endian).
// A file name that begins with a dash follows "--". --reset, with either,
// forgets the remembered settings and starts from the defaults.
#pragma once

#include "receiver/RawRecordingFormat.h"

#include <string>
#include <vector>

struct TCommandLine
{
    std::string Recording; // empty: open a receiver as usual
    bool IsRaw = false;
    TRawRecordingFormat Raw;
    // Start from the defaults, forgetting the remembered settings.
    bool Reset = false;
};

// False with a one-line Error for arguments that make no sense.
bool ParseCommandLine(const std::vector<std::string>& Arguments, TCommandLine& Line,
                      std::string& Error);
