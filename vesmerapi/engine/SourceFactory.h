// Which DDC1 source a receiver record names. The record of the demo receiver (and no
// record at all) is the simulated band; the records of other kinds of receiver carry
// what finds them again in their opaque bytes, which begin with the kind's tag.
#pragma once

#include "contract/VesmerAPI.h"
#include "vesmerapi/engine/DDC1Source.h"

#include <memory>

namespace SourceFactory
{

// The source a record names, ready to be configured; null for a record of no receiver
// this library knows or one that cannot be opened now (allocates).
std::unique_ptr<TDDC1Source> Open(const VesmerDeviceInfo* Info);

} // namespace SourceFactory
