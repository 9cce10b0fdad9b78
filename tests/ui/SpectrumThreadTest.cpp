// Library threads hand blocks to spectrum displays while the GUI thread lays
// them out and paints: the hand-over must stay race-free (run under TSan).
#include "tests/gui/GuiTest.h"
#include "ui/Spectrum.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

TEST(SpectrumThreads, BlocksFromOtherThreadsWhilePainting)
{
    TTestFrame Test = CreateTestFrame(wxSize(760, 420));
    TSpectrum* Spectra[2] = {
        new TSpectrum(Test.Panel, 1, wxPoint(0, 0), wxSize(740, 200)),
        new TSpectrum(Test.Panel, 2, wxPoint(0, 210), wxSize(740, 200)),
    };
    PumpEvents();

    // Two producers per widget; the counts change between blocks, so the
    // buffers are reallocated while the GUI thread uses them.
    constexpr int Blocks = 300;
    std::atomic<int> Running{4};
    std::vector<std::thread> Producers;
    for (int Producer = 0; Producer < 4; ++Producer)
    {
        Producers.emplace_back(
            [&, Producer]
            {
                TSpectrum* Spectrum = Spectra[Producer % 2];
                std::vector<float> Levels(4096);
                for (int Block = 0; Block < Blocks; ++Block)
                {
                    const uint32_t Count = 1024 + 1024 * ((Block + Producer) % 3);
                    for (uint32_t I = 0; I < Count; ++I)
                        Levels[I] = -20.0f - static_cast<float>((I + Block) % 100);
                    Spectrum->SetData(Levels.data(), Count, 20000.0 * (Count + 1) / Count, 0);
                    if (Block % 50 == 0)
                        std::this_thread::yield();
                }
                --Running;
            });
    }

    int Round = 0;
    while (Running > 0)
    {
        for (TSpectrum* Spectrum : Spectra)
        {
            Spectrum->Refresh(false);
            Spectrum->Update();
            // Layout changes recompute the points from the stored block.
            if (++Round % 7 == 0)
                Spectrum->SetMinLevel(Round % 2 ? -120 : -140);
            if (Round % 11 == 0)
                Spectrum->Clear();
        }
        PumpEvents();
    }
    for (std::thread& Producer : Producers)
        Producer.join();

    // After the storm, the last block of a single producer is what is drawn.
    std::thread Last(
        [&]
        {
            const std::vector<float> Levels(500, -60.0f);
            Spectra[0]->SetData(Levels.data(), 500, 20000.0 * 501 / 500, 0);
        });
    Last.join();
    PumpEvents();
    ASSERT_EQ(Spectra[0]->GetPointCount(), 500);
    const int Expected =
        static_cast<int>(Spectra[0]->GetPlotRect().GetBottom() -
                         (-60 - Spectra[0]->GetMinLevel()) * Spectra[0]->GetPixelsPerDb());
    EXPECT_EQ(Spectra[0]->GetPoints()[250].y, Expected);

    DestroyFrame(Test);
}
