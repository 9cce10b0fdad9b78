// The library's optional export: a recording opened for playing as a receiver.
#include "contract/VesmerAPI.h"
#include "vesmerapi/sources/recording/Playback.h"
#include "vesmerapi/sources/recording/PlaybackControl.h"
#include "vesmerapi/sources/recording/RecordingSource.h"

#include <cstring>
#include <new>
#include <string>

namespace
{

// Maps the contract's raw sample codes onto sample formats, taking the codes as consecutive from
// VESMER_RAW_CU8 to VESMER_RAW_CF64 in the table's order; a code outside that range returns false.
bool ToSampleFormat(uint32_t Code, TSampleFormat& Format)
{
    static const TSampleFormat Formats[] = {TSampleFormat::U8,  TSampleFormat::I8,
                                            TSampleFormat::I16, TSampleFormat::I32,
                                            TSampleFormat::F32, TSampleFormat::F64};
    if (Code < VESMER_RAW_CU8 || Code > VESMER_RAW_CF64)
        return false;
    Format = Formats[Code - VESMER_RAW_CU8];
    return true;
}

// Copies the reason into the caller's buffer, cut to ErrorSize - 1 bytes and terminated, and
// returns 0 so callers can return its result. Example: ErrorSize 4 with "No recording named"
// leaves "No " and a terminator.
int32_t Fail(const std::string& Reason, char* Error, uint32_t ErrorSize)
{
    if (Error != nullptr && ErrorSize > 0)
    {
        const size_t Length = std::min<size_t>(Reason.size(), ErrorSize - 1);
        std::memcpy(Error, Reason.data(), Length);
        Error[Length] = '\0';
    }
    return 0;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int32_t
OpenRecording(const char* Path, const VesmerRawFormat* Raw, IVesmerPlayback** Playback, char* Error,
              uint32_t ErrorSize)
{
    // Without a place for the playback nothing can be returned; otherwise *Playback is cleared
    // first, so every later failure leaves it null.
    if (Playback == nullptr)
        return Fail("No place for the playback", Error, ErrorSize);
    *Playback = nullptr;
    if (Path == nullptr || *Path == '\0')
        return Fail("No recording named", Error, ErrorSize);
    TRawFormat RawFormat;
    if (Raw != nullptr)
    {
        if (!ToSampleFormat(Raw->Format, RawFormat.Format))
            return Fail("Unknown sample format of a raw recording", Error, ErrorSize);
        RawFormat.SampleRate = Raw->SampleRate;
        RawFormat.Frequency = Raw->Frequency;
    }
    auto Recording = std::make_shared<TPlayback>();
    std::string Reason;
    // A raw format is passed only when Raw is given, otherwise Open gets null; the recording must
    // both open and pass the source's checks.
    if (!Recording->Open(Path, Raw != nullptr ? &RawFormat : nullptr, Reason) ||
        !TRecordingSource::Check(Recording->GetInfo(), Reason))
        return Fail(Reason, Error, ErrorSize);
    // The recording is registered under a token before the control object takes shared ownership
    // of it.
    const uint64_t Token = TPlayback::Register(Recording);
    *Playback = new (std::nothrow) TPlaybackControl(std::move(Recording), Token);
    return *Playback != nullptr ? 1 : Fail("Out of memory", Error, ErrorSize);
}

// Checks that the signature matches the contract's.
[[maybe_unused]] static constexpr VesmerOpenRecordingFunction CheckSignature = &OpenRecording;
