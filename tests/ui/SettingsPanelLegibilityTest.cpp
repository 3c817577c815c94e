// The settings page's texts as a person reads them, with the real fonts at the scales of the
// smallest, the design and the largest window, in both interface languages and themes: nothing is
// cut, no text runs over a button's round ends, and the checkbox headings do not look disabled.

#include "engine/CuewrightAudioProcessor.h"
#include "harness/SettingsPanelTestAccess.h"
#include "harness/TemporaryUserFolders.h"
#include "support/InterfaceLabels.h"
#include "support/JuceCompat.h"
#include "support/UiLanguage.h"
#include "ui/SettingsPanel.h"
#include "ui/UiFonts.h"

#include "LookTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using Access = SettingsPanelTestAccess;

// Measures the text as set in the font makeUiFont returns for this height and style; the default
// regular style is the one the button texts are checked in.
float widthOf (const juce::String& text, float height, UiFontStyle style = UiFontStyle::regular)
{
    return cw::compat::stringWidth (juce::Font (makeUiFont (height, style)), text);
}

// The folders are declared before the processor, so they are built first and destroyed last, and
// exist for the processor's whole life.
struct SettingsPanelLegibility : ::testing::Test
{
    TemporaryUserFolders folders;
    CuewrightAudioProcessor processor;

    // forEveryPage leaves the last language it tried (Chinese) in force, so it is put back to the
    // system setting here before the next test starts.
    ~SettingsPanelLegibility() override { setUiLanguage (UiLanguage::system); }

    /** A page at the scale in the language, both forms open, laid out as the window lays it out. */
    template <typename Check>
    void forEveryPage (Check&& check)
    {
        // Two languages by three scales make six pages, each a newly built panel, so nothing
        // carries over from the page before.
        for (const auto language : { UiLanguage::english, UiLanguage::chinese })
            for (const auto scale : { 0.75f, 1.0f, 1.75f })
            {
                // The trace names the page a failure came from, for example "1.75 Chinese".
                SCOPED_TRACE (juce::String (scale) + (language == UiLanguage::chinese ? " Chinese" : " English"));
                // Set before the panel is built, so the panel is created with this language
                // already in force.
                setUiLanguage (language);

                SettingsPanel panel (processor);
                panel.setUiScale (scale);
                // The design size of 516 x 542, scaled: 516 becomes 387 at 0.75 and 903 at 1.75.
                panel.setBounds (0, 0, juce::roundToInt (516.0f * scale), juce::roundToInt (542.0f * scale));

                // With dontSendNotification the click callback does not run, so onClick is called
                // by hand; this opens both forms so that their contents are laid out and checked
                // as well.
                for (auto* toggle : { &Access::reportIssueToggle (panel), &Access::debugLogToggle (panel) })
                {
                    toggle->setToggleState (true, juce::dontSendNotification);
                    toggle->onClick();
                }

                check (panel, scale);
            }
    }
};
} // namespace

// Each voice pack status, set in semibold at 12 x scale, must fit the status column less its 8
// pixels of padding on all six pages.
TEST_F (SettingsPanelLegibility, EveryVoicePackStatusFitsItsColumn)
{
    // Joins "installed" to the second state in the two-part statuses.
    const juce::String separator (juce::CharPointer_UTF8 (" \xc2\xb7 "));

    forEveryPage ([&] (SettingsPanel& panel, float scale)
                  {
                      // Column 12 is the one headed "Status" in English, and column 11 is "Voice
                      // Name".
                      const auto column = Access::voicePackTable (panel).getHeader().getColumnWidth (12);

                      // The cell draws into its width less 8; hovered, the text is semibold.
                      for (const auto& status : { textNotInstalled(), textInstalled() + separator + textCurrent(), textInstalled() + separator + textSelected() })
                          EXPECT_LE (widthOf (status, 12.0f * scale, UiFontStyle::semibold), (float) (column - 8)) << status;

                      // The status column may not grow past the name column, so the name keeps at
                      // least half of the two.
                      EXPECT_GE (Access::voicePackTable (panel).getHeader().getColumnWidth (11), column) << "the name keeps half the table"; });
}

TEST_F (SettingsPanelLegibility, ButtonTextsStayClearOfTheRoundEnds)
{
    forEveryPage ([] (SettingsPanel& panel, float scale)
                  {
                      struct Case
                      {
                          juce::TextButton& button;
                          float fontHeight;
                      };

                      // Each button is paired with the font height its text is drawn at: 11 x
                      // scale for Software Update and 13 x scale for Report Issue.
                      for (const auto& c : { Case{ Access::softwareUpdateButton (panel), 11.0f * scale }, Case{ Access::reportIssueButton (panel), 13.0f * scale } })
                      {
                          const auto bounds = c.button.getBounds();
                          // The two round ends together take the button's height from its width,
                          // so the text must fit in what is left: a 120 x 28 button leaves 92
                          // pixels.
                          EXPECT_LE (widthOf (c.button.getButtonText(), c.fontHeight), (float) (bounds.getWidth() - bounds.getHeight()))
                              << c.button.getButtonText() << " in " << bounds.toString();
                          // The button's bounds, in its parent's coordinates, must lie inside the
                          // content's area, so no part of the button is cut off.
                          EXPECT_TRUE (Access::content (panel).getLocalBounds().contains (bounds)) << c.button.getButtonText();
                      } });
}

// Runs at scale 1 in the current language, across both themes with the checkboxes ticked and
// unticked: four snapshots in all.
TEST_F (SettingsPanelLegibility, TheCheckboxHeadingsReadAtFourAndAHalfToOneWhetherTickedOrNot)
{
    using namespace LookTestSupport;

    for (const auto mode : { 0, 1 })
        for (const auto ticked : { false, true })
        {
            SCOPED_TRACE (juce::String (mode == 1 ? "Tactical" : "Standard") + (ticked ? " ticked" : " unticked"));

            SettingsPanel panel (processor);
            panel.setThemePalette (mode);
            panel.setBounds (0, 0, 516, 542);

            for (auto* toggle : { &Access::reportIssueToggle (panel), &Access::debugLogToggle (panel) })
            {
                toggle->setToggleState (ticked, juce::dontSendNotification);
                // Runs the panel's own reaction to the tick, the same way forEveryPage does.
                toggle->onClick();
            }

            // One snapshot of the whole panel, so each heading is measured against the page as it
            // is actually drawn.
            const auto image = panel.createComponentSnapshot (panel.getLocalBounds());

            for (auto* heading : { &Access::reportIssueHeading (panel), &Access::debugLogHeading (panel) })
            {
                // The page behind the heading's first pixel, and the heading's colour as drawn over it.
                const auto at = panel.getLocalArea (heading->getParentComponent(), heading->getBounds()).getTopLeft();
                const auto page = image.getPixelAt (at.x, at.y);
                // The label's colour is faded by the heading's alpha and then laid over the page.
                // A heading dimmed through its alpha, as a disabled look might be, therefore
                // scores a lower contrast than its raw colour would.
                const auto text = page.overlaidWith (heading->findColour (juce::Label::textColourId).withMultipliedAlpha (heading->getAlpha()));

                // 4.5 to 1 is the contrast the test name requires.
                EXPECT_GE (contrastRatio (text, page), 4.5) << heading->getText() << ": " << hex (text) << " on " << hex (page);
            }
        }
}

TEST_F (SettingsPanelLegibility, TheMailSpaceCountFitsBesideTheSendButtonWhenFull)
{
    forEveryPage ([] (SettingsPanel& panel, float scale)
                  {
                      auto& count = Access::feedbackCount (panel);
                      // 7000 characters is more than the 6000 limit, so the count has to show a
                      // full form.
                      Access::feedbackEditor (panel).insertTextAtCaret (juce::String::repeatedString ("w", 7000));
                      panel.applyTexts(); // the count follows at once instead of after the editor's message

                      // Only the ending is checked, because the words before the numbers change
                      // with the language.
                      EXPECT_TRUE (count.getText().endsWith ("6000 / 6000")) << count.getText();
                      // The count is set at 11 x scale and, even at "6000 / 6000", must fit its
                      // own label.
                      EXPECT_LE (widthOf (count.getText(), 11.0f * scale), (float) count.getWidth()) << count.getText();
                      // The count starts to the right of the send button, so the two never
                      // overlap.
                      EXPECT_GE (count.getX(), Access::reportIssueButton (panel).getRight()); });
}
