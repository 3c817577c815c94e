// The window's own questions over the window, in both themes and both
// languages: the question before a dropped MIDI file replaces the stored
// timeline, the MIDI import notice (with the busy spinner under it, as
// while the file is read), and the message of an import abandoned because
// the host replaced the session meanwhile. The dialogs are the real dialog
// windows the window opens, so these scenes need a display (the tool's own
// Xvfb).

#include "SnapshotRegistry.h"
#include "WindowSnapshot.h"

#include "harness/SmfTrack.h"
#include "ui/PluginDialogWindow.h"

#include <memory>

namespace
{
juce::String themeName (BarReadingMode theme) { return theme == BarReadingMode::tactical ? "tactical" : "standard"; }
juce::String languageName (UiLanguage language) { return language == UiLanguage::chinese ? "zh" : "en"; }

enum class Question
{
    replaceTimeline,
    importNotice,
    importOvertaken
};

juce::String sceneName (Question question)
{
    switch (question)
    {
        case Question::replaceTimeline:
            return "actions-replace-question-";
        case Question::importNotice:
            return "actions-import-notice-";
        case Question::importOvertaken:
            return "actions-import-overtaken-";
    }

    return {};
}

/** What the dialog looked like and where it sat over the window. */
struct DialogPicture
{
    juce::Image image;
    juce::Point<int> positionInWindow;
};

PluginDialogWindow* openDialogOver (juce::Component& editor)
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* dialog = dynamic_cast<PluginDialogWindow*> (desktop.getComponent (i)); dialog != nullptr && dialog->getOwner() == &editor)
            return dialog;

    return nullptr;
}

juce::File midiFileToDrop()
{
    SmfTrack conductor;
    conductor.tempo (0, 500000).timeSignature (0, 4, 2).endOfTrack (16 * 1920);
    const auto bytes = makeStandardMidiFile (0, 480, { conductor });
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Project Export.mid");
    file.replaceWithData (bytes.data(), bytes.size());
    return file;
}

juce::Image questionOverWindow (Question question, BarReadingMode theme, UiLanguage language, bool smallest = false)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return {}; // the dialogs are desktop windows

    auto picture = std::make_shared<DialogPicture>();

    WindowSnapshotSpec spec;
    spec.state = question == Question::replaceTimeline ? ShownState::recorded : ShownState::idle;
    spec.theme = theme;
    spec.language = language;

    if (smallest)
    {
        spec.width = 405;
        spec.height = 465;
    }

    spec.prepare = [question, picture] (CuewrightAudioProcessor&, CuewrightAudioProcessorEditor& editor)
    {
        // The window's timer has long taken the theme of the reading mode when a file
        // is dropped.
        editor.refreshStatus();

        // Asked the way a drop asks: the replace question for a stored timeline,
        // else the import notice while the file is read.
        if (question == Question::replaceTimeline)
            editor.requestMidiImport (midiFileToDrop().getFullPathName());
        else if (question == Question::importNotice)
            editor.startMidiImport (midiFileToDrop().getFullPathName());
        else
            editor.showMidiImportOvertaken();

        if (auto* dialog = openDialogOver (editor))
        {
            picture->image = dialog->createComponentSnapshot (dialog->getLocalBounds(), true, 1.0f);
            picture->positionInWindow = dialog->getScreenPosition() - editor.getScreenPosition();
        }
    };

    auto image = renderWindow (spec);

    if (! image.isValid() || ! picture->image.isValid())
        return {};

    juce::Graphics g (image);
    g.drawImageAt (picture->image, picture->positionInWindow.x, picture->positionInWindow.y);
    return image;
}
} // namespace

CUEWRIGHT_SNAPSHOT_SCENES (addEditorQuestionScenes)
{
    for (auto theme : { BarReadingMode::standard, BarReadingMode::tactical })
        for (auto language : { UiLanguage::english, UiLanguage::chinese })
        {
            const auto suffix = themeName (theme) + "-" + languageName (language);

            for (auto question : { Question::replaceTimeline, Question::importNotice, Question::importOvertaken })
                registry.add (sceneName (question) + suffix,
                              [question, theme, language]
                              { return questionOverWindow (question, theme, language); });
        }

    // Over the smallest window, where a message's lines are shortest.
    for (auto language : { UiLanguage::english, UiLanguage::chinese })
        for (auto question : { Question::replaceTimeline, Question::importNotice, Question::importOvertaken })
            registry.add (sceneName (question) + "smallest-" + languageName (language),
                          [question, language]
                          { return questionOverWindow (question, BarReadingMode::standard, language, true); });
}
