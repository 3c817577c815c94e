#pragma once

// What a user of the hosted plug-in window does and sees, done from outside the plug-in's own copy
// of the code: the X server's pointer clicks at screen positions, a file is dragged in over XDND,
// pixels are read back from the screen. The window's controls are found through the control map
// that the window's own layout writes (cuewright-editor-control-map).

#include "harness/SyntheticPointer.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

/** The controls' rectangles relative to the window, per theme mode (0 Standard, 1 Tactical). */
class ControlMap
{
public:
    /** Runs the control-map program; empty when it failed. */
    static ControlMap read (const juce::File& program);

    bool isEmpty() const noexcept { return bounds.empty(); }

    /** An empty rectangle for an unknown name. */
    juce::Rectangle<int> get (int mode, const juce::String& name) const;

private:
    std::map<std::pair<int, juce::String>, juce::Rectangle<int>> bounds;
};

/** The X server's screen as a user meets it, on a display connection of its own. */
class ScreenUser
{
public:
    ScreenUser();
    ~ScreenUser();

    /** A display was opened and it offers XTEST for the pointer. */
    bool isAvailable() const noexcept { return display != nullptr; }

    /** Pointer moves, presses and releases the left button there. */
    void clickAt (juce::Point<int> screenPoint);
    void moveTo (juce::Point<int> screenPoint);

    /** The screen position of the deepest viewable window inside `topLevel` that has exactly the
        size given (the plug-in's own window inside the host's); none when there is none or the
        screen does not show it at its centre. */
    std::optional<juce::Rectangle<int>> findInnerWindow (unsigned long topLevel, int width, int height) const;

    /** The X window id of the window findInnerWindow finds; 0 for none. */
    unsigned long findInnerWindowId (unsigned long topLevel, int width, int height) const;

    /** Names `proxy` as the XdndProxy of `window`, as Ardour does on the window in which it embeds
        an LV2 plug-in's window. */
    void setXdndProxy (unsigned long window, unsigned long proxy);

    /** The viewable windows at the root of the screen. */
    std::vector<unsigned long> viewableTopLevelWindows() const;

    /** The screen rectangle of a window. */
    juce::Rectangle<int> screenBoundsOf (unsigned long window) const;

    /** The screen's pixels in a rectangle (0xRRGGBB each, row by row); empty when unreadable. */
    std::vector<juce::uint32> capture (juce::Rectangle<int> screenArea) const;

    /** Drags a file from this client onto the XDND-aware window under the screen point and drops
        it there, as a file manager does; `pump` runs the rest of the process (the plug-in's window
        answers on the process's message thread) and is called while this side waits. False when
        no window there takes part in XDND or the exchange did not finish within the timeout. */
    bool dropFile (const juce::File& file, juce::Point<int> screenPoint, const std::function<void()>& pump, int timeoutMs);

private:
    SyntheticPointer pointer;
    void* display = nullptr; // Display*, kept out of this header so X11's macros stay out of tests

    ScreenUser (const ScreenUser&) = delete;
    ScreenUser& operator= (const ScreenUser&) = delete;
};
