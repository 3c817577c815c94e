// Where the window's controls lie: the window's own layout, run headless in this process, written out
// for the hosting tests, which click the controls of a window that another copy of the code draws
// inside a plug-in binary and cannot look into.
//
//     cuewright-editor-control-map
//
// One line per control and theme, positions relative to the window at its design size 540 x 620
// with the English interface:
//     <theme mode> <name> <x> <y> <width> <height>
// The increment and decrement buttons of the two bar sliders are "<slider>.increment" and
// "<slider>.decrement". Exits 1 when the window could not be made.

#include "harness/EditorTestAccess.h"
#include "harness/HeadlessEditor.h"
#include "harness/TemporaryUserFolders.h"
#include "support/UiLanguage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace
{
void printBounds (int mode, const juce::String& name, juce::Rectangle<int> bounds)
{
    std::printf ("%d %s %d %d %d %d\n", mode, name.toRawUTF8(), bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight());
}

void printControls (CuewrightAudioProcessorEditor& editor, int mode)
{
    using A = EditorTestAccess;

    const std::vector<std::pair<const char*, juce::Component*>> controls{
        { "readingModeBox", &A::readingModeBox (editor) },
        { "announceBarsToggle", &A::announceBarsToggle (editor) },
        { "timeSigPreviewToggle", &A::timeSigPreviewToggle (editor) },
        { "tempoPreviewToggle", &A::tempoPreviewToggle (editor) },
        { "voicePackIndicator", &A::voicePackIndicator (editor) },
        { "announcementLanguageIndicator", &A::announcementLanguageIndicator (editor) },
        { "useCustomStartBarToggle", &A::useCustomStartBarToggle (editor) },
        { "customStartBarLabel", &A::customStartBarLabel (editor) },
        { "customStartBarSlider", &A::customStartBarSlider (editor) },
        { "useCustomEndBarToggle", &A::useCustomEndBarToggle (editor) },
        { "customEndBarLabel", &A::customEndBarLabel (editor) },
        { "customEndBarSlider", &A::customEndBarSlider (editor) },
        { "generateButton", &A::generateButton (editor) },
    };

    for (const auto& [name, component] : controls)
    {
        printBounds (mode, name, editor.getLocalArea (component, component->getLocalBounds()));

        if (auto* slider = dynamic_cast<juce::Slider*> (component))
            for (auto* child : slider->getChildren())
                if (auto* button = dynamic_cast<juce::Button*> (child))
                    printBounds (mode,
                                 juce::String (name) + (button->getButtonText() == "+" ? ".increment" : ".decrement"),
                                 editor.getLocalArea (button, button->getLocalBounds()));
    }
}
} // namespace

int main()
{
    const auto root = TemporaryUserFolders::createUniqueFolder (juce::File::getSpecialLocation (juce::File::tempDirectory),
                                                                "cuewright-control-map-");
    TemporaryUserFolders::redirectProcessTo (root);
    setenv ("CUEWRIGHT_UPDATE_API", "", 1);
    setenv ("CUEWRIGHT_UPDATE_OFFLINE", "1", 1);

    int result = 1;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        setUiLanguage (UiLanguage::english);

        {
            HeadlessEditor window;
            auto& editor = window.editor();

            if (editor.getWidth() == 540 && editor.getHeight() == 620)
            {
                for (const auto mode : { 0, 1 })
                {
                    editor.applyTheme (mode);
                    editor.resized();
                    printControls (editor, mode);
                }

                result = 0;
            }
        }

        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    std::fflush (stdout);
    root.deleteRecursively();
    return result;
}
