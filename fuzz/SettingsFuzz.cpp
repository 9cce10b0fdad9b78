// The settings file on any bytes, as a user's editor, a full disk or another
// program may leave it. Reading may not crash, hang or stop on a toolkit
// check; whatever it keeps is written back and read again unchanged, with no
// complaint, so that what a start read is what the next start reads.
#include "ui/SettingsFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>
#include <wx/init.h>

namespace
{

void Check(bool Condition)
{
    if (!Condition)
        std::abort();
}

std::map<wxString, wxString> Collect(TSettingsFile& File)
{
    std::map<wxString, wxString> Values;
    TSettingsFile::VisitValues(File.GetConfig(), [&](const wxString& Name, const wxString& Value)
                               { Values[Name] = Value; });
    return Values;
}

// A folder in memory: every input is written and read back, twice.
const std::string& GetFolder()
{
    static const std::string Folder = []
    {
        char Template[] = "/dev/shm/vesmer-fuzz-settings-XXXXXX";
        Check(mkdtemp(Template) != nullptr);
        return std::string(Template);
    }();
    return Folder;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static wxInitializer Toolkit;
    Check(Toolkit.IsOk());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::string Given = GetFolder() + "/given.ini";
    const std::string Kept = GetFolder() + "/kept.ini";
    FILE* File = std::fopen(Given.c_str(), "wb");
    Check(File != nullptr);
    Check(std::fwrite(Data, 1, Size, File) == Size);
    Check(std::fclose(File) == 0);

    TSettingsFile First(Given);
    First.Load();
    const std::map<wxString, wxString> Read = Collect(First);

    // What was read, written elsewhere and read from there.
    TSettingsFile Second(Kept);
    unlink(Kept.c_str());
    for (const auto& [Name, Value] : Read)
        Second.GetConfig().Write(Name, Value);
    Check(Second.Save());
    TSettingsFile Third(Kept);
    Check(Third.Load());
    Check(Collect(Third) == Read);
    return 0;
}
