# Faults of Debian's JUCE 7.0.5 mended in the build. Each patch in cmake/juce-patches/<module>/
# mends one fault and says which and why at its top. The modules that have patches are copied into
# the build tree, patched there, and compiled in place of Debian's copy; Debian's headers stay on
# the include path, so a patch may change a module's sources (.cpp) but never a header.
# Include after find_package (JUCE).

set (_cuewright_patches_root "${CMAKE_CURRENT_LIST_DIR}/juce-patches")
set (_cuewright_patched_modules "${CMAKE_BINARY_DIR}/juce-patched-modules")

find_program (CUEWRIGHT_PATCH_PROGRAM patch REQUIRED)

file (GLOB _cuewright_patched_module_dirs LIST_DIRECTORIES true "${_cuewright_patches_root}/*")

foreach (_module_dir IN LISTS _cuewright_patched_module_dirs)
    if (NOT IS_DIRECTORY "${_module_dir}")
        continue()
    endif()

    get_filename_component (_module "${_module_dir}" NAME)
    file (GLOB _patches "${_module_dir}/*.patch")
    list (SORT _patches)
    set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_patches})

    if (NOT TARGET ${_module})
        message (FATAL_ERROR "JUCE patches for ${_module}, which is no JUCE module target")
    endif()

    # A fresh copy whenever the patches change; the stamp names what was applied.
    set (_stamp_text "")
    foreach (_patch IN LISTS _patches)
        file (SHA256 "${_patch}" _hash)
        string (APPEND _stamp_text "${_patch} ${_hash}\n")
    endforeach()

    set (_copy "${_cuewright_patched_modules}/${_module}")
    set (_stamp "${_cuewright_patched_modules}/${_module}.applied")
    set (_old_stamp_text "")

    if (EXISTS "${_stamp}")
        file (READ "${_stamp}" _old_stamp_text)
    endif()

    if (NOT _old_stamp_text STREQUAL _stamp_text OR NOT EXISTS "${_copy}")
        file (REMOVE_RECURSE "${_copy}" "${_stamp}")
        file (COPY "${JUCE_MODULES_DIR}/${_module}" DESTINATION "${_cuewright_patched_modules}")

        foreach (_patch IN LISTS _patches)
            execute_process (COMMAND "${CUEWRIGHT_PATCH_PROGRAM}" --batch --forward --silent -p1 -i "${_patch}"
                             WORKING_DIRECTORY "${_cuewright_patched_modules}"
                             RESULT_VARIABLE _result
                             OUTPUT_VARIABLE _output
                             ERROR_VARIABLE _output)

            if (NOT _result EQUAL 0)
                message (FATAL_ERROR "The JUCE patch ${_patch} does not apply:\n${_output}")
            endif()
        endforeach()

        file (WRITE "${_stamp}" "${_stamp_text}")
    endif()

    # The module's translation units come from the patched copy; they include the rest of the
    # module relative to themselves, so the copy is compiled whole.
    get_target_property (_sources ${_module} INTERFACE_SOURCES)
    list (TRANSFORM _sources REPLACE "^${JUCE_MODULES_DIR}/${_module}/" "${_copy}/")
    set_property (TARGET ${_module} PROPERTY INTERFACE_SOURCES ${_sources})
endforeach()
