#pragma once

#include <atomic>
#include <thread>

/** Another X client destroying windows, on a thread of its own, while the test's message thread
    asks about them: each round makes a new window that takes over from the previous one, which is
    then destroyed as whoever asked about it goes on asking. A round at a time, about a thousand a
    second: the server has done a round (its errors on windows that were gone dropped, see
    OtherXClient) before the next, so the message thread gets to read its news in between. */
class OtherClientRacing
{
public:
    enum class Race
    {
        /** A window manager framing the host's window again and again, as when a window is
            withdrawn and shown again: a new frame, the host's window moved into it, the frame
            moved, the keyboard given to the plug-in's window, the old frame destroyed. */
        reframing,

        /** Applications whose windows get the keyboard and are destroyed: three windows one inside
            the other, the keyboard given to the innermost, the previous three destroyed. */
        keyboardInAWindowGoing
    };

    /** Starts racing; `hostWindow` and `pluginWindow` are for the reframing. */
    OtherClientRacing (Race race, unsigned long hostWindow = 0, unsigned long pluginWindow = 0);

    /** Stops after the round in hand and puts the host's window back on the root. */
    ~OtherClientRacing();

    int rounds() const noexcept { return completed.load(); }

private:
    std::atomic<bool> stop{ false };
    std::atomic<int> completed{ 0 };
    std::thread thread;

    void run (Race race, unsigned long hostWindow, unsigned long pluginWindow);

    OtherClientRacing (const OtherClientRacing&) = delete;
    OtherClientRacing& operator= (const OtherClientRacing&) = delete;
};
