// Reads a SigMF metadata file (`.sigmf-meta`, JSON): the sample format, rate, centre
// frequency and start time of the first capture of its dataset (`.sigmf-data`).
//
// The keys this needs are required: global `core:datatype` (complex samples: cu8, ci8,
// ci16_le, ci32_le, cf32_le, cf64_le) and `core:sample_rate`. The centre frequency and
// start time are taken from the first capture when present; a capture's
// `core:sample_start` skips samples at the start of the dataset.
#pragma once

#include "vesmerapi/sources/recording/RecordingHeader.h"

#include <string>
#include <string_view>

// Largest metadata file read (annotations can be many, but not endless).
constexpr uint64_t MaxSigMFMetaSize = 16u << 20;

// Fills Format, SampleRate, Frequency, StartTime, and SampleStart (in samples); false with
// a one-line Error.
bool ReadSigMFMeta(std::string_view Text, TRecordingHeader& Info, uint64_t& SampleStart,
                   std::string& Error);

// The pair of a SigMF path: given either file, both file names. False when the path
// names neither.
bool GetSigMFPaths(const std::string& Path, std::string& MetaPath, std::string& DataPath);
