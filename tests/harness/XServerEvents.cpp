#include "harness/XServerEvents.h"

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <juce_events/native/juce_linux_EventLoopInternal.h>

namespace
{
::Display* jucesDisplay()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}
} // namespace

void XServerEvents::readEverythingSentSoFar()
{
    if (auto* display = jucesDisplay())
    {
        XLockDisplay (display);
        XSync (display, False);
        XUnlockDisplay (display);
    }
}

void XServerEvents::handleEverythingSentSoFar()
{
    auto* display = jucesDisplay();

    if (display == nullptr)
        return;

    readEverythingSentSoFar();

    // What the wait read is in Xlib's queue: JUCE's handler for its connection takes it all now.
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (ConnectionNumber (display));
}
