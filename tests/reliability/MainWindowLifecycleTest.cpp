// The main window on the demo receiver of our real library, created, powered
// up and destroyed 20 times: every round ends with the process's threads
// back where they were.
#include "ui/AppFont.h"
#include "receiver/LibraryEntryPoint.h"
#include "receiver/Receiver.h"
#include "tests/fakes/BuiltLibrary.h"
#include "tests/gui/GuiTest.h"
#include "tests/reliability/ThreadCount.h"
#include "ui/MainWindow.h"

#include <gtest/gtest.h>

#include <wx/weakref.h>

TEST(MainWindowLifecycle, CreateAndDestroyTwentyTimes)
{
    ASSERT_EQ(UseBuiltReceiverLibrary(), "");
    AppFont.Create();

    // Taken after one round, once everything that lives as long as the
    // process has started.
    int Threads = 0;
    for (int Round = 0; Round <= 20; Round++)
    {
        auto* Receiver = new TReceiver;
        ASSERT_TRUE(Receiver->Open(nullptr));
        auto* Window = new TMainWindow(Receiver);
        wxWeakRef<TMainWindow> Alive(Window);
        Window->Show();
        // The window switches the receiver on by itself.
        ASSERT_TRUE(PumpUntil([&] { return Receiver->IsPowered(); }, 5000)) << "round " << Round;
        Window->Destroy();
        ASSERT_TRUE(PumpUntil([&] { return !Alive; })) << "round " << Round;
        if (Round == 0)
            Threads = GetSettledThreadCount();
        else
            ASSERT_EQ(WaitForThreadCount(Threads), Threads) << "round " << Round;
    }
    std::printf("20 main windows created and destroyed; %d threads after each\n", Threads);
}
