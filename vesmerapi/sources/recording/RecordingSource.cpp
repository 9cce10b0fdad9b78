/*
 * Makes a receiver stream out of a recording. MakePlan chooses a DDC1 rate the chain can run, the
 * band to show, the centre, and the demo type of that rate if one exists. The constructor keeps
 * that plan, and builds a liquid multistage resampler when the recorded rate differs from the
 * chosen one. Read pulls samples from the playback's ReadNext, either directly or through the
 * resampler and a carry-over buffer.
 */
#include "vesmerapi/sources/recording/RecordingSource.h"

#include "vesmerapi/engine/Compensation.h"
#include "vesmerapi/engine/DDCStream.h"
#include "vesmerapi/engine/DDCTypes.h"
#include "vesmerapi/sources/recording/PlaybackRecord.h"
#include "vesmerapi/sources/recording/RecordingIF.h"

#include <complex>
#include <liquid/liquid.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{

constexpr double BandFraction = 0.8; // of the rate, as the demo's types
constexpr uint32_t MinBand = 1000;   // Hz: narrower than this there is nothing to show
constexpr uint32_t ResamplerChunk = 4096;

int32_t FindDemoType(uint32_t Rate)
{
    VesmerDDCInfo Info{};
    for (uint32_t Type = 0; DDCTypes::GetInfo(Type, &Info); ++Type)
        if (Info.SampleRate == Rate)
            return static_cast<int32_t>(Type);
    return -1;
}

// A rate the chain runs as it is: whole steps, within the demo's range of rates, and a
// DDC2 rate that divides it.
bool IsStreamRate(uint32_t Rate)
{
    VesmerDDCInfo Ddc2{};
    VesmerDDCInfo Narrowest{};
    DDCTypes::GetInfo(0, &Narrowest);
    // Type 0's rate is taken as the lowest. A rate passes only when it is a whole number of
    // samples per step and ChooseDDC2 finds a DDC2 for it.
    return Rate % TDDCStream::StepsPerSecond == 0 && Rate >= Narrowest.SampleRate &&
           Rate <= DDCTypes::GetMaxSampleRate() &&
           DDCTypes::ChooseDDC2(Rate, TDDCStream::StepsPerSecond, &Ddc2);
}

} // namespace

bool TRecordingSource::MakePlan(const TRecordingHeader& Info, TPlan& Plan, std::string& Error)
{
    uint32_t Rate = Info.SampleRate;
    if (!IsStreamRate(Rate))
    {
        // The narrowest of the demo's rates that holds the recording's band, or the
        // widest when none does (the band's edges are lost then).
        VesmerDDCInfo Type{};
        // Types are walked in list order, stopping at the first one at least as fast as the
        // recording or at the fastest.
        for (uint32_t Index = 0; DDCTypes::GetInfo(Index, &Type); ++Index)
            if (Type.SampleRate >= Info.SampleRate ||
                Type.SampleRate == DDCTypes::GetMaxSampleRate())
                break;
        Rate = Type.SampleRate;
    }
    // For example, 1,000,000 Hz recorded and run as it is gives a Band of 800,000 Hz; with no
    // frequency the centre is 400,000 Hz, which puts the band's low edge at 0 Hz.
    double Band = BandFraction * std::min(Rate, Info.SampleRate);
    const double Top = TFrontEnd::TopFrequency;
    const double Centre = Info.HasFrequency ? static_cast<double>(Info.Frequency) : Band / 2.0;
    if (Centre <= 0.0 || Centre >= Top)
    {
        char Text[200];
        std::snprintf(Text, sizeof(Text),
                      "The recording was made at %.6g MHz, outside the receiver's range of "
                      "0 to 50 MHz",
                      Centre / 1e6);
        Error = Text;
        return false;
    }
    // The band is cut to the receiver's range around the centre.
    Band = std::min({Band, 2.0 * Centre, 2.0 * (Top - Centre)});
    // For example, a centre of 300,000 Hz cuts an 800,000 Hz band to 600,000 Hz.
    if (Band < MinBand)
    {
        Error = "The recording's band lies at the very edge of the receiver's range of 0 to "
                "50 MHz";
        return false;
    }
    Plan.Ddc1.SampleRate = Rate;
    // Rounded down to an even number of hertz: 600,001.7 becomes 600,000.
    Plan.Ddc1.Bandwidth = static_cast<uint32_t>(Band) / 2 * 2;
    Plan.DemoType = FindDemoType(Rate);
    VesmerDDCInfo Demo{};
    Plan.Ddc1.BitsPerSample =
        Plan.DemoType >= 0 && DDCTypes::GetInfo(Plan.DemoType, &Demo) ? Demo.BitsPerSample : 32;
    Plan.Centre = static_cast<int32_t>(std::lround(Centre));
    return true;
}

bool TRecordingSource::Check(const TRecordingHeader& Info, std::string& Error)
{
    TPlan Plan;
    return MakePlan(Info, Plan, Error);
}

TRecordingSource::TRecordingSource(std::shared_ptr<TPlayback> Playback, uint64_t Token)
    : m_playback(std::move(Playback)), m_token(Token)
{
    TPlan Plan;
    std::string Error;
    if (!MakePlan(m_playback->GetInfo(), Plan, Error))
        return; // no usable type: Configure refuses
    m_ddc1 = Plan.Ddc1;
    m_centre = Plan.Centre;
    m_demoType = Plan.DemoType;
    // Its result is not kept; Configure checks m_ddc2's rate instead.
    DDCTypes::ChooseDDC2(m_ddc1.SampleRate, TDDCStream::StepsPerSecond, &m_ddc2);
    m_voltsPerUnit =
        TFrontEnd().GetVoltsPerUnit(m_demoType >= 0 ? DDCTypes::GetStreamGain(m_demoType) : 1.0);
    const uint32_t RecordedRate = m_playback->GetInfo().SampleRate;
    if (RecordedRate != m_ddc1.SampleRate)
    {
        m_ratio = static_cast<double>(m_ddc1.SampleRate) / RecordedRate;
        // The ratio is output over input; 80 is the stop-band attenuation in dB asked of the
        // resampler.
        m_resampler = msresamp_crcf_create(static_cast<float>(m_ratio), 80.0f);
        m_input.resize(ResamplerChunk);
        // For example, at ratio 1.25 a full chunk of 4096 makes about 5120 samples, sized 5184
        // with the margin; MaxStep more holds what an earlier Read left over.
        const size_t MaxOut = static_cast<size_t>(std::ceil(ResamplerChunk * m_ratio)) + 64;
        m_output.resize(TDDCStream::MaxStep + MaxOut);
    }
}

TRecordingSource::~TRecordingSource()
{
    if (m_resampler != nullptr)
        msresamp_crcf_destroy(static_cast<msresamp_crcf>(m_resampler));
}

bool TRecordingSource::GetTypeInfo(uint32_t Type, VesmerDDCInfo* Info) const
{
    // Type 0 is DDC1 and type 1 is DDC2; both are refused while DDC1's rate is 0.
    if (Info == nullptr || Type > 1 || m_ddc1.SampleRate == 0)
        return false;
    *Info = Type == 0 ? m_ddc1 : m_ddc2;
    return true;
}

void TRecordingSource::GetFrequencyRange(int32_t* Low, int32_t* High) const
{
    *Low = *High = m_centre;
}

bool TRecordingSource::Configure(uint32_t Type, int32_t, const TFrontEnd&)
{
    // Only type 0, and only with both rates set; the frequency and front end are not used.
    return Type == 0 && m_ddc1.SampleRate != 0 && m_ddc2.SampleRate != 0;
}

bool TRecordingSource::Begin()
{
    if (m_resampler != nullptr)
        msresamp_crcf_reset(static_cast<msresamp_crcf>(m_resampler));
    // Output carried over from an earlier stream is dropped along with the resampler's state.
    m_outputFill = 0;
    return true;
}

bool TRecordingSource::Read(std::complex<float>* Out, uint32_t Count)
{
    if (m_resampler == nullptr)
    {
        const uint32_t Got = m_playback->ReadNext(Out, Count);
        // ReadNext gives 0 while paused or at the end; a short read at the end is padded with
        // silence up to Count.
        if (Got == 0)
            return false;
        std::fill(Out + Got, Out + Count, std::complex<float>());
        return true;
    }
    auto* Resampler = static_cast<msresamp_crcf>(m_resampler);
    while (m_outputFill < Count)
    {
        // Enough input for the output still wanted, plus one: Count 1000 with nothing held and
        // ratio 1.25 gives 801.
        const uint32_t Wanted =
            static_cast<uint32_t>(std::ceil((Count - m_outputFill) / m_ratio)) + 1;
        const uint32_t Got =
            m_playback->ReadNext(m_input.data(), std::min<uint32_t>(Wanted, ResamplerChunk));
        if (Got == 0)
        {
            if (m_outputFill == 0)
                return false;
            // The end: what is left goes out, the rest of the step is silence.
            std::fill(m_output.begin() + m_outputFill, m_output.begin() + Count,
                      std::complex<float>());
            m_outputFill = Count;
            break;
        }
        unsigned int Written = 0;
        msresamp_crcf_execute(Resampler, m_input.data(), Got, m_output.data() + m_outputFill,
                              &Written);
        m_outputFill += Written;
    }
    std::copy_n(m_output.begin(), Count, Out);
    // Output beyond Count moves to the front and goes out first in the next Read.
    std::copy(m_output.begin() + Count, m_output.begin() + m_outputFill, m_output.begin());
    m_outputFill -= Count;
    return true;
}

void TRecordingSource::Describe(VesmerDeviceInfo* Info) const
{
    // The same record as the control's GetDeviceInfo, token included, so a receiver opened from it
    // finds this playback.
    DescribePlayback(m_token, Info);
}

std::unique_ptr<TIFSource> TRecordingSource::CreateIF()
{
    // DDC1's bandwidth and m_voltsPerUnit let the IF show stations in the same band and at the
    // same level as DDC1.
    return std::make_unique<TRecordingIF>(m_playback, m_centre, m_ddc1.Bandwidth, m_voltsPerUnit);
}

void TRecordingSource::FillCompensation(const TFrontEnd&, uint32_t, int32_t Ddc1Centre,
                                        int64_t Centre, uint32_t Width, float* Table,
                                        uint32_t Count) const
{
    // The demo's own corrections where the recording is a stream of its types (the
    // IF's too); otherwise the level alone, as the recorder's filter is not known.
    if (m_demoType >= 0 || (Width == TFrontEnd::TopFrequency && Centre == Width / 2))
    {
        // When the recording matches no demo type, type 0's corrections are used for the whole IF.
        Compensation::Fill(TFrontEnd(), m_demoType >= 0 ? m_demoType : 0, Ddc1Centre, Centre, Width,
                           Table, Count);
        return;
    }
    // A flat table: m_voltsPerUnit 0.001 gives 10 - 60 = -50 in every entry.
    std::fill(Table, Table + Count, static_cast<float>(10.0 + 20.0 * std::log10(m_voltsPerUnit)));
}
