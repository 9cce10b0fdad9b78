/*
 * Holds a pointer to another IVesmerDevice and answers each interface method by calling the same
 * method on it with the same arguments, returning its result unchanged. It keeps no state of its
 * own, so the inner device's state is the only state, and a subclass sees the same answers for
 * every method it does not override. TFaultDevice builds on it: it overrides a few methods, such
 * as Open, SetPower, GetPower and the DDC queries, to change what the caller sees, and it reaches
 * the real behaviour through m_inner.
 */
#pragma once

#include "contract/VesmerAPI.h"

// A device that passes every operation on to another one. A test device
// derives from it and overrides only the operations whose answers it changes.
// Release is left to the derived device, which owns the inner one.
class TForwardingDevice : public IVesmerDevice
{
public:
    // Inner must not be null and must outlive this object, since every method dereferences it
    // without a check. The constructor only stores the pointer; TFaultDevice passes a newly
    // created TDDCDevice and releases it in its own Release.
    explicit TForwardingDevice(IVesmerDevice* Inner) : m_inner(Inner) {}

    // clang-format off
    int32_t Reserved0() override { return m_inner->Reserved0(); }
    // Info is passed on as given, null included. TFaultDevice overrides this to copy the found
    // serial number and then open the inner device with null.
    int32_t Open(const VesmerDeviceInfo* Info) override { return m_inner->Open(Info); }
    int32_t Reserved3() override { return m_inner->Reserved3(); }
    int32_t Reserved4() override { return m_inner->Reserved4(); }
    // TFaultDevice overrides this to answer 0 once its disconnect time has passed, without asking
    // the inner device.
    int32_t IsConnected() override { return m_inner->IsConnected(); }
    // The callback is registered on the inner device, so that device alone decides when it is
    // called; overriding methods here does not filter those calls.
    int32_t SetCallback(IVesmerDeviceCallback* Callback) override { return m_inner->SetCallback(Callback); }
    int32_t Reserved7() override { return m_inner->Reserved7(); }
    // Size goes through unchecked, so any size check is the inner device's. TFaultDevice rewrites
    // the serial number in the result after this call succeeds.
    int32_t GetDeviceInfo(VesmerDeviceInfo* Info, uint32_t Size) override { return m_inner->GetDeviceInfo(Info, Size); }
    // TFaultDevice starts its switch-off and disconnect clocks only when switching on through this
    // call succeeds.
    int32_t SetPower(int32_t Power) override { return m_inner->SetPower(Power); }
    int32_t GetPower(int32_t* Power) override { return m_inner->GetPower(Power); }
    int32_t SetAttenuator(uint32_t Attenuation) override { return m_inner->SetAttenuator(Attenuation); }
    int32_t Reserved12() override { return m_inner->Reserved12(); }
    int32_t Reserved13() override { return m_inner->Reserved13(); }
    int32_t Reserved14() override { return m_inner->Reserved14(); }
    int32_t Reserved15() override { return m_inner->Reserved15(); }
    int32_t Reserved16() override { return m_inner->Reserved16(); }
    int32_t SetPreselectors(uint32_t Low, uint32_t High) override { return m_inner->SetPreselectors(Low, High); }
    int32_t Reserved18() override { return m_inner->Reserved18(); }
    int32_t SetPreamp(int32_t Preamp) override { return m_inner->SetPreamp(Preamp); }
    int32_t Reserved20() override { return m_inner->Reserved20(); }
    int32_t Reserved21() override { return m_inner->Reserved21(); }
    int32_t Reserved22() override { return m_inner->Reserved22(); }
    int32_t Reserved23() override { return m_inner->Reserved23(); }
    int32_t Reserved24() override { return m_inner->Reserved24(); }
    int32_t Reserved25() override { return m_inner->Reserved25(); }
    int32_t Reserved26() override { return m_inner->Reserved26(); }
    int32_t Reserved27() override { return m_inner->Reserved27(); }
    int32_t Reserved28() override { return m_inner->Reserved28(); }
    int32_t StartIF(uint32_t Period) override { return m_inner->StartIF(Period); }
    int32_t StopIF() override { return m_inner->StopIF(); }
    // The type index covers DDC1 and DDC2 types alike. TFaultDevice tells them apart by comparing
    // the index with the current DDC2 type.
    int32_t GetDDCInfo(uint32_t Type, VesmerDDCInfo* Info) override { return m_inner->GetDDCInfo(Type, Info); }
    // The result and the count come from the inner device. TFaultDevice may afterwards set the
    // count to 0 while keeping the inner result.
    int32_t GetDDC1Count(uint32_t* Count) override { return m_inner->GetDDC1Count(Count); }
    int32_t SetDDC1(uint32_t Type) override { return m_inner->SetDDC1(Type); }
    // TFaultDevice alters Info after this call returns and skips that step when Info is null.
    int32_t GetDDC1(uint32_t* Type, VesmerDDCInfo* Info) override { return m_inner->GetDDC1(Type, Info); }
    int32_t StartDDC1(uint32_t SamplesPerBuffer) override { return m_inner->StartDDC1(SamplesPerBuffer); }
    int32_t StopDDC1() override { return m_inner->StopDDC1(); }
    int32_t Reserved37() override { return m_inner->Reserved37(); }
    int32_t Reserved38() override { return m_inner->Reserved38(); }
    int32_t Reserved39() override { return m_inner->Reserved39(); }
    int32_t SetDDC1Frequency(int32_t Frequency) override { return m_inner->SetDDC1Frequency(Frequency); }
    int32_t GetDDC1Frequency(int32_t* Frequency) override { return m_inner->GetDDC1Frequency(Frequency); }
    int32_t GetDDC2(uint32_t* Type, VesmerDDCInfo* Info) override { return m_inner->GetDDC2(Type, Info); }
    int32_t StartDDC2(uint32_t Channel, uint32_t SamplesPerBuffer) override { return m_inner->StartDDC2(Channel, SamplesPerBuffer); }
    int32_t Reserved44() override { return m_inner->Reserved44(); }
    int32_t SetDDC2Frequency(uint32_t Channel, int32_t Frequency) override { return m_inner->SetDDC2Frequency(Channel, Frequency); }
    int32_t GetDDC2Frequency(uint32_t Channel, int32_t* Frequency) override { return m_inner->GetDDC2Frequency(Channel, Frequency); }
    int32_t Reserved47() override { return m_inner->Reserved47(); }
    int32_t Reserved48() override { return m_inner->Reserved48(); }
    int32_t Reserved49() override { return m_inner->Reserved49(); }
    int32_t Reserved50() override { return m_inner->Reserved50(); }
    int32_t Reserved51() override { return m_inner->Reserved51(); }
    int32_t GetSignalLevel(uint32_t Channel, float* Peak, float* RMS) override { return m_inner->GetSignalLevel(Channel, Peak, RMS); }
    int32_t SetAGCEnabled(uint32_t Channel, int32_t Enabled) override { return m_inner->SetAGCEnabled(Channel, Enabled); }
    int32_t Reserved54() override { return m_inner->Reserved54(); }
    int32_t SetAGCParams(uint32_t Channel, double AttackTime, double DecayTime, double ReferenceLevel) override { return m_inner->SetAGCParams(Channel, AttackTime, DecayTime, ReferenceLevel); }
    int32_t Reserved56() override { return m_inner->Reserved56(); }
    int32_t Reserved57() override { return m_inner->Reserved57(); }
    int32_t Reserved58() override { return m_inner->Reserved58(); }
    int32_t SetGain(uint32_t Channel, double Gain) override { return m_inner->SetGain(Channel, Gain); }
    int32_t Reserved60() override { return m_inner->Reserved60(); }
    int32_t GetCurrentGain(uint32_t Channel, double* Gain) override { return m_inner->GetCurrentGain(Channel, Gain); }
    int32_t Reserved62() override { return m_inner->Reserved62(); }
    int32_t Reserved63() override { return m_inner->Reserved63(); }
    int32_t Reserved64() override { return m_inner->Reserved64(); }
    int32_t Reserved65() override { return m_inner->Reserved65(); }
    int32_t Reserved66() override { return m_inner->Reserved66(); }
    int32_t Reserved67() override { return m_inner->Reserved67(); }
    int32_t Reserved68() override { return m_inner->Reserved68(); }
    int32_t Reserved69() override { return m_inner->Reserved69(); }
    int32_t SetDemodulatorMode(uint32_t Channel, uint32_t Mode) override { return m_inner->SetDemodulatorMode(Channel, Mode); }
    int32_t Reserved71() override { return m_inner->Reserved71(); }
    int32_t SetDemodulatorFrequency(uint32_t Channel, int32_t Frequency) override { return m_inner->SetDemodulatorFrequency(Channel, Frequency); }
    int32_t GetDemodulatorFrequency(uint32_t Channel, int32_t* Frequency) override { return m_inner->GetDemodulatorFrequency(Channel, Frequency); }
    int32_t SetDemodulatorFilterBandwidth(uint32_t Channel, uint32_t Bandwidth) override { return m_inner->SetDemodulatorFilterBandwidth(Channel, Bandwidth); }
    int32_t GetDemodulatorFilterBandwidth(uint32_t Channel, uint32_t* Bandwidth) override { return m_inner->GetDemodulatorFilterBandwidth(Channel, Bandwidth); }
    int32_t Reserved76() override { return m_inner->Reserved76(); }
    int32_t Reserved77() override { return m_inner->Reserved77(); }
    int32_t Reserved78() override { return m_inner->Reserved78(); }
    int32_t Reserved79() override { return m_inner->Reserved79(); }
    // The value bytes and Size go through unread, so it is the inner device that checks that Size
    // fits the code.
    int32_t SetDemodulatorParam(uint32_t Channel, uint32_t Code, const void* Value, uint32_t Size) override { return m_inner->SetDemodulatorParam(Channel, Code, Value, Size); }
    int32_t GetDemodulatorParam(uint32_t Channel, uint32_t Code, void* Value, uint32_t Size) override { return m_inner->GetDemodulatorParam(Channel, Code, Value, Size); }
    int32_t GetDemodulatorState(uint32_t Channel, uint32_t Code, void* Value, uint32_t Size) override { return m_inner->GetDemodulatorState(Channel, Code, Value, Size); }
    int32_t StartAudio(uint32_t Channel, uint32_t SamplesPerBuffer) override { return m_inner->StartAudio(Channel, SamplesPerBuffer); }
    int32_t Reserved84() override { return m_inner->Reserved84(); }
    int32_t Reserved85() override { return m_inner->Reserved85(); }
    int32_t Reserved86() override { return m_inner->Reserved86(); }
    int32_t Reserved87() override { return m_inner->Reserved87(); }
    int32_t SetAudioFilterEnabled(uint32_t Channel, int32_t Enabled) override { return m_inner->SetAudioFilterEnabled(Channel, Enabled); }
    int32_t Reserved89() override { return m_inner->Reserved89(); }
    int32_t SetAudioFilterParams(uint32_t Channel, uint32_t Low, uint32_t High, double Deemphasis) override { return m_inner->SetAudioFilterParams(Channel, Low, High, Deemphasis); }
    // Each output pointer is handed on as given; filling it, or refusing a null one, is up to the
    // inner device.
    int32_t GetAudioFilterParams(uint32_t Channel, uint32_t* Low, uint32_t* High, double* Deemphasis) override { return m_inner->GetAudioFilterParams(Channel, Low, High, Deemphasis); }
    int32_t Reserved92() override { return m_inner->Reserved92(); }
    int32_t Reserved93() override { return m_inner->Reserved93(); }
    int32_t Reserved94() override { return m_inner->Reserved94(); }
    int32_t Reserved95() override { return m_inner->Reserved95(); }
    int32_t Reserved96() override { return m_inner->Reserved96(); }
    int32_t Reserved97() override { return m_inner->Reserved97(); }
    // Table must hold Count floats for the inner device to fill, as the wrapper does not check it.
    int32_t GetSpectrumCompensation(int64_t Centre, uint32_t Width, float* Table, uint32_t Count) override { return m_inner->GetSpectrumCompensation(Centre, Width, Table, Count); }
    // TFakeDevice runs its OnSetFrequency hook in this method; here the call simply reaches the
    // inner device.
    int32_t SetFrequency(uint32_t Channel, int32_t Frequency) override { return m_inner->SetFrequency(Channel, Frequency); }
    // clang-format on

protected:
    // Protected so that overrides can call the inner device directly. TFaultDevice calls
    // m_inner->SetPower(0) to stop the streams, which goes around its own SetPower with its
    // refusal and disconnect checks.
    IVesmerDevice* m_inner;
};
