/*
 * Keeps one playback's state in atomics: the controls set them from any thread, and ReadNext, on
 * the streaming thread, takes requests up and alone moves m_position. A process-wide map from
 * token to weak pointer lets a receiver find its playback again without keeping it alive.
 */
#include "vesmerapi/sources/recording/Playback.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace
{

std::mutex RegistryLock;
// Weak, so a playback ends when its last owner lets go; its dead entry stays until the next
// Register prunes it.
std::map<uint64_t, std::weak_ptr<TPlayback>> Registry; // under RegistryLock
uint64_t NextToken = 1;                                // under RegistryLock

} // namespace

bool TPlayback::Open(const std::string& Path, const TRawFormat* Raw, std::string& Error)
{
    return m_file.Open(Path, Raw, Error);
}

void TPlayback::SetPaused(bool Paused)
{
    // Unpausing after a non-looping end with no request pending asks for sample 0, so the next
    // ReadNext clears m_atEnd and plays again from the start.
    if (!Paused && m_atEnd.load() && m_request.load() < 0)
        m_request.store(0);
    m_paused.store(Paused);
}

void TPlayback::RequestPosition(uint64_t Sample)
{
    const uint64_t Count = GetInfo().SampleCount;
    m_request.store(static_cast<int64_t>(std::min(Sample, Count)));
}

uint64_t TPlayback::GetPosition() const
{
    const int64_t Requested = m_request.load();
    return Requested >= 0 ? static_cast<uint64_t>(Requested) : m_position.load();
}

uint32_t TPlayback::ReadNext(std::complex<float>* Out, uint32_t Count)
{
    const uint64_t Length = GetInfo().SampleCount;
    // exchange takes the request and clears it in one step, so a request made during this call
    // waits for the next one; a request is taken even while paused.
    if (const int64_t Requested = m_request.exchange(-1); Requested >= 0)
    {
        m_position.store(static_cast<uint64_t>(Requested));
        m_atEnd.store(false);
    }
    if (m_paused.load() || m_atEnd.load())
        return 0;
    uint64_t Position = m_position.load();
    uint32_t Done = 0;
    // Across the end when looping: with Length 1000, Position 990 and Count 20, ten samples are
    // read, Position wraps to 0, ten more are read, and Position ends at 10.
    while (Done < Count)
    {
        if (Position >= Length)
        {
            if (!m_loop.load())
            {
                m_atEnd.store(true);
                break;
            }
            Position = 0;
        }
        const uint32_t Got = m_file.Read(Position, Out + Done, Count - Done);
        if (Got == 0)
        {
            // The file can no longer be read where its header promised samples (cut
            // short while playing): this is its end now.
            m_atEnd.store(true);
            break;
        }
        Done += Got;
        Position += Got;
    }
    m_position.store(Position);
    return Done;
}

uint64_t TPlayback::Register(const std::shared_ptr<TPlayback>& Playback)
{
    std::lock_guard Guard(RegistryLock);
    for (auto Entry = Registry.begin(); Entry != Registry.end();)
        Entry = Entry->second.expired() ? Registry.erase(Entry) : std::next(Entry);
    const uint64_t Token = NextToken++;
    Registry[Token] = Playback;
    return Token;
}

std::shared_ptr<TPlayback> TPlayback::Find(uint64_t Token)
{
    std::lock_guard Guard(RegistryLock);
    const auto Entry = Registry.find(Token);
    return Entry == Registry.end() ? nullptr : Entry->second.lock();
}
