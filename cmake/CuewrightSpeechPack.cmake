# Puts the default speech pack where each built format looks for it (ModulePath::resourcesFolderFor):
# Contents/Resources inside the VST3 bundle, Resources inside the LV2 bundle (its module sits in the
# bundle folder itself) and Resources beside the standalone's folder. Included from the top-level
# list, where the plug-in targets are defined, after tools/ has defined CUEWRIGHT_SPEECH_PACK.

set (_cuewright_artefacts "${CMAKE_BINARY_DIR}/Cuewright_artefacts/$<CONFIG>")
set (_cuewright_pack_copies)

foreach (_format_and_folder
         "VST3|VST3/Cuewright.vst3/Contents/Resources"
         "LV2|LV2/Cuewright.lv2/Resources"
         "Standalone|Resources")
    string (REPLACE "|" ";" _pair "${_format_and_folder}")
    list (GET _pair 0 _format)
    list (GET _pair 1 _folder)

    if (TARGET Cuewright_${_format})
        set (_destination "${_cuewright_artefacts}/${_folder}")
        add_custom_command (OUTPUT "${_destination}/speech.pak"
            COMMAND "${CMAKE_COMMAND}" -E make_directory "${_destination}"
            COMMAND "${CMAKE_COMMAND}" -E copy "${CUEWRIGHT_SPEECH_PACK}" "${_destination}/speech.pak"
            DEPENDS "${CUEWRIGHT_SPEECH_PACK}"
            COMMENT "Copying speech.pak for the ${_format} build"
            VERBATIM)
        list (APPEND _cuewright_pack_copies "${_destination}/speech.pak")
    endif()
endforeach()

add_custom_target (cuewright_speech_pack_copies ALL DEPENDS ${_cuewright_pack_copies})
add_dependencies (cuewright_speech_pack_copies cuewright_speech_pack)

foreach (_format VST3 LV2 Standalone)
    if (TARGET Cuewright_${_format})
        add_dependencies (Cuewright_${_format} cuewright_speech_pack_copies)
    endif()
endforeach()
