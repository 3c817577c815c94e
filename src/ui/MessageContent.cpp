/*
 * Shows a title, a message in a text editor and one button that runs onClose. The constructor
 * wires the button and the focus order, paint draws the panel and title, and resized places the
 * editor and the button.
 */
#include "ui/MessageContent.h"

#include "ui/DialogHelpers.h"
#include "ui/DialogUnits.h"

MessageContent::MessageContent (const ThemePalette& paletteToUse, float s, const juce::String& titleText, const juce::String& messageText, const juce::String& buttonTextToUse, std::function<void()> onCloseFunction)
    : palette (paletteToUse), scale (s), title (titleText), message (messageText), buttonText (buttonTextToUse), onClose (std::move (onCloseFunction))
{
    applyDialogLook (palette);

    setupMessageEditor (messageEditor, palette, scale);
    messageEditor.setText (message, false);
    addAndMakeVisible (messageEditor);

    button.setButtonText (buttonText);
    button.onClick = [this]
    {
        // A copy: closing the dialog may delete this content while the function runs.
        if (auto close = onClose)
            close();
    };
    styleDialogButton (button, palette, true);
    addAndMakeVisible (button);

    // The message can still be focused for copying; it comes last.
    setKeyboardControls ({ &button, &messageEditor }, button);
}

MessageContent::~MessageContent() = default;

void MessageContent::paint (juce::Graphics& g)
{
    drawDialogPanel (g, getLocalBounds().toFloat(), palette, scale);
    drawDialogTitle (g, getLocalBounds().toFloat(), palette, scale, title);
}

void MessageContent::resized()
{
    const auto area = getLocalBounds();
    layoutMessageEditor (messageEditor, area, scale, message);

    const auto u = DialogUnits::forScale (scale);
    const auto h = area.getHeight();
    // The button ends above the bottom padding. A window shorter than the padding gives bottom 0
    // and a zero-height button. For example, h 200, padding 16 and button 32 put the button from y
    // 152 to 184.
    const auto bottom = h - juce::jmin (h, u.padding);
    const auto height = juce::jmin (bottom, u.button);

    // Width and height are clamped at 0, so a too-small area never gives negative bounds.
    button.setBounds (area.getX() + u.margin,
                      area.getY() + bottom - height,
                      juce::jmax (area.getWidth() - 2 * u.margin, 0),
                      juce::jmax (height, 0));
}
