/*
 * Builds the confirm dialog that carries an extra checkbox. It works like the plain confirm
 * content, but both buttons also report the checkbox state at the moment of the click. resized
 * takes a band for the option row off the bottom of the message area and sets the checkbox above
 * the shared button pair, using the sizes from DialogUnits for the current scale. The checkbox is
 * drawn through the "cwCheckboxToggle" style, which the look-and-feel reads.
 */
#include "ui/ConfirmWithOptionContent.h"

#include "ui/ComponentStyles.h"
#include "ui/DialogHelpers.h"
#include "ui/DialogUnits.h"

ConfirmWithOptionContent::ConfirmWithOptionContent (const ThemePalette& paletteToUse, float s, const juce::String& titleText, const juce::String& messageText, const juce::String& confirmTextToUse, const juce::String& cancelTextToUse, const juce::String& optionTextToUse, std::function<void (bool confirmed, bool optionTicked)> onResultFunction)
    : palette (paletteToUse), scale (s), title (titleText), message (messageText), confirmText (confirmTextToUse), cancelText (cancelTextToUse), optionText (optionTextToUse), onResult (std::move (onResultFunction))
{
    applyDialogLook (palette);

    setupMessageEditor (messageEditor, palette, scale);
    messageEditor.setText (message, false);
    addAndMakeVisible (messageEditor);

    optionToggle.setButtonText (optionText);
    setComponentStyle (optionToggle, ComponentStyles::checkboxToggle);
    // The toggle is unticked explicitly and without notification, so no listener fires while the
    // content is being built and every answer starts from false.
    optionToggle.setToggleState (false, juce::dontSendNotification);
    addAndMakeVisible (optionToggle);

    // Each click reads the option as it is at the press and calls a copy: answering may delete
    // this content while the function runs.
    cancelButton.setButtonText (cancelText);
    styleDialogButton (cancelButton, palette, false);
    cancelButton.onClick = [this]
    {
        if (auto result = onResult)
            result (false, optionToggle.getToggleState());
    };
    addAndMakeVisible (cancelButton);

    confirmButton.setButtonText (confirmText);
    styleDialogButton (confirmButton, palette, true);
    confirmButton.onClick = [this]
    {
        if (auto result = onResult)
            result (true, optionToggle.getToggleState());
    };
    addAndMakeVisible (confirmButton);

    // The checkbox is listed first and confirmButton is passed as the separate second argument;
    // the message editor also takes part.
    setKeyboardControls ({ &optionToggle, &cancelButton, &confirmButton, &messageEditor }, confirmButton);
}

ConfirmWithOptionContent::~ConfirmWithOptionContent() = default;

void ConfirmWithOptionContent::paint (juce::Graphics& g)
{
    drawDialogPanel (g, getLocalBounds().toFloat(), palette, scale);
    drawDialogTitle (g, getLocalBounds().toFloat(), palette, scale, title);
}

void ConfirmWithOptionContent::resized()
{
    const auto u = DialogUnits::forScale (scale);
    const auto w = getWidth();
    const auto h = getHeight();

    // The message area loses optionRowAllowance from its bottom; jmin keeps the height at zero or
    // more when the content is shorter than the allowance, so h = 40 with an allowance of 60 gives
    // a zero-high area instead of a negative one.
    layoutMessageEditor (messageEditor, { 0, 0, w, h - juce::jmin (h, u.optionRowAllowance) }, scale, message);

    // The row's top counts up from the bottom past padding, button, gap and the allowance, then
    // moves down by half of 10 scaled pixels with integer division: scale 1 adds 5, scale 1.5 adds
    // 15 / 2 = 7. The row is 24 pixels high at scale 1 and 36 at scale 1.5, with margins on both
    // sides.
    optionToggle.setBounds (u.margin,
                            h - u.padding - u.button - u.gap - u.optionRowAllowance + juce::roundToInt (10.0f * scale) / 2,
                            w - 2 * u.margin,
                            juce::roundToInt (24.0f * scale));

    // The buttons use the whole bounds, as in the plain confirm content, so the checkbox row above
    // them only moves the message up.
    layoutDialogButtonPair (getLocalBounds(), scale, cancelButton, confirmButton);
}
