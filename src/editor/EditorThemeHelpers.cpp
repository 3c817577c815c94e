/*
 * Works out, for one paint, how the editor's state display looks from the last workflow state, the
 * transport copy, the theme and the clock. stateDisplayLook picks the state shown and whether it
 * blinks, takes the blink phase from stateBlinkPhaseOn once, then either builds the Tactical tag
 * through stateTagText or picks a Standard lamp colour per state. setVerticalSwitchStyle only sets
 * style properties on a toggle. Nothing here keeps state between calls.
 */
#include "editor/EditorThemeHelpers.h"

#include "engine/WorkflowState.h"
#include "ui/ComponentStyles.h"

#include <cmath>

void setVerticalSwitchStyle (juce::ToggleButton& toggle, const ThemePalette& palette)
{
    // The horizontal property is removed outright rather than set false; the airport property is
    // set true only for palette mode 0 and false for any other mode.
    toggle.getProperties().remove (ComponentStyles::horizontalSwitch);
    setComponentStyle (toggle, ComponentStyles::verticalSwitch, true);
    setComponentStyle (toggle, ComponentStyles::verticalAirportSwitch, palette.mode == 0);
}

juce::String stateTagText (juce::int32 state, bool hostPlaying)
{
    // The int32 is cast without a range check: a value that matches no enumerator falls through to
    // the empty string below.
    switch (static_cast<WorkflowState> (state))
    {
        case WorkflowState::Idle:
            return "[NULL]";
        case WorkflowState::RecordingArmed:
            return "[ARMED]";
        case WorkflowState::RecordingActive:
            return "[REC]";
        case WorkflowState::Recorded:
            return "[WAIT]";
        case WorkflowState::Generating:
            return "[GEN]";
        case WorkflowState::Ready:
            // Ready is the only state whose tag depends on whether the host plays.
            return hostPlaying ? "[PLAY]" : "[READY]";
        case WorkflowState::Error:
            return "[ERR]";
    }

    return {};
}

bool stateBlinkPhaseOn (bool playingReady, const TransportDisplay& transport, juce::int32 animationTick, double nowMilliseconds)
{
    constexpr double litShareOfBeat = 0.42;

    if (! playingReady)
        return animationTick % 15 < 8; // about one blink a second at 66 ms a tick

    if (transport.hasPpqPosition)
    {
        // fmod keeps the sign of its first argument, so a position before zero gives a negative
        // fraction; adding 1 maps -0.25 to 0.75 (off). A position of 3.3 gives 0.3, on.
        auto fraction = std::fmod (transport.ppqPosition, 1.0);

        if (fraction < 0.0)
            fraction += 1.0;

        return fraction < litShareOfBeat;
    }

    if (transport.hasBpm && transport.bpm > 0.0)
    {
        // One beat in milliseconds: at 120 BPM it is 500; a counter of 1300 gives 300 / 500 = 0.6,
        // which is off.
        const auto beat = 60000.0 / transport.bpm;
        return std::fmod (nowMilliseconds, beat) / beat < litShareOfBeat;
    }

    // Neither a position nor a positive tempo: the lamp stays lit rather than freezing in the off
    // phase.
    return true;
}

StateDisplayLook stateDisplayLook (const ThemePalette& palette, juce::int32 lastState, juce::int32 animationTick, bool overlayShowing, const TransportDisplay& transport, bool steinbergHost, double nowMilliseconds)
{
    const auto ready = static_cast<juce::int32> (WorkflowState::Ready);
    const auto playingReady = lastState == ready && transport.isPlaying;
    const auto waitingAtStart = steinbergHost && transport.atProjectStart && ! transport.isPlaying;
    // The phase is reckoned once and shared by the tag, the lamp and the glow, so they switch
    // together.
    const auto phaseOn = stateBlinkPhaseOn (playingReady, transport, animationTick, nowMilliseconds);

    StateDisplayLook look;
    look.shown = lastState;

    // Ready blinks only while the host plays; the switch adds the states that blink always.
    auto blinking = playingReady;

    switch (static_cast<WorkflowState> (lastState))
    {
        case WorkflowState::RecordingActive:
        case WorkflowState::Generating:
        case WorkflowState::Error:
            blinking = true;
            break;
        case WorkflowState::Idle:
        case WorkflowState::RecordingArmed:
        case WorkflowState::Recorded:
        case WorkflowState::Ready:
            break;
    }

    // An overlay replaces whatever state was last reported with a blinking Generating display.
    if (overlayShowing)
    {
        look.shown = static_cast<juce::int32> (WorkflowState::Generating);
        blinking = true;
    }

    // A waiting display or a steady state is always lit; a blinking one follows the phase. Error
    // with the phase off gives lit and glow both false.
    const auto lit = waitingAtStart || ! blinking || phaseOn;
    look.glow = waitingAtStart || (blinking && phaseOn);

    if (palette.isTactical())
    {
        // The tag comes from the shown state, so it reads "[GEN]" under an overlay.
        look.tag = stateTagText (look.shown, transport.isPlaying);
        look.colour = waitingAtStart ? juce::Colour (0xffffc0c0) : palette.accent;
        look.on = lit;
        return look;
    }

    // The Standard lamp: a colour per state, lit always or with the blink phase. A Ready lamp
    // stays lit while the host plays; only its halo follows the beat.
    switch (static_cast<WorkflowState> (look.shown))
    {
        case WorkflowState::RecordingActive:
            look.colour = palette.danger;
            look.on = phaseOn;
            break;
        case WorkflowState::Recorded:
            look.colour = palette.accentAlt.withAlpha ((juce::uint8) 0x6b);
            look.on = true;
            break;
        case WorkflowState::Generating:
            look.colour = juce::Colours::white;
            look.on = phaseOn;
            break;
        case WorkflowState::Ready:
            look.colour = palette.accentAlt;
            look.on = true;
            break;
        case WorkflowState::Error:
            look.colour = juce::Colour (0xffffe082);
            look.on = phaseOn;
            break;
        case WorkflowState::Idle:
        case WorkflowState::RecordingArmed:
        // The default case also catches values outside the enum, giving them the Idle look.
        default:
            look.colour = palette.textMuted.withAlpha ((juce::uint8) 0x8c);
            look.on = true;
            break;
    }

    // Applied after the per-state switch so that waiting at the project start wins over every
    // state's colour and blink.
    if (waitingAtStart)
    {
        look.colour = juce::Colour (0xffffc0c0);
        look.on = true;
    }

    return look;
}
