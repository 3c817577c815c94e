/*
 * Owns a prepared processor and at most one editor, created through the processor's
 * createEditorIfNeeded. Closing destroys the editor and then delivers posted messages. The
 * destructor closes the editor before it destroys the processor.
 */
#include "harness/HeadlessEditor.h"

#include "harness/MessagePump.h"

HeadlessEditor::HeadlessEditor (double sampleRate, int blockSize)
    : processorInstance (std::make_unique<CuewrightAudioProcessor>())
{
    processorInstance->prepareToPlay (sampleRate, blockSize);
    reopenEditor();
}

HeadlessEditor::~HeadlessEditor()
{
    closeEditor();
    processorInstance.reset();
}

CuewrightAudioProcessorEditor& HeadlessEditor::editor()
{
    jassert (editorInstance != nullptr);
    return *editorInstance;
}

void HeadlessEditor::closeEditor()
{
    if (editorInstance == nullptr)
        return;

    editorInstance.reset();

    // Deliver what the closing window posted (dropped by now) before anything else goes away.
    MessagePump::deliverPosted();
}

void HeadlessEditor::reopenEditor()
{
    closeEditor();

    auto* created = processorInstance->createEditorIfNeeded();
    editorInstance.reset (dynamic_cast<CuewrightAudioProcessorEditor*> (created));

    // A created editor of any other type is deleted rather than kept, which leaves hasEditor
    // false.
    if (editorInstance == nullptr)
        delete created;
}

juce::Image HeadlessEditor::snapshot (float pixelScale)
{
    // Passing true renders the children as well.
    return editor().createComponentSnapshot (editor().getLocalBounds(), true, pixelScale);
}
