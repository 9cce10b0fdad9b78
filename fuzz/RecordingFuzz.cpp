// The recording readers on any bytes: the WAV/RF64 header reader (the input as a file)
// and the SigMF metadata reader (the input as its text). Neither may crash, hang or
// read outside the input; a header it accepts must describe samples that lie inside the
// file, at a rate in range, with an error message empty only on success.
#include "vesmerapi/sources/recording/SigMFMeta.h"
#include "vesmerapi/sources/recording/WavHeader.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace
{

void Check(bool Condition)
{
    if (!Condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    {
        TMemoryByteSource Source(Data, Size);
        TRecordingHeader Info;
        std::string Error;
        if (ReadWavHeader(Source, Info, Error))
        {
            const uint64_t PairBytes = 2 * GetComponentBytes(Info.Format);
            Check(Info.SampleCount > 0);
            Check(Info.DataOffset <= Size);
            Check(Info.SampleCount <= (Size - Info.DataOffset) / PairBytes);
            Check(Info.SampleRate >= MinRecordingRate && Info.SampleRate <= MaxRecordingRate);
        }
        else
            Check(!Error.empty());
    }
    {
        TRecordingHeader Info;
        uint64_t Start = 0;
        std::string Error;
        const std::string_view Text(reinterpret_cast<const char*>(Data), Size);
        if (ReadSigMFMeta(Text, Info, Start, Error))
            Check(Info.SampleRate >= MinRecordingRate && Info.SampleRate <= MaxRecordingRate);
        else
            Check(!Error.empty());
    }
    return 0;
}
