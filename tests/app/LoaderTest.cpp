// Where the receiver library is loaded from, and the start-up failures of
// loading it.
#include "app/LoadReceiverApi.h"
#include "app/ReceiverLibrary.h"
#include "app/StartupMessage.h"
#include "receiver/LibraryEntryPoint.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <unistd.h>
#include <wx/msgdlg.h>

namespace fs = std::filesystem;

namespace
{
// One call to the message box as RecordMessage saw it, with the texts turned into UTF-8 so the
// tests can compare them with plain string literals.
struct TMessage
{
    std::string Text;
    std::string Caption;
    long Style;
};
// Shared by every test in the file: SetUp empties it, and StartUpFailures empties it again before
// each case so that each case counts only its own message.
std::vector<TMessage> Messages;

// Put in place of the real message box through SetMessageBoxFunction, so loading failures show no
// window; returning wxOK acts as if the user closed the box.
int RecordMessage(const wxString& Text, const wxString& Caption, long Style)
{
    Messages.push_back({Text.utf8_string(), Caption.utf8_string(), Style});
    return wxOK;
}

// The file a loaded function comes from.
std::string FileOf(void* Function)
{
    // dladdr finds the shared object that holds the address, and canonical resolves links so the
    // result can be compared with a canonical expected path; a null or unknown address gives an
    // empty string, which never matches a real path.
    Dl_info Info{};
    if (!Function || !dladdr(Function, &Info) || !Info.dli_fname)
        return std::string();
    return fs::canonical(Info.dli_fname).string();
}

bool IsLoaded(const fs::path& File)
{
    // RTLD_NOLOAD returns a handle only if the file is already loaded and never loads it, and the
    // dlclose drops the extra reference again, so the check leaves the process unchanged.
    void* Handle = dlopen(File.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (Handle)
        dlclose(Handle);
    return Handle != nullptr;
}

// Each test runs in a fresh folder of its own, as its working directory, with
// the variable unset and message boxes recorded.
class LoaderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test name make the folder unique, so parallel runs and separate
        // tests never share a folder.
        m_folder = fs::temp_directory_path() /
                   ("vesmer-loader-" + std::to_string(getpid()) + "-" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_folder);
        // The old working directory is kept so that TearDown can step out of the folder before
        // removing it.
        m_previous = fs::current_path();
        fs::current_path(m_folder);
        // With the variable unset, the loader uses its default search unless a test sets the
        // variable itself.
        unsetenv(ReceiverLibraryVariable);
        Messages.clear();
        SetMessageBoxFunction(&RecordMessage);
        // Cleared so that a test sees only the entry point its own load stored.
        pfnCreateInstance = nullptr;
    }
    void TearDown() override
    {
        // The recorder is removed and the working directory restored before remove_all, so the
        // folder is never the current directory while it is deleted.
        SetMessageBoxFunction(nullptr);
        unsetenv(ReceiverLibraryVariable);
        fs::current_path(m_previous);
        fs::remove_all(m_folder);
        pfnCreateInstance = nullptr;
    }

    fs::path m_folder;
    fs::path m_previous;
};

// Paths built once at static initialisation, from the program's directory and from build macros.
const fs::path ProgramDirectory = fs::path(GetProgramDirectory());
const fs::path FaultLibrary = fs::path(VESMER_FAULT_LIBRARY);
const fs::path NoEntryLibrary = fs::path(VESMER_NO_ENTRY_LIBRARY);
} // namespace

TEST_F(LoaderTest, TheProgramsOwnDirectoryComesFirstAndTheWorkingDirectoryNever)
{
    // A library planted where the program is started: it must not run.
    fs::copy_file(NoEntryLibrary, m_folder / ReceiverLibraryName);
    // Checks that the real library lies beside the program, so the comparison below tells the two
    // copies apart.
    ASSERT_TRUE(fs::exists(ProgramDirectory / ReceiverLibraryName));
    ASSERT_TRUE(LoadReceiverApi());
    EXPECT_EQ(FileOf(reinterpret_cast<void*>(pfnCreateInstance)),
              fs::canonical(ProgramDirectory / ReceiverLibraryName).string());
    // The copy planted in the working directory must not even be loaded, not just left unused.
    EXPECT_FALSE(IsLoaded(m_folder / ReceiverLibraryName));
    EXPECT_TRUE(Messages.empty());
}

TEST_F(LoaderTest, TheVariableNamesAnotherLibrary)
{
    // The last argument 1 overwrites any value already set.
    setenv(ReceiverLibraryVariable, FaultLibrary.c_str(), 1);
    ASSERT_TRUE(LoadReceiverApi());
    EXPECT_EQ(FileOf(reinterpret_cast<void*>(pfnCreateInstance)),
              fs::canonical(FaultLibrary).string());
}

TEST_F(LoaderTest, StartUpFailures)
{
    // The copy sits in the working directory, so it could only be found if the relative name were
    // resolved from there.
    fs::copy_file(FaultLibrary, m_folder / "relative.so");
    struct TCase
    {
        const char* Name;
        std::string Library;
        const char* Message;
    };
    const TCase Cases[] = {
        {"no such file", (m_folder / "missing.so").string(), "Failed to load VesmerAPI.dll!"},
        {"not a library", "/etc/hostname", "Failed to load VesmerAPI.dll!"},
        // A relative name would be resolved from the working directory.
        {"relative path", "relative.so", "Failed to load VesmerAPI.dll!"},
        {"no CreateInstance", NoEntryLibrary.string(), "Failed to load valid VesmerAPI.dll!"},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Messages.clear();
        setenv(ReceiverLibraryVariable, Case.Library.c_str(), 1);
        // Every case must fail, leave the entry point null and show exactly one error box with the
        // application caption.
        EXPECT_FALSE(LoadReceiverApi());
        EXPECT_EQ(pfnCreateInstance, nullptr);
        ASSERT_EQ(Messages.size(), 1u);
        EXPECT_EQ(Messages[0].Text, Case.Message);
        EXPECT_EQ(Messages[0].Caption, "Vesmer SDK Demo");
        EXPECT_EQ(Messages[0].Style, wxICON_ERROR);
    }
    // The library without CreateInstance was given back.
    EXPECT_FALSE(IsLoaded(NoEntryLibrary));
    // The relative copy must not have been loaded by any case.
    EXPECT_FALSE(IsLoaded(m_folder / "relative.so"));
}
