#include "editor/EditorThemeHelpers.h"

#include "ui/ComponentStyles.h"

void setVerticalSwitchStyle (juce::ToggleButton& toggle, const ThemePalette& palette)
{
    toggle.getProperties().remove (ComponentStyles::horizontalSwitch);
    setComponentStyle (toggle, ComponentStyles::verticalSwitch, true);
    setComponentStyle (toggle, ComponentStyles::verticalAirportSwitch, palette.mode == 0);
}
