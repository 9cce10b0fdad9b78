// CPU of the whole program on the demo receiver: the program's own start (its
// library loading, the main window on the opened demo receiver, powered 200 ms
// after it appears), then for SECONDS each (30 by default):
//   1. default settings: channel 0 on the 15 MHz AM station;
//   2. the widest DDC1 type with the finest resolution of every spectrum.
// Reports user + system seconds per second of the process and of the GUI
// thread, read from /proc, and the busiest other threads. It needs a display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/app/bench_program_cpu [--seconds=N]
//       [--waterfalls]
// --waterfalls shows the DDC1 and DDC2 waterfalls from the start.
// Other arguments (those make bench gives every benchmark) are ignored.
#include "ui/AppFont.h"
#include "app/LoadReceiverApi.h"
#include "receiver/Receiver.h"
#include "ui/MainMenu.h"
#include "ui/MainWindow.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>
#include <wx/app.h>
#include <wx/timer.h>

namespace
{

using TClock = std::chrono::steady_clock;

// User + system CPU seconds of a /proc stat file (process or thread).
double ReadCpuSeconds(const std::string& StatPath)
{
    std::ifstream File(StatPath);
    std::string Text((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
    // The command name may hold blanks; the fields after it are plain numbers.
    const size_t End = Text.rfind(')');
    if (End == std::string::npos)
        return 0;
    std::istringstream Fields(Text.substr(End + 2));
    std::string Field;
    unsigned long long User = 0;
    unsigned long long System = 0;
    // Fields 3 .. 13 come first; utime and stime are fields 14 and 15.
    for (int Index = 3; Index <= 15 && Fields >> Field; ++Index)
    {
        if (Index == 14)
            User = std::strtoull(Field.c_str(), nullptr, 10);
        else if (Index == 15)
            System = std::strtoull(Field.c_str(), nullptr, 10);
    }
    return static_cast<double>(User + System) / sysconf(_SC_CLK_TCK);
}

// CPU seconds of every thread of this process, by thread id.
std::map<int, double> ReadThreads()
{
    std::map<int, double> Threads;
    DIR* Directory = opendir("/proc/self/task");
    if (!Directory)
        return Threads;
    while (dirent* Entry = readdir(Directory))
    {
        const int Id = std::atoi(Entry->d_name);
        if (Id > 0)
            Threads[Id] = ReadCpuSeconds("/proc/self/task/" + std::string(Entry->d_name) + "/stat");
    }
    closedir(Directory);
    return Threads;
}

struct TSample
{
    TClock::time_point Time;
    double Process;
    std::map<int, double> Threads;
};

TSample Sample()
{
    return {TClock::now(), ReadCpuSeconds("/proc/self/stat"), ReadThreads()};
}

void Report(const char* Name, const TSample& From, const TSample& To)
{
    const double Seconds = std::chrono::duration<double>(To.Time - From.Time).count();
    const int Gui = static_cast<int>(getpid());
    auto ThreadShare = [&](int Id)
    {
        const auto Before = From.Threads.find(Id);
        const auto After = To.Threads.find(Id);
        if (After == To.Threads.end())
            return 0.0;
        return (After->second - (Before == From.Threads.end() ? 0.0 : Before->second)) / Seconds;
    };
    std::printf("%s, %.1f s:\n", Name, Seconds);
    std::printf("  whole process  %5.1f %% of one core\n",
                100 * (To.Process - From.Process) / Seconds);
    std::printf("  GUI thread     %5.1f %%\n", 100 * ThreadShare(Gui));
    std::vector<std::pair<double, int>> Others;
    for (const auto& [Id, Cpu] : To.Threads)
        if (Id != Gui)
            Others.push_back({ThreadShare(Id), Id});
    std::sort(Others.rbegin(), Others.rend());
    double Rest = 0;
    for (size_t I = 0; I < Others.size(); ++I)
    {
        if (I < 6)
            std::printf("  thread %-7d %5.1f %%\n", Others[I].second, 100 * Others[I].first);
        else
            Rest += Others[I].first;
    }
    std::printf("  %zu other threads together %.1f %%\n", Others.size() > 6 ? Others.size() - 6 : 0,
                100 * Rest);
    std::fflush(stdout);
}

class TBenchApp : public wxApp
{
public:
    TBenchApp(int Seconds, bool Waterfalls) : m_seconds(Seconds), m_waterfalls(Waterfalls) {}

    bool OnInit() override
    {
        // As the program starts, with the demo chosen in the no-receiver dialog.
        if (!LoadReceiverApi())
            return false;
        AppFont.Create();
        m_receiver = new TReceiver;
        if (!m_receiver->Open(nullptr))
        {
            std::fprintf(stderr, "cannot open the demo receiver\n");
            delete m_receiver;
            return false;
        }
        m_window = new TMainWindow(m_receiver);
        m_window->Show(true);
        if (m_waterfalls)
        {
            m_window->ShowWaterfalls(TMainMenu::ID_DDC1_WATERFALL, true);
            m_window->ShowWaterfalls(TMainMenu::ID_DDC2_WATERFALL, true);
            std::printf("DDC1 and DDC2 waterfalls shown\n");
        }
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Step(); });
        // Powered 200 ms after the window appears; a second more to settle.
        m_timer.StartOnce(1500);
        return true;
    }

    int OnExit() override { return m_failed ? 1 : 0; }

private:
    void Step()
    {
        switch (m_step++)
        {
        case 0:
            if (!m_receiver->IsPowered())
            {
                std::fprintf(stderr, "the receiver did not switch on\n");
                m_failed = true;
                m_window->Close(true);
                return;
            }
            m_start = Sample();
            break;
        case 1:
            Report("Default settings (channel 0 on the 15 MHz AM station)", m_start, Sample());
            SetWidestAndFinest();
            m_timer.StartOnce(2000); // the streams restart: let them settle
            return;
        case 2:
            m_start = Sample();
            break;
        default:
            Report("Widest DDC1 type, finest resolution of every spectrum", m_start, Sample());
            m_window->Close(true);
            return;
        }
        m_timer.StartOnce(m_seconds * 1000);
    }

    // What a user gets by choosing the last entry of each list.
    void SetWidestAndFinest()
    {
        uint32_t Widest = 0;
        uint32_t WidestBandwidth = 0;
        for (uint32_t Type = 0; Type < m_receiver->GetDDC1TypeCount(); ++Type)
        {
            TDDCInfo Info{};
            m_receiver->GetDDC1TypeInfo(Type, &Info);
            if (Info.Bandwidth > WidestBandwidth)
            {
                Widest = Type;
                WidestBandwidth = Info.Bandwidth;
            }
        }
        m_receiver->SetDDC1Type(Widest);
        m_receiver->SetIFRBW(5);
        m_receiver->SetDDC1RBW(5);
        for (uint32_t Channel = 0; Channel < m_receiver->GetChannelCount(); ++Channel)
        {
            m_receiver->SetDDC2RBW(Channel, 5);
            m_receiver->SetAudioRBW(Channel, 5);
        }
        std::printf("DDC1 type %u (%u Hz wide), every RBW index 5\n", Widest, WidestBandwidth);
    }

    int m_seconds;
    bool m_waterfalls;
    TReceiver* m_receiver = nullptr;
    TMainWindow* m_window = nullptr;
    wxTimer m_timer;
    int m_step = 0;
    bool m_failed = false;
    TSample m_start;
};

} // namespace

int main(int argc, char** argv)
{
    int Seconds = 30;
    bool Waterfalls = false;
    for (int I = 1; I < argc; ++I)
        if (std::strncmp(argv[I], "--seconds=", 10) == 0)
            Seconds = std::max(1, std::atoi(argv[I] + 10));
        else if (std::strcmp(argv[I], "--waterfalls") == 0)
            Waterfalls = true;
    // The sound goes to ALSA's null device, whatever the machine has (a machine
    // without a sound card has no default output at all).
    char AlsaConfig[] = "/tmp/bench_program_cpu_XXXXXX";
    const int AlsaFile = mkstemp(AlsaConfig);
    if (AlsaFile >= 0)
    {
        const char Text[] = "pcm.!default { type null }\n";
        const bool Written = write(AlsaFile, Text, sizeof(Text) - 1) == sizeof(Text) - 1;
        close(AlsaFile);
        if (Written)
            setenv("ALSA_CONFIG_PATH",
                   (std::string("/usr/share/alsa/alsa.conf:") + AlsaConfig).c_str(), 1);
    }
    // The toolkit sees no arguments: the program takes none.
    int ToolkitArgc = 1;
    wxApp::SetInstance(new TBenchApp(Seconds, Waterfalls));
    const int Result = wxEntry(ToolkitArgc, argv);
    if (AlsaFile >= 0)
        unlink(AlsaConfig);
    return Result;
}
