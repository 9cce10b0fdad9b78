// One receiver channel: DDC1 stream -> DDC2 -> demodulator -> AGC or manual gain
// -> audio filter and de-emphasis -> 48,000 Hz mono audio, with the channel's meters.
//
// Units: DDC1 input and DDC2 output are complex floats in stream units (the DDC1
// integer samples scaled by 2^-15 or 2^-31). The DDC2 stage has unity gain and a flat
// passband across the DDC2 bandwidth, so one spectrum-compensation rule serves both.
// An antenna sine of peak voltage V is a complex tone of amplitude V / VoltsPerUnit.
//
// AGC parameters (SetAGCParams):
//   AttackTime     seconds: time constant with which the gain falls when the audio
//                  envelope rises (small = fast reaction to a strong signal).
//   DecayTime      seconds: time constant with which the gain recovers when the
//                  envelope falls.
//   ReferenceLevel dB relative to full-scale audio (1.0): the peak audio level the AGC
//                  holds, e.g. -15 dB is a peak amplitude of 0.178. The AGC's gain
//                  stops at +120 dB, so silence is not raised to full level.
// The AGC looks 5 ms ahead (the audio passes it 5 ms late, with the AGC on or off), so
// a sudden loud sound leaves no louder than the reference whatever the attack time.
// After a change of mode, demodulator frequency, DDC2 frequency or DDC1 frequency the
// AGC takes the new signal's level within a tenth of a second instead of at the decay's
// pace; a retune that keeps the same signal leaves the gain alone (see TAGC).
// While the AGC is off the demodulator output is scaled by the manual gain (dB). Audio
// leaving the channel is limited to the range -1.0 .. +1.0.
//
// Audio levels at 0 dB gain, in stream units: a received tone of amplitude a in LSB,
// USB, ISB or CW gives audio of amplitude a; a carrier of amplitude a modulated to depth
// m gives a * m in AM and AMS; a suppressed-carrier signal a * cos(audio) gives a in DSB;
// FM gives 1.0 for a deviation of half the demodulator bandwidth.
// FM's filter reaches 2.5 kHz beyond the set bandwidth on either side, so a signal of
// Carson's bandwidth B passes with at most 0.1 % distortion in any setting from B + 4 kHz.
//
// Threads: Configure runs while no Process runs; Reset on the thread that calls Process
// (or while none runs). The setters
// may be called from any thread while Process runs; they take a short lock that Process
// only ever tries (it never waits) and the change applies from the next block.
// Meters are relaxed atomics, readable from any thread.
#pragma once

#include "vesmerapi/channel/demodulators/ChannelMeters.h"

#include <atomic>
#include <complex>
#include <cstdint>
#include <memory>
#include <mutex>

class TChannelChain;
class TChannelizer;

class TChannelProcessor
{
public:
    static constexpr uint32_t MaxAudioFrequency = 24000; // Hz, the audio band's upper edge
    static constexpr int32_t MaxCWTone = MaxAudioFrequency;

    TChannelProcessor();
    ~TChannelProcessor();
    TChannelProcessor(const TChannelProcessor&) = delete;
    TChannelProcessor& operator=(const TChannelProcessor&) = delete;

    // Off the streaming path (may allocate). Ddc1SampleRate is a whole multiple of
    // Ddc2SampleRate. MaxInput: the largest DDC1 block Process will be given.
    // Shared, when given, is the channels' common front (TChannelizer), configured for
    // the same rates and MaxInput and outliving the processor; it serves ProcessShared.
    bool Configure(uint32_t Ddc1SampleRate, uint32_t Ddc2SampleRate, uint32_t Ddc2Bandwidth,
                   uint32_t MaxInput, const TChannelizer* Shared = nullptr);
    // Clears filter state and meters (stream start).
    void Reset();

    // Settings: any thread, concurrently with Process; applied from the next block on.
    void SetDDC2Frequency(int32_t Frequency);        // Hz, relative to the DDC1 centre
    void SetDemodulatorMode(uint32_t Code);          // VESMER_MODE_*
    void SetDemodulatorFrequency(int32_t Frequency); // Hz, relative to the DDC2 centre
    void SetDemodulatorFilterBandwidth(uint32_t Bandwidth);
    // VESMER_PARAM_*: sidebands 1 lower / 2 upper / 3 both, CW tone in Hz.
    void SetDemodulatorParam(uint32_t Code, int32_t Value);
    void SetAGCEnabled(bool Enabled);
    void SetAGCParams(double AttackTime, double DecayTime, double ReferenceLevel);
    void SetGain(double Gain); // dB, used while the AGC is off
    void SetAudioFilterEnabled(bool Enabled);
    // Low and high cut-offs in Hz; de-emphasis in dB per octave (0 = off), a fall above
    // the low cut-off whichever its sign (the program gives it as -9.9 .. 0).
    void SetAudioFilterParams(uint32_t Low, uint32_t High, double Deemphasis);
    void SetVoltsPerUnit(double VoltsPerUnit);

    // Streaming thread: the DDC1 band has moved, so a new signal may be in the passband.
    // (A mode or frequency change through the setters says so by itself.)
    void OnDDC1Retuned();

    // Streaming thread: consumes Count DDC1 samples; writes the DDC2 samples this yields
    // to Ddc2 (*Ddc2Count of them) and the 48,000 Hz audio samples to Audio
    // (*AudioCount). Output capacity needed for a given input: GetMaxDDC2Output(Count),
    // GetMaxAudioOutput(Count). No allocation.
    void Process(const std::complex<float>* Input, uint32_t Count, std::complex<float>* Ddc2,
                 uint32_t* Ddc2Count, float* Audio, uint32_t* AudioCount);
    // The same from the blocks the shared front made of the last Count DDC1 samples it
    // took (the processor must have been configured with it).
    void ProcessShared(const TChannelizer& Shared, uint32_t Blocks, std::complex<float>* Ddc2,
                       uint32_t* Ddc2Count, float* Audio, uint32_t* AudioCount);
    uint32_t GetMaxDDC2Output(uint32_t Count) const;
    uint32_t GetMaxAudioOutput(uint32_t Count) const;

    // Meters, any thread. A meter that does not belong to the current mode reads 0
    // (false); a mode change and Reset clear them.
    float GetSignalLevel() const; // RMS volts at the antenna within the demodulator passband
    // Hz, positive when the signal lies above the demodulator frequency: the carrier's
    // offset in AM, AMS, DSB and FM, the received tone's offset in CW; 0 in LSB, USB, ISB.
    int32_t GetTuneError() const;
    double GetAMDepth() const;      // percent
    int32_t GetFMDeviation() const; // Hz, peak
    bool IsAMSLocked() const;
    bool IsDSBLocked() const;
    double GetCurrentGain() const; // dB, the AGC's current gain or the manual gain

    // Settings as the processor holds them (for read-back).
    uint32_t GetDemodulatorMode() const;
    int32_t GetDemodulatorParam(uint32_t Code) const;

    // Everything a setter may change; copied under m_settingsLock.
    struct TSettings
    {
        int32_t Ddc2Frequency = 0;
        uint32_t Mode = 1;
        int32_t DemodulatorFrequency = 0;
        uint32_t Bandwidth = 10000;
        int32_t AMSSideband = 3;
        int32_t DSBSideband = 3;
        int32_t ISBSideband = 3;
        int32_t CWTone = 800;
        bool AGCEnabled = true;
        double AttackTime = 0.025;
        double DecayTime = 4.0;
        double ReferenceLevel = -15.0;
        double Gain = 0.0;
        bool AudioFilterEnabled = false;
        uint32_t AudioLow = 300;
        uint32_t AudioHigh = 3000;
        double Deemphasis = 0.0;
        double VoltsPerUnit = 1.0;
    };

    // Meter values written by the streaming thread.
    using TMeters = TChannelMeters;

private:
    template <typename TChange> void Change(TChange&& Apply);
    bool TakeSettings(); // false while unconfigured

    mutable std::mutex m_settingsLock;
    TSettings m_settings; // under m_settingsLock
    std::atomic<uint32_t> m_settingsVersion{1};
    uint32_t m_appliedVersion = 0; // streaming thread only
    TMeters m_meters;
    std::unique_ptr<TChannelChain> m_chain; // null until configured
    uint32_t m_decimation = 1;
    uint32_t m_ddc2SampleRate = 0;
};
