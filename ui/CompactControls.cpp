#include "ui/CompactControls.h"

#include <gtk/gtk.h>
#include <wx/window.h>

namespace
{
// Only widgets inside a window marked with this class are affected.
const char* const CompactClass = "vesmer-compact";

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
