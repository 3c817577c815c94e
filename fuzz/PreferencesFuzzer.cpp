// The preferences files ("user-prefs.json", "update-prefs.json") holding arbitrary bytes, as a
// damaged disk or another program may leave them. Loading must never crash or hang, must give
// values the interface can show, and what is then saved must load back to the same values.
//
//   build-fuzz/fuzz/PreferencesFuzzer -dict=fuzz/PreferencesFuzzer.dict -max_len=1048576 -max_total_time=600 <corpus>

#include "FuzzerEnvironment.h"

#include "support/ReleaseFeed.h"
#include "support/UpdateChecker.h"
#include "support/UserPreferences.h"

#include <cstdint>
#include <cstdlib>

namespace
{
    UpdateChecker::Options noFeeds()
    {
        UpdateChecker::Options options;
        options.builtInFeeds = {};
        return options;
    }
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    ensureFuzzerEnvironment();

    const auto userFile = userPrefsFile();
    const auto updateFile = updatePrefsFile();
    userFile.getParentDirectory().createDirectory();

    if (! userFile.replaceWithData (data, size) || ! updateFile.replaceWithData (data, size))
        return 0;

    UserPreferences preferences;
    preferences.load();
    const auto language = preferences.getUiLanguage();

    if (language != UiLanguage::system && language != UiLanguage::chinese && language != UiLanguage::english)
        std::abort();

    UpdateChecker checker (noFeeds());
    const auto skipped = checker.getSkippedVersion();

    if (skipped != normalizeVersion (skipped))
        std::abort();

    // Saved and loaded again, the values stay as they are.
    preferences.save();
    UserPreferences reloaded;
    reloaded.load();

    if (reloaded.getUiLanguage() != language
        || reloaded.getSuppressMidiTimelineImportWarning() != preferences.getSuppressMidiTimelineImportWarning())
        std::abort();

    // Any real version is short; a file of a megabyte of version text is no preferences file.
    if (skipped.length() <= 256)
    {
        checker.setSkippedVersion (skipped);

        if (UpdateChecker (noFeeds()).getSkippedVersion() != skipped)
            std::abort();
    }

    return 0;
}
