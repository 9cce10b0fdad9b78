// One channel of a receiver behind the device interface: its settings as the contract
// sets and reads them, kept inside the DDC1 and DDC2 bands of the current type, and
// handed to the processor that runs the channel in the stream.
//
// The device owns its channels and calls them under its own lock, after it has checked
// the channel's index. Each operation answers as the contract's does: false for a value
// refused or a place to write to that is missing.
#pragma once

#include "contract/VesmerAPI.h"
#include "vesmerapi/engine/Tuning.h"

#include <cstdint>

class TChannelProcessor;

class TDDCDeviceChannel
{
public:
    // Before Attach: where the channel starts, in Hz from the DDC1 centre.
    void SetStartOffset(int32_t Offset) { m_settings.Ddc2Frequency = Offset; }
    // The processor that runs the channel from now on.
    void Attach(TChannelProcessor* Processor) { m_processor = Processor; }
    // The bands of a new DDC1 type: the settings are brought inside them and handed to
    // the processor whole.
    void SetBands(uint32_t Ddc1Bandwidth, uint32_t Ddc2Bandwidth);

    bool SetDDC2Frequency(int32_t Frequency);
    bool GetDDC2Frequency(int32_t* Frequency) const;
    bool GetSignalLevel(float* Peak, float* RMS) const;
    bool SetAGCEnabled(int32_t Enabled);
    bool SetAGCParams(double AttackTime, double DecayTime, double ReferenceLevel);
    bool SetGain(double Gain);
    bool GetCurrentGain(double* Gain) const;
    bool SetDemodulatorMode(uint32_t Mode);
    bool SetDemodulatorFrequency(int32_t Frequency);
    bool GetDemodulatorFrequency(int32_t* Frequency) const;
    bool SetDemodulatorFilterBandwidth(uint32_t Bandwidth);
    bool GetDemodulatorFilterBandwidth(uint32_t* Bandwidth) const;
    bool SetDemodulatorParam(uint32_t Code, const void* Value, uint32_t Size);
    bool GetDemodulatorParam(uint32_t Code, void* Value, uint32_t Size) const;
    bool GetDemodulatorState(uint32_t Code, void* Value, uint32_t Size) const;
    bool SetAudioFilterEnabled(int32_t Enabled);
    bool SetAudioFilterParams(uint32_t Low, uint32_t High, double Deemphasis);
    bool GetAudioFilterParams(uint32_t* Low, uint32_t* High, double* Deemphasis) const;

    // Tuning the channel to a frequency: where DDC1, DDC2 and the demodulator go from a
    // DDC1 centre, with the least change (Tuning::Place); the device moves DDC1 there,
    // then the channel takes its part.
    TPlacement Plan(int32_t Frequency, int32_t Ddc1Frequency) const;
    void Place(const TPlacement& Placement);

private:
    struct TSettings
    {
        int32_t Ddc2Frequency = 0;
        int32_t DemodulatorFrequency = 0;
        uint32_t Bandwidth = 8000;
        uint32_t Mode = VESMER_MODE_AM;
        int32_t AMSSideband = VESMER_SIDEBAND_BOTH;
        int32_t DSBSideband = VESMER_SIDEBAND_BOTH;
        int32_t ISBSideband = VESMER_SIDEBAND_BOTH;
        int32_t CWTone = 800;
        bool AGCEnabled = true;
        double AttackTime = 0.025, DecayTime = 4.0, ReferenceLevel = -15.0;
        double Gain = 0.0;
        bool AudioFilterEnabled = false;
        uint32_t AudioLow = 300, AudioHigh = 3000;
        double Deemphasis = 0.0;
    };

    void Fit();  // brings the settings into range
    void Push(); // every setting to the processor

    TSettings m_settings;
    uint32_t m_ddc1Bandwidth = 0;
    uint32_t m_ddc2Bandwidth = 0;
    TChannelProcessor* m_processor = nullptr;
};
