# Precompiled headers for the libraries that use the toolkit's windows (ui,
# the application, the GUI test harness). Reading the toolkit's headers costs
# about 2 s of CPU for each source file that uses them, more than most of
# those files take to compile. A tree now reads them once: one target makes
# the header and the libraries reuse it (a tree compiles every library with
# the same options, so it fits them all). GCC only; the fuzzers' clang tree
# reads the headers as before. A made header that does not fit is ignored
# with a warning (-Winvalid-pch), never used wrongly. Not for the test
# programs: GCC 12 then reports false array bounds in its own string code
# inlined into them. VESMER_PCH=OFF turns it off.
option(VESMER_PCH "Precompiled toolkit headers for the window libraries (GCC)" ON)

set(VESMER_PCH_WX_HEADERS
    <wx/app.h> <wx/button.h> <wx/checkbox.h> <wx/choice.h> <wx/combobox.h> <wx/confbase.h>
    <wx/dc.h> <wx/dcbuffer.h> <wx/dcgraph.h> <wx/dcmemory.h> <wx/defs.h> <wx/dialog.h>
    <wx/display.h> <wx/event.h> <wx/evtloop.h> <wx/fileconf.h> <wx/filedlg.h> <wx/filename.h>
    <wx/filepicker.h> <wx/font.h> <wx/frame.h> <wx/gdicmn.h> <wx/graphics.h> <wx/image.h>
    <wx/log.h> <wx/menu.h> <wx/msgdlg.h> <wx/mstream.h> <wx/panel.h> <wx/radiobox.h>
    <wx/settings.h> <wx/sizer.h> <wx/slider.h> <wx/statbox.h> <wx/stattext.h> <wx/string.h>
    <wx/textctrl.h> <wx/textdlg.h> <wx/tglbtn.h> <wx/timer.h> <wx/tokenzr.h> <wx/utils.h>
    <wx/weakref.h> <wx/window.h>)

# The set's own target, made here at the top so that no folder's settings
# reach it.
if(VESMER_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    file(WRITE ${CMAKE_BINARY_DIR}/pch/wx.cpp "")
    add_library(vesmer_pch_wx OBJECT ${CMAKE_BINARY_DIR}/pch/wx.cpp)
    target_precompile_headers(vesmer_pch_wx PRIVATE ${VESMER_PCH_WX_HEADERS})
endif()

# Target's sources start from the toolkit's headers, made once.
function(vesmer_use_wx_pch Target)
    if(TARGET vesmer_pch_wx)
        target_precompile_headers(${Target} REUSE_FROM vesmer_pch_wx)
    endif()
endfunction()
