#pragma once

#include "editor/WaveformView.h"

#include <functional>

/** Lets tests drive the waveform view's private members: its clock, what an external drag hands
    to the platform, and the flags the Part's state machine keeps. */
struct WaveformViewTestAccess
{
    static void setClock (WaveformView& view, std::function<juce::uint32()> clock) { view.clock = std::move (clock); }

    /** Replaces the platform's external drag with `starter`, which sees the one file offered. */
    static void setExternalDragStarter (WaveformView& view, std::function<void (const juce::File&)> starter)
    {
        view.startExternalDrag = [starter = std::move (starter)] (const juce::File& file)
        {
            starter (file);
            return true;
        };
    }

    /** Ends a running reveal as its last timer tick would, one second after it began: the view then
        shows the whole waveform and its hint. Nothing when no reveal runs. */
    static void finishReveal (WaveformView& view)
    {
        if (! view.fading)
            return;

        auto clock = view.clock;
        const auto end = view.fadeStart + 1000u;
        view.clock = [end]
        { return end; };
        view.timerCallback();
        view.clock = std::move (clock);
    }

    static bool dragStarted (const WaveformView& view) { return view.dragStarted; }
    static float spinnerPhase (const WaveformView& view) { return view.spinnerPhase; }
    static juce::File currentCueFile (const WaveformView& view) { return view.currentCueFile(); }
    static juce::File makeDragCopy (const WaveformView& view) { return view.makeDragCopy(); }
};
