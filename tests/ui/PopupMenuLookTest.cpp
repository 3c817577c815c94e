// A real popup menu window (needs a display: the test command runs under Xvfb) drawn through the
// look-and-feel in both interface languages: its items are the look-and-feel's, and Chinese items
// show real glyphs, not the missing-glyph boxes of the Latin face.

#include "ui/CuewrightLookAndFeel.h"

#include "LookTestSupport.h"
#include "harness/MessagePump.h"
#include "harness/XServerEvents.h"
#include "harness/SyntheticPointer.h"
#include "harness/TemporaryUserFolders.h"
#include "support/InterfaceLabels.h"
#include "support/UiLanguage.h"
#include "ui/UiFonts.h"

#include <gtest/gtest.h>

using namespace LookTestSupport;

namespace
{
juce::Component* findMenuWindow()
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* c = desktop.getComponent (i); c != nullptr && c->getName() == "menu" && c->isShowing())
            return c;

    return nullptr;
}

/** Which pixels of the image differ clearly from the background. */
std::vector<bool> inkMask (const juce::Image& image, juce::Colour background)
{
    std::vector<bool> mask ((size_t) (image.getWidth() * image.getHeight()));

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            const auto difference = std::abs (p.getRed() - background.getRed()) + std::abs (p.getGreen() - background.getGreen())
                                    + std::abs (p.getBlue() - background.getBlue());
            mask[(size_t) (y * image.getWidth() + x)] = difference > 150;
        }

    return mask;
}

/** The share of inked pixels two masks have in common (1 for the same drawing). */
double overlap (const std::vector<bool>& a, const std::vector<bool>& b)
{
    int both = 0, either = 0;

    for (size_t i = 0; i < a.size(); ++i)
    {
        both += a[i] && b[i] ? 1 : 0;
        either += a[i] || b[i] ? 1 : 0;
    }

    return either == 0 ? 0.0 : (double) both / (double) either;
}

struct PopupMenuOnDesktop : ::testing::Test
{
    TemporaryUserFolders folders;
    CuewrightLookAndFeel lookAndFeel;

    /** A focused window of the process, as the plug-in window is when its menus open: a menu
        closes itself at once while no window of the process has the focus. */
    juce::Component host;

    PopupMenuOnDesktop()
    {
        // The pointer away from where the menus open, so no item is highlighted by it.
        SyntheticPointer pointer;

        if (pointer.isAvailable())
            pointer.moveTo (1200, 1000);

        host.setBounds (300, 300, 200, 100);
        host.setWantsKeyboardFocus (true);
        host.addToDesktop (0);
        host.setVisible (true);
        MessagePump::deliverPosted();
        XServerEvents::handleEverythingSentSoFar();
        host.grabKeyboardFocus();
        MessagePump::runUntil ([]
                               { return juce::Process::isForegroundProcess(); },
                               10000);
    }

    ~PopupMenuOnDesktop() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        MessagePump::runUntil ([]
                               { return findMenuWindow() == nullptr; },
                               10000);
        host.removeFromDesktop();
        setUiLanguage (UiLanguage::system);
    }

    /** Opens the menu of the reading-mode selector as a real window and renders it. */
    juce::Image showMenu (juce::Array<juce::Rectangle<int>>& itemBounds, juce::StringArray& itemTexts)
    {
        juce::PopupMenu menu;
        menu.setLookAndFeel (&lookAndFeel);
        menu.addItem (1, textStandardMode(), true, true);
        menu.addItem (2, textTacticalMode());
        menu.addSeparator();
        menu.addItem (3, textDismiss());
        itemTexts = juce::StringArray (textStandardMode(), textTacticalMode(), juce::String(), textDismiss());

        menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ 60, 60, 1, 1 }));

        if (! MessagePump::runUntil ([]
                                     { return findMenuWindow() != nullptr; },
                                     5000))
            return {};

        MessagePump::deliverPosted();
        XServerEvents::handleEverythingSentSoFar();
        auto* window = findMenuWindow();

        if (window == nullptr)
            return {};

        for (auto* child : window->getChildren())
            itemBounds.add (child->getBounds());

        return window->createComponentSnapshot (window->getLocalBounds(), true, 1.0f);
    }

    void expectItemsDrawnByTheLookAndFeelWithRealGlyphs (UiLanguage language)
    {
        setUiLanguage (language);

        for (const auto mode : { 0, 1 })
        {
            lookAndFeel.applyTheme (mode);
            const auto& palette = lookAndFeel.getPalette();

            juce::Array<juce::Rectangle<int>> items;
            juce::StringArray texts;
            const auto window = showMenu (items, texts);
            ASSERT_TRUE (window.isValid()) << "no menu window appeared";
            ASSERT_EQ (items.size(), 4);

            // The menu's body is the theme's surface.
            EXPECT_EQ (window.getPixelAt (window.getWidth() / 2, 1).getARGB(), palette.surface.getARGB());

            for (int i = 0; i < items.size(); ++i)
            {
                const auto b = items[i];
                const auto drawn = window.getClippedImage (b).createCopy();
                const auto isSeparator = texts[i].isEmpty();

                // Pixel for pixel what the look-and-feel draws for the item.
                const auto expected = paintInto (
                    b.getWidth(), b.getHeight(), [&] (juce::Graphics& g)
                    { lookAndFeel.drawPopupMenuItem (g, b.withZeroOrigin(), isSeparator, true, false, i == 0, false, texts[i], {}, nullptr, nullptr); },
                    palette.surface);
                // (The window's one-pixel frame at the left and right is the framework's.)
                const auto inner = b.withZeroOrigin().reduced (1, 0);
                EXPECT_EQ (countDifferentPixels (drawn.getClippedImage (inner).createCopy(), expected.getClippedImage (inner).createCopy(), 2), 0)
                    << "item " << i << " in mode " << mode;

                if (isSeparator)
                    continue;

                // The text itself: the interface font's glyphs, not the Latin face's boxes.
                auto row = b.withZeroOrigin().withTrimmedLeft (8).withTrimmedRight (8).reduced (0, 1);

                if (i == 0)
                    row.removeFromLeft (18);

                const auto textIn = [&] (const juce::Font& font, const juce::String& text)
                {
                    return paintInto (
                        b.getWidth(), b.getHeight(), [&] (juce::Graphics& g)
                        {
                                          g.setColour (palette.text);
                                          g.setFont (font);
                                          g.drawFittedText (text, row, juce::Justification::centredLeft, 1); },
                        palette.surface);
                };

                const auto drawnText = inkMask (drawn.getClippedImage (row).createCopy(), palette.surface);
                const auto realGlyphs = inkMask (textIn (lookAndFeel.getPopupMenuFont(), texts[i]).getClippedImage (row).createCopy(), palette.surface);

                EXPECT_GT (overlap (drawnText, realGlyphs), 0.95) << texts[i];

                // The same number of missing-glyph boxes (a character no face maps) looks nothing
                // like it.
                if (language == UiLanguage::chinese)
                {
                    const auto boxes = juce::String::repeatedString (juce::String::charToString ((juce::juce_wchar) 0x10fffd), texts[i].length());
                    const auto boxesMask = inkMask (textIn (lookAndFeel.getPopupMenuFont(), boxes).getClippedImage (row).createCopy(), palette.surface);
                    ASSERT_GT (std::count (boxesMask.begin(), boxesMask.end(), true), 20);
                    EXPECT_LT (overlap (drawnText, boxesMask), 0.5) << texts[i] << ": drawn as missing-glyph boxes";
                }
            }

            juce::PopupMenu::dismissAllActiveMenus();
            ASSERT_TRUE (MessagePump::runUntil ([]
                                                { return findMenuWindow() == nullptr; },
                                                10000));
        }
    }
};
} // namespace

TEST_F (PopupMenuOnDesktop, EnglishItemsAreDrawnByTheLookAndFeelInBothThemes)
{
    expectItemsDrawnByTheLookAndFeelWithRealGlyphs (UiLanguage::english);
}

TEST_F (PopupMenuOnDesktop, ChineseItemsShowRealGlyphsInBothThemes)
{
    expectItemsDrawnByTheLookAndFeelWithRealGlyphs (UiLanguage::chinese);
}

TEST_F (PopupMenuOnDesktop, TheMenuFontFollowsTheInterfaceScale)
{
    setUiLanguage (UiLanguage::chinese);
    juce::Array<juce::Rectangle<int>> small, large;
    juce::StringArray texts;

    lookAndFeel.setScale (1.0f);
    showMenu (small, texts);
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE (MessagePump::runUntil ([]
                                        { return findMenuWindow() == nullptr; },
                                        10000));

    lookAndFeel.setScale (2.0f);
    showMenu (large, texts);

    ASSERT_EQ (small.size(), 4);
    ASSERT_EQ (large.size(), 4);
    EXPECT_GT (large[0].getHeight(), small[0].getHeight() + 8);
}
