/*
 * Opens a recording in one of three ways and fills m_info: a raw file described by the caller, a
 * SigMF pair found by its names, or a file that must begin like WAV or RF64. Each way ends with
 * the data file open in m_data, and DataOffset and SampleCount locate the samples in it. Read then
 * fetches the bytes of a run of samples into a scratch buffer and converts them, by format, to
 * complex floats of full scale 1.
 */
#include "vesmerapi/sources/recording/RecordingFile.h"

#include "vesmerapi/sources/recording/SigMFMeta.h"
#include "vesmerapi/sources/recording/WavHeader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

template <typename T>
void Convert(const uint8_t* In, std::complex<float>* Out, uint32_t Count, float Scale,
             float Zero = 0.0f)
{
    for (uint32_t Index = 0; Index < Count; ++Index)
    {
        T Pair[2];
        // memcpy, because the bytes need not be aligned for T.
        std::memcpy(Pair, In + Index * sizeof(Pair), sizeof(Pair));
        // For U8, 255 gives (255 - 127.5) / 128 = 0.996 and 0 gives -0.996; for I16, -32768 gives
        // -1.0.
        Out[Index] = {(static_cast<float>(Pair[0]) - Zero) * Scale,
                      (static_cast<float>(Pair[1]) - Zero) * Scale};
    }
}

// A float file may hold anything; a NaN or an infinity would stay in every filter
// behind it for good, so it becomes silence, and magnitudes are held to a sane range.
template <typename T> void ConvertFloat(const uint8_t* In, std::complex<float>* Out, uint32_t Count)
{
    constexpr double Limit = 1e6;
    for (uint32_t Index = 0; Index < Count; ++Index)
    {
        T Pair[2];
        std::memcpy(Pair, In + Index * sizeof(Pair), sizeof(Pair));
        for (T& Value : Pair)
            Value = std::isfinite(Value) ? std::clamp<T>(Value, -Limit, Limit) : T(0);
        Out[Index] = {static_cast<float>(Pair[0]), static_cast<float>(Pair[1])};
    }
}

} // namespace

// ScratchBytes holds MaxReadSamples pairs of the widest format, F64 at 16 bytes a pair.
TRecordingFile::TRecordingFile() : m_bytes(ScratchBytes) {}

bool TRecordingFile::Open(const std::string& Path, const TRawFormat* Raw, std::string& Error)
{
    m_info = {};
    if (Raw != nullptr)
    {
        // The rate is checked before the file is opened, and a given raw format is used even when
        // the name or the first bytes would match SigMF or WAV.
        if (!CheckSampleRate(Raw->SampleRate, Error) || !m_data.Open(Path, Error))
            return false;
        m_info.Format = Raw->Format;
        m_info.SampleRate = Raw->SampleRate;
        m_info.Frequency = Raw->Frequency;
        m_info.HasFrequency = true;
        // A trailing partial pair is dropped: 1001 bytes of I16 pairs make 250 samples.
        m_info.SampleCount = m_data.GetSize() / (2 * GetComponentBytes(Raw->Format));
        m_info.DataPath = Path;
    }
    else if (std::string MetaPath, DataPath; GetSigMFPaths(Path, MetaPath, DataPath))
    {
        if (!OpenSigMF(MetaPath, DataPath, Error))
            return false;
    }
    else
    {
        if (!m_data.Open(Path, Error))
            return false;
        if (!IsWavFile(m_data))
        {
            Error = "The file is neither a WAV nor an RF64 recording; a SigMF recording is "
                    "opened by its .sigmf-meta or .sigmf-data file, and a raw file needs its "
                    "format, rate and frequency";
            return false;
        }
        if (!ReadWavHeader(m_data, m_info, Error))
            return false;
        m_info.DataPath = Path;
    }
    // This check covers all three ways, so a successful Open always leaves at least one sample to
    // read.
    if (m_info.SampleCount == 0)
    {
        Error = "The recording holds no samples";
        return false;
    }
    return true;
}

bool TRecordingFile::OpenSigMF(const std::string& MetaPath, const std::string& DataPath,
                               std::string& Error)
{
    TFileByteSource Meta;
    if (!Meta.Open(MetaPath, Error))
        return false;
    // The size is bounded before the whole file is read into a string.
    if (Meta.GetSize() > MaxSigMFMetaSize)
    {
        Error = "The SigMF metadata file is too large";
        return false;
    }
    std::string Text(Meta.GetSize(), '\0');
    if (!Meta.Read(0, Text.data(), Text.size()))
    {
        Error = "Cannot read " + MetaPath;
        return false;
    }
    uint64_t SampleStart = 0;
    if (!ReadSigMFMeta(Text, m_info, SampleStart, Error) || !m_data.Open(DataPath, Error))
        return false;
    const uint64_t PairBytes = 2 * GetComponentBytes(m_info.Format);
    const uint64_t Total = m_data.GetSize() / PairBytes;
    // A SampleStart equal to Total passes here and gives zero samples, which Open then refuses.
    if (SampleStart > Total)
    {
        Error = "The SigMF capture starts past the end of its data";
        return false;
    }
    m_info.DataPath = DataPath;
    // For example, ci16 (4 bytes a pair) starting at sample 100 puts the first sample at byte 400.
    m_info.DataOffset = SampleStart * PairBytes;
    m_info.SampleCount = Total - SampleStart;
    return true;
}

uint32_t TRecordingFile::Read(uint64_t Position, std::complex<float>* Out, uint32_t Count)
{
    return Read(Position, Out, Count, m_bytes.data());
}

uint32_t TRecordingFile::Read(uint64_t Position, std::complex<float>* Out, uint32_t Count,
                              uint8_t* Scratch) const
{
    if (Position >= m_info.SampleCount)
        return 0;
    // For example, with SampleCount 1000, Position 990 and Count 64, 10 samples are converted.
    Count = static_cast<uint32_t>(
        std::min<uint64_t>({Count, MaxReadSamples, m_info.SampleCount - Position}));
    const uint32_t PairBytes = 2 * GetComponentBytes(m_info.Format);
    // The byte source reads all or nothing, so a file cut short gives 0 rather than a partial
    // count.
    if (!m_data.Read(m_info.DataOffset + Position * PairBytes, Scratch, size_t{Count} * PairBytes))
        return 0;
    const uint8_t* In = Scratch;
    switch (m_info.Format)
    {
    case TSampleFormat::U8:
        Convert<uint8_t>(In, Out, Count, 1.0f / 128.0f, 127.5f);
        break;
    case TSampleFormat::I8:
        Convert<int8_t>(In, Out, Count, 1.0f / 128.0f);
        break;
    case TSampleFormat::I16:
        Convert<int16_t>(In, Out, Count, 1.0f / 32768.0f);
        break;
    case TSampleFormat::I32:
        Convert<int32_t>(In, Out, Count, 1.0f / 2147483648.0f);
        break;
    case TSampleFormat::F32:
        ConvertFloat<float>(In, Out, Count);
        break;
    case TSampleFormat::F64:
        ConvertFloat<double>(In, Out, Count);
        break;
    }
    return Count;
}
