#include "ui/CompactControls.h"

#include <gtk/gtk.h>
#include <wx/window.h>

namespace
{
// Only widgets inside a window marked with this class are affected.
const char* const CompactClass = "vesmer-compact";

// Kept in step with the entry padding below, plus the theme's 1-pixel border
// and the caret.
constexpr int CompactEntryPadding = 3;
constexpr int EntryBorder = 1;
constexpr int CaretWidth = 2;
// A list's drop-down button around its text: padding, border, cell and arrow,
// as measured on a shown list of this style. (Before a list is shown the
// toolkit reports it a few pixels narrower.)
constexpr int CompactListMargin = 32;

const char* const CompactStyle = R"(
.vesmer-compact entry {
    min-height: 0;
    padding: 0 3px;
}
.vesmer-compact combobox button {
    min-height: 0;
    padding: 0 1px 0 3px;
}
.vesmer-compact combobox arrow {
    min-width: 10px;
    min-height: 10px;
}
.vesmer-compact button {
    min-height: 0;
    padding: 0 2px;
}
.vesmer-compact scale {
    min-height: 0;
    padding: 4px 6px;
}
.vesmer-compact scale slider {
    min-width: 14px;
    min-height: 14px;
    margin: -5px;
}
)";

void InstallStyle()
{
    static bool Installed = false;
    if (Installed)
        return;
    GdkScreen* Screen = gdk_screen_get_default();
    if (Screen == nullptr)
        return;
    GtkCssProvider* Provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(Provider, CompactStyle, -1, nullptr);
    gtk_style_context_add_provider_for_screen(Screen, GTK_STYLE_PROVIDER(Provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // The screen keeps its own reference.
    g_object_unref(Provider);
    Installed = true;
}
} // namespace

void UseCompactControls(wxWindow* Window)
{
    InstallStyle();
    GtkWidget* Widget = static_cast<GtkWidget*>(Window->GetHandle());
    if (Widget != nullptr)
        gtk_style_context_add_class(gtk_widget_get_style_context(Widget), CompactClass);
}

int GetCompactEntryWidth(const wxWindow* Window, const wxString& Text)
{
    return Window->GetTextExtent(Text).x + 2 * (CompactEntryPadding + EntryBorder) + CaretWidth;
}

int GetCompactListWidth(const wxWindow* Window, const wxString& Text)
{
    return Window->GetTextExtent(Text).x + CompactListMargin;
}
