// The library's one exported function.
#include "contract/VesmerAPI.h"
#include "vesmerapi/device/DDCDevice.h"
#include "vesmerapi/device/DeviceEnumerator.h"

#include <new>

// A known interface id gets a new object; any other id, or a failed nothrow allocation, leaves
// *Interface null and returns 0.
extern "C" __attribute__((visibility("default"))) int32_t CreateInstance(uint32_t InterfaceId,
                                                                         void** Interface)
{
    if (Interface == nullptr)
        return 0;
    *Interface = nullptr;
    // Casting to the interface type before storing it as void* hands out the interface's own
    // pointer, which the caller casts back.
    if (InterfaceId == VESMER_DEVICE_ENUMERATOR_INTERFACE)
        *Interface = static_cast<IVesmerDeviceEnumerator*>(new (std::nothrow) TDeviceEnumerator);
    else if (InterfaceId == VESMER_DEVICE_INTERFACE)
        *Interface = static_cast<IVesmerDevice*>(new (std::nothrow) TDDCDevice);
    return *Interface != nullptr ? 1 : 0;
}

// Checks that the signature matches the contract's.
[[maybe_unused]] static constexpr VesmerCreateInstanceFunction CheckSignature = &CreateInstance;
