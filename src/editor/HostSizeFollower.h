#pragma once

#include "editor/EditorSizeRules.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Brings a contained editor back to a rule size after its host gave it another one, so that the
    host's window follows the content.

    A host or wrapper may give the editor any size: Ardour hands a VST3 view whatever its window
    frame was dragged to (JUCE's VST3 wrapper then sets the editor's bounds as they come), and a
    frame resize of an LV2 window or of the standalone window arrives the same way. On the next turn
    of the message loop, outside the wrapper's own resize call, the editor takes the rule size for
    what its host area offers (the leading side kept, the screen's work area respected); each
    wrapper passes that size change on to its host (VST3 resizeView, LV2 ui:resize, the standalone
    window's size), so the host window ends at the editor's size. When the host keeps its size
    anyway nothing more is asked. Message thread. */
class HostSizeFollower : private juce::AsyncUpdater,
                         private juce::ComponentListener
{
public:
    explicit HostSizeFollower (juce::Component& editorToFollow);
    ~HostSizeFollower() override;

    /** The host area (the editor's parent) may have changed: check on the next turn. */
    void hostAreaChanged();

    /** The editor was laid out at its current size; a rule size is remembered as the size that
        the next imposed one is compared with. */
    void editorResized();

    /** For a host that keeps its window's size whatever size the plug-in asks for (an LV2 host
        through suil's GTK2 wrapper, which also keeps the last size asked for as the window's least):
        the editor's size limits are published on its window for the host to read, and the sizes
        the corner grip gives the editor are asked of the host's window itself. */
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
    void publishSizeLimitsSoon();

    /** Publishes the limits on the next turn of the message loop, after JUCE's own hints. */
    struct LaterPublishing : juce::AsyncUpdater
    {
        explicit LaterPublishing (HostSizeFollower& ownerToCall) : owner (ownerToCall) {}
        void handleAsyncUpdate() override { owner.publishSizeLimits(); }
        HostSizeFollower& owner;
    };

    juce::Component& editor;
    juce::Point<int> lastRuleSize{ EditorSizeRules::designWidth, EditorSizeRules::designHeight };
    bool asksHostWindow = false;
    juce::Component::SafePointer<juce::Component> watchedWindow; ///< the top-level component: its moves and resizes
    void* paintedWindow = nullptr;                                ///< the native window painted last
    LaterPublishing laterPublishing{ *this };
};
