# The interface's texture images and logo, compiled into the program. The textures are drawn by
# resources/images/generate_textures.py (deterministic; a test checks that the committed PNGs are
# its output); the logo is resources/images/cuewright-logo.svg. The plug-in modules are shared
# objects, so the data must be position-independent.

set (_cuewright_image_sources
    "${PROJECT_SOURCE_DIR}/resources/images/button-face-standard.png"
    "${PROJECT_SOURCE_DIR}/resources/images/button-face-tactical.png"
    "${PROJECT_SOURCE_DIR}/resources/images/panel-standard.png"
    "${PROJECT_SOURCE_DIR}/resources/images/panel-tactical.png"
    "${PROJECT_SOURCE_DIR}/resources/images/cuewright-logo.svg")
juce_add_binary_data (cuewright_images
    HEADER_NAME CuewrightImageData.h
    NAMESPACE CuewrightImageData
    SOURCES ${_cuewright_image_sources})
set_target_properties (cuewright_images PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries (Cuewright PRIVATE cuewright_images)

# juce_add_binary_data regenerates its sources only when the list of files changes; make an edited
# image or logo regenerate them too.
add_custom_command (OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_cuewright_images/JuceLibraryCode/BinaryData1.cpp"
    APPEND DEPENDS ${_cuewright_image_sources})

# A sheet of every paint helper in both themes and the textures magnified (tools/paintsheet), to
# look at: cuewright-paint-sheet <folder> [scale].
add_executable (cuewright-paint-sheet tools/paintsheet/PaintSheet.cpp)
target_link_libraries (cuewright-paint-sheet PRIVATE cuewright_shared)
target_compile_options (cuewright-paint-sheet PRIVATE -Wall -Wextra -Wshadow)
