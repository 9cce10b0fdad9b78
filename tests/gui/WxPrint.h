#pragma once

#include <ostream>
#include <wx/string.h>

// Lets GoogleTest show a wxString as text in failure messages.
inline void PrintTo(const wxString& Text, std::ostream* Stream)
{
    *Stream << '"' << Text.utf8_str().data() << '"';
}
