// The window's keys on a shown window (Xvfb): the key presses go through the window's peer, the
// way JUCE delivers them from the X server, to the focused component and up its parents.

#include "harness/DialogDriver.h"
#include "harness/EditorTestAccess.h"
#include "harness/HeadlessEditor.h"
#include "harness/MessagePump.h"
#include "harness/SettingsPanelTestAccess.h"
#include "harness/TemporaryUserFolders.h"
#include "harness/WindowStates.h"
#include "harness/XServerEvents.h"
#include "support/UiLanguage.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace
{
using Access = EditorTestAccess;
using PanelAccess = SettingsPanelTestAccess;

const juce::KeyPress tab (juce::KeyPress::tabKey);
const juce::KeyPress shiftTab (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0);
const juce::KeyPress space (juce::KeyPress::spaceKey);
const juce::KeyPress returnKey (juce::KeyPress::returnKey);

struct EditorKeysOnDesktop : ::testing::Test
{
    TemporaryUserFolders folders;
    HeadlessEditor window;

    CuewrightAudioProcessorEditor& editor() { return window.editor(); }

    void SetUp() override
    {
        auto& e = editor();
        e.addToDesktop (0);
        e.setVisible (true);
        e.toFront (true);
        ASSERT_TRUE (MessagePump::runUntil ([&e] { return e.hasKeyboardFocus (true); }, 5000)) << "the window never got the keyboard focus";

        // The server's focus events, which the window takes before any key a user presses (the
        // keys here go to the window directly), are handled now, not in the middle of the test:
        // the first one puts the focus on the window itself.
        XServerEvents::handleEverythingSentSoFar();
        ASSERT_TRUE (e.hasKeyboardFocus (true)) << "the window lost the keyboard focus to its own focus events";
    }

    void TearDown() override
    {
        DialogDriver::closeAll();
        juce::PopupMenu::dismissAllActiveMenus();

        if (window.hasEditor())
            editor().removeFromDesktop();
    }

    void press (const juce::KeyPress& key)
    {
        DialogDriver::pressKey (editor(), key);
    }

    /** What the user calls the focused control; "window" for the window itself. */
    std::string focusName()
    {
        auto& e = editor();
        auto* focused = juce::Component::getCurrentlyFocusedComponent();

        if (focused == nullptr)
            return "nothing";

        if (focused == &e)
            return "window";

        auto& panel = Access::settingsPanel (e);
        const std::vector<std::pair<juce::Component*, std::string>> controls = {
            { &Access::workTab (e), "work tab" },
            { &Access::settingsTab (e), "settings tab" },
            { &Access::uiLanguageButton (e), "language button" },
            { &Access::muteToggle (e), "mute" },
            { &Access::voicePackIndicator (e), "voice indicator" },
            { &Access::announcementLanguageIndicator (e), "cue language indicator" },
            { &Access::clearButton (e), "clear" },
            { &Access::readingModeBox (e), "reading mode" },
            { &Access::announceBarsToggle (e), "bar switch" },
            { &Access::timeSigPreviewToggle (e), "time signature switch" },
            { &Access::tempoPreviewToggle (e), "tempo switch" },
            { &Access::useCustomStartBarToggle (e), "start bar switch" },
            { &Access::customStartBarSlider (e), "start bar" },
            { &Access::useCustomEndBarToggle (e), "end bar switch" },
            { &Access::customEndBarSlider (e), "end bar" },
            { &Access::generateButton (e), "generate" },
            { &PanelAccess::softwareUpdateButton (panel), "software update" },
            { &PanelAccess::reportIssueToggle (panel), "report issue box" },
            { PanelAccess::hasFeedbackEditor (panel) ? &PanelAccess::feedbackEditor (panel) : nullptr, "report text" },
            { &PanelAccess::reportIssueButton (panel), "send report" },
            { &PanelAccess::debugLogToggle (panel), "debug log box" },
        };

        for (const auto& [component, name] : controls)
        {
            if (focused == component)
                return name;

            // The parts of a bar slider: its number box (or the box's editor) and its two keys.
            if (auto* slider = dynamic_cast<juce::Slider*> (component); slider != nullptr && slider->isParentOf (focused))
            {
                if (auto* button = dynamic_cast<juce::Button*> (focused))
                    return name + " " + button->getButtonText().toStdString();

                return name + " number";
            }
        }

        return "unnamed " + focused->getComponentID().toStdString() + " " + typeid (*focused).name();
    }

    /** Tab (or Shift+Tab) pressed `count` times; the name of the focus after each press. */
    std::vector<std::string> walk (const juce::KeyPress& key, int count)
    {
        std::vector<std::string> names;

        for (int i = 0; i < count; ++i)
        {
            press (key);
            names.push_back (focusName());
        }

        return names;
    }

    void tabTo (const std::string& name)
    {
        for (int i = 0; i < 40 && focusName() != name; ++i)
            press (tab);

        ASSERT_EQ (focusName(), name);
    }
};

juce::Colour pixelAt (const juce::Image& image, juce::Point<int> point)
{
    return image.getPixelAt (point.x, point.y);
}
} // namespace

TEST_F (EditorKeysOnDesktop, TheWindowStartsWithTheFocusOnItselfSoReturnAndSpaceActOnNothing)
{
    auto& e = editor();
    ASSERT_TRUE (putWindowInState (window.processor(), e, ShownState::ready));
    e.refreshStatus();

    EXPECT_EQ (focusName(), "window");

    const auto mutedBefore = window.processor().getStatus().previewMuted;
    press (returnKey);
    press (space);
    MessagePump::deliverPosted();

    EXPECT_EQ (Access::page (e), EditorPage::work);
    EXPECT_EQ (window.processor().getStatus().previewMuted, mutedBefore);
}

TEST_F (EditorKeysOnDesktop, TabWalksTheWorkPageInReadingOrderAndShiftTabWalksBack)
{
    auto& e = editor();
    ASSERT_TRUE (putWindowInState (window.processor(), e, ShownState::ready));

    auto options = window.processor().getStatus().settings.barOptions;
    options.useCustomStartBar = true;
    options.customStartBar = 3;
    window.processor().setBarAnnouncementOptions (options);
    e.refreshStatus();
    ASSERT_TRUE (Access::customStartBarSlider (e).isEnabled());

    // (The changed start bar has sent the ready track back to be generated again: the mute button
    // waits for it, disabled, and is no stop.)
    const std::vector<std::string> forwards = {
        "work tab", "settings tab", "language button", "voice indicator", "cue language indicator",
        "clear", "reading mode", "bar switch", "time signature switch", "tempo switch",
        "start bar switch", "start bar number", "start bar -", "start bar +", "end bar switch", "generate",
        "work tab"
    };
    EXPECT_EQ (walk (tab, (int) forwards.size()), forwards);

    // Back from the first control to the last, and on backwards.
    const std::vector<std::string> backwards = { "generate", "end bar switch", "start bar +" };
    EXPECT_EQ (walk (shiftTab, (int) backwards.size()), backwards);

    // From the window itself Shift+Tab starts at the last control.
    e.grabKeyboardFocus();
    ASSERT_EQ (focusName(), "window");
    EXPECT_EQ (walk (shiftTab, 1), std::vector<std::string> { "generate" });
}

TEST_F (EditorKeysOnDesktop, TabWalksTheSettingsPageFromTheTabsDown)
{
    auto& e = editor();
    ASSERT_TRUE (putWindowInState (window.processor(), e, ShownState::ready));
    e.showPage (EditorPage::settings);
    e.refreshStatus();

    auto& panel = Access::settingsPanel (e);
    PanelAccess::reportIssueToggle (panel).triggerClick();
    ASSERT_TRUE (MessagePump::runUntil ([&panel] { return PanelAccess::reportIssueEnabled (panel); }, 10000));

    const std::vector<std::string> forwards = {
        "work tab", "settings tab", "language button", "mute",
        "software update", "report issue box", "report text", "send report", "debug log box",
        "work tab"
    };
    EXPECT_EQ (walk (tab, (int) forwards.size()), forwards);
}

TEST_F (EditorKeysOnDesktop, SpaceAndReturnPressTheFocusedControl)
{
    auto& e = editor();
    auto& processor = window.processor();
    ASSERT_TRUE (putWindowInState (processor, e, ShownState::recorded));
    e.refreshStatus();
    ASSERT_TRUE (processor.getStatus().settings.barOptions.announceBars);

    tabTo ("bar switch");
    press (space);
    ASSERT_TRUE (MessagePump::runUntil ([&processor] { return ! processor.getStatus().settings.barOptions.announceBars; }, 10000));

    press (returnKey);
    ASSERT_TRUE (MessagePump::runUntil ([&processor] { return processor.getStatus().settings.barOptions.announceBars; }, 10000));

    // A list opens on Space.
    tabTo ("reading mode");
    press (space);
    EXPECT_TRUE (MessagePump::runUntil ([&e] { return Access::readingModeBox (e).isPopupActive(); }, 10000));
    juce::PopupMenu::dismissAllActiveMenus();
    MessagePump::runUntil ([&e] { return ! Access::readingModeBox (e).isPopupActive(); }, 10000);

    // A tab switches the page on Space, and the other tab back on Return.
    tabTo ("settings tab");
    press (space);
    ASSERT_TRUE (MessagePump::runUntil ([&e] { return Access::page (e) == EditorPage::settings; }, 10000));

    press (shiftTab);
    ASSERT_EQ (focusName(), "work tab");
    press (returnKey);
    EXPECT_TRUE (MessagePump::runUntil ([&e] { return Access::page (e) == EditorPage::work; }, 10000));
}

TEST_F (EditorKeysOnDesktop, AClickWithTheMouseLeavesTheFocusWhereItWasSoReturnDoesNotRepeatIt)
{
    auto& e = editor();
    auto& processor = window.processor();
    ASSERT_TRUE (putWindowInState (processor, e, ShownState::ready));
    e.refreshStatus();
    ASSERT_FALSE (processor.getStatus().previewMuted);

    // Mute clicked, then the Settings tab and the Work tab: none of them takes the focus.
    DialogDriver::click (Access::muteToggle (e));
    ASSERT_TRUE (MessagePump::runUntil ([&processor] { return processor.getStatus().previewMuted; }, 10000));
    DialogDriver::click (Access::settingsTab (e));
    DialogDriver::click (Access::workTab (e));
    MessagePump::deliverPosted();
    ASSERT_EQ (Access::page (e), EditorPage::work);
    EXPECT_EQ (focusName(), "window");

    press (returnKey);
    press (space);
    MessagePump::deliverPosted();
    EXPECT_TRUE (processor.getStatus().previewMuted);
    EXPECT_EQ (Access::page (e), EditorPage::work);
}

TEST_F (EditorKeysOnDesktop, TheKeysDoNothingWhileTheBusyOverlayCoversTheControls)
{
    auto& e = editor();
    auto& processor = window.processor();
    ASSERT_TRUE (putWindowInState (processor, e, ShownState::ready));
    e.refreshStatus();

    // The language button stays enabled under the overlay: the focus leaves it for the window.
    tabTo ("language button");
    const auto english = isEnglishUi();
    e.showBusyOverlay();
    EXPECT_EQ (focusName(), "window");

    press (returnKey);
    press (space);
    press (tab);
    MessagePump::deliverPosted();
    EXPECT_EQ (isEnglishUi(), english);
    EXPECT_EQ (focusName(), "window");

    e.finishBusyOverlayNow ({});
}

//==============================================================================
// The ring around the focused control, probed in the window's own rendering.

class EditorFocusRingOnDesktop : public EditorKeysOnDesktop,
                                 public ::testing::WithParamInterface<BarReadingMode>
{
};

TEST_P (EditorFocusRingOnDesktop, ARingInTheThemesSecondAccentSurroundsTheFocusedControlOnly)
{
    auto& e = editor();
    auto& processor = window.processor();
    // The theme first: switched on a stored timeline it would start a generation.
    processor.setBarReadingMode (GetParam());
    ASSERT_TRUE (putWindowInState (processor, e, ShownState::recorded));
    e.refreshStatus();
    ASSERT_EQ (Access::themeMode (e), (juce::int32) GetParam());

    const auto palette = makeThemePalette ((int) GetParam());
    auto& generate = Access::generateButton (e);
    auto& clear = Access::clearButton (e);

    // Just left of each button, at its middle: where the ring's line runs.
    const auto ringPoint = [] (const juce::Component& c) { return juce::Point<int> (c.getX() - 3, c.getBounds().getCentreY()); };

    const auto before = window.snapshot();
    EXPECT_NE (pixelAt (before, ringPoint (generate)), palette.accentAlt);

    tabTo ("generate");
    // The ring follows the focus through the desktop's focus callback, which comes asynchronously.
    MessagePump::runUntil ([&] { return pixelAt (window.snapshot(), ringPoint (generate)) == palette.accentAlt; }, 10000);

    const auto shown = window.snapshot();
    EXPECT_EQ (pixelAt (shown, ringPoint (generate)), palette.accentAlt);
    EXPECT_NE (pixelAt (shown, ringPoint (clear)), palette.accentAlt) << "no ring round a control without the focus";

    // The ring is all round the control: above, below and on its right too.
    EXPECT_EQ (pixelAt (shown, { generate.getBounds().getCentreX(), generate.getY() - 3 }), palette.accentAlt);
    EXPECT_EQ (pixelAt (shown, { generate.getBounds().getCentreX(), generate.getBottom() + 2 }), palette.accentAlt);
    EXPECT_EQ (pixelAt (shown, { generate.getRight() + 2, generate.getBounds().getCentreY() }), palette.accentAlt);

    // Gone once the window holds the focus again.
    e.grabKeyboardFocus();
    MessagePump::runUntil ([&] { return pixelAt (window.snapshot(), ringPoint (generate)) != palette.accentAlt; }, 10000);
    EXPECT_NE (pixelAt (window.snapshot(), ringPoint (generate)), palette.accentAlt);
}

INSTANTIATE_TEST_SUITE_P (BothThemes,
                          EditorFocusRingOnDesktop,
                          ::testing::Values (BarReadingMode::standard, BarReadingMode::tactical),
                          [] (const auto& info) { return info.param == BarReadingMode::standard ? std::string ("Standard") : std::string ("Tactical"); });
