// The two header indicators: their menus as data (items, ticks, greyed packs), what a menu result
// chooses, their painting, and the click rule with a real popup menu under the display.

#include "editor/AnnouncementLanguageIndicator.h"
#include "editor/HeaderIndicatorHelpers.h"
#include "editor/VoicePackIndicator.h"
#include "../ui/LookTestSupport.h"
#include "harness/MessagePump.h"
#include "harness/SyntheticMouseEvent.h"
#include "support/JuceCompat.h"
#include "support/UiLanguage.h"
#include "ui/UiFonts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace
{
using Items = std::vector<IndicatorMenuItem>;

// fromUTF8 makes the two characters decode as UTF-8 rather than as plain chars, so the label
// matches what menuItems returns under the Chinese interface.
const juce::String chinese = juce::String::fromUTF8 ("中文");

// Scoped guard: it saves the global interface language, sets the given one, and restores the saved
// one when destroyed. When two are nested, as in the first test, they restore in reverse order.
struct InterfaceLanguage
{
    explicit InterfaceLanguage (UiLanguage language)
        : previous (getUiLanguage()) { setUiLanguage (language); }
    ~InterfaceLanguage() { setUiLanguage (previous); }

    UiLanguage previous;
};

// Always two entries in the order male, female, so menu results 1 and 2 in the tests below mean
// male and female.
std::vector<VoicePackInfo> packs (bool maleInstalled, bool femaleInstalled)
{
    return { { SpeechVoicePack::male, "Male", "m", maleInstalled }, { SpeechVoicePack::female, "Female", "f", femaleInstalled } };
}

// With dragged set, the first point moves 20 px right to (25, 5) while the second stays at (5, 5),
// so the release is away from where the press began.
juce::MouseEvent releaseOn (juce::Component& component, bool dragged)
{
    const juce::Point<float> at (5.0f, 5.0f);
    return SyntheticMouseEvent{ dragged ? at + juce::Point<float> (20.0f, 0.0f) : at, at, juce::ModifierKeys(), 1, dragged }.on (component);
}

// Popup menus need a screen, so only the desktop test below calls this.
bool hasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

/** Columns that hold any pixel unlike the background. */
juce::Range<int> inkColumns (const juce::Image& image, juce::Colour background)
{
    // -1 marks no ink found yet. The break leaves only the row loop, so each column is judged by
    // its first differing pixel and scanning goes on with the next column.
    int first = -1, last = -1;

    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt (x, y) != background)
            {
                if (first < 0)
                    first = x;

                last = x;
                break;
            }

    // The range is half-open and includes blank columns inside it: ink only in columns 3 and 7
    // gives Range(3, 8), length 5. No ink at all gives an empty Range.
    return first < 0 ? juce::Range<int>() : juce::Range<int> (first, last + 1);
}

template <typename Indicator>
juce::Image render (Indicator& indicator, int width, int height)
{
    indicator.setSize (width, height);
    // juce::Image needs positive sizes, so a 0-wide or 0-high indicator still paints into a
    // 1-pixel image. The black fill is the background that inkColumns compares against.
    juce::Image image (juce::Image::RGB, juce::jmax (1, width), juce::jmax (1, height), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black);
    indicator.paintEntireComponent (g, true);
    return image;
}
} // namespace

//==============================================================================
TEST (AnnouncementLanguageIndicator, TheMenuTicksTheLanguageShownAndOffersBoth)
{
    const InterfaceLanguage english (UiLanguage::english);

    // Values 0 and 1 tick Chinese and English. Any other value, such as 7 or -1, ticks neither.
    // Both items stay enabled with IDs 1 and 2 whatever the value.
    struct Case
    {
        juce::int32 value;
        bool chineseTicked, englishTicked;
    };

    for (const auto& c : { Case{ 0, true, false }, Case{ 1, false, true }, Case{ 7, false, false }, Case{ -1, false, false } })
    {
        const Items expected{ { "Chinese", true, c.chineseTicked, 1 }, { "English", true, c.englishTicked, 2 } };
        EXPECT_EQ (AnnouncementLanguageIndicator::menuItems (c.value), expected) << "value " << c.value;
    }

    // The English guard is still alive, so at scope end this one restores English first and then
    // that one restores the starting language. Only the Chinese label follows the interface
    // language.
    const InterfaceLanguage chineseUi (UiLanguage::chinese);
    const Items inChinese{ { chinese, true, true, 1 }, { "English", true, false, 2 } };
    EXPECT_EQ (AnnouncementLanguageIndicator::menuItems (0), inChinese);
}

TEST (AnnouncementLanguageIndicator, AResultChoosesOnlyALanguageOtherThanTheOneShown)
{
    using L = AnnouncementLanguage;

    struct Case
    {
        int result;
        juce::int32 shown;
        std::optional<L> chosen;
    };

    // Dismissal (0) and negative results choose nothing, and so does the item already shown.
    // Result 2 means English and any other positive result means Chinese. With shown 7, neither
    // item matches, so result 1 is a change.
    for (const auto& c : { Case{ 0, 0, std::nullopt }, // dismissed
                           Case{ -1, 1, std::nullopt },
                           Case{ 1, 0, std::nullopt }, // the current item
                           Case{ 2, 1, std::nullopt },
                           Case{ 2, 0, L::english },
                           Case{ 1, 1, L::chinese },
                           Case{ 3, 1, L::chinese },   // any other item reads as Chinese
                           Case{ 1, 7, L::chinese } }) // an odd value: either item is a change
        EXPECT_EQ (AnnouncementLanguageIndicator::choiceFor (c.result, c.shown), c.chosen) << "result " << c.result << ", shown " << c.shown;
}

TEST (VoicePackIndicator, TheMenuListsEveryPackGreyingThoseNotInstalledAndTicksTheVoiceShown)
{
    struct Case
    {
        juce::int32 value;
        bool maleInstalled, femaleInstalled;
        Items expected;
    };

    // The second field of each item goes false for a pack that is not installed. A value of 5
    // matches no pack, so nothing is ticked.
    const Case cases[]{
        { 0, true, true, { { "Male", true, true, 1 }, { "Female", true, false, 2 } } },
        { 1, true, true, { { "Male", true, false, 1 }, { "Female", true, true, 2 } } },
        { 0, true, false, { { "Male", true, true, 1 }, { "Female", false, false, 2 } } },
        { 5, false, false, { { "Male", false, false, 1 }, { "Female", false, false, 2 } } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (VoicePackIndicator::menuItems (c.value, packs (c.maleInstalled, c.femaleInstalled)), c.expected) << "value " << c.value;
}

TEST (VoicePackIndicator, AResultChoosesOnlyAnInstalledPackOtherThanTheOneShown)
{
    using V = SpeechVoicePack;

    struct Case
    {
        int result;
        juce::int32 shown;
        bool femaleInstalled;
        std::optional<V> chosen;
    };

    // Result 3 is past the two packs, a greyed pack can't be chosen, and shown 9 matches neither
    // pack, so result 1 chooses male.
    for (const auto& c : { Case{ 0, 0, true, std::nullopt },  // dismissed
                           Case{ 1, 0, true, std::nullopt },  // the current item
                           Case{ 2, 0, false, std::nullopt }, // not installed
                           Case{ 3, 0, true, std::nullopt },  // no such pack
                           Case{ 2, 0, true, V::female },
                           Case{ 1, 1, true, V::male },
                           Case{ 1, 9, true, V::male } })
        EXPECT_EQ (VoicePackIndicator::choiceFor (c.result, c.shown, packs (true, c.femaleInstalled)), c.chosen)
            << "result " << c.result << ", shown " << c.shown;
}

TEST (VoicePackIndicator, ThePacksOfTheMenuAreTheSpeechPacksOnceReadAndBothVoicesGreyedBefore)
{
    const auto offered = VoicePackIndicator::packsForMenu();
    ASSERT_EQ (offered.size(), 2u);
    EXPECT_EQ (offered[0].voice, SpeechVoicePack::male);
    EXPECT_EQ (offered[1].voice, SpeechVoicePack::female);

    // The installed flags must match the list when the speech packs have been read. Before that,
    // the test expects both voices greyed.
    if (const auto loaded = listVoicePacksIfLoaded())
    {
        EXPECT_EQ (offered[0].installed, (*loaded)[0].installed);
        EXPECT_EQ (offered[1].installed, (*loaded)[1].installed);
    }
    else
    {
        EXPECT_FALSE (offered[0].installed);
        EXPECT_FALSE (offered[1].installed);
    }
}

//==============================================================================
TEST (HeaderIndicators, PaintNothingAtAnEmptySize)
{
    // Each indicator gets one zero side, and the clamped 1-pixel image must stay all black.
    AnnouncementLanguageIndicator language;
    VoicePackIndicator voice;

    EXPECT_EQ (inkColumns (render (language, 0, 20), juce::Colours::black), juce::Range<int>());
    EXPECT_EQ (inkColumns (render (voice, 60, 0), juce::Colours::black), juce::Range<int>());
}

TEST (HeaderIndicators, BracketsWidenTheTextAndANarrowIndicatorCutsItOffAtTheRight)
{
    AnnouncementLanguageIndicator language;
    language.setFont (juce::Font (14.0f));

    const auto plain = inkColumns (render (language, 120, 20), juce::Colours::black);
    language.setBracketed (true);
    const auto bracketed = inkColumns (render (language, 120, 20), juce::Colours::black);

    ASSERT_FALSE (plain.isEmpty());
    // The brackets must add more than 4 columns of ink to the same text at 14 px.
    EXPECT_GT (bracketed.getLength(), plain.getLength() + 4);

    // At 18 px wide the text is clipped, and the second check requires part of it to still be
    // drawn.
    const auto narrow = inkColumns (render (language, 18, 20), juce::Colours::black);
    EXPECT_LE (narrow.getEnd(), 18);
    EXPECT_FALSE (narrow.isEmpty()) << "what fits is still drawn, without wrapping";
}

TEST (HeaderIndicators, TheArrowIsATriangleAsLargeAsItsSizeAtEverySize)
{
    using namespace LookTestSupport;

    // The indicators' font at the smallest, the design and the largest window.
    for (const auto scale : { 0.75f, 1.0f, 1.75f })
        for (const auto open : { false, true })
        {
            SCOPED_TRACE ("scale " + std::to_string (scale) + (open ? ", open" : ", closed"));

            // Font and strip heights scale together. At scale 1 that is a 9-px font in a 14-px
            // strip.
            const juce::Font font (makeUiFont (9.0f * scale));
            const auto height = juce::roundToInt (14.0f * scale);
            const auto image = paintInto (160, height, [&] (juce::Graphics& g)
                                          { paintHeaderIndicator (g, 160, height, "EN", false, open, font, juce::Colours::white); });

            // The arrow is all the ink right of the tag and its blank.
            const auto arrowX = (int) std::ceil (cw::compat::stringWidth (font, "EN "));
            const auto arrow = inkBounds (image, 96, { arrowX, 0, 160 - arrowX, height });
            // 0.58 of the font height, never below 4. If the 9-px font reports height 9, that is
            // 5.22, so the arrow must be at least about 3.1 px wide and high. At scale 0.75 the
            // product is 3.9, so the floor of 4 applies.
            const auto expected = juce::jmax (4.0f, 0.58f * font.getHeight());

            ASSERT_FALSE (arrow.isEmpty());
            EXPECT_GE ((float) arrow.getWidth(), 0.6f * expected) << "a dot instead of an arrow";
            EXPECT_GE ((float) arrow.getHeight(), 0.6f * expected) << "a dot instead of an arrow";

            // Which way it points: the row (open) or column (closed) at its tip holds less ink than
            // the one at its base.
            const auto inkedAlong = [&image] (juce::Point<int> start, juce::Point<int> step, int count)
            {
                // Counts pixels whose alpha exceeds 96 along count steps from start.
                int inked = 0;

                for (int i = 0; i < count; ++i)
                    inked += image.getPixelAt (start.x + i * step.x, start.y + i * step.y).getAlpha() > 96 ? 1 : 0;

                return inked;
            };

            // Bottom and right edges of a Rectangle are exclusive, hence the one-pixel pull back.
            // The open arrow must thin toward the bottom row, and the closed arrow toward the left
            // column.
            if (open)
                EXPECT_LT (inkedAlong (arrow.getBottomLeft().translated (0, -1), { 1, 0 }, arrow.getWidth()),
                           inkedAlong (arrow.getTopLeft(), { 1, 0 }, arrow.getWidth()));
            else
                EXPECT_LT (inkedAlong (arrow.getTopLeft(), { 0, 1 }, arrow.getHeight()),
                           inkedAlong (arrow.getTopRight().translated (-1, 0), { 0, 1 }, arrow.getHeight()));
        }
}

TEST (HeaderIndicators, TheValueChangesTheTagAndTheTextColourIsUsedForAllOfIt)
{
    VoicePackIndicator voice;
    voice.setFont (juce::Font (14.0f));
    voice.setTextColour (juce::Colours::red);

    const auto image = render (voice, 200, 20);
    bool onlyRed = true;

    // Antialiased red on black varies only the red channel, so any green or blue shows that
    // another colour was painted.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (const auto p = image.getPixelAt (x, y); p.getGreen() != 0 || p.getBlue() != 0)
                onlyRed = false;

    EXPECT_TRUE (onlyRed);

    // Male is the tag shown before setValue. The female tag must cover a different number of
    // columns.
    const auto male = inkColumns (image, juce::Colours::black);
    voice.setValue ((juce::int32) SpeechVoicePack::female);
    const auto female = inkColumns (render (voice, 200, 20), juce::Colours::black);
    EXPECT_NE (male.getLength(), female.getLength());
}

TEST (HeaderIndicators, APressThatMovesOpensNoMenu)
{
    AnnouncementLanguageIndicator language;
    VoicePackIndicator voice;

    // Each release is dragged, so neither indicator may open its menu.
    language.mouseUp (releaseOn (language, true));
    voice.mouseUp (releaseOn (voice, true));

    EXPECT_FALSE (language.isMenuOpen());
    EXPECT_FALSE (voice.isMenuOpen());
}

TEST (HeaderIndicatorsOnDesktop, AClickOpensTheMenuAndDismissingItChoosesNothing)
{
    // This fails rather than skips when no primary display exists, because the popup must really
    // appear.
    ASSERT_TRUE (hasDisplay()) << "a popup menu needs the X server of its own that its process starts";

    juce::Component window;
    window.setBounds (100, 100, 300, 60);
    AnnouncementLanguageIndicator language;
    VoicePackIndicator voice;
    window.addAndMakeVisible (language);
    window.addAndMakeVisible (voice);
    language.setBounds (10, 10, 80, 20);
    voice.setBounds (120, 10, 150, 20);
    // The indicators need a peer on the desktop before the menu can be shown.
    window.addToDesktop (0);
    window.setVisible (true);

    // One counter for both indicators, so dismissal must produce no choice from either.
    int choices = 0;
    language.onChoice = [&choices] (AnnouncementLanguage)
    { ++choices; };
    voice.onChoice = [&choices] (SpeechVoicePack)
    { ++choices; };

    // Both pointers are cast to Component* so the braced list has one element type.
    for (juce::Component* indicator : { (juce::Component*) &language, (juce::Component*) &voice })
    {
        const auto isOpen = [&]
        { return indicator == &language ? language.isMenuOpen() : voice.isMenuOpen(); };

        // A plain click, and isMenuOpen must already be true before any messages are pumped.
        indicator->mouseUp (releaseOn (*indicator, false));
        EXPECT_TRUE (isOpen()) << "the arrow turns down at once";
        // dismissAllActiveMenus returns true once it has dismissed a menu, so this waits for the
        // menu to be showing. The next wait then lets the indicator see it closed.
        EXPECT_TRUE (MessagePump::runUntil ([]
                                            { return juce::PopupMenu::dismissAllActiveMenus(); }))
            << "a menu was showing";
        EXPECT_TRUE (MessagePump::runUntil ([&]
                                            { return ! isOpen(); }));
    }

    EXPECT_EQ (choices, 0);
    // The window leaves the desktop before the indicators and the window itself are destroyed.
    window.removeFromDesktop();
}
