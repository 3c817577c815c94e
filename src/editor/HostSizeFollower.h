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
class HostSizeFollower : private juce::AsyncUpdater
{
public:
    explicit HostSizeFollower (juce::Component& editorToFollow);
    ~HostSizeFollower() override;

    /** The host area (the editor's parent) may have changed: check on the next turn. */
    void hostAreaChanged();

    /** The editor was laid out at its current size; a rule size is remembered as the size that
        the next imposed one is compared with. */
    void editorResized();

private:
    void handleAsyncUpdate() override;

    juce::Component& editor;
    juce::Point<int> lastRuleSize{ EditorSizeRules::designWidth, EditorSizeRules::designHeight };
};
