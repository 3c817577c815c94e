#pragma once

#include "support/ReleaseFeed.h"
#include "ui/ManualUpdateCheckRequest.h"
#include "ui/ThemePalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class CuewrightAudioProcessor;

/*  The interface side of the update check: the offer, the download step and the manual check.
    Message thread only. */

/** Shows the offer (392 x 400 at s = 1) over the parent; returns at once. "Skip This Version"
    stores the version in the processor's update checker, "Download Now" opens the download. */
void showUpdateAvailableDialog (juce::Component* parent, const ThemePalette& palette, float s, CuewrightAudioProcessor* processor, const UpdateInfo& info);

/** Starts a check through the processor and handles its result one message later
    (handleManualUpdateCheckResult). */
void runManualUpdateCheck (juce::Component* parent,
                           CuewrightAudioProcessor* processor,
                           const ThemePalette& palette,
                           float s,
                           std::function<void (const UpdateInfo&)> onUpdateAvailable,
                           std::function<void()> onCheckFinished);

/** The result of a manual check: the offer (a skipped release too), "latest version" or the
    failure message; then onCheckFinished when it is set. */
void handleManualUpdateCheckResult (const ManualUpdateCheckRequest& request, const UpdateCheckResult& result);

/** Opens the download address in the browser; when that fails, the "Download Failed" message. */
void openUpdateDownload (const UpdateInfo& info, juce::Component* parent, const ThemePalette& palette, float s);

/** The release's download address trimmed; the product page when it is blank. */
juce::String updateDownloadAddress (const UpdateInfo& info);
