#pragma once

#include <juce_core/juce_core.h>

/** The layout units of every dialog at an interface scale s. Unlike the editor, dialogs round
    halves to the even neighbour (juce::roundToInt). */
struct DialogUnits
{
    int margin = 20;                 ///< M: side and top margin, r (20 s)
    int title = 24;                  ///< T: title height, r (24 s)
    int gap = 18;                    ///< G: gap between title, message and buttons, r (18 s)
    int button = 36;                 ///< B: button height, r (36 s)
    int padding = 8;                 ///< P: padding under the buttons, r (8 s)
    int width = 392;                 ///< W: dialog width, r (392 s)
    int minimumMessageHeight = 40;   ///< r (40 s)
    int optionRowAllowance = 34;     ///< extra height of the option dialog, r (34 s)
    int buttonGap = 12;              ///< between the two buttons of a pair, r (12 s)
    float messageFontHeight = 12.5f; ///< max (r (13 s) x 0.92, 12.5)

    static DialogUnits forScale (float s)
    {
        const auto r = [s] (float v)
        { return juce::roundToInt (v * s); };

        DialogUnits u;
        u.margin = r (20.0f);
        u.title = r (24.0f);
        u.gap = r (18.0f);
        u.button = r (36.0f);
        u.padding = r (8.0f);
        u.width = r (392.0f);
        u.minimumMessageHeight = r (40.0f);
        u.optionRowAllowance = r (34.0f);
        u.buttonGap = r (12.0f);
        u.messageFontHeight = juce::jmax ((float) r (13.0f) * 0.92f, 12.5f);
        return u;
    }
};
