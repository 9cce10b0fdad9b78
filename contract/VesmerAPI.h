// The one contract between the program and the receiver library libVesmerAPI.so.
//
// The library hands out abstract interfaces: tables of operations whose slot
// order is fixed. Both sides include this header, so a slot may never move.
// Slots the program does not call keep their place as reserved operations.
// No interface has a virtual destructor (that would take slots): an object's
// lifetime ends with its Release.
#pragma once

#include <cstddef>
#include <cstdint>

// Interface ids passed to CreateInstance.
constexpr uint32_t VESMER_DEVICE_ENUMERATOR_INTERFACE = 0x5001;
constexpr uint32_t VESMER_DEVICE_INTERFACE = 0x5102;

// Demodulator codes of SetDemodulatorMode.
constexpr uint32_t VESMER_MODE_CW = 0;
constexpr uint32_t VESMER_MODE_AM = 1;
constexpr uint32_t VESMER_MODE_FM = 2;
constexpr uint32_t VESMER_MODE_LSB = 4;
constexpr uint32_t VESMER_MODE_USB = 5;
constexpr uint32_t VESMER_MODE_AMS = 8;
constexpr uint32_t VESMER_MODE_DSB = 13;
constexpr uint32_t VESMER_MODE_ISB = 14;

// Demodulator parameter codes (Set/GetDemodulatorParam, 4-byte values).
constexpr uint32_t VESMER_PARAM_AMS_SIDEBAND = 1;
constexpr uint32_t VESMER_PARAM_CW_TONE = 3;
constexpr uint32_t VESMER_PARAM_DSB_SIDEBAND = 6;
constexpr uint32_t VESMER_PARAM_ISB_SIDEBAND = 7;

// Sideband values of the sideband parameters.
constexpr int32_t VESMER_SIDEBAND_LOWER = 1;
constexpr int32_t VESMER_SIDEBAND_UPPER = 2;
constexpr int32_t VESMER_SIDEBAND_BOTH = 3;

// Demodulator state codes (GetDemodulatorState).
constexpr uint32_t VESMER_STATE_AMS_LOCK = 1;     // int32_t, nonzero = locked
constexpr uint32_t VESMER_STATE_AM_DEPTH = 3;     // double, percent
constexpr uint32_t VESMER_STATE_TUNE_ERROR = 4;   // int32_t, Hz
constexpr uint32_t VESMER_STATE_FM_DEVIATION = 6; // int32_t, Hz
constexpr uint32_t VESMER_STATE_DSB_LOCK = 7;     // int32_t, nonzero = locked

#pragma pack(push, 1)

// The receiver's record, copied whole (278 bytes). The program reads only the
// serial number and the channel count; the other bytes belong to the library.
struct VesmerDeviceInfo
{
    uint8_t Opaque[261];
    char SerialNumber[9]; // zero-terminated, at most 8 characters
    uint32_t ChannelCount;
    uint8_t Opaque2[4];
};

// One down-converter type.
struct VesmerDDCInfo
{
    uint32_t SampleRate; // Hz
    uint32_t Bandwidth;  // Hz, usable band around the centre
    uint32_t BitsPerSample; // width of the integer samples of a DDC1 stream; not read by the program
};

#pragma pack(pop)

static_assert(sizeof(VesmerDeviceInfo) == 278);
static_assert(offsetof(VesmerDeviceInfo, SerialNumber) == 261);
static_assert(offsetof(VesmerDeviceInfo, ChannelCount) == 270);
static_assert(sizeof(VesmerDDCInfo) == 12);

class IVesmerDevice;

// Implemented by the program; called on the library's own threads.
// The first argument of each operation is the device that calls.
class IVesmerDeviceCallback
{
public:
    // Slot 0. Samples: SampleCount signed 16-bit ADC samples; Peak: the
    // largest absolute sample of the block.
    virtual void IFCallback(IVesmerDevice* Device, const int16_t* Samples, uint32_t SampleCount,
                            uint16_t Peak, uint32_t Reserved) = 0;
    // Slot 1. Samples: SampleCount interleaved I/Q pairs of BitsPerSample
    // (16 or 32) bit signed integers.
    virtual void DDC1StreamCallback(IVesmerDevice* Device, const void* Samples,
                                    uint32_t SampleCount, uint32_t BitsPerSample) = 0;
    // Slot 2.
    virtual int32_t IgnoredCallbackA(IVesmerDevice* Device, uint32_t Reserved1,
                                     uint32_t Reserved2, uint32_t Reserved3) = 0;
    // Slot 3. Samples: SampleCount interleaved I/Q float pairs.
    virtual void DDC2StreamCallback(IVesmerDevice* Device, uint32_t Channel, const float* Samples,
                                    uint32_t SampleCount) = 0;
    // Slot 4.
    virtual void IgnoredCallbackB(IVesmerDevice* Device, uint32_t Reserved1, uint32_t Reserved2,
                                  uint32_t Reserved3, uint32_t Reserved4, uint32_t Reserved5,
                                  uint32_t Reserved6) = 0;
    // Slot 5. Samples: SampleCount mono float samples at 48,000 Hz, which the
    // callee may change in place before the library plays or discards them.
    virtual void AudioStreamCallback(IVesmerDevice* Device, uint32_t Channel,
                                     const float* Reserved, float* Samples,
                                     uint32_t SampleCount) = 0;
    // Slot 6.
    virtual int32_t IgnoredCallbackC(IVesmerDevice* Device, uint32_t Reserved1,
                                     uint32_t Reserved2, uint32_t Reserved3) = 0;
};

// Finds the receivers connected to the computer.
class IVesmerDeviceEnumerator
{
public:
    virtual int32_t Reserved0() = 0;                      // slot 0
    virtual void Release() = 0;                           // slot 1
    virtual int32_t Enumerate() = 0;                      // slot 2: scan again
    virtual uint32_t GetCount() = 0;                      // slot 3
    virtual int32_t GetDeviceInfo(uint32_t Index, VesmerDeviceInfo* Info,
                                  uint32_t Size) = 0;     // slot 4
};

// One receiver. Operations answer nonzero on success unless stated otherwise.
// Frequencies are signed 32-bit Hz: DDC1 and tuned frequencies absolute,
// DDC2 frequencies relative to the DDC1 centre, demodulator frequencies
// relative to the DDC2 centre.
class IVesmerDevice
{
public:
    virtual int32_t Reserved0() = 0;                                        // 0
    virtual void Release() = 0;                                             // 1
    virtual int32_t Open(const VesmerDeviceInfo* Info) = 0;                 // 2: null opens the demo
    virtual int32_t Reserved3() = 0;                                        // 3
    virtual int32_t Reserved4() = 0;                                        // 4
    virtual int32_t IsConnected() = 0;                                      // 5
    virtual int32_t SetCallback(IVesmerDeviceCallback* Callback) = 0;       // 6
    virtual int32_t Reserved7() = 0;                                        // 7
    virtual int32_t GetDeviceInfo(VesmerDeviceInfo* Info, uint32_t Size) = 0; // 8
    virtual int32_t SetPower(int32_t Power) = 0;                            // 9
    virtual int32_t GetPower(int32_t* Power) = 0;                           // 10
    virtual int32_t SetAttenuator(uint32_t Attenuation) = 0;                // 11: dB
    virtual int32_t Reserved12() = 0;                                       // 12
    virtual int32_t Reserved13() = 0;                                       // 13
    virtual int32_t Reserved14() = 0;                                       // 14
    virtual int32_t Reserved15() = 0;                                       // 15
    virtual int32_t Reserved16() = 0;                                       // 16
    virtual int32_t SetPreselectors(uint32_t Low, uint32_t High) = 0;       // 17: Hz
    virtual int32_t Reserved18() = 0;                                       // 18
    virtual int32_t SetPreamp(int32_t Preamp) = 0;                          // 19
    virtual int32_t Reserved20() = 0;                                       // 20
    virtual int32_t Reserved21() = 0;                                       // 21
    virtual int32_t Reserved22() = 0;                                       // 22
    virtual int32_t Reserved23() = 0;                                       // 23
    virtual int32_t Reserved24() = 0;                                       // 24
    virtual int32_t Reserved25() = 0;                                       // 25
    virtual int32_t Reserved26() = 0;                                       // 26
    virtual int32_t Reserved27() = 0;                                       // 27
    virtual int32_t Reserved28() = 0;                                       // 28
    virtual int32_t StartIF(uint32_t Period) = 0;                           // 29: ms per block
    virtual int32_t StopIF() = 0;                                           // 30
    virtual int32_t GetDDCInfo(uint32_t Type, VesmerDDCInfo* Info) = 0;     // 31
    virtual int32_t GetDDC1Count(uint32_t* Count) = 0;                      // 32
    virtual int32_t SetDDC1(uint32_t Type) = 0;                             // 33
    virtual int32_t GetDDC1(uint32_t* Type, VesmerDDCInfo* Info) = 0;       // 34: Info may be null
    virtual int32_t StartDDC1(uint32_t SamplesPerBuffer) = 0;               // 35
    virtual int32_t StopDDC1() = 0;                                         // 36
    virtual int32_t Reserved37() = 0;                                       // 37
    virtual int32_t Reserved38() = 0;                                       // 38
    virtual int32_t Reserved39() = 0;                                       // 39
    virtual int32_t SetDDC1Frequency(int32_t Frequency) = 0;                // 40
    virtual int32_t GetDDC1Frequency(int32_t* Frequency) = 0;               // 41
    virtual int32_t GetDDC2(uint32_t* Type, VesmerDDCInfo* Info) = 0;       // 42: Info may be null
    virtual int32_t StartDDC2(uint32_t Channel, uint32_t SamplesPerBuffer) = 0; // 43
    virtual int32_t Reserved44() = 0;                                       // 44
    virtual int32_t SetDDC2Frequency(uint32_t Channel, int32_t Frequency) = 0;  // 45
    virtual int32_t GetDDC2Frequency(uint32_t Channel, int32_t* Frequency) = 0; // 46
    virtual int32_t Reserved47() = 0;                                       // 47
    virtual int32_t Reserved48() = 0;                                       // 48
    virtual int32_t Reserved49() = 0;                                       // 49
    virtual int32_t Reserved50() = 0;                                       // 50
    virtual int32_t Reserved51() = 0;                                       // 51
    // 52: Peak may be null; RMS is the RMS voltage at the antenna within the
    // demodulator passband.
    virtual int32_t GetSignalLevel(uint32_t Channel, float* Peak, float* RMS) = 0;
    virtual int32_t SetAGCEnabled(uint32_t Channel, int32_t Enabled) = 0;   // 53
    virtual int32_t Reserved54() = 0;                                       // 54
    // 55: attack time (s), decay time (s), reference level (dB, the output
    // level the AGC holds).
    virtual int32_t SetAGCParams(uint32_t Channel, double AttackTime, double DecayTime,
                                 double ReferenceLevel) = 0;
    virtual int32_t Reserved56() = 0;                                       // 56
    virtual int32_t Reserved57() = 0;                                       // 57
    virtual int32_t Reserved58() = 0;                                       // 58
    virtual int32_t SetGain(uint32_t Channel, double Gain) = 0;             // 59: dB, AGC off
    virtual int32_t Reserved60() = 0;                                       // 60
    virtual int32_t GetCurrentGain(uint32_t Channel, double* Gain) = 0;     // 61: dB
    virtual int32_t Reserved62() = 0;                                       // 62
    virtual int32_t Reserved63() = 0;                                       // 63
    virtual int32_t Reserved64() = 0;                                       // 64
    virtual int32_t Reserved65() = 0;                                       // 65
    virtual int32_t Reserved66() = 0;                                       // 66
    virtual int32_t Reserved67() = 0;                                       // 67
    virtual int32_t Reserved68() = 0;                                       // 68
    virtual int32_t Reserved69() = 0;                                       // 69
    virtual int32_t SetDemodulatorMode(uint32_t Channel, uint32_t Mode) = 0; // 70
    virtual int32_t Reserved71() = 0;                                       // 71
    virtual int32_t SetDemodulatorFrequency(uint32_t Channel, int32_t Frequency) = 0;  // 72
    virtual int32_t GetDemodulatorFrequency(uint32_t Channel, int32_t* Frequency) = 0; // 73
    virtual int32_t SetDemodulatorFilterBandwidth(uint32_t Channel, uint32_t Bandwidth) = 0; // 74
    virtual int32_t GetDemodulatorFilterBandwidth(uint32_t Channel, uint32_t* Bandwidth) = 0; // 75
    virtual int32_t Reserved76() = 0;                                       // 76
    virtual int32_t Reserved77() = 0;                                       // 77
    virtual int32_t Reserved78() = 0;                                       // 78
    virtual int32_t Reserved79() = 0;                                       // 79
    virtual int32_t SetDemodulatorParam(uint32_t Channel, uint32_t Code, const void* Value,
                                        uint32_t Size) = 0;                 // 80
    virtual int32_t GetDemodulatorParam(uint32_t Channel, uint32_t Code, void* Value,
                                        uint32_t Size) = 0;                 // 81
    virtual int32_t GetDemodulatorState(uint32_t Channel, uint32_t Code, void* Value,
                                        uint32_t Size) = 0;                 // 82
    virtual int32_t StartAudio(uint32_t Channel, uint32_t SamplesPerBuffer) = 0; // 83
    virtual int32_t Reserved84() = 0;                                       // 84
    virtual int32_t Reserved85() = 0;                                       // 85
    virtual int32_t Reserved86() = 0;                                       // 86
    virtual int32_t Reserved87() = 0;                                       // 87
    virtual int32_t SetAudioFilterEnabled(uint32_t Channel, int32_t Enabled) = 0; // 88
    virtual int32_t Reserved89() = 0;                                       // 89
    // 90: cut-offs in Hz, de-emphasis in dB per octave.
    virtual int32_t SetAudioFilterParams(uint32_t Channel, uint32_t Low, uint32_t High,
                                         double Deemphasis) = 0;
    virtual int32_t GetAudioFilterParams(uint32_t Channel, uint32_t* Low, uint32_t* High,
                                         double* Deemphasis) = 0;           // 91
    virtual int32_t Reserved92() = 0;                                       // 92
    virtual int32_t Reserved93() = 0;                                       // 93
    virtual int32_t Reserved94() = 0;                                       // 94
    virtual int32_t Reserved95() = 0;                                       // 95
    virtual int32_t Reserved96() = 0;                                       // 96
    virtual int32_t Reserved97() = 0;                                       // 97
    // 98: Count dB corrections for Count equally spaced bins across Width Hz
    // around Centre, lowest frequency first.
    virtual int32_t GetSpectrumCompensation(int64_t Centre, uint32_t Width, float* Table,
                                            uint32_t Count) = 0;
    virtual int32_t SetFrequency(uint32_t Channel, int32_t Frequency) = 0;  // 99: tuned frequency
};

// The library's one required export, "CreateInstance": creates the interface with
// the given id into *Interface. Answers nonzero on success.
extern "C" typedef int32_t (*VesmerCreateInstanceFunction)(uint32_t InterfaceId,
                                                           void** Interface);

// Playing IQ recordings as a receiver: optional. A library that can exports
// "OpenRecording" (VesmerOpenRecordingFunction) beside CreateInstance; a program
// finds no such export in a library that cannot, and offers no playback then.

// Sample formats of a raw recording, interleaved I/Q pairs, little-endian.
constexpr uint32_t VESMER_RAW_CU8 = 1; // unsigned 8-bit, 127.5 is zero
constexpr uint32_t VESMER_RAW_CI8 = 2;
constexpr uint32_t VESMER_RAW_CI16 = 3;
constexpr uint32_t VESMER_RAW_CI32 = 4;
constexpr uint32_t VESMER_RAW_CF32 = 5;
constexpr uint32_t VESMER_RAW_CF64 = 6;

#pragma pack(push, 1)

// What the user says about a raw recording, which has no header to say it.
struct VesmerRawFormat
{
    uint32_t Format;     // VESMER_RAW_...
    uint32_t SampleRate; // Hz
    int64_t Frequency;   // Hz, the centre of the recorded band
};

#pragma pack(pop)

static_assert(sizeof(VesmerRawFormat) == 16);

// One open recording. The receiver that plays it is a device created with
// CreateInstance and opened (IVesmerDevice::Open) with the record GetDeviceInfo
// gives; its DDC1 band is the recording's. The controls act on that receiver's
// playback at once and may be called from any thread. Positions count I/Q samples
// of the file from its first. The recording and the device live on until both this
// interface and the device are released.
class IVesmerPlayback
{
public:
    virtual void Release() = 0;                                              // 0
    virtual int32_t GetDeviceInfo(VesmerDeviceInfo* Info, uint32_t Size) = 0; // 1
    // 2: the length in samples and the rate they were recorded at (Hz).
    virtual int32_t GetLength(uint64_t* SampleCount, uint32_t* SampleRate) = 0;
    virtual int32_t GetPosition(uint64_t* Sample) = 0;                       // 3
    virtual int32_t SetPosition(uint64_t Sample) = 0;                        // 4: clamped to the end
    // 5: pausing holds the receiver's DDC streams; resuming at the end of a
    // recording that does not loop starts it again.
    virtual int32_t SetPaused(int32_t Paused) = 0;
    virtual int32_t IsPaused() = 0;                                          // 6
    virtual int32_t SetLoop(int32_t Loop) = 0;                               // 7
    virtual int32_t IsLooping() = 0;                                         // 8
    virtual int32_t IsAtEnd() = 0;                                           // 9: played out, not looping
};

// "OpenRecording": opens the IQ recording at Path, a local file name used as given
// (WAV or RF64, either file of a SigMF pair, or with Raw non-null a raw file of
// samples in the format it states). On success answers nonzero with *Playback set;
// otherwise answers zero with a one-line reason in Error (zero-terminated, cut to
// ErrorSize bytes).
extern "C" typedef int32_t (*VesmerOpenRecordingFunction)(const char* Path,
                                                          const VesmerRawFormat* Raw,
                                                          IVesmerPlayback** Playback,
                                                          char* Error, uint32_t ErrorSize);
