#pragma once

#include <climits>
#include <cmath>
#include <cstdint>
#include <wx/confbase.h>

// Reads the values of one group of the remembered settings. A value that is
// there but is not a number of the setter's type counts as unusable; anything
// of the right type goes to the setter, which clamps it as it clamps a click.
class TSettingsReader
{
public:
    TSettingsReader(const wxConfigBase& Config, const wxString& Group)
        : m_config(Config), m_group(Group)
    {
    }

    bool Number(const wxString& Key, long Min, long Max, long& Value)
    {
        const wxString Path = m_group + Key;
        if (!m_config.HasEntry(Path))
            return false;
        long Read = 0;
        if (!m_config.Read(Path, &Read) || Read < Min || Read > Max)
        {
            ++m_unusable;
            return false;
        }
        Value = Read;
        return true;
    }
    bool Unsigned(const wxString& Key, uint32_t& Value)
    {
        long Read = 0;
        if (!Number(Key, 0, UINT32_MAX, Read))
            return false;
        Value = static_cast<uint32_t>(Read);
        return true;
    }
    bool Signed(const wxString& Key, int32_t& Value)
    {
        long Read = 0;
        if (!Number(Key, INT32_MIN, INT32_MAX, Read))
            return false;
        Value = static_cast<int32_t>(Read);
        return true;
    }
    bool Flag(const wxString& Key, bool& Value)
    {
        long Read = 0;
        if (!Number(Key, 0, 1, Read))
            return false;
        Value = Read != 0;
        return true;
    }
    bool Real(const wxString& Key, double& Value)
    {
        const wxString Path = m_group + Key;
        if (!m_config.HasEntry(Path))
            return false;
        double Read = 0;
        if (!m_config.Read(Path, &Read) || !std::isfinite(Read))
        {
            ++m_unusable;
            return false;
        }
        Value = Read;
        return true;
    }
    int GetUnusable() const { return m_unusable; }

private:
    const wxConfigBase& m_config;
    wxString m_group;
    int m_unusable = 0;
};
