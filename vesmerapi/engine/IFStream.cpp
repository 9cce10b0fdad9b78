/*
 * Drives an IF source from a paced thread and passes front-end changes to it between blocks.
 * SetFrontEnd only records a change, and Step hands it to the source before generating the next
 * block.
 */
#include "vesmerapi/engine/IFStream.h"

TIFStream::TIFStream(IVesmerDevice* Device, std::unique_ptr<TIFSource> Source,
                     const TFrontEnd& FrontEnd)
    : m_device(Device), m_source(std::move(Source)), m_block(TIFSource::BlockSize, 0)
{
    m_source->SetFrontEnd(FrontEnd);
}

TIFStream::~TIFStream()
{
    Stop();
}

void TIFStream::Start(uint32_t Period, const TFrontEnd& FrontEnd)
{
    m_thread.Stop();
    SetFrontEnd(FrontEnd);
    // Period counts units of 1/1000 s. The thread was stopped above, so the change just recorded
    // reaches the source in the first step.
    m_thread.Start([this] { Step(); }, Period, 1000);
}

void TIFStream::Stop()
{
    m_thread.Stop();
}

void TIFStream::SetFrontEnd(const TFrontEnd& FrontEnd)
{
    std::lock_guard Guard(m_frontEndLock);
    m_frontEnd = FrontEnd;
    m_frontEndChanged = true;
}

void TIFStream::Step()
{
    {
        std::unique_lock Guard(m_frontEndLock);
        if (m_frontEndChanged)
        {
            const TFrontEnd FrontEnd = m_frontEnd;
            m_frontEndChanged = false;
            // Released before calling the source, so an owner's SetFrontEnd never waits on the
            // source.
            Guard.unlock();
            m_source->SetFrontEnd(FrontEnd);
        }
    }
    const uint16_t Peak = m_source->Generate(m_block.data());
    // With no callback set, the block is generated and then dropped.
    if (IVesmerDeviceCallback* Callback = m_callback.load())
        Callback->IFCallback(m_device, m_block.data(), TIFSource::BlockSize, Peak, 0);
}
