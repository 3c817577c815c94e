// The key a plug-in window hands its host is the X key the user pressed: JUCE's key codes and
// modifiers turned back into X key symbols and modifier masks.

#include "support/platform/EmbeddingHost.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct KeyCase
{
    juce::KeyPress key;
    unsigned long keySym;
    unsigned int mask;
};

TEST (EmbeddingHostKeys, JuceKeysBecomeTheXKeysTheyCameFrom)
{
    constexpr unsigned int shift = 1u, control = 4u, alt = 8u;
    const auto ctrl = juce::ModifierKeys::ctrlModifier;

    const std::vector<KeyCase> cases{
        { juce::KeyPress (juce::KeyPress::spaceKey), 0x20, 0 },                       // XK_space
        { juce::KeyPress (juce::KeyPress::homeKey), 0xff50, 0 },                      // XK_Home
        { juce::KeyPress (juce::KeyPress::endKey), 0xff57, 0 },                       // XK_End
        { juce::KeyPress (juce::KeyPress::leftKey), 0xff51, 0 },                      // XK_Left
        { juce::KeyPress (juce::KeyPress::deleteKey), 0xffff, 0 },                    // XK_Delete
        { juce::KeyPress (juce::KeyPress::F5Key), 0xffc2, 0 },                        // XK_F5
        { juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0), 0xff09, shift },
        { juce::KeyPress (juce::KeyPress::returnKey), 0xff0d, 0 },                    // XK_Return
        { juce::KeyPress (juce::KeyPress::escapeKey), 0xff1b, 0 },                    // XK_Escape
        { juce::KeyPress (juce::KeyPress::backspaceKey), 0xff08, 0 },                 // XK_BackSpace
        { juce::KeyPress ('s', ctrl, 0), 0x73, control },                             // Ctrl+S: XK_s
        { juce::KeyPress ('S', juce::ModifierKeys::shiftModifier, 'S'), 0x53, shift }, // XK_S
        { juce::KeyPress ('1', juce::ModifierKeys::altModifier, 0), 0x31, alt },      // Alt+1
        { juce::KeyPress (0x4e2d, {}, 0x4e2d), 0x01004e2d, 0 },                       // 中, a Unicode key symbol
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (EmbeddingHost::keySymFor (c.key), c.keySym) << c.key.getTextDescription();
        EXPECT_EQ (EmbeddingHost::modifierMaskFor (c.key), c.mask) << c.key.getTextDescription();
    }
}

TEST (EmbeddingHostKeys, WithoutAWindowNothingIsEmbeddedAndNoKeyIsHandedOn)
{
    juce::Component component;
    component.setSize (100, 100);

    EXPECT_FALSE (EmbeddingHost::isEmbedded (component));
    EXPECT_FALSE (EmbeddingHost::passKeyToHost (component, juce::KeyPress (juce::KeyPress::spaceKey)));
}
} // namespace
