#include "ui/UpdateDialogs.h"

#include "engine/CuewrightAudioProcessor.h"
#include "support/InterfaceLabels.h"
#include "support/platform/LinkOpener.h"
#include "support/ProductInfo.h"
#include "ui/DialogUnits.h"
#include "ui/PluginDialogWindow.h"
#include "ui/StandardDialogs.h"
#include "ui/UpdateAvailableContent.h"

namespace
{
    /** The page the download button opens. The feed offers a Windows installer only: on any other
        system the releases page lets the user find what runs there (in a build without one, the
        product page, else what the feed offers). */
    juce::String downloadPageToOpen (const UpdateInfo& info)
    {
       #if ! JUCE_WINDOWS
        if (const auto page = ProductInfo::releasesPage().trim(); page.isNotEmpty())
            return page;
       #endif

        return updateDownloadAddress (info);
    }

    /** Only https pages are opened: the address may come from the release feed. */
    bool isHttpsAddress (const juce::String& address)
    {
        if (! address.startsWithIgnoreCase ("https://") || address.length() <= 8)
            return false;

        for (auto character : address)
            if (juce::CharacterFunctions::isWhitespace (character) || character < 0x20 || character == 0x7f)
                return false;

        return true;
    }
} // namespace

void showUpdateAvailableDialog (juce::Component* parent, const ThemePalette& palette, float s, CuewrightAudioProcessor* processor, const UpdateInfo& info)
{
    const auto offerText = textVersionComparison (ProductInfo::version, info.version, info.releaseNotes);

    auto* window = new PluginDialogWindow (palette.surface);
    juce::Component::SafePointer<PluginDialogWindow> safeWindow (window);
    juce::Component::SafePointer<juce::Component> safeParent (parent);

    // The processor is reached only while its lifetime says it is alive: a choice made after it
    // was shut down or destroyed changes nothing.
    auto lifetime = processor != nullptr ? processor->getLifetime() : nullptr;

    auto choose = [safeWindow, safeParent, processor, lifetime, info, palette, s] (int choice)
    {
        auto* w = safeWindow.getComponent();

        if (w == nullptr)
            return;

        w->answer ([safeParent, processor, lifetime, info, palette, s, choice]
        {
            switch ((UpdateChoice) choice)
            {
                case UpdateChoice::download:
                    openUpdateDownload (info, safeParent.getComponent(), palette, s);
                    break;

                case UpdateChoice::skipVersion:
                    if (processor != nullptr && lifetime != nullptr && lifetime->isAlive())
                        processor->getUpdateChecker().setSkippedVersion (info.version);
                    break;

                case UpdateChoice::later:
                default:
                    break;
            }
        });
    };

    auto* content = new UpdateAvailableContent (palette, s, offerText, std::move (choose));
    window->showContent (parent, content, juce::roundToInt (392.0f * s), juce::roundToInt (400.0f * s), s);
}

void runManualUpdateCheck (juce::Component* parent,
                           CuewrightAudioProcessor* processor,
                           const ThemePalette& palette,
                           float s,
                           std::function<void (const UpdateInfo&)> onUpdateAvailable,
                           std::function<void()> onCheckFinished)
{
    ManualUpdateCheckRequest request;
    request.parent = parent;
    request.parentGiven = parent != nullptr;
    request.processor = processor;
    request.palette = palette;
    request.scale = s;
    request.onUpdateAvailable = std::move (onUpdateAvailable);
    request.onCheckFinished = std::move (onCheckFinished);

    if (processor == nullptr)
        return;

    auto lifetime = processor->getLifetime();
    const auto askingWindow = lifetime->currentWindow();

    processor->requestUpdateCheck ([request, lifetime, askingWindow] (UpdateCheckResult result)
    {
        // Handled one turn later, and only while the processor is alive and the window that asked
        // is still open then: the request reaches the processor (and the parent, held weakly)
        // again.
        ProcessorLifetime::postToWindow (lifetime, askingWindow, [request, result]
        {
            handleManualUpdateCheckResult (request, result);
        });
    });
}

void handleManualUpdateCheckResult (const ManualUpdateCheckRequest& request, const UpdateCheckResult& result)
{
    auto* parent = request.parent.getComponent();
    const auto parentGone = request.parentGiven && parent == nullptr;

    if (result.updateAvailable)
    {
        // A manual check offers a skipped release too.
        if (request.onUpdateAvailable)
            request.onUpdateAvailable (result.latest);
        else if (! parentGone)
            showUpdateAvailableDialog (parent, request.palette, request.scale, request.processor, result.latest);
    }
    else if (! parentGone)
    {
        if (result.ok)
            showMessageDialog (parent, request.palette, request.scale, textSoftwareUpdateDialogTitle(), textLatestVersion (ProductInfo::version), textDismiss());
        else if (! result.hasSource)
            showMessageDialog (parent, request.palette, request.scale, textSoftwareUpdateDialogTitle(), textNoUpdateSource(), textDismiss());
        else
            showMessageDialog (parent, request.palette, request.scale, textUpdateCheckFailed(), textCannotReachUpdateServer(), textDismiss());
    }

    if (request.onCheckFinished)
        request.onCheckFinished();
}

void openUpdateDownload (const UpdateInfo& info, juce::Component* parent, const ThemePalette& palette, float s)
{
    const auto address = downloadPageToOpen (info);
    const juce::Component::SafePointer<juce::Component> safeParent (parent);
    const auto parentGiven = parent != nullptr;

    // The message names the releases page, not the address that failed. The browser answers later:
    // by then the parent may be gone, and no message is placed over nothing.
    auto showFailure = [safeParent, parentGiven, palette, s]
    {
        if (parentGiven && safeParent.getComponent() == nullptr)
            return;

        showMessageDialog (safeParent.getComponent(), palette, s, textDownloadFailed(), textCannotOpenBrowser(), textDismiss());
    };

    if (! isHttpsAddress (address))
    {
        showFailure();
        return;
    }

    LinkOpener::openLink (address, [showFailure] (bool opened)
                          {
                              if (! opened)
                                  showFailure(); });
}

juce::String updateDownloadAddress (const UpdateInfo& info)
{
    const auto address = info.downloadUrl.trim();
    return address.isNotEmpty() ? address : ProductInfo::productPage().trim();
}
