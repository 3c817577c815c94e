#include "ui/UpdateDialogs.h"

#include "engine/CuewrightAudioProcessor.h"
#include "support/ProductInfo.h"
#include "ui/PluginDialogWindow.h"
#include "ui/StandardDialogs.h"
#include "ui/UpdateAvailableContent.h"

void showUpdateAvailableDialog (juce::Component* parent, const ThemePalette& palette, float s, CuewrightAudioProcessor* processor, const UpdateInfo& info)
{
    // TODO: the offer window and its choice function.
    juce::ignoreUnused (parent, palette, s, processor, info);
}

void runManualUpdateCheck (juce::Component* parent,
                           CuewrightAudioProcessor* processor,
                           const ThemePalette& palette,
                           float s,
                           std::function<void (const UpdateInfo&)> onUpdateAvailable,
                           std::function<void()> onCheckFinished)
{
    // TODO: requestUpdateCheck, then post the request and the result to handleManualUpdateCheckResult.
    juce::ignoreUnused (parent, processor, palette, s, onUpdateAvailable, onCheckFinished);
}

void handleManualUpdateCheckResult (const ManualUpdateCheckRequest& request, const UpdateCheckResult& result)
{
    // TODO: the offer, "latest version" or the failure message, then onCheckFinished.
    juce::ignoreUnused (request, result);
}

void openUpdateDownload (const UpdateInfo& info, juce::Component* parent, const ThemePalette& palette, float s)
{
    // TODO: launch the browser; the "Download Failed" message when it cannot be opened.
    juce::ignoreUnused (info, parent, palette, s);
}

juce::String updateDownloadAddress (const UpdateInfo& info)
{
    const auto address = info.downloadUrl.trim();
    return address.isNotEmpty() ? address : ProductInfo::productPage();
}
