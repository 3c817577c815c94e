#include "editor/HostSizeFollower.h"

#include "support/platform/EmbeddingHost.h"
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
    cancelPendingUpdate();
}

void HostSizeFollower::hostAreaChanged()
{
    if (editor.getParentComponent() != nullptr)
        triggerAsyncUpdate();
}

void HostSizeFollower::editorResized()
{
    const juce::Point<int> size (editor.getWidth(), editor.getHeight());

    if (EditorSizeRules::isRuleSize (size))
        lastRuleSize = size;
}

namespace
{
/** A size of the editor in the pixels of its window (a host may scale the editor). */
juce::Point<int> windowPixels (const juce::Component& editor, int width, int height)
{
    const auto scale = juce::Component::getApproximateScaleFactorForComponent (&editor);
    return { juce::roundToInt (width * scale), juce::roundToInt (height * scale) };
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
}

void HostSizeFollower::componentMovedOrResized (juce::Component&, bool, bool)
{
    publishSizeLimitsSoon();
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

void HostSizeFollower::handleAsyncUpdate()
{
    auto* host = editor.getParentComponent();

    if (host == nullptr)
        return;

    const juce::Point<int> area (host->getWidth() - editor.getX(), host->getHeight() - editor.getY());

    if (area.x <= 0 || area.y <= 0)
        return;

    // The host window keeps its top-left corner; the editor's window must stay in the work area.
    // A window the window manager maximises has the size it gives it: the editor fills it,
    // whatever its ratio (laid out wider or taller), rather than leaving an unpainted band.
    const auto room = EditorSizeRules::roomOnScreen (*host, false, false, true, true);
    const auto target = PlatformScreen::isMaximised (editor)
                            ? juce::Point<int> (juce::jmax (area.x, EditorSizeRules::minimumWidth), juce::jmax (area.y, EditorSizeRules::minimumHeight))
                            : EditorSizeRules::ruleSize (area, lastRuleSize, EditorSizeRules::Lead::larger, room);

    if (target != juce::Point<int> (editor.getWidth(), editor.getHeight()))
        editor.setSize (target.x, target.y);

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
