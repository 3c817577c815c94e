#include "harness/XServerEvents.h"

#include "support/OnDemandRepaints.h"

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

void XServerEvents::handleEverythingSentSoFar()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;

    if (display == nullptr)
        return;

    XLockDisplay (display);
    XSync (display, False);
    XUnlockDisplay (display);

    OnDemandRepaints::handleWaitingEvents();
}
