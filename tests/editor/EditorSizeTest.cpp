// The window's sizes: the rules (ratio, limits, the screen's room) and how the editor answers a
// size its host imposes. The two hosting paths are reproduced here as the JUCE 7.0.5 wrappers and
// Ardour run them: Ardour hands a VST3 view the size its window frame was dragged to (onSize, with
// no size check first), and JUCE's VST3 wrapper sets the editor's bounds to it as they come; a frame
// resize of an LV2 window (suil resizes the plug-in's X window) reaches JUCE's LV2 wrapper, which
// passes it to the editor with setBoundsConstrained and ignores the editor's own size changes while
// it does, and which asks the host for the editor's size (ui:resize) after any other size change.

#include "editor/EditorSizeConstrainer.h"
#include "editor/EditorSizeRules.h"
#include "harness/HeadlessEditor.h"
#include "harness/MessagePump.h"
#include "harness/TemporaryUserFolders.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using juce::Point;

struct RuleCase
{
    Point<int> asked, previous;
    EditorSizeRules::Lead lead;
    Point<int> room;
    Point<int> expected;
};

TEST (EditorSizeRules, KeepTheRatioTheLimitsAndTheRoomTheScreenLeaves)
{
    using L = EditorSizeRules::Lead;
    const auto unlimited = EditorSizeRules::unlimitedRoom;

    const std::vector<RuleCase> cases{
        // A width drag: the height follows; a height drag: the width follows.
        { { 700, 620 }, { 540, 620 }, L::width, unlimited, { 700, 804 } },
        { { 540, 700 }, { 540, 620 }, L::height, unlimited, { 610, 700 } },
        // A frame resize to 1270 x 1010 from the design size: the width changed more and leads,
        // the maximum and then a 1024-pixel screen's room cut it.
        { { 1262, 976 }, { 540, 620 }, L::larger, unlimited, { 945, 1085 } },
        { { 1262, 976 }, { 540, 620 }, L::larger, { 1272, 990 }, { 862, 990 } },
        // The height changed more and leads.
        { { 600, 900 }, { 540, 620 }, L::larger, unlimited, { 784, 900 } },
        // Beyond the limits either way.
        { { 2000, 2000 }, { 540, 620 }, L::larger, unlimited, { 945, 1085 } },
        { { 100, 100 }, { 540, 620 }, L::larger, unlimited, { 405, 465 } },
        // A screen smaller than the minimum: the limits win.
        { { 700, 804 }, { 540, 620 }, L::width, { 300, 400 }, { 405, 465 } },
        // A narrow room limits the height through the width.
        { { 700, 804 }, { 540, 620 }, L::width, { 600, 2000 }, { 600, 689 } },
        // No previous size: the asked area is filled as far as the ratio allows.
        { { 800, 800 }, { 0, 0 }, L::larger, unlimited, { 697, 800 } },
    };

    for (const auto& c : cases)
    {
        const auto got = EditorSizeRules::ruleSize (c.asked, c.previous, c.lead, c.room);
        EXPECT_EQ (got, c.expected) << "asked " << c.asked.toString() << " from " << c.previous.toString() << " room " << c.room.toString()
                                    << ": got " << got.toString();
        EXPECT_TRUE (EditorSizeRules::isRuleSize (got)) << got.toString();
        EXPECT_LE (got.x, juce::jmax (c.room.x, EditorSizeRules::minimumWidth));
        EXPECT_LE (got.y, juce::jmax (c.room.y, EditorSizeRules::minimumHeight));
    }
}

TEST (EditorSizeRules, EveryHeightInTheLimitsHasOneWidthAndTheEndsAreTheLimits)
{
    EXPECT_TRUE (EditorSizeRules::isRuleSize ({ 540, 620 }));
    EXPECT_TRUE (EditorSizeRules::isRuleSize ({ 405, 465 }));
    EXPECT_TRUE (EditorSizeRules::isRuleSize ({ 945, 1085 }));
    EXPECT_FALSE (EditorSizeRules::isRuleSize ({ 541, 620 }));
    EXPECT_FALSE (EditorSizeRules::isRuleSize ({ 1000, 1148 }));

    for (int height = EditorSizeRules::minimumHeight; height <= EditorSizeRules::maximumHeight; ++height)
    {
        const auto width = EditorSizeRules::widthForHeight (height);
        EXPECT_EQ (EditorSizeRules::ruleSize ({ width, height }, { 540, 620 }, EditorSizeRules::Lead::larger), Point<int> (width, height));
    }
}

/** The corner grip as JUCE's ResizableCornerComponent drives the constrainer: each step of the
    pointer asks for the size at the drag's start plus the pointer's whole movement so far, both
    right and bottom edges stretching. The editor's size after the drag. */
Point<int> dragTheGrip (juce::Component& editor, EditorSizeConstrainer& constrainer, const std::vector<Point<int>>& pointerPath)
{
    const auto original = editor.getBounds();
    constrainer.resizeStart();

    for (const auto& moved : pointerPath)
        constrainer.setBoundsForComponent (&editor, original.withSize (original.getWidth() + moved.x, original.getHeight() + moved.y),
                                           false, false, true, true);

    constrainer.resizeEnd();
    return { editor.getWidth(), editor.getHeight() };
}

/** A straight pointer path from the grip to `end` in `steps` moves. */
std::vector<Point<int>> pointerPathTo (Point<int> end, int steps)
{
    std::vector<Point<int>> path;

    for (int i = 1; i <= steps; ++i)
        path.push_back (end * i / steps);

    return path;
}

TEST (EditorSizeGrip, FollowsThePointersLargerMovementSinceTheDragBegan)
{
    juce::Component parent, editor;
    parent.setSize (2000, 2000);
    parent.addAndMakeVisible (editor);
    editor.setBounds (0, 0, 540, 620);

    EditorSizeConstrainer constrainer;
    constrainer.setMeasuredComponent (&editor);

    struct GripCase
    {
        Point<int> end;
        Point<int> expected;
    };

    // Down and a little to the left: taller; right and a little up: wider; inwards both ways: the
    // height's larger step leads.
    for (const auto& c : { GripCase{ { -72, 90 }, { 618, 710 } }, GripCase{ { 120, -30 }, { 660, 758 } },
                           GripCase{ { -40, -80 }, { 470, 540 } } })
    {
        editor.setBounds (0, 0, 540, 620);
        const auto got = dragTheGrip (editor, constrainer, pointerPathTo (c.end, 12));
        EXPECT_EQ (got, c.expected) << "pointer moved " << c.end.toString();
        EXPECT_TRUE (EditorSizeRules::isRuleSize (got)) << got.toString();
    }
}

/** JUCE 7.0.5's VST3 wrapper around the editor (its ContentWrapperComponent), driven the way
    Ardour drives it. resizeView goes to a host that takes the size asked for. */
struct Vst3StyleHost : juce::Component
{
    explicit Vst3StyleHost (juce::Component& editorToHold) : editor (editorToHold)
    {
        addAndMakeVisible (editor);
        editor.setTopLeftPosition (0, 0);
        lastBounds = editor.getBounds();
        const juce::ScopedValueSetter<bool> setter (resizingParent, true);
        setSize (editor.getWidth(), editor.getHeight());
    }

    ~Vst3StyleHost() override { removeChildComponent (&editor); }

    /** IPlugView::onSize from a window frame drag. */
    void onSize (int width, int height) { setSize (width, height); }

    void resized() override
    {
        if (! resizingParent)
        {
            const juce::ScopedValueSetter<bool> setter (resizingChild, true);
            editor.setBounds (getLocalBounds());
            lastBounds = getLocalBounds();
        }
    }

    void childBoundsChanged (juce::Component*) override
    {
        if (resizingChild)
            return;

        if (editor.getBounds() != lastBounds)
        {
            resizeView();
            lastBounds = editor.getBounds();
        }
    }

    void resizeView()
    {
        const juce::ScopedValueSetter<bool> setter (resizingParent, true);
        resizeViewRequests.push_back ({ editor.getWidth(), editor.getHeight() });

        if (! refusesResizeView)
            setSize (editor.getWidth(), editor.getHeight());
    }

    juce::Component& editor;
    juce::Rectangle<int> lastBounds;
    bool resizingChild = false, resizingParent = false;
    bool refusesResizeView = false;
    std::vector<Point<int>> resizeViewRequests;
};

/** JUCE 7.0.5's LV2 wrapper around the editor (its LV2UIInstance); ui:resize goes to a host that
    takes the size asked for. */
struct Lv2StyleHost : juce::Component, protected juce::ComponentListener
{
    explicit Lv2StyleHost (juce::AudioProcessorEditor& editorToHold) : editor (editorToHold)
    {
        setSize (editor.getWidth(), editor.getHeight());
        addAndMakeVisible (editor);
        editor.addComponentListener (this);
    }

    ~Lv2StyleHost() override
    {
        editor.removeComponentListener (this);
        removeChildComponent (&editor);
    }

    /** The host resizes the plug-in's window (a frame resize, or the ui:resize extension). */
    void hostResize (int width, int height)
    {
        const juce::ScopedValueSetter<bool> setter (hostRequestedResize, true);
        setSize (width, height);
    }

    void resized() override
    {
        const juce::ScopedValueSetter<bool> setter (hostRequestedResize, true);
        editor.setBoundsConstrained ({ getWidth(), getHeight() });
    }

    void componentMovedOrResized (juce::Component&, bool, bool wasResized) override
    {
        if (! hostRequestedResize && wasResized)
        {
            uiResizeRequests.push_back ({ editor.getWidth(), editor.getHeight() });
            setSize (editor.getWidth(), editor.getHeight());
        }
    }

    juce::AudioProcessorEditor& editor;
    bool hostRequestedResize = false;
    std::vector<Point<int>> uiResizeRequests;
};

/** The processor made as JUCE's LV2 wrapper makes it (the editor then knows that its host may
    keep its window's size), for as long as this lives. */
struct MadeAsAnLv2Plugin
{
    MadeAsAnLv2Plugin() { juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_LV2); }
    ~MadeAsAnLv2Plugin() { juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined); }
};

/** An LV2 host that keeps its window's size whatever the plug-in asks for, as suil's GTK2 wrapper
    does: after each ui:resize it lays its window out again (on its next turn) and hands the
    plug-in's window the area it has. */
struct Lv2HostKeepingItsSize : Lv2StyleHost
{
    using Lv2StyleHost::Lv2StyleHost;

    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override
    {
        const auto asked = ! hostRequestedResize && wasResized;
        Lv2StyleHost::componentMovedOrResized (component, wasMoved, wasResized);

        if (asked)
            juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<Lv2HostKeepingItsSize> (this)]
                                             {
                                                 if (safeThis != nullptr)
                                                     safeThis->hostResize (safeThis->area.x, safeThis->area.y); });
    }

    /** A frame drag gives the host's area this size. */
    void dragFrameTo (Point<int> size)
    {
        area = size;
        hostResize (size.x, size.y);
    }

    Point<int> area;
};

struct EditorInAHost : ::testing::Test
{
    TemporaryUserFolders folders;
};

Point<int> sizeOf (const juce::Component& c)
{
    return { c.getWidth(), c.getHeight() };
}

TEST_F (EditorInAHost, AVst3FrameResizeEndsWithTheHostWindowAtARuleSizeTheEditorFills)
{
    HeadlessEditor window;
    Vst3StyleHost host (window.editor());

    struct Step
    {
        Point<int> frame, expected;
    };

    // Wider than the ratio (the width leads), beyond the maximum, below the minimum, taller than
    // the ratio (the height leads).
    for (const auto& step : { Step{ { 900, 700 }, { 900, 1033 } }, Step{ { 1400, 1300 }, { 945, 1085 } },
                              Step{ { 300, 200 }, { 405, 465 } }, Step{ { 500, 800 }, { 697, 800 } } })
    {
        host.resizeViewRequests.clear();
        host.onSize (step.frame.x, step.frame.y);
        MessagePump::deliverPosted();

        EXPECT_EQ (sizeOf (window.editor()), step.expected) << "frame " << step.frame.toString();
        EXPECT_EQ (sizeOf (host), step.expected) << "frame " << step.frame.toString();
        ASSERT_FALSE (host.resizeViewRequests.empty()) << "the host was never asked for the editor's size";
        EXPECT_EQ (host.resizeViewRequests.back(), step.expected);
    }
}

TEST_F (EditorInAHost, AnLv2FrameResizeEndsWithTheHostWindowAtARuleSizeTheEditorFills)
{
    HeadlessEditor window;
    Lv2StyleHost host (window.editor());

    struct Step
    {
        Point<int> frame, expected;
    };

    for (const auto& step : { Step{ { 900, 700 }, { 900, 1033 } }, Step{ { 1400, 1300 }, { 945, 1085 } },
                              Step{ { 300, 200 }, { 405, 465 } }, Step{ { 500, 800 }, { 697, 800 } } })
    {
        host.uiResizeRequests.clear();
        host.hostResize (step.frame.x, step.frame.y);
        MessagePump::deliverPosted();

        EXPECT_EQ (sizeOf (window.editor()), step.expected) << "frame " << step.frame.toString();
        EXPECT_EQ (sizeOf (host), step.expected) << "frame " << step.frame.toString();
        ASSERT_FALSE (host.uiResizeRequests.empty()) << "the host was never asked for the editor's size";
        EXPECT_EQ (host.uiResizeRequests.back(), step.expected);
    }

    // The corner grip still grows and shrinks the window, the host told each time.
    for (const auto& size : { Point<int> (700, 804), Point<int> (450, 517) })
    {
        window.editor().setSize (size.x, size.y);
        MessagePump::deliverPosted();
        EXPECT_EQ (sizeOf (host), size);
        EXPECT_EQ (host.uiResizeRequests.back(), size);
    }
}

// JUCE's LV2 host shows the plug-in's window inside a window of its own that is 1 x 1 until it
// sizes it: the editor keeps its size meanwhile and asks for no other.
TEST_F (EditorInAHost, AHostWindowNotSizedYetLeavesTheEditorItsSize)
{
    for (const auto unsized : { Point<int> (1, 1), Point<int> (540, 1), Point<int> (1, 620) })
    {
        HeadlessEditor window;
        Lv2StyleHost host (window.editor());

        host.hostResize (unsized.x, unsized.y);

        for (int turn = 0; turn < 5; ++turn)
            MessagePump::deliverPosted();

        EXPECT_EQ (sizeOf (window.editor()), Point<int> (540, 620)) << "host window " << unsized.toString();

        host.hostResize (540, 620);
        MessagePump::deliverPosted();

        EXPECT_EQ (sizeOf (window.editor()), Point<int> (540, 620)) << "host window " << unsized.toString();
        EXPECT_TRUE (host.uiResizeRequests.empty()) << "the editor asked for " << host.uiResizeRequests.front().toString()
                                                    << " while its host window was " << unsized.toString();
    }
}

// A host that hands its area down again after every request would be asked again and again, the
// window changing size for as long as it stays open: the editor asks once, then keeps the area.
TEST_F (EditorInAHost, AnLv2HostThatKeepsItsSizeIsAskedOnceAndNotAgain)
{
    const MadeAsAnLv2Plugin lv2;
    HeadlessEditor window;
    Lv2HostKeepingItsSize host (window.editor());

    for (const auto frame : { Point<int> (900, 700), Point<int> (500, 800) })
    {
        host.uiResizeRequests.clear();
        host.dragFrameTo (frame);

        for (int turn = 0; turn < 20 && host.uiResizeRequests.size() <= 1; ++turn)
            MessagePump::deliverPosted (2000);

        EXPECT_EQ (host.uiResizeRequests.size(), 1u) << "frame " << frame.toString();
        EXPECT_EQ (sizeOf (window.editor()), frame) << "the editor does not fill the area it kept";
    }
}

TEST_F (EditorInAHost, AHostThatKeepsItsSizeIsAskedOnceAndNotAgain)
{
    HeadlessEditor window;
    Vst3StyleHost host (window.editor());
    host.refusesResizeView = true;

    host.onSize (900, 700);
    MessagePump::deliverPosted();

    EXPECT_EQ (sizeOf (window.editor()), Point<int> (900, 1033));
    EXPECT_EQ (sizeOf (host), Point<int> (900, 700));
    EXPECT_EQ (host.resizeViewRequests.size(), 1u);
}
} // namespace
