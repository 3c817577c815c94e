#pragma once

#include "engine/TransportDisplay.h"
#include "ui/ThemePalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The custom-bar switches' style: no "cwHorizontalSwitch", "cwVerticalSwitch" true and
    "cwVerticalAirportSwitch" true in Standard (an upright slide switch), false in Tactical (the
    airport switch). */
void setVerticalSwitchStyle (juce::ToggleButton& toggle, const ThemePalette& palette);

//==============================================================================
// The editor's state display: a lamp in the Standard theme, a bracketed tag in the Tactical one.

/** The Tactical tag of a WorkflowState value: "[NULL]", "[ARMED]", "[REC]", "[WAIT]", "[GEN]",
    "[PLAY]" (Ready while the host plays) or "[READY]", "[ERR]"; empty for any other value. */
juce::String stateTagText (juce::int32 state, bool hostPlaying);

/** Whether the blink phase is on. While the host plays a ready cue track it follows the beat: on
    during the first 42 % of every quarter note, from the host's quarter-note position, else from
    its tempo and `nowMilliseconds` (the high-resolution millisecond counter), else always on.
    Otherwise it follows the editor's 66 ms ticks: on for 8 of every 15. */
bool stateBlinkPhaseOn (bool playingReady, const TransportDisplay& transport, juce::int32 animationTick, double nowMilliseconds);

/** What the state display shows on one paint. */
struct StateDisplayLook
{
    juce::int32 shown = 0; ///< the WorkflowState shown (Generating while an overlay is up)
    juce::String tag;      ///< Tactical: the tag, empty for none
    juce::Colour colour;   ///< the lamp's or the tag's colour
    bool on = false;       ///< Standard: the lamp is lit; Tactical: the tag is drawn enabled
    bool glow = false;     ///< the lamp's halo or the tag's glow
};

/** The state display for the editor's last state, its animation tick, whether the generating
    display or the busy overlay is up, a fresh copy of the transport, whether the host is a
    Steinberg host, and the high-resolution millisecond counter. */
StateDisplayLook stateDisplayLook (const ThemePalette& palette,
                                   juce::int32 lastState,
                                   juce::int32 animationTick,
                                   bool overlayShowing,
                                   const TransportDisplay& transport,
                                   bool steinbergHost,
                                   double nowMilliseconds);
