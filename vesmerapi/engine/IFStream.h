// A receiver's IF stream: blocks of its IF source, every period, on a thread of its own,
// to the device's callback.
//
// Threads: the owner (the device's controlling thread) starts and stops it and sets the
// callback; SetFrontEnd may come at any time and reaches the source before its next
// block (the stream thread takes it under a lock of its own, held only to copy it, so
// it never waits for the owner). After Stop returns no callback comes.
#pragma once

#include "contract/VesmerAPI.h"
#include "vesmerapi/engine/FrontEnd.h"
#include "vesmerapi/engine/IFSource.h"
#include "vesmerapi/engine/StreamThread.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class TIFStream
{
public:
    // Allocates; the source starts at FrontEnd.
    TIFStream(IVesmerDevice* Device, std::unique_ptr<TIFSource> Source, const TFrontEnd& FrontEnd);
    ~TIFStream();
    TIFStream(const TIFStream&) = delete;
    TIFStream& operator=(const TIFStream&) = delete;

    void SetCallback(IVesmerDeviceCallback* Callback) { m_callback.store(Callback); }
    // A block every Period ms, from FrontEnd; a running stream starts afresh.
    void Start(uint32_t Period, const TFrontEnd& FrontEnd);
    void Stop();
    void SetFrontEnd(const TFrontEnd& FrontEnd);

private:
    void Step();

    IVesmerDevice* m_device;
    std::unique_ptr<TIFSource> m_source;
    std::atomic<IVesmerDeviceCallback*> m_callback{nullptr};
    std::vector<int16_t> m_block;
    std::mutex m_frontEndLock; // guards the two below
    TFrontEnd m_frontEnd;
    bool m_frontEndChanged = false;
    TStreamThread m_thread;
};
