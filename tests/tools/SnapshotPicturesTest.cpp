// The snapshot tool's pictures of the window, as the README and a reviewer see them: the tool is run
// as a program and its PNG files are probed. A window with a cue track must show the whole waveform,
// not the first frame of its one-second reveal.

#include "harness/EditorTestAccess.h"
#include "harness/HeadlessEditor.h"
#include "harness/TemporaryUserFolders.h"
#include "ui/ThemePalette.h"

#include <gtest/gtest.h>

namespace
{
const juce::File snapshotTool{ CUEWRIGHT_SNAPSHOT_TOOL };

/** Runs the tool for one scene into the folder; the picture, or an invalid image. */
juce::Image renderScene (const juce::String& scene, const juce::File& folder)
{
    juce::ChildProcess tool;

    if (! tool.start (juce::StringArray{ snapshotTool.getFullPathName(), "--out", folder.getFullPathName(), "--scene", scene }))
        return {};

    tool.waitForProcessToFinish (120000);
    return juce::ImageFileFormat::loadFrom (folder.getChildFile (scene + ".png"));
}

/** The waveform view's bounds in a 540 x 620 window (the scenes' size). */
juce::Rectangle<int> waveformBounds()
{
    TemporaryUserFolders folders;
    HeadlessEditor window;
    return EditorTestAccess::waveformView (window.editor()).getBounds();
}

/** How many columns of the area hold a pixel close to the colour. */
int columnsHolding (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int columns = 0;

    for (int x = area.getX(); x < area.getRight(); ++x)
        for (int y = area.getY(); y < area.getBottom(); ++y)
            if (const auto p = image.getPixelAt (x, y); std::abs (p.getRed() - colour.getRed()) + std::abs (p.getGreen() - colour.getGreen()) + std::abs (p.getBlue() - colour.getBlue()) < 60)
            {
                ++columns;
                break;
            }

    return columns;
}
} // namespace

TEST (SnapshotPictures, AWindowWithACueTrackShowsTheWholeWaveform)
{
    ASSERT_TRUE (snapshotTool.existsAsFile());
    const auto area = waveformBounds();
    ASSERT_FALSE (area.isEmpty());

    // The README's playing picture and a ready window, in each theme's waveform colour.
    for (const auto& [scene, mode] : { std::pair<juce::String, int>{ "window-playing-tactical-zh", 1 }, std::pair<juce::String, int>{ "window-ready-standard-en", 0 } })
    {
        SCOPED_TRACE (scene);
        juce::TemporaryFile folder;
        ASSERT_TRUE (folder.getFile().createDirectory());

        const auto image = renderScene (scene, folder.getFile());
        ASSERT_TRUE (image.isValid());

        // One tone a bar over sixteen bars: the tones reach across the right half of the view.
        const auto rightHalf = area.withTrimmedLeft (area.getWidth() / 2);
        EXPECT_GT (columnsHolding (image, rightHalf, makeThemePalette (mode).waveform), rightHalf.getWidth() / 8);

        folder.getFile().deleteRecursively();
    }
}
