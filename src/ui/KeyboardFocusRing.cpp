#include "ui/KeyboardFocusRing.h"

#include <cmath>

namespace
{
struct RingMetrics
{
    int gap = 2;       ///< between the control and the ring
    int thickness = 2; ///< of the coloured line
    int rim = 1;       ///< dark line on each side of it
};

RingMetrics ringMetrics (float scale)
{
    const auto s = juce::jmax (scale, 0.75f);
    return { juce::jmax (1, juce::roundToInt (2.0f * s)), juce::jmax (2, juce::roundToInt (2.0f * s)), 1 };
}

/** The part of the component that its parents up to the host leave visible (a page scrolled in a
    viewport shows only some of its controls), in the host's coordinates. */
juce::Rectangle<int> visibleBoundsInHost (const juce::Component& host, const juce::Component& component)
{
    auto area = host.getLocalArea (&component, component.getLocalBounds());

    for (auto* parent = component.getParentComponent(); parent != nullptr && parent != &host; parent = parent->getParentComponent())
        area = area.getIntersection (host.getLocalArea (parent, parent->getLocalBounds()));

    return area;
}
} // namespace

KeyboardFocusRing::KeyboardFocusRing (juce::Component& hostToDrawOn)
    : host (hostToDrawOn)
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

KeyboardFocusRing::~KeyboardFocusRing()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

juce::Component* KeyboardFocusRing::getTarget() const
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    if (focused == nullptr || focused == &host || ! host.isParentOf (focused) || ! focused->isShowing())
        return nullptr;

    // A label being edited hands the focus to its own text editor: the ring goes round the label
    // (a slider's number box), which is what the user sees as the control.
    if (dynamic_cast<juce::TextEditor*> (focused) != nullptr)
        if (auto* label = dynamic_cast<juce::Label*> (focused->getParentComponent()); label != nullptr && label != &host)
            return label;

    return focused;
}

juce::Rectangle<int> KeyboardFocusRing::getRingArea() const
{
    if (auto* target = getTarget())
    {
        const auto visible = visibleBoundsInHost (host, *target);

        if (! visible.isEmpty())
            return keyboardFocusRingArea (visible, scale);
    }

    return {};
}

void KeyboardFocusRing::update()
{
    const auto area = getRingArea();

    if (area == shownArea)
        return;

    if (! shownArea.isEmpty())
        host.repaint (shownArea);

    if (! area.isEmpty())
        host.repaint (area);

    shownArea = area;
}

void KeyboardFocusRing::setScale (float newScale)
{
    scale = newScale;
}

void KeyboardFocusRing::paint (juce::Graphics& g, const ThemePalette& palette) const
{
    if (auto* target = getTarget())
    {
        const auto visible = visibleBoundsInHost (host, *target);

        if (! visible.isEmpty())
            drawKeyboardFocusRing (g, visible, palette, scale);
    }
}

void KeyboardFocusRing::globalFocusChanged (juce::Component* focusedComponent)
{
    // The window holding the host took the focus itself (it was activated with nothing inside
    // focused): the host takes it, so Tab starts in the host's controls and Return acts on none.
    if (takesFocusFromAncestors && focusedComponent != nullptr && focusedComponent != &host
        && focusedComponent->isParentOf (&host) && host.isShowing() && host.getWantsKeyboardFocus())
    {
        host.grabKeyboardFocus();
    }

    update();
}

//==============================================================================
juce::Rectangle<int> keyboardFocusRingArea (juce::Rectangle<int> controlBounds, float scale)
{
    const auto m = ringMetrics (scale);
    return controlBounds.expanded (m.gap + m.thickness + m.rim);
}

void drawKeyboardFocusRing (juce::Graphics& g, juce::Rectangle<int> controlBounds, const ThemePalette& palette, float scale)
{
    const auto m = ringMetrics (scale);
    const auto thickness = (float) m.thickness;

    // The centre line of the coloured stroke, half its thickness outside the gap.
    const auto line = controlBounds.toFloat().expanded ((float) m.gap + thickness * 0.5f);
    const auto corner = juce::jmin (6.0f * juce::jmax (scale, 0.75f), line.getWidth() * 0.5f, line.getHeight() * 0.5f);

    g.setColour (palette.well.withAlpha ((juce::uint8) 0xc0));
    g.drawRoundedRectangle (line, corner, thickness + 2.0f * (float) m.rim);

    g.setColour (palette.accentAlt);
    g.drawRoundedRectangle (line, corner, thickness);
}
