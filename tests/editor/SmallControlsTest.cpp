// The window's small controls as a person meets them, rendered headless at the smallest, the design,
// an odd and the largest size, in both themes and both interface languages: the custom bar
// steppers can be read and hit, the Tactical custom bar switches show, and the Tactical settings
// page shows no second frame.

#include "harness/EditorTestAccess.h"
#include "harness/HeadlessEditor.h"
#include "harness/TemporaryUserFolders.h"
#include "support/UiLanguage.h"
#include "ui/ThemePalette.h"

#include "../ui/LookTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using Access = EditorTestAccess;

namespace
{
struct Size
{
    int width, height;
};

constexpr Size sizes[] = { { 405, 465 }, { 540, 620 }, { 610, 700 }, { 945, 1085 } };

struct SmallControls : ::testing::Test
{
    TemporaryUserFolders folders;

    ~SmallControls() override { setUiLanguage (UiLanguage::system); }

    /** Every size in both themes and both languages, the window laid out for it. */
    template <typename Check>
    void forEveryWindow (Check&& check)
    {
        for (const auto language : { UiLanguage::english, UiLanguage::chinese })
        {
            setUiLanguage (language);
            HeadlessEditor window;
            auto& editor = window.editor();

            for (const auto mode : { 0, 1 })
                for (const auto size : sizes)
                {
                    SCOPED_TRACE (juce::String (size.width) + "x" + juce::String (size.height) + (mode == 1 ? " Tactical" : " Standard")
                                  + (language == UiLanguage::chinese ? " Chinese" : " English"));
                    editor.applyTheme (mode);
                    editor.setSize (size.width, size.height);
                    editor.resized();
                    check (window, editor, mode);
                }
        }
    }
};

/** The slider's "-" and "+" buttons, in that order, in the editor's coordinates. */
std::vector<std::pair<juce::String, juce::Rectangle<int>>> stepperButtons (CuewrightAudioProcessorEditor& editor, juce::Slider& slider)
{
    std::vector<std::pair<juce::String, juce::Rectangle<int>>> buttons;

    for (auto* child : slider.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->isVisible())
            buttons.push_back ({ button->getButtonText(), editor.getLocalArea (&slider, button->getBounds()) });

    std::sort (buttons.begin(), buttons.end(), [] (const auto& a, const auto& b)
               { return a.first < b.first; }); // "+" before "-"
    std::reverse (buttons.begin(), buttons.end());
    return buttons;
}

/** The brightness of a pixel: its channels summed. */
int brightness (juce::Colour c) { return c.getRed() + c.getGreen() + c.getBlue(); }

/** How many pixels of the line through the key's centre (a column when vertical) are glyph ink,
    2 pixels in from the key's edges (clear of its outline): those well brighter than the darkest
    pixel of the line, which is the key's face. A stepper key is the square in the middle of its
    button. Three neighbouring lines are looked at and the most inked one counts. */
int inkAcrossCentre (const juce::Image& image, juce::Rectangle<int> button, bool vertical)
{
    const auto side = juce::jmin (button.getWidth(), button.getHeight());
    const auto key = button.withSizeKeepingCentre (button.getWidth(), side).reduced (2);
    int most = 0;

    for (int offset = -1; offset <= 1; ++offset)
    {
        std::vector<int> line;

        if (vertical)
            for (int y = key.getY(); y < key.getBottom(); ++y)
                line.push_back (brightness (image.getPixelAt (key.getCentreX() + offset, y)));
        else
            for (int x = key.getX(); x < key.getRight(); ++x)
                line.push_back (brightness (image.getPixelAt (x, key.getCentreY() + offset)));

        if (line.empty())
            continue;

        const auto face = *std::min_element (line.begin(), line.end());
        most = juce::jmax (most, (int) std::count_if (line.begin(), line.end(), [face] (int b)
                                                      { return b >= face + 80; }));
    }

    return most;
}
} // namespace

TEST_F (SmallControls, TheStepperKeysAreLargeEnoughToHitAtEverySize)
{
    forEveryWindow ([] (HeadlessEditor&, CuewrightAudioProcessorEditor& editor, int)
                    {
                        for (auto* slider : { &Access::customStartBarSlider (editor), &Access::customEndBarSlider (editor) })
                        {
                            const auto buttons = stepperButtons (editor, *slider);
                            ASSERT_EQ (buttons.size(), 2u);

                            for (const auto& [text, bounds] : buttons)
                            {
                                EXPECT_GE (bounds.getWidth(), 11) << text << " " << bounds.toString();
                                EXPECT_GE (bounds.getHeight(), 20) << text << " " << bounds.toString();
                                EXPECT_TRUE (slider->getBounds().contains (bounds)) << text;
                            }

                            EXPECT_FALSE (buttons[0].second.intersects (buttons[1].second));
                        } });
}

TEST_F (SmallControls, TheStepperKeysShowAPlusAndAMinusAtEverySize)
{
    forEveryWindow ([] (HeadlessEditor& window, CuewrightAudioProcessorEditor& editor, int)
                    {
                        const auto image = window.snapshot();
                        const auto buttons = stepperButtons (editor, Access::customStartBarSlider (editor));
                        ASSERT_EQ (buttons.size(), 2u);

                        const auto& [minusText, minus] = buttons[0];
                        const auto& [plusText, plus] = buttons[1];
                        ASSERT_EQ (minusText, "-");
                        ASSERT_EQ (plusText, "+");

                        // Both have a bar across; only the plus has one down through its middle.
                        EXPECT_GE (inkAcrossCentre (image, plus, false), 5);
                        EXPECT_GE (inkAcrossCentre (image, plus, true), 5) << "the plus reads as a minus";
                        EXPECT_GE (inkAcrossCentre (image, minus, false), 5);
                        EXPECT_LE (inkAcrossCentre (image, minus, true), 3); });
}

TEST_F (SmallControls, TheTacticalCustomBarSwitchesShowTheirWholeCell)
{
    using namespace LookTestSupport;

    forEveryWindow ([] (HeadlessEditor& window, CuewrightAudioProcessorEditor& editor, int mode)
                    {
                        if (mode != 1)
                            return;

                        const auto image = window.snapshot();

                        for (auto* toggle : { &Access::useCustomStartBarToggle (editor), &Access::useCustomEndBarToggle (editor) })
                        {
                            const auto cell = toggle->getBounds();
                            const auto panel = image.getPixelAt (cell.getX(), cell.getY());

                            // The pixels that stand out of the panel by 2.5:1 outline the switch.
                            int left = cell.getRight(), top = cell.getBottom(), right = cell.getX() - 1, bottom = cell.getY() - 1;

                            for (int y = cell.getY(); y < cell.getBottom(); ++y)
                                for (int x = cell.getX(); x < cell.getRight(); ++x)
                                    if (contrastRatio (image.getPixelAt (x, y), panel) >= 2.5)
                                    {
                                        left = juce::jmin (left, x);
                                        right = juce::jmax (right, x);
                                        top = juce::jmin (top, y);
                                        bottom = juce::jmax (bottom, y);
                                    }

                            EXPECT_GE (right - left + 1, cell.getWidth() * 3 / 4) << "cell " << cell.toString();
                            EXPECT_GE (bottom - top + 1, cell.getHeight() * 2 / 3) << "cell " << cell.toString();
                        } });
}

TEST_F (SmallControls, TheTacticalSettingsPageContinuesTheScreenWithoutASecondFrame)
{
    forEveryWindow ([] (HeadlessEditor& window, CuewrightAudioProcessorEditor& editor, int mode)
                    {
                        if (mode != 1)
                            return;

                        editor.showPage (EditorPage::settings);
                        const auto image = window.snapshot();
                        const auto page = Access::settingsPanel (editor).getBounds();
                        editor.showPage (EditorPage::work);

                        // Down a column left of the headings and across a row left of them: the
                        // background changes by no more than a gradient's step anywhere.
                        const auto step = [&image] (juce::Point<int> a, juce::Point<int> b)
                        {
                            const auto p = image.getPixelAt (a.x, a.y), q = image.getPixelAt (b.x, b.y);
                            return std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen()) + std::abs (p.getBlue() - q.getBlue());
                        };

                        int largest = 0;
                        // The column and the row pass 12 pixels in from the page's edges, where the
                        // frame of a screen would end; the headings start 16 pixels in, the
                        // voice-pack table 24 pixels down.
                        const auto column = page.getX() + 14;
                        const auto row = page.getY() + 20;

                        for (int y = page.getY(); y < page.getY() + 40; ++y)
                            largest = juce::jmax (largest, step ({ column, y }, { column, y + 1 }));

                        for (int x = page.getX(); x < page.getX() + 14; ++x)
                            largest = juce::jmax (largest, step ({ x, row }, { x + 1, row }));

                        EXPECT_LE (largest, 6) << "page " << page.toString(); });
}
