#pragma once

/** The X server's pointer moved and pressed through the XTEST extension, as a user's mouse would:
    the events reach whatever window is under the pointer (or holds a grab), in any X client.
    Works on its own display connection, so it can drive windows of this process too. Only under a
    display (the test's own Xvfb). Message thread only. */
class SyntheticPointer
{
public:
    SyntheticPointer();
    ~SyntheticPointer();

    /** A display was opened and it offers XTEST. */
    bool isAvailable() const noexcept { return display != nullptr; }

    /** Each waits until the X server has handled the event (not until any client has read it). */
    void moveTo (int screenX, int screenY);
    void pressLeft();
    void releaseLeft();

    /** Whether the window (an X window id) is mapped and viewable. */
    bool isViewable (unsigned long window) const;

    /** The top-level window (a child of the root window) at a point of the screen; 0 for none. */
    unsigned long topLevelWindowAt (int screenX, int screenY) const;

    /** The innermost window at a point of the screen, the one a press there goes to; 0 for none. */
    unsigned long innermostWindowAt (int screenX, int screenY) const;

private:
    void* display = nullptr; // Display*, kept out of this header so X11's macros stay out of tests

    SyntheticPointer (const SyntheticPointer&) = delete;
    SyntheticPointer& operator= (const SyntheticPointer&) = delete;
};
