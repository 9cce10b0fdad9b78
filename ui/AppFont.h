#pragma once

class wxFont;

// Keeps the program's one font. Empty until Create; the font is deleted when
// the process exits, after the toolkit has shut down, so every window that
// still refers to it during shut-down finds it alive.
class TAppFontHolder
{
public:
    TAppFontHolder() = default;
    TAppFontHolder(const TAppFontHolder&) = delete;
    TAppFontHolder& operator=(const TAppFontHolder&) = delete;
    ~TAppFontHolder();

    // A 14-pixel sans-serif font of normal style and weight; a second call
    // keeps the first font.
    void Create();
    bool IsCreated() const { return m_font != nullptr; }
    const wxFont& operator*() const { return *m_font; }
    const wxFont* operator->() const { return m_font; }

private:
    wxFont* m_font = nullptr;
};

// Every top-level window sets this font on itself before it creates its
// children, so that they inherit it.
extern TAppFontHolder AppFont;
