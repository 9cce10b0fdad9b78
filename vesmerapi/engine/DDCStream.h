// The DDC side of a receiver: the DDC1 samples of its source (TDDC1Source), the channel
// processors behind them, and the delivery of DDC1, DDC2 and audio blocks of exactly the
// sizes asked for.
//
// Step takes one step of StepsPerSecond of a second (4 ms) of the DDC1 stream from the
// source and runs the channels on it; a streaming thread calls it on that clock (or, for
// a source its device paces, as soon as the last step is done), a benchmark as fast as
// it can. Every block of every stream is handed over in the step that completes
// it, so it leaves at most one step after its last sample's time, as a receiver's
// would; running the channels once per DDC1 block instead would hold a channel's
// blocks back by up to a DDC1 block and deliver them in bursts. Threads: Configure and Begin belong
// to the owner while no Step runs; the Request operations and the processors' setters may be called
// from any thread at any time and take effect from the next block; Step never waits for another
// thread and allocates nothing.
#pragma once

#include "contract/VesmerAPI.h"
#include "vesmerapi/channel/chain/ChannelProcessor.h"
#include "vesmerapi/channel/chain/Channelizer.h"
#include "vesmerapi/engine/DDC1Source.h"
#include "vesmerapi/engine/FrontEnd.h"

#include <atomic>
#include <complex>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class TDDCStream
{
public:
    static constexpr uint32_t StepsPerSecond = 250;    // every DDC1 rate is a multiple of it
    static constexpr uint32_t MaxStep = 20000;         // DDC1 samples per step at the widest type
    static constexpr uint32_t MaxDDC1Block = 1u << 19; // samples per block, any stream
    static constexpr uint32_t MaxDDC2Block = 1u << 16;
    static constexpr uint32_t MaxAudioBlock = 1u << 16;

    // Source: where the DDC1 samples come from (not null).
    TDDCStream(IVesmerDevice* Device, uint32_t ChannelCount, std::unique_ptr<TDDC1Source> Source);
    ~TDDCStream();
    TDDCStream(const TDDCStream&) = delete;
    TDDCStream& operator=(const TDDCStream&) = delete;

    // Owner, stream stopped (may allocate).
    bool Configure(uint32_t Type, int32_t Centre, const TFrontEnd& FrontEnd);
    // Owner, stream stopped: restarts time and every stream. Ddc1Samples is the DDC1
    // block size, 0 to run the channels without delivering DDC1 blocks (blocks of 50 ms).
    // False when the source cannot start.
    bool Begin(uint32_t Ddc1Samples);
    // Owner, after the streaming thread has stopped: the source stops delivering.
    void End();

    // Any thread.
    void SetCallback(IVesmerDeviceCallback* Callback) { m_callback.store(Callback); }
    void RequestTuning(int32_t Centre, const TFrontEnd& FrontEnd);
    void RequestDDC2(uint32_t Channel, uint32_t Samples);
    void RequestAudio(uint32_t Channel, uint32_t Samples);
    TChannelProcessor& GetProcessor(uint32_t Channel) { return m_processors[Channel]; }

    // Streaming thread (or a benchmark): takes one step and delivers the blocks it
    // completes; a step the source cannot deliver is skipped.
    void Step();

    uint32_t GetStepSamples() const { return m_sampleRate / StepsPerSecond; }
    uint32_t GetBlockSamples() const { return m_blockSamples; }
    uint32_t GetSampleRate() const { return m_sampleRate; }
    TDDC1Source& GetSource() { return *m_source; }
    // The DDC1 centre the source has really tuned to with the last tuning applied.
    int32_t GetTunedCentre() const { return m_tunedCentre.load(); }

private:
    struct TChannelStream
    {
        uint32_t Ddc2Block = 0; // 0: not streaming
        uint32_t Ddc2Fill = 0;
        std::vector<std::complex<float>> Ddc2;
        uint32_t AudioBlock = 0;
        uint32_t AudioFill = 0;
        std::vector<float> Audio;
        std::vector<float> AudioOriginal; // the block as produced, before the callee edits it
    };
    struct TRequests
    {
        bool Tuning = false;
        int32_t Centre = 0;
        TFrontEnd FrontEnd;
        uint32_t Ddc2[8] = {}; // requested block size + 1, 0 = none
        uint32_t Audio[8] = {};
    };

    void ApplyRequests();
    void Deliver(uint32_t Channel, IVesmerDeviceCallback* Callback, uint32_t Ddc2Count,
                 uint32_t AudioCount);

    IVesmerDevice* m_device;
    uint32_t m_channelCount;
    std::atomic<IVesmerDeviceCallback*> m_callback{nullptr};
    std::unique_ptr<TDDC1Source> m_source;
    uint32_t m_sampleRate = 0;
    uint32_t m_bitsPerSample = 16;
    std::atomic<int32_t> m_tunedCentre{0};
    TChannelizer m_channelizer; // the channels' shared front, when DDC2 decimates
    bool m_channelsIdle = true; // no channel ran in the last step
    std::unique_ptr<TChannelProcessor[]> m_processors;
    std::unique_ptr<TChannelStream[]> m_streams;
    uint32_t m_blockSamples = 0;
    uint32_t m_ddc1Fill = 0; // samples of the DDC1 block gathered so far
    bool m_deliverDDC1 = false;
    int32_t m_centre = 0; // the DDC1 centre the source runs at
    std::vector<std::complex<float>> m_chunk;
    std::vector<int32_t> m_integers; // interleaved I/Q, 16- or 32-bit
    std::vector<std::complex<float>> m_ddc2Out;
    std::vector<float> m_audioOut;

    std::mutex m_requestLock;
    TRequests m_requests; // under m_requestLock
    std::atomic<bool> m_pending{false};
};
