#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** A plug-in window inside a host's window (VST3 and LV2 on X11), and what it hands the host's
    top-level window that holds it: the keys it does not use and the keyboard itself, the size
    limits an LV2 host reads from the window, and a size the host's window should take. Nothing
    here applies to a window of its own (the standalone application's). Message thread. */
namespace EmbeddingHost
{
/** Whether the component's window sits inside another application's window rather than being a
    top-level window. */
bool isEmbedded (const juce::Component& component);

/** Whether the component's window (or a window inside it) has the keyboard. */
bool hasKeyboard (const juce::Component& component);

/** Hands a key that the plug-in's window did not use to the host's top-level window, as the X
    server would have had the host kept the keyboard, and gives the keyboard back to the host, so
    that its shortcuts work again until the user clicks into the plug-in's window. Nothing when the
    component's window is not embedded or has not got the keyboard (a key the host sent on itself
    goes no further), and nothing when the key cannot be sent (the server's keyboard map has no key
    for it): the key and the keyboard stay with the window. True when the key went to the host. */
bool passKeyToHost (const juce::Component& component, const juce::KeyPress& key);

/** The X key symbol and modifier mask of a JUCE key press (as JUCE 7 made it from an X event). */
unsigned long keySymFor (const juce::KeyPress& key);
unsigned int modifierMaskFor (const juce::KeyPress& key);

/** Publishes the window's least and largest size as its size hints (WM_NORMAL_HINTS), which suil's
    X11 wrappers for LV2 hosts read once the window is handed over: the host's area then takes any
    size between them, rather than keeping the last size the plug-in asked for as its least. */
void publishSizeLimits (const juce::Component& component, juce::Point<int> minimum, juce::Point<int> maximum);

/** The host's top-level window, the area in it that holds the component's window (the window's
    parent), and where the window lies in that area. A host may lay the window out away from the
    area's top-left corner (suil's GTK2 wrapper centres a window in an area beyond its size limits)
    or leave it smaller than the area. */
struct HostWindowSizes
{
    juce::Point<int> window, area;
    juce::Rectangle<int> windowInArea;

    bool operator== (const HostWindowSizes& other) const noexcept
    {
        return window == other.window && area == other.area && windowInArea == other.windowInArea;
    }
    bool operator!= (const HostWindowSizes& other) const noexcept { return ! operator== (other); }
};

/** The host window's sizes as the X server has them now; none when the component's window is not
    embedded. While the host answers a change of its window's size, its area may still have the size
    it had before. */
std::optional<HostWindowSizes> hostWindowSizes (const juce::Component& component);

/** Asks the host's top-level window to change its size by what the area holding the plug-in's
    window (its parent) lacks or has beyond `size`, so that the area becomes that size: for a host
    that does not grow or shrink its window when the plug-in asks (an LV2 host through suil's GTK2
    wrapper keeps its size). Nothing when it already has that size or the window is not embedded.
    True when the host's window was asked. The second form reckons from sizes read before. */
bool resizeHostArea (const juce::Component& component, juce::Point<int> size);
bool resizeHostArea (const juce::Component& component, juce::Point<int> size, const HostWindowSizes& sizes);
} // namespace EmbeddingHost
