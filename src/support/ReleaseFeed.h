#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/*  The release feed's answer and how it is read: release JSON, the installer address pickers,
    release-notes cleaning and version numbers.

    The feed offers installers by platform; this build takes the address the feed marks for
    Windows (the feed has no other desktop installer the plug-in could offer). The address is only
    ever shown to the user or opened in the browser, never downloaded or run by the plug-in.

    Every function here is pure apart from reading the build's product-page address; any thread.
*/

/** One release as offered by the feed. */
struct UpdateInfo
{
    juce::String version;       ///< normalised (no leading "v"), never empty for a parsed release
    juce::String releaseNotes;  ///< cleaned, at most 600 characters plus "..." when cut; may be empty
    juce::String downloadUrl;   ///< trimmed https installer address; empty when the release offers none
};

/** The outcome of one update check, handed to the callback by value. */
struct UpdateCheckResult
{
    bool ok = false;               ///< some feed address gave a release
    bool hasSource = true;         ///< there was a feed address to ask (a build without any asks none)
    bool updateAvailable = false;  ///< newer than the running version and with an installer address
    UpdateInfo latest;             ///< the release obtained; empty texts when ok is false
};

//==============================================================================
// Versions

/** Trimmed, with every leading "v" or "V" removed (trimming again after each): " v1.6.0" -> "1.6.0". */
juce::String normalizeVersion (const juce::String& text);

/** Splits at "." and reads the first three parts as integers from their start (blanks skipped, an
    optional sign, then digits; 0 without digits; missing parts 0; a fourth part ignored).
    An empty text gives 0.0.0 and false; anything else gives true. */
bool splitVersion (const juce::String& text, int& major, int& minor, int& patch);

/** 1 when a is newer than b, -1 when older, 0 when equal, after normalising both and comparing
    major, minor, patch numerically ("1.5" equals "1.5.0"; "1.10.0" is newer than "1.9.9"). */
int compareVersions (const juce::String& a, const juce::String& b);

/** True when a version was skipped and the given version is that one. */
bool isSkippedVersion (const juce::String& skippedVersion, const juce::String& version);

//==============================================================================
// Release JSON

/** A release feed answers with a few kilobytes; a body beyond this is not a release. */
constexpr int maximumReleaseFeedBytes = 1024 * 1024;

/** The release in a feed's answer body, parsed as outside JSON (BoundedJson, at most
    maximumReleaseFeedBytes). `error` gets the reason when the text cannot be parsed, and stays
    empty when it parses but holds no release. */
std::optional<UpdateInfo> parseReleaseFeedBody (const juce::String& body, juce::String& error);

/** The release described by a feed's JSON object; nothing when the value is not an object or has
    no version. */
std::optional<UpdateInfo> parseReleaseJson (const juce::var& json);

/** The value of key as trimmed text, or of fallbackKey when that is empty (missing keys: empty). */
juce::String getTrimmedStringProperty (const juce::var& json, const juce::String& key, const juce::String& fallbackKey);

/** The installer address: "download_url_win" (or "downloadUrlWin"), else "download_url" (or
    "downloadUrl"), whichever first passes isWindowsInstallerUrl; empty when neither does. */
juce::String pickWindowsDownloadUrl (const juce::var& json);

/** Whether an address names an installer this build offers. Only https addresses qualify: the
    address comes from outside and is opened in the user's browser. The product page, macOS
    packages and download routes for other platforms are refused. */
bool isWindowsInstallerUrl (const juce::String& url);

//==============================================================================
// Release notes

/** "user_release_notes" cleaned and cut when not empty; else the client section of "body" (or of
    "release_notes" when "body" is empty) cleaned and cut; empty when there is no client section. */
juce::String pickReleaseNotes (const juce::var& json);

/** The trimmed text between the first "<!-- client -->" and the first "<!-- /client -->" after it;
    empty when either marker is missing. */
juce::String extractClientSection (const juce::String& text);

/** Markdown turned into plain lines: headings keep their text, quote marks, bold marks and
    backquotes go, "-" and "*" bullets become "• ", empty lines are dropped. */
juce::String cleanReleaseNotesMarkdown (const juce::String& text);

/** Trimmed; longer than 600 characters: the first 600 followed by "...". */
juce::String truncateReleaseNotes (const juce::String& text);

//==============================================================================
// Feed addresses

/** Whether the checker may ask this address: https, or http to this machine's loopback
    (127.0.0.1, localhost, [::1]) so a feed can be served locally for testing. Addresses with
    user information, blanks, control characters or backslashes are refused. */
bool isAllowedFeedAddress (const juce::String& url);
