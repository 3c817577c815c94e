/*
 * Builds a JUCE mouse event from the struct's fields, aimed at one component and stamped with the
 * current time.
 */
#include "harness/SyntheticMouseEvent.h"

juce::MouseEvent SyntheticMouseEvent::on (juce::Component& component) const
{
    const auto now = juce::Time::getCurrentTime();
    // The same component is both the event component and the originator, so `at` and `downAt` are
    // read in that component's coordinates.
    return { juce::Desktop::getInstance().getMainMouseSource(),
             at,
             modifiers,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &component,
             &component,
             now,
             downAt,
             now,
             clicks,
             dragged };
}
