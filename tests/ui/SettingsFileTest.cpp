// The settings store: where its file lives, what it makes of files that are
// missing, unreadable or partly garbage, and a write that fails.
#include "ui/SettingsFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

class SettingsFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() /
                   ("settings-test-" + std::to_string(getpid()) + "-" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string Path(const std::string& Name = "vesmer-demo/settings.ini") const
    {
        return (m_folder / Name).string();
    }
    void WriteFile(const std::string& Name, const std::string& Bytes) const
    {
        fs::create_directories(fs::path(Path(Name)).parent_path());
        std::ofstream(Path(Name), std::ios::binary) << Bytes;
    }
    static std::string ReadFile(const std::string& Path)
    {
        std::ifstream File(Path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(File), {});
    }
    size_t CountFiles(const std::string& Folder) const
    {
        size_t Count = 0;
        for ([[maybe_unused]] const auto& Entry : fs::directory_iterator(Folder))
            ++Count;
        return Count;
    }

    fs::path m_folder;
};

// Sets or unsets a variable for one scope.
class TScopedVariable
{
public:
    TScopedVariable(const char* Name, const char* Value) : m_name(Name)
    {
        if (const char* Old = getenv(Name))
            m_old = Old, m_had = true;
        if (Value)
            setenv(Name, Value, 1);
        else
            unsetenv(Name);
    }
    ~TScopedVariable()
    {
        if (m_had)
            setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    std::string m_old;
    bool m_had = false;
};

} // namespace

TEST_F(SettingsFileTest, LivesUnderTheConfigurationFolder)
{
    const struct
    {
        const char* Config;
        const char* Expected;
    } Cases[] = {
        {"/cfg", "/cfg/vesmer-demo/settings.ini"},
        // Relative or empty: not a configuration folder, so the home's is used.
        {"cfg", "/home/user/.config/vesmer-demo/settings.ini"},
        {"", "/home/user/.config/vesmer-demo/settings.ini"},
        {nullptr, "/home/user/.config/vesmer-demo/settings.ini"},
    };
    TScopedVariable Home("HOME", "/home/user");
    for (const auto& Case : Cases)
    {
        TScopedVariable Config("XDG_CONFIG_HOME", Case.Config);
        EXPECT_EQ(TSettingsFile::GetDefaultPath(), Case.Expected)
            << (Case.Config ? Case.Config : "(unset)");
    }
}

TEST_F(SettingsFileTest, ReceiverGroupTakesOnlyPlainCharactersOfTheSerial)
{
    const struct
    {
        const char* Serial;
        size_t Length;
        const char* Expected;
    } Cases[] = {
        {"DEMO-0001_a", 32, "/Receiver-DEMO-0001_a/"},
        {"../../etc", 32, "/Receiver-______etc/"},
        {"a/b c=d[e]", 32, "/Receiver-a_b_c_d_e_/"},
        {"\xC3\xA9t\n", 32, "/Receiver-__t_/"},
        // A serial that fills its field has no terminator.
        {"ABCDEFGH", 4, "/Receiver-ABCD/"},
        {"", 32, "/Receiver-/"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(TSettingsFile::GetReceiverGroup(Case.Serial, Case.Length), Case.Expected)
            << Case.Serial;
}

TEST_F(SettingsFileTest, WhatIsSavedLoadsBackPrivately)
{
    {
        TSettingsFile File(Path());
        wxFileConfig& Config = File.GetConfig();
        Config.Write("/Receiver-A/Channel0/Frequency", 15000000L);
        Config.Write("/Receiver-A/Channel0/Deemphasis", -0.125);
        Config.Write("/Receiver-B/Channel0/Frequency", -7L);
        // Names of sound devices hold all sorts of characters.
        Config.Write("/Sound/Output", wxString("plughw:CARD=PCH,DEV=0 $HOME; [x] = \"y\""));
        ASSERT_TRUE(File.Save());
    }
    struct stat Info;
    ASSERT_EQ(stat(Path().c_str(), &Info), 0);
    EXPECT_EQ(Info.st_mode & 0777, 0600u);
    EXPECT_EQ(CountFiles(Path("vesmer-demo")), 1u);

    TSettingsFile File(Path());
    testing::internal::CaptureStderr();
    EXPECT_TRUE(File.Load());
    EXPECT_FALSE(File.Report());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    wxFileConfig& Config = File.GetConfig();
    EXPECT_EQ(Config.ReadLong("/Receiver-A/Channel0/Frequency", 0), 15000000L);
    EXPECT_EQ(Config.ReadDouble("/Receiver-A/Channel0/Deemphasis", 0), -0.125);
    EXPECT_EQ(Config.ReadLong("/Receiver-B/Channel0/Frequency", 0), -7L);
    EXPECT_EQ(Config.Read("/Sound/Output", ""), "plughw:CARD=PCH,DEV=0 $HOME; [x] = \"y\"");
}

TEST_F(SettingsFileTest, BadFilesGiveWhatTheyHoldAndOneLine)
{
    const std::string Good = "[Receiver-A]\nDDC1Frequency=7100000\n";
    std::string Binary;
    for (int Byte = 0; Byte < 256; ++Byte)
        Binary += static_cast<char>(Byte);
    const struct
    {
        const char* Name;
        std::string Bytes; // none: no file
        bool Present;
        bool Complains;
        long Frequency; // 0: not there
    } Cases[] = {
        {"missing", "", false, false, 0},
        {"empty", "", true, false, 0},
        {"good", Good, true, false, 7100000},
        {"garbage lines", "[Receiver-A\n" + Good + "just words\n=\n[]]\n", true, true, 7100000},
        // Keys and groups the parser chokes on: left out, never a crash or a
        // toolkit's assertion box.
        {"odd names", " = x\n[/]\n/=1\n[a/../..]\n..=2\n" + Good + "a//b=1\n\\=3\n", true, true,
         7100000},
        {"binary among lines", Good + Binary + "\n", true, true, 7100000},
        {"binary", Binary + Binary, true, true, 0},
        {"too large", Good + std::string(2 << 20, '#'), true, true, 0},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        const std::string Name = std::string(Case.Name) + "/settings.ini";
        if (Case.Present)
            WriteFile(Name, Case.Bytes);
        TSettingsFile File(Path(Name));
        testing::internal::CaptureStderr();
        File.Load();
        const long Frequency = File.GetConfig().ReadLong("/Receiver-A/DDC1Frequency", 0);
        EXPECT_EQ(File.Report(), Case.Complains);
        // Said once.
        EXPECT_FALSE(File.Report());
        const std::string Said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Frequency, Case.Frequency);
        EXPECT_EQ(std::count(Said.begin(), Said.end(), '\n'), Case.Complains ? 1 : 0) << Said;
        if (Case.Complains)
        {
            EXPECT_NE(Said.find(Path(Name)), std::string::npos) << Said;
        }
        // Written back, it holds only what could be read; a file that could
        // not be read at all is left as it is.
        if (!File.Save())
        {
            EXPECT_EQ(std::string(Case.Name), "too large");
            continue;
        }
        TSettingsFile Again(Path(Name));
        EXPECT_TRUE(Again.Load());
        EXPECT_EQ(Again.GetConfig().ReadLong("/Receiver-A/DDC1Frequency", 0), Case.Frequency);
    }
}

TEST_F(SettingsFileTest, FileThatCannotBeReadGivesTheDefaults)
{
    // A folder where the file should be cannot be read, whoever runs the test.
    fs::create_directories(Path());
    TSettingsFile File(Path());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(File.Load());
    EXPECT_TRUE(File.Report());
    const std::string Said = testing::internal::GetCapturedStderr();
    EXPECT_NE(Said.find("cannot be read"), std::string::npos) << Said;
    EXPECT_FALSE(File.GetConfig().HasGroup("/Receiver-A"));
    // What could not be read is not replaced, until a reset.
    File.GetConfig().Write("/Receiver-A/DDC1Frequency", 1L);
    EXPECT_FALSE(File.Save());
    EXPECT_TRUE(fs::is_directory(Path()));
}

TEST_F(SettingsFileTest, UnusableValuesAreCountedIntoTheOneLine)
{
    WriteFile("vesmer-demo/settings.ini", "[Receiver-A]\nbroken line\n");
    TSettingsFile File(Path());
    testing::internal::CaptureStderr();
    File.Load();
    File.AddUnusable(2);
    EXPECT_TRUE(File.Report());
    const std::string Said = testing::internal::GetCapturedStderr();
    EXPECT_NE(Said.find("3 entries could not be used"), std::string::npos) << Said;
}

TEST_F(SettingsFileTest, FailedWriteLeavesTheOldFileWhole)
{
    const std::string Old = "[Receiver-A]\nDDC1Frequency=7100000\n";
    WriteFile("vesmer-demo/settings.ini", Old);

    // The write runs out of room part way: in a child, whose file size limit
    // is far below what it writes.
    const pid_t Child = fork();
    ASSERT_GE(Child, 0);
    if (Child == 0)
    {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit Limit{100, 100};
        setrlimit(RLIMIT_FSIZE, &Limit);
        TSettingsFile File(Path());
        for (long Index = 0; Index < 200; ++Index)
            File.GetConfig().Write(wxString::Format("/Receiver-A/Key%ld", Index), Index);
        _exit(File.Save() ? 0 : 1);
    }
    int Status = 0;
    ASSERT_EQ(waitpid(Child, &Status, 0), Child);
    ASSERT_TRUE(WIFEXITED(Status));
    EXPECT_EQ(WEXITSTATUS(Status), 1) << "the save said it succeeded";
    EXPECT_EQ(ReadFile(Path()), Old);
    // Nothing half written is left beside it.
    EXPECT_EQ(CountFiles(Path("vesmer-demo")), 1u);

    // A folder that cannot be made: a file stands in its way.
    WriteFile("blocked", "");
    TSettingsFile Blocked(Path("blocked/vesmer-demo/settings.ini"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Blocked.Save());
    const std::string Said = testing::internal::GetCapturedStderr();
    EXPECT_NE(Said.find("not kept"), std::string::npos) << Said;
}

TEST_F(SettingsFileTest, ResetForgetsEverything)
{
    WriteFile("vesmer-demo/settings.ini", "[Receiver-A]\nDDC1Frequency=7100000\n");
    TSettingsFile File(Path());
    File.Load();
    File.Reset();
    EXPECT_FALSE(fs::exists(Path()));
    EXPECT_FALSE(File.GetConfig().HasGroup("/Receiver-A"));
    // A reset with nothing on disk is no failure.
    testing::internal::CaptureStderr();
    File.Reset();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
