#pragma once

#include "record/OutputFile.h"
#include "record/RecordWriter.h"
#include "record/RecordingInfo.h"

#include <memory>
#include <vector>

// A SigMF recording: the samples as they come in Base.sigmf-data (ci16_le for
// I/Q, ri16_le for audio) and their description in Base.sigmf-meta. The
// metadata is complete from the start, so the pair stays valid whatever
// happens to the program; each gap left by dropped blocks starts a new
// capture segment with its own start time.
class TSigMFWriter final : public TRecordWriter
{
public:
    // More gaps than this are counted in the description only.
    static constexpr size_t MaxCaptures = 1000;

    // Base is the path without extension; Data is the created data file.
    TSigMFWriter(const TRecordingInfo& Info, const std::string& Base,
                 std::unique_ptr<TOutputFile> Data, TFileFactory Factory);

    int Begin() override;
    int Write(const void* Data, size_t Bytes) override;
    void MarkGap(uint64_t DroppedFrames) override;
    int Update(TTime Now) override;
    int Finish(TTime Now) override;
    uint64_t GetDataBytes() const override { return m_dataBytes; }
    const std::string& GetPath() const override { return m_dataPath; }
    const std::string& GetMetaPath() const { return m_metaPath; }

    // The metadata as JSON text.
    std::string MakeMeta() const;

private:
    struct TCapture
    {
        uint64_t SampleStart;
        TTime Time;
    };
    int WriteMeta(bool Replace);

    TRecordingInfo m_info;
    std::string m_dataPath;
    std::string m_metaPath;
    std::unique_ptr<TOutputFile> m_data;
    TFileFactory m_factory;
    uint64_t m_dataBytes = 0;
    uint64_t m_droppedFrames = 0;
    std::vector<TCapture> m_captures;
    size_t m_capturesWritten = 0;
};
