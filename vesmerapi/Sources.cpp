#include "vesmerapi/Sources.h"

#include "vesmerapi/DDC1Synth.h"

#include <cstring>

namespace Sources
{

std::unique_ptr<TDDC1Source> Open(const VesmerDeviceInfo* Info)
{
    if (Info == nullptr ||
        !std::strncmp(Info->SerialNumber, TDDC1Synth::SerialNumber, sizeof(Info->SerialNumber)))
        return std::make_unique<TDDC1Synth>();
    return nullptr;
}

} // namespace Sources
