# Debian's JUCE 7.0.5 (package juce-modules-source), built from a copy in the build tree so that a
# few faults of JUCE itself can be mended by patches (cmake/juce-patches, each saying why).
#
# Debian's package config (JUCEConfig.cmake) adds the modules from /usr/share/juce/modules under
# fixed paths, so it is not used: this does what it does, with the patched copy's paths. The
# package's CMake helpers (juce_add_plugin and friends) and its prebuilt juceaide and LV2 helper
# are used as they are.

set (CUEWRIGHT_JUCE_SOURCE_MODULES "/usr/share/juce/modules" CACHE PATH "Debian's JUCE modules (juce-modules-source)")

find_path (CUEWRIGHT_JUCE_CMAKE_DIR JUCEModuleSupport.cmake
           PATHS "/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/cmake/JUCE-7.0.5" "/usr/lib/cmake/JUCE-7.0.5"
           NO_DEFAULT_PATH
           DOC "Debian's JUCE 7.0.5 CMake helpers")

if (NOT CUEWRIGHT_JUCE_CMAKE_DIR OR NOT EXISTS "${CUEWRIGHT_JUCE_SOURCE_MODULES}/juce_core/juce_core.h")
    message (FATAL_ERROR "Debian's JUCE 7.0.5 was not found: install juce-modules-source (tools/install-dependencies.sh).")
endif()

file (GLOB CUEWRIGHT_JUCE_PATCHES CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/juce-patches/*.patch")
list (SORT CUEWRIGHT_JUCE_PATCHES)

# The copy is made again whenever a patch (or the list of patches) changed since it was made.
set (_cuewright_juce_stamp_text "juce-modules-source 7.0.5\n")
foreach (_patch IN LISTS CUEWRIGHT_JUCE_PATCHES)
    file (SHA256 "${_patch}" _hash)
    get_filename_component (_name "${_patch}" NAME)
    string (APPEND _cuewright_juce_stamp_text "${_name} ${_hash}\n")
endforeach()

set (CUEWRIGHT_JUCE_MODULES "${CMAKE_BINARY_DIR}/juce-modules")
set (_cuewright_juce_stamp "${CUEWRIGHT_JUCE_MODULES}/.cuewright-patches")
set (_cuewright_juce_current "")

if (EXISTS "${_cuewright_juce_stamp}")
    file (READ "${_cuewright_juce_stamp}" _cuewright_juce_current)
endif()

if (NOT _cuewright_juce_current STREQUAL _cuewright_juce_stamp_text)
    message (STATUS "Copying Debian's JUCE modules into the build tree and applying ${CMAKE_CURRENT_LIST_DIR}/juce-patches")
    file (REMOVE_RECURSE "${CUEWRIGHT_JUCE_MODULES}")
    file (COPY "${CUEWRIGHT_JUCE_SOURCE_MODULES}/" DESTINATION "${CUEWRIGHT_JUCE_MODULES}")

    find_program (CUEWRIGHT_PATCH_PROGRAM patch REQUIRED)

    foreach (_patch IN LISTS CUEWRIGHT_JUCE_PATCHES)
        execute_process (COMMAND "${CUEWRIGHT_PATCH_PROGRAM}" --forward --batch --silent -p1 -i "${_patch}"
                         WORKING_DIRECTORY "${CUEWRIGHT_JUCE_MODULES}"
                         RESULT_VARIABLE _result
                         OUTPUT_VARIABLE _output
                         ERROR_VARIABLE _output)

        if (NOT _result EQUAL 0)
            file (REMOVE_RECURSE "${CUEWRIGHT_JUCE_MODULES}")
            message (FATAL_ERROR "The JUCE patch ${_patch} does not apply to ${CUEWRIGHT_JUCE_SOURCE_MODULES}:\n${_output}")
        endif()
    endforeach()

    file (WRITE "${_cuewright_juce_stamp}" "${_cuewright_juce_stamp_text}")
endif()

# What JUCEConfig.cmake does, with the copy in place of /usr/share/juce/modules.
include ("${CUEWRIGHT_JUCE_CMAKE_DIR}/LV2_HELPER.cmake")

if (NOT TARGET juce::juceaide)
    find_program (CUEWRIGHT_JUCEAIDE juceaide PATHS "/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/juce" "/usr/lib/juce" NO_DEFAULT_PATH REQUIRED)
    add_executable (juce::juceaide IMPORTED)
    set_target_properties (juce::juceaide PROPERTIES IMPORTED_LOCATION "${CUEWRIGHT_JUCEAIDE}")
endif()

set (JUCE_MODULES_DIR "${CUEWRIGHT_JUCE_MODULES}" CACHE INTERNAL "The path to JUCE modules")

include ("${CUEWRIGHT_JUCE_CMAKE_DIR}/JUCEModuleSupport.cmake")
include ("${CUEWRIGHT_JUCE_CMAKE_DIR}/JUCEUtils.cmake")

foreach (_module IN ITEMS juce_analytics juce_audio_basics juce_audio_devices juce_audio_formats juce_audio_plugin_client
                          juce_audio_processors juce_audio_utils juce_box2d juce_core juce_cryptography juce_data_structures
                          juce_dsp juce_events juce_graphics juce_gui_basics juce_gui_extra juce_opengl juce_osc
                          juce_product_unlocking juce_video)
    juce_add_module ("${CUEWRIGHT_JUCE_MODULES}/${_module}" ALIAS_NAMESPACE juce)
endforeach()
