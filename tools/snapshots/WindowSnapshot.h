#pragma once

#include "editor/CuewrightAudioProcessorEditor.h"
#include "engine/CuewrightAudioProcessor.h"
#include "harness/WindowStates.h"
#include "support/UiLanguage.h"

#include <functional>

/** What a picture of the whole plug-in window shows. */
struct WindowSnapshotSpec
{
    int width = 540, height = 620;
    EditorPage page = EditorPage::work;
    ShownState state = ShownState::idle;
    BarReadingMode theme = BarReadingMode::standard;
    UiLanguage language = UiLanguage::english;
    float pixelScale = 1.0f;

    /** Above 0: the host plays at the start of this bar (1-based) when the picture is taken. */
    int playingAtBar = 0;

    /** An area's own last step before the picture (open a menu, fill a form, ...). */
    std::function<void (CuewrightAudioProcessor&, CuewrightAudioProcessorEditor&)> prepare;
};

/** Opens the window headless on a fresh processor in temporary user folders, in the language, puts
    the processor into the theme and state through its public API, sizes the window, shows the page
    and renders it with its children. An invalid image when the state could not be reached. Message
    thread. */
juce::Image renderWindow (const WindowSnapshotSpec& spec);

/** Any component with its children at the pixel scale (for views shown on their own). */
juce::Image renderComponent (juce::Component& component, float pixelScale = 1.0f);
