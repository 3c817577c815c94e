#pragma once

#include "editor/EditorSizeRules.h"
#include "support/platform/EmbeddingHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** Brings a contained editor back to a rule size after its host gave it another one, so that the
    host's window follows the content.

    A host or wrapper may give the editor any size: Ardour hands a VST3 view whatever its window
    frame was dragged to (JUCE's VST3 wrapper then sets the editor's bounds as they come), and a
    frame resize of an LV2 window or of the standalone window arrives the same way. On the next turn
    of the message loop, outside the wrapper's own resize call, the editor takes the rule size for
    what its host area offers (the leading side kept, the screen's work area respected); each
    wrapper passes that size change on to its host (VST3 resizeView, LV2 ui:resize, the standalone
    window's size), so the host window ends at the editor's size. When the host keeps its size
    anyway nothing more is asked of it that way. A host window not sized yet (1 x 1) is no size to
    follow. Message thread. */
class HostSizeFollower : private juce::AsyncUpdater,
                         private juce::ComponentListener
{
public:
    explicit HostSizeFollower (juce::Component& editorToFollow);
    ~HostSizeFollower() override;

    /** The host area (the editor's parent) may have changed: check on the next turn. */
    void hostAreaChanged();

    /** For a host that keeps its window's size whatever size the plug-in asks for (an LV2 host
        through suil's GTK2 wrapper, which also keeps the last size asked for as the window's least):
        the editor's size limits are published on its window for the host to read, and the sizes
        the corner grip gives the editor are asked of the host's window itself; so is the rule size
        for a frame drag where the host hands its area back instead of taking the size asked for,
        or shows the window in an area of another size. */
    void setHostWindowNeedsAsking (bool shouldAsk) noexcept { asksHostWindow = shouldAsk; }

    /** The editor's window was made or moved to another parent window. */
    void windowChanged();

    /** The editor painted. (JUCE rewrites a window's size hints, without the limits, when it paints
        the window for the first time and whenever it moves or resizes the window: the limits are
        published again after each.) */
    void editorPainted();

    /** The corner grip gave the editor a new size. */
    void gripResized();

private:
    void handleAsyncUpdate() override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void publishSizeLimits();
    /** For a host that keeps its window's size when the plug-in asks for another: asks its window
        itself where the host answered with its area again or shows the window in an area of
        another size. True when the editor keeps the area it was given meanwhile. */
    bool askHostWindowWhereItKeepsItsSize (juce::Point<int> area, juce::Point<int> target);
    /** Whether the host's own area (as the X server has it) has this size of the editor's. */
    bool hostAreaHas (juce::Point<int> size) const;
    void publishSizeLimitsSoon();

    /** Publishes the limits on the next turn of the message loop, after JUCE's own hints. */
    struct LaterPublishing : juce::AsyncUpdater
    {
        explicit LaterPublishing (HostSizeFollower& ownerToCall) : owner (ownerToCall) {}
        void handleAsyncUpdate() override { owner.publishSizeLimits(); }
        HostSizeFollower& owner;
    };

    /** Asks the host's window for a size once its sizes have held still for a tick, and again
        while its area has another size. While the host answers a change of its window's size its
        area keeps the old size for a moment: a request reckoned from that would miss. And a
        window manager may pass over a request made while the user drags the window's frame, and
        gives the window the size dragged to once more when the drag ends. */
    struct HostWindowRequest : juce::Timer
    {
        explicit HostWindowRequest (HostSizeFollower& ownerToCall)
            : owner (ownerToCall) {}
        void ask (juce::Point<int> sizeInWindowPixels);
        void timerCallback() override;

        HostSizeFollower& owner;
        juce::Point<int> size;
        std::optional<EmbeddingHost::HostWindowSizes> lastSizes;
        int ticksLeft = 0;
    };

    juce::Component& editor;
    juce::Point<int> previousArea{ EditorSizeRules::designWidth, EditorSizeRules::designHeight }; ///< the host's area the follower saw last
    juce::Point<int> askedArea;                                                                   ///< the host area last answered with another size (origin: none open)
    juce::Point<int> askedSize;                                                                   ///< the size that answer asked for
    bool asksHostWindow = false;
    juce::Component::SafePointer<juce::Component> watchedWindow; ///< the top-level component: its moves and resizes
    void* paintedWindow = nullptr;                                ///< the native window painted last
    bool takeHostsAreaOnce = false;                               ///< the window was first painted: the host's area is looked at
    LaterPublishing laterPublishing{ *this };
    HostWindowRequest hostWindowRequest{ *this };
};
