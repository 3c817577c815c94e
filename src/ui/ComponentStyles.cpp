/*
 * Keeps named boolean style flags in a component's property set; incDecSliderOf reads them to find
 * a parent slider flagged squareIncDec.
 */
#include "ui/ComponentStyles.h"

bool hasComponentStyle (const juce::Component& component, const juce::Identifier& style)
{
    // A missing property is a void var, which reads as false.
    return static_cast<bool> (component.getProperties()[style]);
}

void setComponentStyle (juce::Component& component, const juce::Identifier& style, bool carried)
{
    component.getProperties().set (style, carried);
}

juce::Slider* incDecSliderOf (const juce::Component& component)
{
    if (auto* slider = dynamic_cast<juce::Slider*> (component.getParentComponent()))
        if (hasComponentStyle (*slider, ComponentStyles::squareIncDec))
            return slider;

    return nullptr;
}
