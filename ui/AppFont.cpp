/*
 * Defines the shared font holder: Create makes the font once, and the destructor deletes it.
 */
#include "ui/AppFont.h"

#include <wx/font.h>

TAppFontHolder AppFont;

TAppFontHolder::~TAppFontHolder()
{
    delete m_font;
}

void TAppFontHolder::Create()
{
    if (m_font == nullptr)
        m_font = wxFont::New(wxSize(0, 14), wxFONTFAMILY_SWISS, wxFONTFLAG_DEFAULT);
}
