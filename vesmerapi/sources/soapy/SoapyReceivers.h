// Finds the radios that SoapySDR reaches: every device its modules find on this computer,
// and the devices of the servers named in the receivers file, one SoapySDR argument
// string per line (for a receiver on another computer, whose announcements need
// multicast: "driver=remote,remote=tcp://host:55132,remote:driver=rtlsdr"). The file is
// $XDG_CONFIG_HOME/vesmer-demo/receivers.conf, ~/.config/... without that variable;
// empty lines and lines starting with # are skipped.
//
// Devices that are no radio to a user (sound cards) are left out. A line that is no
// argument string, names nothing that answers, or does not answer in time is skipped
// with one line on stderr. Every search ends within its timeout; a search still running
// then is left to finish on its own.
#pragma once

#include "contract/VesmerAPI.h"

#include <string>
#include <vector>

namespace SoapyReceivers
{

// One record per device: its serial (the device's own when it fits and is unique,
// otherwise a stable hash of its arguments) and its arguments in the opaque bytes.
std::vector<VesmerDeviceInfo> Find(uint32_t ChannelCount);

// The serial for a device's arguments and its own serial, if it has one.
std::string MakeSerial(const std::string& Arguments, const std::string& Own);

} // namespace SoapyReceivers
