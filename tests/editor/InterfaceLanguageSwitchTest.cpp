// The interface-language button re-texts the open window at once: after one click every visible
// text (labels, buttons, the reading-mode list, tooltips) and every painted text reads as in a
// window opened in the other language, without closing and reopening it, in both directions. (When
// the cues follow the interface language, the switch also generates them again in the new
// language; the processor's tests cover that.)

#include "harness/EditorTestAccess.h"
#include "harness/HeadlessEditor.h"
#include "harness/MessagePump.h"
#include "harness/TemporaryUserFolders.h"
#include "harness/WindowStates.h"
#include "support/UiLanguage.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <vector>

namespace
{
using Access = EditorTestAccess;

/** A text the window shows, found by its place in the component tree. */
struct ShownText
{
    juce::String place, text;
};

/** Every text of the visible components under `parent`, depth first in child order. */
void collectShownTexts (juce::Component& parent, const juce::String& place, std::vector<ShownText>& texts)
{
    for (int i = 0; i < parent.getNumChildComponents(); ++i)
    {
        auto* child = parent.getChildComponent (i);

        if (! child->isVisible())
            continue;

        const auto childPlace = place + "/" + juce::String (i) + ":" + typeid (*child).name();

        if (auto* label = dynamic_cast<juce::Label*> (child))
            texts.push_back ({ childPlace + " text", label->getText() });
        else if (auto* button = dynamic_cast<juce::Button*> (child))
            texts.push_back ({ childPlace + " text", button->getButtonText() });
        else if (auto* box = dynamic_cast<juce::ComboBox*> (child))
        {
            juce::StringArray items;

            for (int item = 0; item < box->getNumItems(); ++item)
                items.add (box->getItemText (item));

            texts.push_back ({ childPlace + " text", box->getText() });
            texts.push_back ({ childPlace + " items", items.joinIntoString ("|") });
        }

        if (auto* tooltipClient = dynamic_cast<juce::SettableTooltipClient*> (child))
            texts.push_back ({ childPlace + " tooltip", tooltipClient->getTooltip() });

        collectShownTexts (*child, childPlace, texts);
    }
}

std::vector<ShownText> shownTexts (CuewrightAudioProcessorEditor& editor)
{
    std::vector<ShownText> texts;
    collectShownTexts (editor, {}, texts);
    return texts;
}

/** The share of pixels outside `ignored` that differ between two renderings of the window. */
double pixelDifference (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> ignored)
{
    if (a.getBounds() != b.getBounds())
        return 1.0;

    const juce::Image::BitmapData first (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData second (b, juce::Image::BitmapData::readOnly);
    int differing = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (! ignored.contains (x, y) && first.getPixelColour (x, y) != second.getPixelColour (x, y))
                ++differing;

    return (double) differing / (a.getWidth() * a.getHeight());
}

struct SwitchCase
{
    UiLanguage from, to;
    ShownState state;
    EditorPage page;
};

std::string describe (const SwitchCase& c)
{
    return std::string (c.from == UiLanguage::english ? "EnglishToChinese" : "ChineseToEnglish") + "_"
           + shownStateName (c.state).toStdString() + "_" + (c.page == EditorPage::work ? "WorkPage" : "SettingsPage");
}

void PrintTo (const SwitchCase& c, std::ostream* os)
{
    *os << describe (c);
}

std::string caseName (const ::testing::TestParamInfo<SwitchCase>& info)
{
    return describe (info.param);
}

struct InterfaceLanguageSwitch : ::testing::TestWithParam<SwitchCase>
{
    TemporaryUserFolders folders;

    /** A window opened in the language, in the state and on the page of the case. The cues are
        announced in the target language in both windows: a switch that changed the announcement
        language would (rightly) generate the cue track again, and the two windows would then show
        different states rather than different languages. */
    static std::unique_ptr<HeadlessEditor> openWindow (UiLanguage language)
    {
        setUiLanguage (language);
        auto window = std::make_unique<HeadlessEditor>();
        window->processor().chooseAnnouncementLanguage (GetParam().to == UiLanguage::english ? AnnouncementLanguage::english
                                                                                             : AnnouncementLanguage::chinese);
        EXPECT_TRUE (putWindowInState (window->processor(), window->editor(), GetParam().state));
        window->editor().showPage (GetParam().page);
        window->editor().refreshStatus();
        MessagePump::deliverPosted();
        return window;
    }
};

TEST_P (InterfaceLanguageSwitch, OneClickRetextsEveryVisibleTextAsAWindowOpenedInTheOtherLanguage)
{
    const auto& param = GetParam();

    // What a window opened in the target language shows.
    std::vector<ShownText> expected;
    juce::Image expectedImage;
    {
        const auto reference = openWindow (param.to);
        // The state message as a language switch remakes it: a restored session's "loaded from
        // the project" reads as the plain ready message afterwards.
        reference->processor().relocalizeStateMessage();
        reference->editor().refreshStatus();
        expected = shownTexts (reference->editor());
        expectedImage = reference->snapshot();
    }

    const auto window = openWindow (param.from);
    auto& editor = window->editor();
    const auto before = shownTexts (editor);
    ASSERT_EQ (before.size(), expected.size());

    // One click, handled as the button delivers it; no timer tick is waited for.
    auto& button = Access::uiLanguageButton (editor);
    ASSERT_TRUE (button.isShowing() || button.isVisible());
    ASSERT_TRUE (button.isEnabled());
    button.onClick();
    ASSERT_EQ (isEnglishUi(), param.to == UiLanguage::english);

    const auto after = shownTexts (editor);
    ASSERT_EQ (after.size(), expected.size()) << "the switch changed which components are visible";

    int changed = 0;

    for (size_t i = 0; i < after.size(); ++i)
    {
        EXPECT_EQ (after[i].place, expected[i].place);
        EXPECT_EQ (after[i].text, expected[i].text) << after[i].place << " (was \"" << before[i].text << "\")";

        if (after[i].text != before[i].text)
            ++changed;
    }

    EXPECT_GT (changed, 0);

    // Texts the look-and-feel and the views paint themselves (tabs, indicators, the language
    // button) are repainted in the new language too: the window renders as the fresh one does.
    // The waveform is left out: it has no text, and how far each window's thumbnail has drawn the
    // track depends on its own timing.
    EXPECT_LT (pixelDifference (window->snapshot(), expectedImage, Access::waveformView (editor).getBounds()), 0.002);
}

INSTANTIATE_TEST_SUITE_P (
    BothDirections,
    InterfaceLanguageSwitch,
    ::testing::Values (SwitchCase{ UiLanguage::english, UiLanguage::chinese, ShownState::idle, EditorPage::work },
                       SwitchCase{ UiLanguage::chinese, UiLanguage::english, ShownState::idle, EditorPage::work },
                       SwitchCase{ UiLanguage::english, UiLanguage::chinese, ShownState::recorded, EditorPage::work },
                       SwitchCase{ UiLanguage::chinese, UiLanguage::english, ShownState::recorded, EditorPage::work },
                       SwitchCase{ UiLanguage::english, UiLanguage::chinese, ShownState::ready, EditorPage::work },
                       SwitchCase{ UiLanguage::chinese, UiLanguage::english, ShownState::ready, EditorPage::work },
                       SwitchCase{ UiLanguage::english, UiLanguage::chinese, ShownState::idle, EditorPage::settings },
                       SwitchCase{ UiLanguage::chinese, UiLanguage::english, ShownState::idle, EditorPage::settings }),
    caseName);
} // namespace
