// Reads the header of a WAV or RF64 IQ recording: two channels, I and Q, of 8-bit
// unsigned, 16- or 32-bit integer, or 32- or 64-bit float samples, with the `auxi` chunk
// that SDR programs write for the start time and centre frequency, and the `ds64` chunk
// of RF64 files whose sizes pass 4 GiB.
//
// Sizes are trusted only as far as the file reaches: a chunk before the samples that runs
// past the end is an error. After the samples, a chunk that runs past the end ends the
// reading instead, so that a file whose writer stopped between bringing its sizes up to
// date (a crash, a lost power) still opens with what it holds.
#pragma once

#include "vesmerapi/sources/recording/ByteSource.h"
#include "vesmerapi/sources/recording/RecordingHeader.h"

#include <string>

// True when the source starts like a WAV or RF64 file (the reader may still refuse it).
bool IsWavFile(const TByteSource& Source);

// Fills Info (all but DataPath); false with a one-line Error for a file that cannot be
// played.
bool ReadWavHeader(const TByteSource& Source, TRecordingHeader& Info, std::string& Error);
