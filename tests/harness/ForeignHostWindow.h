#pragma once

/** A host's window on an X connection of its own (another client, as a host is), placed exactly
    where asked (no window manager moves it) and announcing XDND as a GTK window does: what Ardour
    embeds an LV2 plug-in window in. Nothing without an X display (isOpen() is false). */
class ForeignHostWindow
{
public:
    ForeignHostWindow (int x, int y, int width, int height);
    ~ForeignHostWindow();

    bool isOpen() const noexcept { return display != nullptr; }
    unsigned long id() const noexcept { return window; }

    /** Names the window drops are to go to instead, as Ardour's LV2 window does. */
    void setXdndProxy (unsigned long proxy);

private:
    void* display = nullptr; // Display*
    unsigned long window = 0;

    ForeignHostWindow (const ForeignHostWindow&) = delete;
    ForeignHostWindow& operator= (const ForeignHostWindow&) = delete;
};
