#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** Another X client, as a host or a window manager is to the plug-in: a connection of its own
    through XCB, whose requests race the plug-in's. Its own requests may name windows that are gone
    by then (it destroys frames, gives the keyboard to windows another thread destroys); their
    errors come back to this connection and are dropped, never reaching the process's X error
    handler, as another process's errors would not. Nothing without an X display (isOpen() is
    false). One thread at a time. */
class OtherXClient
{
public:
    OtherXClient();
    ~OtherXClient();

    bool isOpen() const noexcept { return connection != nullptr; }

    unsigned long root() const noexcept { return rootWindow; }

    /** A window inside `parent` at the bounds (relative to the parent), mapped when asked. It is
        override-redirect: no window manager frames it or gives it the keyboard on its own. */
    unsigned long createWindow (unsigned long parent, juce::Rectangle<int> bounds, bool mapped);

    /** Moves a window into another, as a reparenting window manager does with a frame. */
    void reparent (unsigned long window, unsigned long newParent, juce::Point<int> position);

    void map (unsigned long window);

    /** Moves a window within its parent (the server tells those who watch of its new place). */
    void move (unsigned long window, juce::Point<int> position);

    /** Destroys the window and every window inside it, whoever made them. */
    void destroy (unsigned long window);

    /** Puts the keyboard (the X input focus) into the window. */
    void giveKeyboardTo (unsigned long window);

    /** Sends a client message of 32-bit items to the window's owner (no event mask), as a toolkit
        sends its XEMBED messages to an embedded window. */
    void sendClientMessage (unsigned long window, const char* type, const std::array<long, 5>& items);

    /** Sends what was asked so far without waiting. */
    void flush();

    /** Waits until the server has done everything asked so far, and drops what it answered. */
    void sync();

private:
    void* connection = nullptr; // xcb_connection_t*, kept out of this header so XCB stays out of tests
    unsigned long rootWindow = 0;

    OtherXClient (const OtherXClient&) = delete;
    OtherXClient& operator= (const OtherXClient&) = delete;
};
