// Sizes of the dialogs: the units at a scale, the shared layout helpers, and real dialog windows
// measured on the display (Xvfb, the ...OnDesktop suite) with their content inside the window's
// 1-pixel border.

#include "ui/DialogHelpers.h"
#include "ui/DialogUnits.h"
#include "ui/StandardDialogs.h"

#include "support/EngineTexts.h"
#include "support/InterfaceLabels.h"
#include "support/UiLanguage.h"

#include "harness/DialogDriver.h"
#include "harness/MessagePump.h"
#include "harness/TemporaryUserFolders.h"

#include <gtest/gtest.h>

namespace
{
struct DialogLayout : ::testing::Test
{
    TemporaryUserFolders folders;
};

/** Real dialog windows on the display. */
struct DialogWindowsOnDesktop : ::testing::Test
{
    TemporaryUserFolders folders;

    void TearDown() override
    {
        DialogDriver::closeAll();
    }
};

// Lets the same rows and loops run over all three standard dialogs through open and name.
enum class Kind
{
    message,
    confirm,
    confirmWithOption
};

// Every kind gets the same palette and title and empty callbacks; s is passed on as the dialog's
// scale.
void open (Kind kind, float s, const juce::String& message = "Short.")
{
    const auto palette = makeThemePalette (0);

    switch (kind)
    {
        case Kind::message:
            showMessageDialog (nullptr, palette, s, "Title", message, "OK");
            break;
        case Kind::confirm:
            showConfirmDialog (nullptr, palette, s, "Title", message, "Confirm", "Cancel", {});
            break;
        case Kind::confirmWithOption:
            showConfirmWithOptionDialog (nullptr, palette, s, "Title", message, "Confirm", "Cancel", "Option", {});
            break;
    }
}

const char* name (Kind kind)
{
    switch (kind)
    {
        case Kind::message:
            return "message";
        case Kind::confirm:
            return "confirm";
        case Kind::confirmWithOption:
            return "confirm with option";
    }

    // Reached only for a value outside the three enumerators.
    return "";
}
} // namespace

TEST_F (DialogLayout, UnitsAtFullAndThreeQuarterScaleRoundHalvesToEven)
{
    struct Row
    {
        float s;
        int margin, title, gap, button, padding, width, minimumMessage, optionRow, buttonGap;
        float messageFont;
    };

    // Each row multiplies the 1.0 values: at 0.75, 20 gives 15 and 392 gives 294, while 18 gives
    // 13.5 and 34 gives 25.5, which round to the even 14 and 26; at 1.5, 24 gives 36 and 34 gives
    // 51.
    const Row rows[] = {
        { 1.0f, 20, 24, 18, 36, 8, 392, 40, 34, 12, 12.5f },
        { 0.75f, 15, 18, 14, 27, 6, 294, 30, 26, 9, 12.5f },  // 13.5 -> 14, 25.5 -> 26
        { 1.5f, 30, 36, 27, 54, 12, 588, 60, 51, 18, 18.4f }, // r (19.5) = 20 -> 20 x 0.92
    };

    for (const auto& row : rows)
    {
        const auto u = DialogUnits::forScale (row.s);
        // The scale labels any failure in the loop, since every row runs the same checks.
        SCOPED_TRACE (row.s);
        EXPECT_EQ (u.margin, row.margin);
        EXPECT_EQ (u.title, row.title);
        EXPECT_EQ (u.gap, row.gap);
        EXPECT_EQ (u.button, row.button);
        EXPECT_EQ (u.padding, row.padding);
        EXPECT_EQ (u.width, row.width);
        EXPECT_EQ (u.minimumMessageHeight, row.minimumMessage);
        EXPECT_EQ (u.optionRowAllowance, row.optionRow);
        EXPECT_EQ (u.buttonGap, row.buttonGap);
        EXPECT_NEAR (u.messageFontHeight, row.messageFont, 1.0e-4f);
    }
}

TEST_F (DialogLayout, AShortMessageGivesTheMinimumHeightAndLongerOnesGrowLineByLine)
{
    // 164 is the whole window height at scale 1, the same as the message row of the window table:
    // 124 for everything else plus the 40-pixel minimum message area.
    EXPECT_EQ (dialogMessageHeight (1.0f, ""), 164);
    EXPECT_EQ (dialogMessageHeight (1.0f, "Word"), 164);
    EXPECT_EQ (dialogMessageHeight (0.75f, "Word"), 124);

    // Empty text and a zero wrap width both measure 0 instead of a line's height.
    EXPECT_EQ (measureWrappedTextHeight ("", 12.5f, 350), 0);
    EXPECT_EQ (measureWrappedTextHeight ("text", 12.5f, 0), 0);

    const auto oneLine = measureWrappedTextHeight ("One line", 12.5f, 350);
    const auto threeLines = measureWrappedTextHeight ("One line\nTwo lines\nThree lines", 12.5f, 350);
    EXPECT_GT (oneLine, 0);
    EXPECT_GT (threeLines, 3 * oneLine); // the line spacing and 2 pixels between lines

    juce::String paragraph;

    for (int i = 0; i < 40; ++i)
        paragraph << "words that wrap ";

    const auto wrapped = measureWrappedTextHeight (paragraph, 12.5f, 350);
    EXPECT_GT (wrapped, 3 * oneLine);
    EXPECT_GT (dialogMessageHeight (1.0f, paragraph), 124 + wrapped); // wrapped a little narrower: more lines
    // The upper bound allows the narrower wrap at most two extra lines over the 350-pixel
    // measurement.
    EXPECT_LT (dialogMessageHeight (1.0f, paragraph), 124 + wrapped + 2 * oneLine);
}

TEST_F (DialogLayout, ButtonPairsShareTheWidthAndCollapseToNothingWhenTooNarrow)
{
    juce::TextButton left, right;

    // The 390 x 162 area is the 392 x 164 window less its border: 390 - 2 x 20 margin = 350, less
    // the 12 gap, is 338, halved to 169; the right button starts at 20 + 169 + 12 = 201; the top
    // is 162 - 8 padding - 36 = 118.
    layoutDialogButtonPair ({ 0, 0, 390, 162 }, 1.0f, left, right);
    EXPECT_EQ (left.getBounds(), juce::Rectangle<int> (20, 118, 169, 36));
    EXPECT_EQ (right.getBounds(), juce::Rectangle<int> (201, 118, 169, 36));

    // At 0.75: 292 - 2 x 15 = 262, less the 9 gap, is 253, which halves to 126; the right button
    // starts at 15 + 126 + 9 = 150; the top is 122 - 6 - 27 = 89.
    layoutDialogButtonPair ({ 0, 0, 292, 122 }, 0.75f, left, right);
    EXPECT_EQ (left.getBounds(), juce::Rectangle<int> (15, 89, 126, 27));
    EXPECT_EQ (right.getBounds(), juce::Rectangle<int> (150, 89, 126, 27));

    // A 30-pixel width leaves nothing after two 20-pixel margins, so both buttons get zero width
    // and stay at y 0 instead of getting negative sizes.
    layoutDialogButtonPair ({ 0, 0, 30, 20 }, 1.0f, left, right);
    EXPECT_EQ (left.getWidth(), 0);
    EXPECT_EQ (right.getWidth(), 0);
    EXPECT_EQ (left.getY(), 0);
}

TEST_F (DialogLayout, TheMessageScrollsOnlyWhenItIsTallerThanItsArea)
{
    juce::TextEditor editor;
    setupMessageEditor (editor, makeThemePalette (0), 1.0f);

    layoutMessageEditor (editor, { 0, 0, 390, 162 }, 1.0f, "Short.");
    // The top, 62, is the 20 margin + 24 title + 18 gap; the height of 38 ends at 100, one 18 gap
    // above the buttons at 118.
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (20, 62, 350, 38));
    EXPECT_FALSE (editor.areScrollbarsShown());

    juce::String longText;

    for (int i = 0; i < 30; ++i)
        longText << "A line of the message\n";

    layoutMessageEditor (editor, { 0, 0, 390, 162 }, 1.0f, longText);
    EXPECT_TRUE (editor.areScrollbarsShown());

    layoutMessageEditor (editor, { 0, 0, 390, 50 }, 1.0f, "Short.");
    // When the area is too short for the message, its top clamps to 50 and its height to 0 rather
    // than going negative.
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (20, 50, 350, 0));
}

TEST_F (DialogWindowsOnDesktop, RealWindowsAtFullAndThreeQuarterScale)
{
    struct Row
    {
        Kind kind;
        float s;
        int windowWidth, windowHeight;
        int messageTop;
        juce::Rectangle<int> firstButton, secondButton; ///< in the content; the second is empty for one button
        juce::Rectangle<int> option;
    };

    // Windows are the content plus a 1-pixel border on each side (392 = 390 + 2); the option adds
    // its row allowance, 164 + 34 = 198 and 124 + 26 = 150; the message top at 0.75 is 15 + 18 +
    // 14 = 47.
    const Row rows[] = {
        { Kind::message, 1.0f, 392, 164, 62, { 20, 118, 350, 36 }, {}, {} },
        { Kind::confirm, 1.0f, 392, 164, 62, { 20, 118, 169, 36 }, { 201, 118, 169, 36 }, {} },
        { Kind::confirmWithOption, 1.0f, 392, 198, 62, { 20, 152, 169, 36 }, { 201, 152, 169, 36 }, { 20, 105, 350, 24 } },
        { Kind::message, 0.75f, 294, 124, 47, { 15, 89, 262, 27 }, {}, {} },
        { Kind::confirm, 0.75f, 294, 124, 47, { 15, 89, 126, 27 }, { 150, 89, 126, 27 }, {} },
        { Kind::confirmWithOption, 0.75f, 294, 150, 47, { 15, 115, 126, 27 }, { 150, 115, 126, 27 }, { 15, 79, 262, 18 } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (name (row.kind)) + " at " + juce::String (row.s));
        open (row.kind, row.s);

        auto* dialog = DialogDriver::topDialog();
        ASSERT_NE (dialog, nullptr);
        auto* content = DialogDriver::contentOf (*dialog);

        EXPECT_EQ (dialog->getWidth(), row.windowWidth);
        EXPECT_EQ (dialog->getHeight(), row.windowHeight);
        EXPECT_EQ (content->getBounds(), juce::Rectangle<int> (1, 1, row.windowWidth - 2, row.windowHeight - 2));
        EXPECT_TRUE (dialog->isAlwaysOnTop());
        EXPECT_EQ (dialog->getTitleBarHeight(), 0);
        EXPECT_FALSE (dialog->isResizable());

        auto* editor = DialogDriver::findTextEditor (*dialog);
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getY(), row.messageTop);

        std::vector<juce::Rectangle<int>> buttons;

        // Only TextButtons are collected, in child order, so the option's ToggleButton is not
        // counted and buttons[0] is the left one.
        for (auto* child : content->getChildren())
            if (dynamic_cast<juce::TextButton*> (child) != nullptr)
                buttons.push_back (child->getBounds());

        // Rows mark a one-button dialog by leaving secondButton empty.
        ASSERT_EQ (buttons.size(), row.secondButton.isEmpty() ? 1u : 2u);
        EXPECT_EQ (buttons[0], row.firstButton);

        if (! row.secondButton.isEmpty())
        {
            EXPECT_EQ (buttons[1], row.secondButton);
        }

        if (auto* toggle = DialogDriver::findToggle (*dialog))
        {
            EXPECT_EQ (toggle->getBounds(), row.option);
        }
        else
        {
            EXPECT_TRUE (row.option.isEmpty());
        }

        // Each dialog is closed, and the test waits until it is gone, before the next row, so that
        // topDialog returns the new window.
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        ASSERT_TRUE (DialogDriver::waitUntilNoneExists());
    }
}

TEST_F (DialogWindowsOnDesktop, EveryMessageIsShownWholeWithoutScrollingAtEveryScaleInBothLanguages)
{
    // The message box wraps its text narrower than the dialog's margins (its own border and
    // indent) and the window's edge takes a pixel on each side: measured without them, the
    // replace question's last line ("Continue?") was scrolled out of the box in the smallest window.
    static const juce::String reportPath ("~/.config/Cuewright/feedback/cuewright-feedback-20240101-120000.txt");
    // The texts are kept as functions so that each is built only after setUiLanguage has chosen
    // the language below.
    const std::function<juce::String()> messages[] = { textReplaceTimelineQuestion, textMidiImportNoticeBody,
                                                       textImportedTimelineInvalid, textDescribeIssueFirst,
                                                       textUpdateCheckFailed, textCannotReachUpdateServer,
                                                       textCannotOpenBrowser, textNoUpdateSource,
                                                       [] { return textMailClientOpenedWithStartOfReport (reportPath, true); },
                                                       [] { return textMailClientOpenedWithStartOfReport (reportPath, false); },
                                                       [] { return textNoSupportAddressReportKept (reportPath, true); } };
    juce::StringArray texts;
    // The language is stored and restored before any dialog opens, because the texts are already
    // collected in both languages.
    const auto stored = getUiLanguage();

    for (const auto language : { UiLanguage::english, UiLanguage::chinese })
    {
        setUiLanguage (language);

        for (const auto& message : messages)
            texts.add (message());
    }

    setUiLanguage (stored);

    // Seven scales, 22 texts (11 messages in 2 languages) and 3 kinds open 462 windows in all.
    for (const auto s : { 0.75f, 0.8f, 0.9f, 1.0f, 1.25f, 1.5f, 2.0f })
    {
        for (const auto& text : texts)
        {
            for (const auto kind : { Kind::message, Kind::confirm, Kind::confirmWithOption })
            {
                SCOPED_TRACE (text + " at " + juce::String (s) + " in the " + name (kind));
                open (kind, s, text);

                auto* dialog = DialogDriver::topDialog();
                ASSERT_NE (dialog, nullptr);
                auto* editor = DialogDriver::findTextEditor (*dialog);
                ASSERT_NE (editor, nullptr);

                EXPECT_FALSE (editor->areScrollbarsShown());
                // The last line down to its baseline inside the box (the text's height counts the indent above it).
                EXPECT_LE (editor->getTextHeight() - editor->getFont().getDescent(), editor->getHeight() - editor->getBorder().getTopAndBottom());

                // Closing and waiting inside the innermost loop keeps at most one dialog open at a
                // time.
                juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
                ASSERT_TRUE (DialogDriver::waitUntilNoneExists());
            }
        }
    }
}

TEST_F (DialogWindowsOnDesktop, ADialogOverAParentIsCentredOnItAndItsTopSitsJustBelowTheParentsTop)
{
    juce::Component parent;
    parent.setBounds (100, 80, 540, 620);
    // The parent must be on the desktop so that its screen position is the one the dialog is
    // placed by.
    parent.addToDesktop (0);

    showConfirmDialog (&parent, makeThemePalette (0), 1.0f, "Title", "Short.", "Yes", "No", {});
    auto* dialog = DialogDriver::topDialog();
    ASSERT_NE (dialog, nullptr);

    // Worked: 100 + (540 - 392) / 2 = 174 across, and 80 + 14 = 94 down, a 14-unit drop at scale
    // 1.
    EXPECT_EQ (dialog->getScreenBounds(), juce::Rectangle<int> (100 + (540 - 392) / 2, 80 + 14, 392, 164));
    EXPECT_EQ (dialog->getOwner(), &parent);
}

TEST_F (DialogWindowsOnDesktop, ADialogWithoutAParentKeepsTheCentreItStartsWithOnTheMainDisplay)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);

    showMessageDialog (nullptr, makeThemePalette (1), 1.0f, "Title", "Short.", "OK");
    auto* dialog = DialogDriver::topDialog();
    ASSERT_NE (dialog, nullptr);

    const auto centre = display->userArea.getCentre();
    // A tolerance of 1 pixel allows for halving an odd difference in size when the window is
    // centred.
    EXPECT_LE (std::abs (dialog->getScreenBounds().getCentreX() - centre.x), 1);
    EXPECT_LE (std::abs (dialog->getScreenBounds().getCentreY() - centre.y), 1);
    EXPECT_TRUE (display->userArea.contains (dialog->getScreenBounds()));
    EXPECT_EQ (dialog->getOwner(), nullptr);
}
