// Our receiver library's device calls with random arguments in random order,
// streams started and stopped among them: codes, channels and sizes of any
// value, and every pointer into a heap buffer of exactly the size passed, so
// that AddressSanitizer sees any access beyond it.
#include "fuzz/FuzzInput.h"
#include "contract/VesmerAPI.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

// This is the library's factory. The harness goes on only when it returns a nonzero result and a
// non-null interface.
extern "C" int32_t CreateInstance(uint32_t InterfaceId, void** Interface);

namespace
{

// Reads every block it is given, as a listener must be able to.
class TCallback final : public IVesmerDeviceCallback
{
public:
    // ReleaseDevice sets this once the device's Release has returned. Each sample-reading callback
    // checks it first and aborts when it is set.
    std::atomic<bool> Released{false};

    void IFCallback(IVesmerDevice*, const int16_t* Samples, uint32_t Count, uint16_t,
                    uint32_t) override
    {
        Touch(Samples, Count);
    }
    void DDC1StreamCallback(IVesmerDevice*, const void* Samples, uint32_t Count,
                            uint32_t Bits) override
    {
        // Count is I/Q pairs, so 2 * Count values are read. Any sample width other than 16 or 32
        // bits ends the run.
        if (Bits == 16)
            Touch(static_cast<const int16_t*>(Samples), 2 * Count);
        else if (Bits == 32)
            Touch(static_cast<const int32_t*>(Samples), 2 * Count);
        else
            std::abort();
    }
    int32_t IgnoredCallbackA(IVesmerDevice*, uint32_t, uint32_t, uint32_t) override { return 0; }
    void DDC2StreamCallback(IVesmerDevice*, uint32_t, const float* Samples, uint32_t Count) override
    {
        Touch(Samples, 2 * Count);
    }
    void IgnoredCallbackB(IVesmerDevice*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                          uint32_t) override
    {
    }
    void AudioStreamCallback(IVesmerDevice*, uint32_t, const float*, float* Samples,
                             uint32_t Count) override
    {
        // The writable buffer is read before it is written, so every element is touched in both
        // directions within its bounds.
        Touch(Samples, Count);
        // The listener may change the audio in place.
        for (uint32_t i = 0; i < Count; i++)
            Samples[i] *= 0.5f;
    }
    int32_t IgnoredCallbackC(IVesmerDevice*, uint32_t, uint32_t, uint32_t) override { return 0; }

private:
    // Summing into a volatile forces a load of each element, so a block shorter than Count shows
    // up as an out-of-bounds read instead of being optimised away.
    template <typename TSample> void Touch(const TSample* Samples, uint32_t Count)
    {
        // No callback may come once Release has returned.
        if (Released.load())
            std::abort();
        volatile double Sum = 0.0;
        for (uint32_t i = 0; i < Count; i++)
            Sum = Sum + double(Samples[i]);
    }
};

// A heap buffer of exactly Size bytes (null for 0 when Null is set).
struct TGuarded
{
    // The vector has exactly Size bytes and no slack after them. Get returns null when the buffer
    // is empty, so size 0 also passes a null pointer.
    explicit TGuarded(uint32_t Size) : Data(Size) {}
    void* Get() { return Data.empty() ? nullptr : Data.data(); }
    std::vector<uint8_t> Data;
};

// This gives a fresh heap object of exactly sizeof(T) for each output argument. The temporary
// unique_ptr lives until the end of the full expression, so it outlives the call that writes
// through it.
template <typename T> std::unique_ptr<T> Out()
{
    return std::make_unique<T>();
}

// Opening the demo receiver takes a good part of a second, so one device
// serves many inputs; an input whose first byte asks for it releases the
// device (while streaming, if it was) and opens a new one.
IVesmerDevice* Device = nullptr;
TCallback* Callback = nullptr;

void OpenDevice(TFuzzInput& In)
{
    // A zero result or a null interface aborts at once, because every later call goes through
    // Device.
    if (CreateInstance(VESMER_DEVICE_INTERFACE, reinterpret_cast<void**>(&Device)) == 0 ||
        Device == nullptr)
        std::abort();
    // The demo receiver (null) or a record of any content.
    auto Info = Out<VesmerDeviceInfo>();
    // On a zero draw the record is filled byte by byte from the input. Otherwise Info is reset and
    // Open receives null.
    if (In.Take(4) == 0)
        for (size_t i = 0; i < sizeof(VesmerDeviceInfo); i++)
            reinterpret_cast<uint8_t*>(Info.get())[i] = uint8_t(In.Take(256));
    else
        Info.reset();
    Device->Open(Info.get());
    // A listener is always created but is registered only on a nonzero draw, so some devices
    // stream with no callback set. ReleaseDevice deletes the listener either way.
    Callback = new TCallback;
    if (In.Take(8) != 0)
        Device->SetCallback(Callback);
}

void ReleaseDevice()
{
    // Release comes before the flag and the delete. A callback arriving after Release returns
    // aborts in Touch, or is reported as a use of freed memory once the object is gone.
    Device->Release();
    Device = nullptr;
    Callback->Released = true;
    // Anything still running would touch freed memory now.
    delete Callback;
    Callback = nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    TFuzzInput In(Data, Size);
    // An existing device is dropped only on a zero draw. The check below then opens a replacement,
    // so the first input always opens one.
    if (Device != nullptr && In.Take(16) == 0)
        ReleaseDevice();
    if (Device == nullptr)
        OpenDevice(In);

    // Each input makes at most 64 calls, and stops early once the input is used up.
    for (int Calls = 0; Calls < 64 && !In.IsEmpty(); Calls++)
    {
        // This is usually a small channel index and sometimes any 32-bit value, so out-of-range
        // channels are reached too.
        const uint32_t Channel = In.Take(5) == 0 ? In.TakeAny() : In.Take(4);
        // Any draw that matches no case falls through to IsConnected.
        switch (In.Take(40))
        {
        case 0:
            Device->SetPower(int32_t(In.Take(3)));
            break;
        case 1:
            Device->GetPower(Out<int32_t>().get());
            break;
        case 2:
            Device->SetAttenuator(In.TakeAny());
            break;
        case 3:
            Device->SetPreselectors(In.TakeAny(), In.TakeAny());
            break;
        case 4:
            Device->SetPreamp(int32_t(In.TakeAny()));
            break;
        case 5:
            Device->StartIF(In.TakeAny());
            break;
        case 6:
            Device->StopIF();
            break;
        case 7:
            Device->GetDDCInfo(In.TakeAny(), Out<VesmerDDCInfo>().get());
            break;
        case 8:
            Device->GetDDC1Count(Out<uint32_t>().get());
            break;
        case 9:
            Device->SetDDC1(In.Take(3) == 0 ? In.TakeAny() : In.Take(16));
            break;
        case 10:
            // On a zero draw the info pointer is null, which exercises the optional output.
            Device->GetDDC1(Out<uint32_t>().get(),
                            In.Take(2) ? Out<VesmerDDCInfo>().get() : nullptr);
            break;
        case 11:
            Device->StartDDC1(In.TakeAny());
            break;
        case 12:
            Device->StopDDC1();
            break;
        case 13:
            Device->SetDDC1Frequency(int32_t(In.TakeAny()));
            break;
        case 14:
            Device->GetDDC1Frequency(Out<int32_t>().get());
            break;
        case 15:
            Device->GetDDC2(Out<uint32_t>().get(),
                            In.Take(2) ? Out<VesmerDDCInfo>().get() : nullptr);
            break;
        case 16:
            Device->StartDDC2(Channel, In.TakeAny());
            break;
        case 17:
            Device->SetDDC2Frequency(Channel, int32_t(In.TakeAny()));
            break;
        case 18:
            Device->GetDDC2Frequency(Channel, Out<int32_t>().get());
            break;
        case 19:
            Device->GetSignalLevel(Channel, In.Take(2) ? Out<float>().get() : nullptr,
                                   Out<float>().get());
            break;
        case 20:
            Device->SetAGCEnabled(Channel, int32_t(In.TakeAny()));
            break;
        case 21:
            Device->SetAGCParams(Channel, In.TakeDouble(), In.TakeDouble(), In.TakeDouble());
            break;
        case 22:
            Device->SetGain(Channel, In.TakeDouble());
            break;
        case 23:
            Device->GetCurrentGain(Channel, Out<double>().get());
            break;
        case 24:
            Device->SetDemodulatorMode(Channel, In.Take(2) ? In.Take(16) : In.TakeAny());
            break;
        case 25:
            Device->SetDemodulatorFrequency(Channel, int32_t(In.TakeAny()));
            break;
        case 26:
            Device->GetDemodulatorFrequency(Channel, Out<int32_t>().get());
            break;
        case 27:
            Device->SetDemodulatorFilterBandwidth(Channel, In.TakeAny());
            break;
        case 28:
            Device->GetDemodulatorFilterBandwidth(Channel, Out<uint32_t>().get());
            break;
        case 29:
        case 30:
        case 31:
        {
            const uint32_t Code = In.Take(2) ? In.Take(10) : In.TakeAny();
            TGuarded Buffer(In.Take(17));
            for (uint8_t& Byte : Buffer.Data)
                Byte = uint8_t(In.Take(256));
            const auto Size = uint32_t(Buffer.Data.size());
            // The call's position in the loop picks set, get or state. The chosen call gets the
            // buffer with exactly its size, or null with 0 when the buffer is empty.
            if (Calls % 3 == 0)
                Device->SetDemodulatorParam(Channel, Code, Buffer.Get(), Size);
            else if (Calls % 3 == 1)
                Device->GetDemodulatorParam(Channel, Code, Buffer.Get(), Size);
            else
                Device->GetDemodulatorState(Channel, Code, Buffer.Get(), Size);
            break;
        }
        case 32:
            Device->StartAudio(Channel, In.TakeAny());
            break;
        case 33:
            Device->SetAudioFilterEnabled(Channel, int32_t(In.TakeAny()));
            break;
        case 34:
            Device->SetAudioFilterParams(Channel, In.TakeAny(), In.TakeAny(), In.TakeDouble());
            break;
        case 35:
            Device->GetAudioFilterParams(Channel, Out<uint32_t>().get(), Out<uint32_t>().get(),
                                         Out<double>().get());
            break;
        case 36:
        {
            // The count is usually small and sometimes up to 69,999. An empty table is passed as
            // null.
            const uint32_t Count = In.Take(4) == 0 ? In.TakeAny() % 70000 : In.Take(2049);
            std::vector<float> Table(Count);
            // The signed 32-bit draw is widened before the multiply, so the product can pass the
            // 32-bit range without overflowing.
            Device->GetSpectrumCompensation(int64_t(int32_t(In.TakeAny())) * In.Take(4),
                                            In.TakeAny(), Table.empty() ? nullptr : Table.data(),
                                            Count);
            // The vector starts zeroed, so only a NaN written by the library aborts the run.
            for (float Level : Table)
                if (std::isnan(Level))
                    std::abort();
            break;
        }
        case 37:
            Device->SetFrequency(Channel, int32_t(In.TakeAny()));
            break;
        case 38:
        {
            // The buffer may be smaller than VesmerDeviceInfo, and its true size is passed. Any
            // write past that size lands outside the vector.
            TGuarded Buffer(In.Take(300));
            Device->GetDeviceInfo(static_cast<VesmerDeviceInfo*>(Buffer.Get()),
                                  uint32_t(Buffer.Data.size()));
            break;
        }
        default:
            Device->IsConnected();
            break;
        }
    }

    // libFuzzer expects 0 for every input.
    return 0;
}
