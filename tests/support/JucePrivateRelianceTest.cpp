// Each piece of JUCE's private behaviour that the program relies on (listed, with what relies on it,
// in src/support/JucePrivateReliance.md), checked as JUCE behaves: a test here fails when JUCE
// changes under the program. The window layer's needs the test run's display.

// GoogleTest before X11's headers, whose macros (None, Bool...) it would otherwise meet.
#include <gtest/gtest.h>

#include "support/platform/X11ClientMessageHooks.h"
#include "support/platform/X11RuntimeSymbols.h"

#include "harness/MessagePump.h"
#include "harness/XdndMessenger.h"

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>


#include <algorithm>
#include <memory>
#include <vector>

namespace
{
bool hasDisplay() { return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr; }

/** A plain window on the desktop: JUCE's drop target. */
struct TargetWindow : juce::Component
{
    TargetWindow()
    {
        setOpaque (true);
        setBounds (0, 0, 300, 200);
        addToDesktop (0);
        setVisible (true);
        handle = (unsigned long) (juce::pointer_sized_uint) getPeer()->getNativeHandle();
    }

    ~TargetWindow() override { removeFromDesktop(); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    unsigned long handle = 0;
};

void pump() { MessagePump::runFor (2); }

/** The client messages the hooks saw, in and out. */
std::vector<X11ClientMessageHooks::Message>& seenIn()
{
    static std::vector<X11ClientMessageHooks::Message> messages;
    return messages;
}

std::vector<X11ClientMessageHooks::Message>& seenOut()
{
    static std::vector<X11ClientMessageHooks::Message> messages;
    return messages;
}
} // namespace

TEST (JucePrivateRelianceOnDesktop, XdndAtomsAndTheConnectionComeFromJucesWindowSystem)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs an X display";

    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    ASSERT_NE (windowSystem, nullptr);
    auto* display = windowSystem->getDisplay();
    ASSERT_NE (display, nullptr);
    const auto& atoms = windowSystem->getAtoms();

    const std::pair<Atom, const char*> named[] = {
        { atoms.XdndEnter, "XdndEnter" },           { atoms.XdndPosition, "XdndPosition" }, { atoms.XdndLeave, "XdndLeave" },
        { atoms.XdndDrop, "XdndDrop" },             { atoms.XdndStatus, "XdndStatus" },     { atoms.XdndFinished, "XdndFinished" },
        { atoms.XdndActionCopy, "XdndActionCopy" }, { atoms.XdndActionList, "XdndActionList" },
        { atoms.allowedActions[0], "XdndActionMove" },
    };

    for (const auto& [atom, name] : named)
        EXPECT_EQ (atom, XInternAtom (display, name, True)) << name;

    // Xlib's and XCB's entry points are found in the libraries JUCE loaded for this connection.
    const auto* x11 = X11RuntimeSymbols::get();
    ASSERT_NE (x11, nullptr);
    EXPECT_NE (x11->xcbConnection (display), nullptr);
}

TEST (JucePrivateRelianceOnDesktop, JuceReadsAndSendsItsClientMessagesThroughXlibsConversionOfItsConnection)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs an X display";

    TargetWindow target;
    XdndMessenger messenger;
    ASSERT_TRUE (messenger.isOpen());
    const X11ClientMessageHooks::Scope hooks ([] (X11ClientMessageHooks::Message& m)
                                              { seenIn().push_back (m); },
                                              [] (X11ClientMessageHooks::Message& m)
                                              { seenOut().push_back (m); });
    ASSERT_TRUE (hooks.isActive());

    ASSERT_TRUE (messenger.dragAndAwaitStatus (target.handle, target.handle, pump));

    const auto& atoms = juce::XWindowSystem::getInstance()->getAtoms();
    const auto ofType = [] (const std::vector<X11ClientMessageHooks::Message>& messages, Atom type)
    {
        return std::any_of (messages.begin(), messages.end(), [type] (const auto& m)
                            { return m.type == type; });
    };

    EXPECT_TRUE (ofType (seenIn(), atoms.XdndEnter) && ofType (seenIn(), atoms.XdndPosition)) << "read through the incoming hook";
    ASSERT_TRUE (ofType (seenOut(), atoms.XdndStatus)) << "sent through the outgoing hook";

    // The answer goes to the source and names JUCE's own window.
    const auto status = std::find_if (seenOut().begin(), seenOut().end(), [&] (const auto& m)
                                      { return m.type == atoms.XdndStatus; });
    EXPECT_EQ (status->window, messenger.sourceWindow());
    EXPECT_EQ ((unsigned long) status->data[0], target.handle);
}

TEST (JucePrivateReliance, FreeTypeFacesNumberTheirGlyphsByCharacterCode)
{
    juce::Font font (juce::Font::getDefaultSansSerifFontName(), 14.0f, juce::Font::plain);
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    font.getTypefacePtr()->getGlyphPositions ("Ab9", glyphs, offsets);

    ASSERT_EQ (glyphs.size(), 3);
    EXPECT_EQ (glyphs[0], (int) 'A');
    EXPECT_EQ (glyphs[1], (int) 'b');
    EXPECT_EQ (glyphs[2], (int) '9');
}
