# The layers see each other only through the link graph. Every folder's headers
# are included as "folder/File.h", but no target has the repository root on its
# include path: each library gets an include root of its own in the build tree
# that holds one link, to its own folder, and passes it on to whoever links the
# library. An include of a layer that a target does not link therefore fails to
# compile ("ui/Spectrum.h: No such file or directory" in the receiver model).
#
# vesmer_expose_headers(Target Folder): Folder (relative to the source root, for
# example "vesmerapi/channel") becomes includable by Target and its dependants.
function(vesmer_expose_headers Target Folder)
    string(REPLACE "/" "_" Name ${Folder})
    set(Root ${CMAKE_BINARY_DIR}/layers/${Name})
    get_filename_component(Parent ${Root}/${Folder} DIRECTORY)
    file(MAKE_DIRECTORY ${Parent})
    if(NOT EXISTS ${Root}/${Folder})
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${Folder} ${Root}/${Folder} SYMBOLIC)
    endif()
    get_target_property(Type ${Target} TYPE)
    if(Type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${Target} INTERFACE ${Root})
    else()
        target_include_directories(${Target} PUBLIC ${Root})
    endif()
endfunction()
