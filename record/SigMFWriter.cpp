/*
 * Writes a SigMF pair: samples go straight into the data file, and the JSON metadata is rebuilt
 * each time from the stream's info, the drop count and a list of capture segments. Begin writes
 * the first metadata file in place; Update and Finish write later versions beside it and rename
 * them over it, and only when something has changed since the last successful write. MarkGap adds
 * a segment whose time counts every frame written or dropped before it.
 */
#include "record/SigMFWriter.h"

#include <cerrno>
#include <cstdio>
#include <ctime>

namespace
{
// A JSON string literal, quotes included.
std::string Quote(const std::string& Text)
{
    std::string Result = "\"";
    for (const unsigned char C : Text)
    {
        if (C == '"' || C == '\\')
        {
            Result += '\\';
            Result += static_cast<char>(C);
        }
        else if (C < 0x20)
        {
            char Escape[8];
            std::snprintf(Escape, sizeof(Escape), "\\u%04x", C);
            Result += Escape;
        }
        else
        {
            Result += static_cast<char>(C);
        }
    }
    return Result + "\"";
}

// ISO 8601 in UTC with milliseconds, as SigMF asks.
std::string FormatTime(std::chrono::system_clock::time_point Time)
{
    // The time is cut to whole milliseconds; the seconds go through gmtime_r and the remainder
    // becomes the three digits after the point.
    const auto Milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(Time.time_since_epoch()).count();
    const std::time_t Seconds = static_cast<std::time_t>(Milliseconds / 1000);
    std::tm Parts{};
    gmtime_r(&Seconds, &Parts);
    char Text[80];
    std::snprintf(Text, sizeof(Text), "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", Parts.tm_year + 1900,
                  Parts.tm_mon + 1, Parts.tm_mday, Parts.tm_hour, Parts.tm_min, Parts.tm_sec,
                  static_cast<int>(Milliseconds % 1000));
    return Text;
}

const char* GetStreamDescription(TRecordStream Stream)
{
    switch (Stream)
    {
    case TRecordStream::DDC1:
        return "DDC1 band";
    case TRecordStream::DDC2:
        // The trailing space leaves room for the channel number that MakeMeta appends.
        return "DDC2 band of RX ";
    case TRecordStream::Audio:
        return "audio of RX ";
    }
    return "";
}
} // namespace

TSigMFWriter::TSigMFWriter(const TRecordingInfo& Info, const std::string& Base,
                           std::unique_ptr<TOutputFile> Data, TFileFactory Factory)
    : m_info(Info), m_dataPath(Base + ".sigmf-data"), m_metaPath(Base + ".sigmf-meta"),
      m_data(std::move(Data)), m_factory(std::move(Factory))
{
    m_captures.push_back({0, Info.Start});
}

std::string TSigMFWriter::MakeMeta() const
{
    std::string Description = GetStreamDescription(m_info.Stream);
    // Channel 1 reads as "DDC2 band of RX 2, 192000 Hz wide", with ", 500 samples dropped" added
    // once frames are lost.
    if (m_info.Stream != TRecordStream::DDC1)
        Description += std::to_string(m_info.Channel + 1);
    if (m_info.IsIQ())
        Description += ", " + std::to_string(m_info.Bandwidth) + " Hz wide";
    else
        Description += ", tuned to " + std::to_string(m_info.Frequency) + " Hz";
    if (m_droppedFrames > 0)
        Description += ", " + std::to_string(m_droppedFrames) + " samples dropped";

    std::string Json = "{\n    \"global\": {\n";
    Json += "        \"core:datatype\": " + Quote(m_info.IsIQ() ? "ci16_le" : "ri16_le") + ",\n";
    Json += "        \"core:sample_rate\": " + std::to_string(m_info.SampleRate) + ",\n";
    Json += "        \"core:version\": \"1.0.0\",\n";
    Json += "        \"core:num_channels\": 1,\n";
    Json += "        \"core:hw\": " + Quote(m_info.Hardware) + ",\n";
    Json += "        \"core:recorder\": \"vesmer-demo\",\n";
    Json += "        \"core:description\": " + Quote(Description) + "\n";
    Json += "    },\n    \"captures\": [\n";
    for (size_t i = 0; i < m_captures.size(); i++)
    {
        Json += "        {\"core:sample_start\": " + std::to_string(m_captures[i].SampleStart);
        // Only I/Q captures carry a frequency; an audio recording's tuned frequency is in the
        // description instead.
        if (m_info.IsIQ())
            Json += ", \"core:frequency\": " + std::to_string(m_info.Frequency);
        Json += ", \"core:datetime\": " + Quote(FormatTime(m_captures[i].Time)) + "}";
        Json += i + 1 < m_captures.size() ? ",\n" : "\n";
    }
    Json += "    ],\n    \"annotations\": []\n}\n";
    return Json;
}

int TSigMFWriter::WriteMeta(bool Replace)
{
    const std::string Text = MakeMeta();
    // A new version goes beside the old one and replaces it whole.
    const std::string Path = Replace ? m_metaPath + ".new" : m_metaPath;
    // A .new left by an earlier attempt is removed before the file is created.
    if (Replace)
        std::remove(Path.c_str());
    std::string Error;
    std::unique_ptr<TOutputFile> File = m_factory(Path, &Error);
    if (!File)
        return EIO;
    int Result = File->Write(Text.data(), Text.size());
    if (Result == 0)
        Result = File->Sync();
    File.reset();
    if (Result != 0)
    {
        if (Replace)
            std::remove(Path.c_str());
        return Result;
    }
    // On POSIX rename replaces the old metadata in one step, so a reader finds either the old or
    // the new text, not a mix.
    if (Replace && std::rename(Path.c_str(), m_metaPath.c_str()) != 0)
        return errno;
    // Set only after success, so a failed Update is tried again at the next one.
    m_capturesWritten = m_captures.size();
    return 0;
}

int TSigMFWriter::Begin()
{
    return WriteMeta(false);
}

int TSigMFWriter::Write(const void* Data, size_t Bytes)
{
    size_t Written = 0;
    const int Result = m_data->Write(Data, Bytes, &Written);
    const uint32_t FrameBytes = m_info.GetFrameBytes();
    // Only whole frames count: with 4-byte I/Q frames, 10 bytes written add 8, and on failure the
    // stray 2 bytes are cut off below.
    m_dataBytes += Written / FrameBytes * FrameBytes;
    if (Result != 0 && Written % FrameBytes != 0)
        m_data->Truncate(m_dataBytes);
    return Result;
}

void TSigMFWriter::MarkGap(uint64_t DroppedFrames)
{
    m_droppedFrames += DroppedFrames;
    // Drops are added before this check, so past MaxCaptures they still reach the description.
    if (m_captures.size() >= MaxCaptures)
        return;
    // The segment starts at the next frame in the data file; its time counts dropped frames too,
    // e.g. 96000 written and 24000 dropped at 48000 Hz put it 2.5 s after the start.
    const uint64_t Frames = m_dataBytes / m_info.GetFrameBytes();
    const double Seconds = static_cast<double>(Frames + m_droppedFrames) / m_info.SampleRate;
    const auto Time = m_info.Start + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                         std::chrono::duration<double>(Seconds));
    m_captures.push_back({Frames, Time});
}

int TSigMFWriter::Update(TTime)
{
    if (const int Result = m_data->Sync())
        return Result;
    // Rewritten only when MarkGap has added a segment since the last successful write.
    return m_capturesWritten == m_captures.size() ? 0 : WriteMeta(true);
}

int TSigMFWriter::Finish(TTime)
{
    if (const int Result = m_data->Sync())
        return Result;
    // The count of dropped samples is in the description.
    return m_droppedFrames == 0 && m_capturesWritten == m_captures.size() ? 0 : WriteMeta(true);
}
