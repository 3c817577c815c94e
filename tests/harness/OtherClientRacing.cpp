/*
 * Runs an X client on a thread of its own that keeps making a window to replace the previous
 * round's window and then destroys that old one, until the destructor sets stop and joins. Each
 * round ends with a sync and a 1 ms sleep, so rounds() counts only rounds the server has finished.
 */
#include "harness/OtherClientRacing.h"

#include "harness/OtherXClient.h"

#include <chrono>

OtherClientRacing::OtherClientRacing (Race race, unsigned long hostWindow, unsigned long pluginWindow)
    : thread ([this, race, hostWindow, pluginWindow]
              { run (race, hostWindow, pluginWindow); })
{
}

OtherClientRacing::~OtherClientRacing()
{
    stop = true;
    thread.join();
}

void OtherClientRacing::run (Race race, unsigned long hostWindow, unsigned long pluginWindow)
{
    OtherXClient client;
    unsigned long previous = 0;

    while (! stop)
    {
        unsigned long next = 0;

        if (race == Race::reframing)
        {
            next = client.createWindow (client.root(), { 30, 10, 620, 730 }, true);
            client.reparent (hostWindow, next, { 10, 30 });
            // The frame's x alternates between 30 and 31 with each round, so the server reports a
            // change of position every time.
            client.move (next, { 30 + completed % 2, 10 });
            client.giveKeyboardTo (pluginWindow);
        }
        else
        {
            next = client.createWindow (client.root(), { 900, 600, 200, 200 }, true);
            const auto middle = client.createWindow (next, { 10, 10, 150, 150 }, true);
            client.giveKeyboardTo (client.createWindow (middle, { 10, 10, 100, 100 }, true));
        }

        if (previous != 0)
            client.destroy (previous);

        previous = next;
        client.sync();
        ++completed;
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    // The host's window is moved back onto the root before the last frame is destroyed, because
    // destroying a window destroys every window inside it.
    if (race == Race::reframing)
        client.reparent (hostWindow, client.root(), { 40, 40 });

    client.destroy (previous);
    client.sync();
}
