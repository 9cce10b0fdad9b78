// The channel panel's data calls come on the receiver library's threads while
// the GUI thread changes settings and power: they may touch nothing but the
// spectra's SetData and the player's Write.
#include "RXPanelFixture.h"

#include "ui/Spectrum.h"

#include <atomic>
#include <thread>
#include <vector>

namespace
{

using RXPanelThreads = RXPanelTest;

} // namespace

TEST_F(RXPanelThreads, DataArrivesWhileTheGUIChangesSettingsAndPower)
{
    std::atomic<bool> Stop{false};
    std::atomic<uint64_t> Blocks{0};
    std::thread Library(
        [&]
        {
            std::vector<float> Levels(1024, -90.0f);
            std::vector<float> Samples(480, 0.25f);
            while (!Stop.load())
            {
                m_panel->SetDDC2Spectrum(Levels.data(), 1024, 24000.0, 0.0);
                m_panel->SetAudioSpectrum(Levels.data(), 512, 24000);
                m_panel->PlayAudio(Samples.data(), 480);
                Blocks.fetch_add(1);
                std::this_thread::yield();
            }
        });

    for (int Round = 0; Round < 40; Round++)
    {
        m_receiver->SetPower(Round % 4 != 3);
        m_panel->UpdateState();
        m_receiver->SetDemodulatorMode(0, Round % 8);
        m_receiver->SetDDC2RBW(0, Round % 6);
        m_receiver->SetAudioFilter(0, 200 + Round, 3000, -0.1 * (Round % 10));
        m_panel->UpdateDDC2Span();
        m_panel->UpdateMeasurements();
        PumpEvents();
    }
    m_receiver->SetPower(true);
    m_panel->UpdateState();
    // Let a few blocks in while powered, whatever the machine's load.
    const uint64_t Before = Blocks.load();
    PumpUntil([&] { return Blocks.load() > Before + 10; }, 2000);
    Stop.store(true);
    Library.join();

    EXPECT_TRUE(m_receiver->IsPowered());
    EXPECT_TRUE(PumpUntil([&] { return m_panel->GetDDC2Spectrum()->GetPointCount() > 0; }));
    EXPECT_TRUE(PumpUntil([&] { return m_panel->GetAudioSpectrum()->GetPointCount() > 0; }));
}
