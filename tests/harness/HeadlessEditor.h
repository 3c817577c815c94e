#pragma once

#include "editor/CuewrightAudioProcessorEditor.h"
#include "engine/CuewrightAudioProcessor.h"

#include <memory>

/** A processor and its editor for a test, without a desktop window: the editor is created the way
    a host creates it (createEditorIfNeeded) but never added to the desktop, so layout, state and
    painting can be checked headless. Tears down in the order a host does: the editor first (which
    puts the processor into its shut-down state), then posted messages, then the processor.
    Message thread only. */
class HeadlessEditor
{
public:
    /** Prepares the processor at the rate and block size, then opens the editor (540 x 620). */
    explicit HeadlessEditor (double sampleRate = 48000.0, int blockSize = 512);
    ~HeadlessEditor();

    CuewrightAudioProcessor& processor() { return *processorInstance; }

    /** The open editor; the test must not call it after closeEditor. */
    CuewrightAudioProcessorEditor& editor();

    bool hasEditor() const noexcept { return editorInstance != nullptr; }

    /** Closes the window as a host does; the processor stays. */
    void closeEditor();

    /** Opens a new editor on the same processor (closing the open one first). */
    void reopenEditor();

    /** The editor with its children rendered into an image at the pixel scale. */
    juce::Image snapshot (float pixelScale = 1.0f);

private:
    std::unique_ptr<CuewrightAudioProcessor> processorInstance;
    std::unique_ptr<CuewrightAudioProcessorEditor> editorInstance;

    JUCE_DECLARE_NON_COPYABLE (HeadlessEditor)
};
