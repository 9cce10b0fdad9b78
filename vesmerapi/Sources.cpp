/*
 * Picks the sample source for a device record. A record that TSoapySource::ReadRecord accepts
 * opens a TSoapySource with its arguments and serial. A null record, or the synthesiser's serial,
 * gives the synthesiser, and any other record gives null.
 */
#include "vesmerapi/Sources.h"

#include "vesmerapi/DDC1Synth.h"
#include "vesmerapi/SoapySource.h"

#include <cstring>

namespace Sources
{

std::unique_ptr<TDDC1Source> Open(const VesmerDeviceInfo* Info)
{
    std::string Arguments;
    if (TSoapySource::ReadRecord(Info, &Arguments))
        return TSoapySource::Open(
            Arguments, std::string(Info->SerialNumber, strnlen(Info->SerialNumber,
                                                                sizeof(Info->SerialNumber))));
    if (Info == nullptr ||
        !std::strncmp(Info->SerialNumber, TDDC1Synth::SerialNumber, sizeof(Info->SerialNumber)))
        return std::make_unique<TDDC1Synth>();
    return nullptr;
}

} // namespace Sources
