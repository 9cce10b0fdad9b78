#include "ui/SettingsFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <vector>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/utils.h>

namespace
{

// A settings file is a few kilobytes; anything far larger is not one, and is
// not read into memory.
constexpr off_t MaxFileBytes = 1 << 20;

std::unique_ptr<wxFileConfig> MakeEmptyConfig()
{
    auto Config = std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, wxEmptyString,
                                                 wxEmptyString, 0);
    // Values are taken as written: a '$' in one (a device's name) is no
    // variable to expand.
    Config->SetExpandEnvVars(false);
    return Config;
}

// Counts what the toolkit's file parser complains about, instead of showing
// it in message boxes; its checks that fail on odd input count as well.
class TCountingLog : public wxLog
{
public:
    TCountingLog() : m_previous(wxLog::SetActiveTarget(this))
    {
        s_asserts = 0;
        m_previousAssert = wxSetAssertHandler(&OnAssert);
    }
    ~TCountingLog() override
    {
        wxSetAssertHandler(m_previousAssert);
        wxLog::SetActiveTarget(m_previous);
    }
    int GetCount() const { return m_count + s_asserts; }

protected:
    void DoLogRecord(wxLogLevel Level, const wxString&, const wxLogRecordInfo&) override
    {
        if (Level <= wxLOG_Warning)
            ++m_count;
    }

private:
    static void OnAssert(const wxString&, int, const wxString&, const wxString&, const wxString&)
    {
        ++s_asserts;
    }

    wxLog* m_previous;
    wxAssertHandler_t m_previousAssert;
    int m_count = 0;
    // Loading happens on the user-interface thread only.
    static inline int s_asserts = 0;
};

// Takes out the lines the parser cannot be given (a key without a name), and
// NUL bytes, at which it would end the text without a word; the lines after
// one are read as well. Returns how many things were taken out.
int TakeOutUnparsable(std::vector<char>& Bytes)
{
    int Count = 0;
    std::vector<char> Kept;
    Kept.reserve(Bytes.size());
    size_t Start = 0;
    while (Start < Bytes.size())
    {
        size_t End = Start;
        while (End < Bytes.size() && Bytes[End] != '\n')
            ++End;
        size_t First = Start;
        while (First < End && (Bytes[First] == ' ' || Bytes[First] == '\t'))
            ++First;
        if (First < End && Bytes[First] == '=')
            ++Count;
        else
            for (size_t Index = Start; Index < End; ++Index)
            {
                if (Bytes[Index] != '\0')
                    Kept.push_back(Bytes[Index]);
                else if (Kept.empty() || Kept.back() != '\n')
                {
                    Kept.push_back('\n');
                    ++Count;
                }
            }
        Kept.push_back('\n');
        Start = End + 1;
    }
    Bytes.swap(Kept);
    return Count;
}

bool ReadWhole(const char* Path, std::vector<char>& Bytes)
{
    const int File = open(Path, O_RDONLY | O_CLOEXEC);
    if (File < 0)
        return false;
    bool Ok = true;
    char Buffer[4096];
    for (;;)
    {
        const ssize_t Read = read(File, Buffer, sizeof(Buffer));
        if (Read < 0 && errno == EINTR)
            continue;
        if (Read < 0 || static_cast<off_t>(Bytes.size() + Read) > MaxFileBytes)
        {
            Ok = false;
            break;
        }
        if (Read == 0)
            break;
        Bytes.insert(Bytes.end(), Buffer, Buffer + Read);
    }
    close(File);
    return Ok;
}

bool WriteWhole(int File, const char* Data, size_t Length)
{
    while (Length > 0)
    {
        const ssize_t Written = write(File, Data, Length);
        if (Written < 0 && errno == EINTR)
            continue;
        if (Written <= 0)
            return false;
        Data += Written;
        Length -= static_cast<size_t>(Written);
    }
    return true;
}

void VisitValuesUnder(wxFileConfig& Config, const wxString& Path,
                      const std::function<void(const wxString&, const wxString&)>& Visit)
{
    Config.SetPath(Path);
    const wxString Prefix = Path == "/" ? wxString("/") : Path + "/";
    wxString Name;
    long Cookie = 0;
    for (bool More = Config.GetFirstEntry(Name, Cookie); More;
         More = Config.GetNextEntry(Name, Cookie))
        Visit(Prefix + Name, Config.Read(Name, wxString()));
    std::vector<wxString> Groups;
    for (bool More = Config.GetFirstGroup(Name, Cookie); More;
         More = Config.GetNextGroup(Name, Cookie))
        Groups.push_back(Name);
    for (const wxString& Group : Groups)
        VisitValuesUnder(Config, Prefix + Group, Visit);
    Config.SetPath(Path);
}

} // namespace

void TSettingsFile::VisitValues(wxFileConfig& Config,
                                const std::function<void(const wxString&, const wxString&)>& Visit)
{
    VisitValuesUnder(Config, "/", Visit);
}

wxString TSettingsFile::GetDefaultPath()
{
    wxString Folder;
    if (!wxGetEnv("XDG_CONFIG_HOME", &Folder) || !wxIsAbsolutePath(Folder))
        Folder = wxGetHomeDir() + "/.config";
    return Folder + "/vesmer-demo/settings.ini";
}

wxString TSettingsFile::GetReceiverGroup(const char* Serial, size_t Length)
{
    wxString Group = "/Receiver-";
    const size_t Used = strnlen(Serial, Length);
    for (size_t Index = 0; Index < Used; ++Index)
    {
        const char C = Serial[Index];
        const bool Plain = (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') ||
                           (C >= '0' && C <= '9') || C == '-' || C == '_';
        Group += Plain ? C : '_';
    }
    return Group + "/";
}

TSettingsFile::TSettingsFile(const wxString& Path) : m_path(Path), m_config(MakeEmptyConfig()) {}

TSettingsFile::~TSettingsFile() = default;

void TSettingsFile::Complain(const wxString& Text) const
{
    std::fprintf(stderr, "vesmer-demo: settings file %s: %s\n", m_path.utf8_str().data(),
                 Text.utf8_str().data());
}

bool TSettingsFile::Load()
{
    m_config = MakeEmptyConfig();
    m_unreadable = false;
    m_leftAlone = false;
    m_unusable = 0;
    if (!wxFileName::Exists(m_path))
        return true;
    std::vector<char> Bytes;
    if (!ReadWhole(m_path.fn_str(), Bytes))
    {
        m_unreadable = true;
        m_leftAlone = true;
        return false;
    }
    const int Problems = TakeOutUnparsable(Bytes);
    // Lines the parser cannot take are left out; it goes on with the rest.
    TCountingLog Log;
    wxMemoryInputStream Input(Bytes.data(), Bytes.size());
    wxFileConfig Parsed(Input);
    Parsed.SetExpandEnvVars(false);
    // The parser keeps the lines it could not take, and would write them
    // back: only the values go on.
    VisitValues(Parsed, [this](const wxString& Name, const wxString& Value)
                { m_config->Write(Name, Value); });
    m_unusable = Problems + Log.GetCount();
    return m_unusable == 0;
}

bool TSettingsFile::Save()
{
    // What could not be read may still be someone's: it is not replaced
    // with what little was made of it.
    if (m_leftAlone)
        return false;
    wxLogNull Quiet;
    const wxFileName Name(m_path);
    if (!Name.Mkdir(0700, wxPATH_MKDIR_FULL))
    {
        Complain("its folder cannot be made; the settings are not kept");
        return false;
    }
    wxMemoryOutputStream Output;
    if (!m_config->Save(Output))
    {
        Complain("the settings cannot be put into words; they are not kept");
        return false;
    }
    std::vector<char> Text(Output.GetLength());
    Output.CopyTo(Text.data(), Text.size());

    // A new file beside the old one (so the rename stays on one file
    // system), on the disk before it takes the old one's place.
    std::string Temporary = std::string(m_path.fn_str()) + ".XXXXXX";
    const int File = mkostemp(Temporary.data(), O_CLOEXEC);
    if (File < 0)
    {
        Complain(
            wxString::Format("cannot be written (%s); the settings are not kept", strerror(errno)));
        return false;
    }
    const bool Written = WriteWhole(File, Text.data(), Text.size()) && fsync(File) == 0;
    const int WriteError = errno;
    if (close(File) != 0 || !Written || rename(Temporary.c_str(), m_path.fn_str()) != 0)
    {
        const int Error = Written ? errno : WriteError;
        unlink(Temporary.c_str());
        Complain(
            wxString::Format("cannot be written (%s); the settings are not kept", strerror(Error)));
        return false;
    }
    return true;
}

void TSettingsFile::Reset()
{
    m_config = MakeEmptyConfig();
    m_unreadable = false;
    m_leftAlone = false;
    m_unusable = 0;
    if (unlink(m_path.fn_str()) != 0 && errno != ENOENT)
        Complain(wxString::Format("cannot be removed (%s)", strerror(errno)));
}

bool TSettingsFile::Report()
{
    wxString Text;
    if (m_unreadable)
        Text = "cannot be read; the defaults are used and the file is left as it is "
               "(vesmer-demo --reset replaces it)";
    else if (m_unusable > 0)
        Text = wxString::Format("%d entr%s could not be used; their defaults are kept", m_unusable,
                                m_unusable == 1 ? "y" : "ies");
    m_unreadable = false;
    m_unusable = 0;
    if (Text.empty())
        return false;
    Complain(Text);
    return true;
}
