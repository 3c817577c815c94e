#pragma once

#include <juce_core/juce_core.h>

namespace juce
{
class Component;
}

#include <memory>

/** Drags files out of the program into another one (a host's project, a file manager) through the
    platform's drag and drop, for files the target may keep, use in place or move away: the
    throw-away copies of a drag-out.

    On Linux JUCE 7 offers such a drag with the action "copy" alone and gives up the drop whenever
    the target answers with any other action. File managers (pcmanfm, Thunar, Nautilus) answer a
    plain drag from another program with "move" when the file lies on the same disk, so nothing
    was dropped there. While an object of this class lives, its drags announce that a target may
    copy or move (XdndActionList), and a target's "move" answer to one of them is taken as an
    accepted drop. Elsewhere the framework's drag is used as it is.

    Message thread only, or with the message manager locked (a VST3 host on Linux opens the window
    from its own thread).
*/
class ExternalFileDrag
{
public:
    ExternalFileDrag();
    ~ExternalFileDrag();

    /** Starts the drag of `items` (paths, or on Linux "file://" URIs) from `source`; call it from
        a mouseDown or mouseDrag of that component. False when no drag started. */
    bool start (const juce::StringArray& items, juce::Component& source);

private:
    struct MoveAcceptance;
    std::shared_ptr<MoveAcceptance> moveAcceptance; // one for every drag source of this module

    ExternalFileDrag (const ExternalFileDrag&) = delete;
    ExternalFileDrag& operator= (const ExternalFileDrag&) = delete;
};
