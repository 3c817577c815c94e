// Every dialog (message, confirm, confirm with option, update offer) in both themes and both
// languages, with the texts the plug-in shows. Drawn offscreen as its window draws it: the window's
// surface-coloured background with the content inside the window's 1-pixel border, at pixel scale 2.

#include "SnapshotRegistry.h"

#include "support/EngineTexts.h"
#include "support/InterfaceLabels.h"
#include "support/ProductInfo.h"
#include "support/UiLanguage.h"
#include "ui/ConfirmContent.h"
#include "ui/ConfirmWithOptionContent.h"
#include "ui/DialogHelpers.h"
#include "ui/DialogUnits.h"
#include "ui/MessageContent.h"
#include "ui/UpdateAvailableContent.h"

#include <memory>

namespace
{
    // Every dialog is drawn at twice its size in pixels, while the content itself is built at
    // scale 1.0, so the doubling comes only from the graphics transform.
    constexpr float pixelScale = 2.0f;

    juce::Image renderDialog (juce::Component& content, int width, int height, const ThemePalette& palette)
    {
        // The 1-pixel inset on each side leaves room for the window's border: a 392-wide dialog
        // gets 390-wide content placed at x = 1.
        content.setBounds (1, 1, width - 2, height - 2);

        // The image is cleared to transparent and sized in pixels, so 392 x 400 becomes 784 x 800
        // at scale 2.
        juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) width * pixelScale), juce::roundToInt ((float) height * pixelScale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (pixelScale));
        g.fillAll (palette.surface);
        // The origin moves after the scale transform, so the content's (1, 1) offset is in logical
        // units, which is 2 pixels.
        g.setOrigin (content.getPosition());
        content.paintEntireComponent (g, true);
        return image;
    }

    juce::Image renderScene (const juce::String& kind, int mode, UiLanguage language)
    {
        // The language is set before any text call so each text function returns the chosen
        // language; it is reset to English before returning so the next scene starts from English.
        setUiLanguage (language);

        const auto palette = makeThemePalette (mode);
        // Units at scale 1.0 give logical sizes; each height is derived from the body text, so a
        // longer translation makes a taller dialog.
        const auto u = DialogUnits::forScale (1.0f);
        juce::Image image;

        if (kind == "message")
        {
            MessageContent content (palette, 1.0f, textMidiImport(), textInvalidMidiFileFormat(), textDismiss(), {});
            image = renderDialog (content, u.width, dialogMessageHeight (1.0f, textInvalidMidiFileFormat()), palette);
        }
        else if (kind == "confirm")
        {
            ConfirmContent content (palette, 1.0f, textReplaceRecordingData(), textReplaceTimelineQuestion(), textImport(), textCancel(), {});
            image = renderDialog (content, u.width, dialogMessageHeight (1.0f, textReplaceTimelineQuestion()), palette);
        }
        else if (kind == "confirm-with-option")
        {
            ConfirmWithOptionContent content (palette, 1.0f, textMidiImportNotice(), textMidiImportNoticeBody(), textContinueImport(), textCancel(), textDontShowAgainOnImport(), {});

            // Ticked, to show the tick.
            for (auto* child : content.getChildren())
                if (auto* option = dynamic_cast<juce::ToggleButton*> (child))
                    option->setToggleState (true, juce::dontSendNotification);

            // The height adds the option row's allowance to the message height of the body.
            image = renderDialog (content, u.width, dialogMessageHeight (1.0f, textMidiImportNoticeBody()) + u.optionRowAllowance, palette);
        }
        else
        {
            const juce::String notes (juce::CharPointer_UTF8 ("\xe2\x80\xa2 Faster cue generation for long projects\n"
                                                              "\xe2\x80\xa2 Tempo previews follow ramps\n"
                                                              "\xe2\x80\xa2 Fixes for the settings page"));
            UpdateAvailableContent content (palette, 1.0f, textVersionComparison (ProductInfo::version, "1.6.0", notes), {});
            // The update offer uses a fixed 392 x 400 size instead of the dialog units.
            image = renderDialog (content, 392, 400, palette);
        }

        setUiLanguage (UiLanguage::english);
        return image;
    }
} // namespace

CUEWRIGHT_SNAPSHOT_SCENES (addDialogScenes)
{
    // Four kinds, two themes and two languages make 16 scenes, such as
    // "dialogs-confirm-tactical-zh"; mode 1 is named tactical and mode 0 standard.
    for (const juce::String kind : { "message", "confirm", "confirm-with-option", "update-offer" })
        for (const auto mode : { 0, 1 })
            for (const auto language : { UiLanguage::english, UiLanguage::chinese })
            {
                const auto name = "dialogs-" + kind + (mode == 1 ? "-tactical" : "-standard") + (language == UiLanguage::chinese ? "-zh" : "-en");
                registry.add (name, [kind, mode, language] { return renderScene (kind, mode, language); });
            }
}
