#pragma once

#include <functional>
#include <memory>
#include <wx/fileconf.h>
#include <wx/string.h>

// The program's remembered settings: one text file of groups and keys, read
// once at start and written whole when the program ends.
//
// Reading never fails: a missing file gives empty settings; an unreadable
// one, or lines that are not settings, give what could be read, and the
// problem waits for Report, which says it on one line of stderr together with
// the values the caller could not use. Writing goes to a new file beside the
// real one, flushed to the disk and then renamed over it, so a write that
// fails or is cut short leaves the old file whole.
class TSettingsFile
{
public:
    // $XDG_CONFIG_HOME/vesmer-demo/settings.ini, or ~/.config/vesmer-demo/...
    // when the variable is unset or not an absolute path.
    static wxString GetDefaultPath();
    // The group of one receiver, "/Receiver-<serial>/": only letters, digits,
    // '-' and '_' of the serial (up to Length characters) go into it, anything
    // else becomes '_', so no serial reaches another group.
    static wxString GetReceiverGroup(const char* Serial, size_t Length);

    // Every value of Config, by its full name ("/Group/Key"), groups' values
    // after their parent's; the config's path is left at the root.
    static void VisitValues(wxFileConfig& Config,
                            const std::function<void(const wxString&, const wxString&)>& Visit);

    explicit TSettingsFile(const wxString& Path);
    ~TSettingsFile();

    const wxString& GetPath() const { return m_path; }
    wxFileConfig& GetConfig() { return *m_config; }
    // Reads the file in place of what is held; false when it exists but
    // could not be read whole.
    bool Load();
    // Writes what is held; false, with one line on stderr, on failure. A file
    // that Load could not read is left as it is (false, nothing said).
    bool Save();
    // Forgets every setting, in memory and on disk.
    void Reset();

    // Values found in the file that the caller could not use.
    void AddUnusable(int Count) { m_unusable += Count; }
    // One line on stderr when anything could not be read or used since the
    // last Load; nothing otherwise. True when it said something.
    bool Report();

private:
    void Complain(const wxString& Text) const;

    wxString m_path;
    std::unique_ptr<wxFileConfig> m_config;
    bool m_unreadable = false;
    // Set when the file was there but could not be read: Save leaves it be.
    bool m_leftAlone = false;
    int m_unusable = 0;
};
