# vesmer_add_test(Name SOURCES ... [LIBS ...] [GUI] [THREADED] [TIMEOUT s])
#
# One GoogleTest executable, registered as one CTest test of the same name.
# GUI: the test opens X windows; such tests share one display, so they run
#      one at a time (resource lock) and skip leak checks (GTK's own caches).
# THREADED: the test exercises threads; `make test-tsan` builds and runs these
#           alone.
function(vesmer_add_test Name)
    cmake_parse_arguments(ARG "GUI;THREADED" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    add_executable(${Name} ${ARG_SOURCES})
    target_link_libraries(${Name} PRIVATE ${ARG_LIBS} vesmer_test_headers GTest::gtest GTest::gmock
                          Threads::Threads)
    if(ARG_GUI)
        # GUI tests bring their own main() that starts a wxApp.
        target_link_libraries(${Name} PRIVATE ${wxWidgets_LIBRARIES})
    else()
        target_link_libraries(${Name} PRIVATE GTest::gtest_main)
    endif()
    add_test(NAME ${Name} COMMAND ${Name})
    set(Labels)
    if(ARG_GUI)
        list(APPEND Labels gui)
        set_property(TEST ${Name} PROPERTY RESOURCE_LOCK display)
        set_property(TEST ${Name} APPEND PROPERTY ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
    endif()
    if(ARG_THREADED)
        list(APPEND Labels threaded)
        # `make test-tsan` builds these alone (the threaded_tests target).
        set_property(GLOBAL APPEND PROPERTY VESMER_THREADED_TESTS ${Name})
    endif()
    if(Labels)
        set_property(TEST ${Name} PROPERTY LABELS ${Labels})
    endif()
    # SoapySDR sees no module of this computer (a test that wants one points it there).
    set_property(TEST ${Name} APPEND PROPERTY ENVIRONMENT
        "SOAPY_SDR_ROOT=${CMAKE_BINARY_DIR}/no-soapy-root" "SOAPY_SDR_PLUGIN_PATH=")
    if(ARG_TIMEOUT)
        set_property(TEST ${Name} PROPERTY TIMEOUT ${ARG_TIMEOUT})
    else()
        set_property(TEST ${Name} PROPERTY TIMEOUT 300)
    endif()
endfunction()
