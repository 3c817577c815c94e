// The release feed's answer body on arbitrary text, read as an update check reads it: the bounded
// parse, the release JSON, the installer address, the release notes and the version comparison.
// Nothing may crash, hang or take time out of step with the body's size, and every release that
// comes out must hold what the update offer relies on.
//
//   build-fuzz/fuzz/ReleaseFeedFuzzer -dict=fuzz/ReleaseFeedFuzzer.dict -max_len=1048576 -max_total_time=600 <corpus>

#include "FuzzerEnvironment.h"

#include "support/ReleaseFeed.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    ensureFuzzerEnvironment();

    // The checker reads the body as text and trims it before parsing.
    const auto body = juce::String::createStringFromData (data, (int) size).trim();
    juce::String error;
    const auto release = parseReleaseFeedBody (body, error);

    if (release.has_value() && error.isNotEmpty())
        std::abort();

    if (! release.has_value())
        return 0;

    const auto& info = *release;

    if (info.version.isEmpty() || info.version != normalizeVersion (info.version))
        std::abort();

    if (info.releaseNotes.length() > 603 || info.releaseNotes != info.releaseNotes.trim())
        std::abort();

    // Only an https installer address is ever offered (it is opened in the user's browser).
    if (info.downloadUrl.isNotEmpty() && (! isWindowsInstallerUrl (info.downloadUrl) || ! info.downloadUrl.startsWithIgnoreCase ("https://")))
        std::abort();

    const auto comparison = compareVersions (info.version, "1.5.0");

    if (comparison < -1 || comparison > 1 || compareVersions ("1.5.0", info.version) != -comparison)
        std::abort();

    return 0;
}
