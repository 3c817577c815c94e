#include "editor/HostSizeFollower.h"

#include "support/platform/PlatformScreen.h"

HostSizeFollower::HostSizeFollower (juce::Component& editorToFollow)
    : editor (editorToFollow)
{
}

HostSizeFollower::~HostSizeFollower()
{
    if (watchedWindow != nullptr)
        watchedWindow->removeComponentListener (this);

    laterPublishing.cancelPendingUpdate();
    hostWindowRequest.stopTimer();
    cancelPendingUpdate();
}

void HostSizeFollower::hostAreaChanged()
{
    if (editor.getParentComponent() != nullptr)
        triggerAsyncUpdate();
}

namespace
{
/** A size of the editor in the pixels of its window (a host may scale the editor). */
juce::Point<int> windowPixels (const juce::Component& editor, int width, int height)
{
    const auto scale = juce::Component::getApproximateScaleFactorForComponent (&editor);
    return { juce::roundToInt (width * scale), juce::roundToInt (height * scale) };
}

/** A size in the pixels of the editor's window as a size of the editor. */
juce::Point<int> editorUnits (const juce::Component& editor, juce::Point<int> pixels)
{
    const auto scale = juce::Component::getApproximateScaleFactorForComponent (&editor);
    return { juce::roundToInt (pixels.x / scale), juce::roundToInt (pixels.y / scale) };
}

juce::Point<int> sizeOf (juce::Rectangle<int> bounds)
{
    return { bounds.getWidth(), bounds.getHeight() };
}
} // namespace

void HostSizeFollower::windowChanged()
{
    auto* window = editor.getTopLevelComponent();

    if (window != watchedWindow.getComponent())
    {
        if (watchedWindow != nullptr)
            watchedWindow->removeComponentListener (this);

        watchedWindow = window;
        window->addComponentListener (this);
    }

    publishSizeLimits();
}

void HostSizeFollower::editorPainted()
{
    auto* peer = editor.getPeer();

    if (! asksHostWindow || peer == nullptr || peer->getNativeHandle() == paintedWindow)
        return;

    paintedWindow = peer->getNativeHandle();
    publishSizeLimitsSoon();
    takeHostsAreaOnce = true;
    triggerAsyncUpdate();
}

void HostSizeFollower::componentMovedOrResized (juce::Component&, bool wasMoved, bool)
{
    publishSizeLimitsSoon();

    // A host that lays the window out inside a larger or smaller area moves it there.
    if (asksHostWindow && wasMoved)
        hostAreaChanged();
}

void HostSizeFollower::publishSizeLimits()
{
    if (asksHostWindow && editor.getPeer() != nullptr)
        EmbeddingHost::publishSizeLimits (editor,
                                          windowPixels (editor, EditorSizeRules::minimumWidth, EditorSizeRules::minimumHeight),
                                          windowPixels (editor, EditorSizeRules::maximumWidth, EditorSizeRules::maximumHeight));
}

void HostSizeFollower::publishSizeLimitsSoon()
{
    if (asksHostWindow)
        laterPublishing.triggerAsyncUpdate();
}

void HostSizeFollower::gripResized()
{
    if (asksHostWindow)
        EmbeddingHost::resizeHostArea (editor, windowPixels (editor, editor.getWidth(), editor.getHeight()));
}

bool HostSizeFollower::askHostWindowWhereItKeepsItsSize (juce::Point<int> area, juce::Point<int> target)
{
    const auto askHostWindowFor = [this] (juce::Point<int> size)
    { hostWindowRequest.ask (windowPixels (editor, size.x, size.y)); };

    // suil's GTK2 wrapper (Ardour's LV2 windows) answers the size the editor asks for (ui:resize)
    // by handing its area's size down again: the two would answer each other for as long as the
    // window stays open. Given that area once more, the editor keeps it and the host's window is
    // asked for the size instead.
    if (! askedArea.isOrigin() && area == askedArea && area != askedSize)
    {
        askHostWindowFor (askedSize);
        return true;
    }

    // The same wrapper lays a window out centred in an area beyond its size limits (after a frame
    // drag past them): the host's window is asked to fit the window.
    if (target == juce::Point<int> (editor.getWidth(), editor.getHeight()))
        if (const auto sizes = EmbeddingHost::hostWindowSizes (editor))
            if (! sizes->windowInArea.getPosition().isOrigin() && sizes->area != sizeOf (sizes->windowInArea))
                askHostWindowFor (target);

    return false;
}

bool HostSizeFollower::hostAreaHas (juce::Point<int> size) const
{
    const auto sizes = EmbeddingHost::hostWindowSizes (editor);
    return sizes.has_value() && sizes->area == windowPixels (editor, size.x, size.y);
}

void HostSizeFollower::HostWindowRequest::ask (juce::Point<int> sizeInWindowPixels)
{
    // Some three seconds of asking: a frame drag held still before the button is let go.
    size = sizeInWindowPixels;
    lastSizes = EmbeddingHost::hostWindowSizes (owner.editor);
    ticksLeft = 30;
    startTimer (100);
}

void HostSizeFollower::HostWindowRequest::timerCallback()
{
    const auto sizes = EmbeddingHost::hostWindowSizes (owner.editor);

    if (! sizes.has_value() || sizes->area == size || --ticksLeft <= 0)
    {
        stopTimer();
        return;
    }

    if (sizes == lastSizes)
        EmbeddingHost::resizeHostArea (owner.editor, size, *sizes);

    lastSizes = sizes;
}

void HostSizeFollower::handleAsyncUpdate()
{
    auto* host = editor.getParentComponent();

    if (host == nullptr)
        return;

    // suil's GTK2 wrapper shows a window it has not laid out yet (Ardour reopens a window at the
    // size the user left it) at its own size in the corner of an area of another size, and lays
    // it out no more: once shown, the editor's window takes that area, as if the host had sized it.
    if (std::exchange (takeHostsAreaOnce, false))
        if (const auto sizes = EmbeddingHost::hostWindowSizes (editor))
            if (sizes->windowInArea.getPosition().isOrigin() && sizes->area != sizeOf (sizes->windowInArea)
                && ! EditorSizeRules::isUnsizedArea (sizes->area))
            {
                const auto area = editorUnits (editor, sizes->area);
                editor.getTopLevelComponent()->setSize (area.x, area.y);
                return;
            }

    const juce::Point<int> area (host->getWidth() - editor.getX(), host->getHeight() - editor.getY());

    // A host window that has not been sized yet says nothing of the size the host means to give.
    if (EditorSizeRules::isUnsizedArea (area))
        return;

    // The side that leads is the one the host's area changed more, against the area the host gave
    // before. An LV2 wrapper gives its own window the size asked for at once, while the host's own
    // area keeps its size until the host answers (or for good): that echo is not the host's.
    const auto echo = asksHostWindow && ! askedArea.isOrigin() && area == askedSize && ! hostAreaHas (askedSize);
    const auto previous = previousArea;

    if (! echo)
        previousArea = area;

    // An area that is neither the one last answered nor the size asked for closes that question.
    if (area != askedArea && area != askedSize)
        askedArea = {};

    // The host window keeps its top-left corner; the editor's window must stay in the work area.
    // A window the window manager maximises has the size it gives it: the editor fills it,
    // whatever its ratio (laid out wider or taller), rather than leaving an unpainted band.
    const auto maximised = PlatformScreen::isMaximised (editor);
    const auto room = EditorSizeRules::roomOnScreen (*host, false, false, true, true);
    const auto target = maximised ? juce::Point<int> (juce::jmax (area.x, EditorSizeRules::minimumWidth), juce::jmax (area.y, EditorSizeRules::minimumHeight))
                                  : EditorSizeRules::ruleSize (area, previous, EditorSizeRules::Lead::larger, room);
    const juce::Point<int> current (editor.getWidth(), editor.getHeight());

    if (asksHostWindow && ! maximised && askHostWindowWhereItKeepsItsSize (area, target))
        return;

    if (target != current)
    {
        // A new question for the host: an earlier request of its window is over.
        hostWindowRequest.stopTimer();
        askedArea = area;
        askedSize = target;
        editor.setSize (target.x, target.y);
    }

    // A window of this application's own (the standalone's) that reaches into a panel, as a window
    // manager leaves one after a large size request, is moved out of it.
    auto* window = editor.getTopLevelComponent();

    if (window != &editor && window->isOnDesktop() && ! EmbeddingHost::isEmbedded (*window))
    {
        const auto inside = EditorSizeRules::windowBoundsInWorkArea (*window);

        if (inside.getPosition() != window->getScreenPosition())
            window->setTopLeftPosition (inside.getPosition());
    }
}
