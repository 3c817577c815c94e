// Pictures of every dialog (message, confirm, confirm with option, update offer) in both themes and
// both interface languages, written to build/snapshots/ for a person to look at. Rendered from the
// real dialog windows (Xvfb), with the texts the plug-in shows.

#include "ui/StandardDialogs.h"
#include "ui/UpdateDialogs.h"

#include "support/EngineTexts.h"
#include "support/InterfaceLabels.h"
#include "support/UiLanguage.h"

#include "harness/DialogDriver.h"
#include "harness/MessagePump.h"
#include "harness/TemporaryUserFolders.h"

#include <gtest/gtest.h>

namespace
{
    // Going up two folders from the test executable puts the pictures in the build folder's
    // snapshots folder.
    juce::File snapshotFolder()
    {
        // The test runs from <build>/tests/CuewrightTests.
        return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getParentDirectory().getChildFile ("snapshots");
    }

    // Any kind other than the three standard ones opens the update offer, so "update-offer" relies
    // on this fallback.
    void openDialog (const juce::String& kind, const ThemePalette& palette)
    {
        if (kind == "message")
            showMessageDialog (nullptr, palette, 1.0f, textMidiImport(), textInvalidMidiFileFormat(), textDismiss());
        else if (kind == "confirm")
            showConfirmDialog (nullptr, palette, 1.0f, textReplaceRecordingData(), textReplaceTimelineQuestion(), textImport(), textCancel(), {});
        else if (kind == "confirm-with-option")
            showConfirmWithOptionDialog (nullptr, palette, 1.0f, textMidiImportNotice(), textMidiImportNoticeBody(), textContinueImport(), textCancel(), textDontShowAgainOnImport(), {});
        else
            showUpdateAvailableDialog (nullptr, palette, 1.0f, nullptr, UpdateInfo { "1.6.0", juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xa2 Faster cue generation for long projects\n\xe2\x80\xa2 Tempo previews follow ramps\n\xe2\x80\xa2 Fixes for the settings page")), "https://downloads.example.com/Cuewright-1.6.0-win-setup.exe" });
    }
} // namespace

TEST (DialogSnapshots, EveryDialogInBothThemesAndLanguagesIsRenderedToAPicture)
{
    TemporaryUserFolders folders;
    const auto folder = snapshotFolder();
    ASSERT_TRUE (folder.createDirectory());

    for (const auto language : { UiLanguage::english, UiLanguage::chinese })
    {
        setUiLanguage (language);

        for (const auto mode : { 0, 1 })
        {
            const auto palette = makeThemePalette (mode);

            // Two languages, two themes and four kinds give 16 pictures.
            for (const juce::String kind : { "message", "confirm", "confirm-with-option", "update-offer" })
            {
                // For example, theme 1 in Chinese gives dialog-confirm-tactical-zh.png.
                const auto name = "dialog-" + kind + (mode == 1 ? "-tactical" : "-standard") + (language == UiLanguage::english ? "-en" : "-zh") + ".png";
                SCOPED_TRACE (name);

                openDialog (kind, palette);
                auto* dialog = DialogDriver::topDialog();
                ASSERT_NE (dialog, nullptr);

                // The option is clicked before the snapshot so that the picture shows it ticked.
                if (kind == "confirm-with-option")
                    DialogDriver::click (*DialogDriver::findToggle (*dialog)); // show the tick

                // The snapshot is taken at 2.0, which is why the image must be twice the dialog's
                // width.
                const auto image = dialog->createComponentSnapshot (dialog->getLocalBounds(), true, 2.0f);
                EXPECT_EQ (image.getWidth(), dialog->getWidth() * 2);

                // The window's corner is the surface colour; the panel inside is drawn over it.
                EXPECT_EQ (image.getPixelAt (1, 1).getARGB(), palette.surface.getARGB());

                const auto file = folder.getChildFile (name);
                // The old file is deleted first, because JUCE's FileOutputStream writes after any
                // content an existing file already holds.
                file.deleteFile();
                juce::FileOutputStream out (file);
                ASSERT_TRUE (out.openedOk());
                ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));

                dialog->exitModalState (0);
                // The wait keeps the next kind's topDialog from finding this one.
                MessagePump::runUntil ([] { return DialogDriver::existingDialogCount() == 0; }, 2000);
            }
        }
    }

    // The language is left at the system setting, not at the one in use before the test.
    setUiLanguage (UiLanguage::system);
}
