/*
 * Turns a release feed's answer into an UpdateInfo and screens the addresses involved.
 * parseReleaseFeedBody bounds and parses the JSON, then parseReleaseJson takes the version, notes
 * and installer address from it. The notes pass through client-section extraction, markdown
 * cleaning and truncation, in that order. Versions become three integers for comparison.
 * isAllowedFeedAddress vets feed addresses by scheme, user information and, for plain http, a
 * loopback host and numeric port.
 */
#include "support/ReleaseFeed.h"

#include "support/BoundedJson.h"
#include "support/ProductInfo.h"

#include <limits>

namespace
{
    constexpr int maximumReleaseNotesLength = 600;

    /** Reads an integer from the start of the text the way C's atoi does (blanks, a sign, digits),
        clamped to the int range instead of overflowing. */
    int readLeadingInteger (const juce::String& text)
    {
        auto p = text.getCharPointer();

        while (juce::CharacterFunctions::isWhitespace (*p))
            ++p;

        bool negative = false;

        if (*p == '-' || *p == '+')
        {
            negative = (*p == '-');
            ++p;
        }

        juce::int64 value = 0;
        // One past INT_MAX, so the accumulator stops growing once it leaves the int range and a
        // long digit run cannot overflow: "99999999999" stays at 2147483648.
        constexpr auto limit = (juce::int64) std::numeric_limits<int>::max() + 1;

        for (; *p >= '0' && *p <= '9'; ++p)
            value = juce::jmin (limit, value * 10 + (juce::int64) (*p - '0'));

        // Negating the cap gives exactly INT_MIN, so "-99999999999" yields -2147483648, while the
        // positive side is cut to 2147483647 below.
        if (negative)
            return (int) -value;

        return (int) juce::jmin (value, (juce::int64) std::numeric_limits<int>::max());
    }

    juce::String propertyText (const juce::var& json, const juce::String& key)
    {
        return json.getProperty (juce::Identifier (key), juce::var()).toString();
    }

    bool isLoopbackHost (const juce::String& host)
    {
        return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
    }
} // namespace

//==============================================================================
juce::String normalizeVersion (const juce::String& text)
{
    auto version = text.trim();

    // A loop, so stacked letters all go: "vV 1.2" becomes "V 1.2" and then "1.2".
    while (version.startsWithIgnoreCase ("v"))
        version = version.substring (1).trim();

    return version;
}

bool splitVersion (const juce::String& text, int& major, int& minor, int& patch)
{
    major = minor = patch = 0;

    if (text.isEmpty())
        return false;

    // Empty parts between dots count (as 0), so the parts are cut by hand.
    juce::StringArray parts;
    int start = 0;

    for (;;)
    {
        const auto dot = text.indexOfChar (start, '.');

        if (dot < 0)
        {
            parts.add (text.substring (start));
            break;
        }

        parts.add (text.substring (start, dot));
        start = dot + 1;
    }

    // StringArray returns an empty string past its end, so "1.5" reads patch 0. "1..2" splits into
    // "1", "", "2" and reads 1.0.2.
    major = readLeadingInteger (parts[0]);
    minor = readLeadingInteger (parts[1]);
    patch = readLeadingInteger (parts[2]);
    return true;
}

int compareVersions (const juce::String& a, const juce::String& b)
{
    int a1 = 0, a2 = 0, a3 = 0, b1 = 0, b2 = 0, b3 = 0;
    splitVersion (normalizeVersion (a), a1, a2, a3);
    splitVersion (normalizeVersion (b), b1, b2, b3);

    // Compared most significant first: "1.10.0" against "1.9.9" stops at minor, where 10 > 9, and
    // returns 1.
    for (const auto& [x, y] : { std::pair { a1, b1 }, std::pair { a2, b2 }, std::pair { a3, b3 } })
        if (x != y)
            return x > y ? 1 : -1;

    return 0;
}

bool isSkippedVersion (const juce::String& skippedVersion, const juce::String& version)
{
    // The emptiness test matters because an empty skipped version reads as 0.0.0 and would
    // otherwise equal "0" or "0.0".
    return skippedVersion.isNotEmpty() && compareVersions (version, skippedVersion) == 0;
}

//==============================================================================
std::optional<UpdateInfo> parseReleaseFeedBody (const juce::String& body, juce::String& error)
{
    // Cleared first so a body that parses but holds no release leaves it empty; that is how
    // callers tell the two failures apart.
    error = {};
    BoundedJson::Limits limits;
    limits.maximumBytes = (size_t) maximumReleaseFeedBytes;

    juce::var json;

    if (const auto parsed = BoundedJson::parse (body, json, limits); parsed.failed())
    {
        error = parsed.getErrorMessage();
        return std::nullopt;
    }

    return parseReleaseJson (json);
}

std::optional<UpdateInfo> parseReleaseJson (const juce::var& json)
{
    // var::isObject is also true for arrays.
    if (json.getDynamicObject() == nullptr)
        return std::nullopt;

    UpdateInfo info;
    info.version = normalizeVersion (propertyText (json, "version"));

    if (info.version.isEmpty())
        return std::nullopt;

    info.releaseNotes = pickReleaseNotes (json);
    info.downloadUrl = pickWindowsDownloadUrl (json);
    return info;
}

juce::String getTrimmedStringProperty (const juce::var& json, const juce::String& key, const juce::String& fallbackKey)
{
    // The fallback is taken whenever the first key's trimmed value is empty, including a value of
    // blanks only.
    const auto value = propertyText (json, key).trim();
    return value.isNotEmpty() ? value : propertyText (json, fallbackKey).trim();
}

juce::String pickWindowsDownloadUrl (const juce::var& json)
{
    const auto windowsUrl = getTrimmedStringProperty (json, "download_url_win", "downloadUrlWin");

    if (isWindowsInstallerUrl (windowsUrl))
        return windowsUrl;

    const auto genericUrl = getTrimmedStringProperty (json, "download_url", "downloadUrl");
    return isWindowsInstallerUrl (genericUrl) ? genericUrl : juce::String();
}

bool isWindowsInstallerUrl (const juce::String& url)
{
    const auto lower = url.trim().toLowerCase();

    if (lower.isEmpty())
        return false;

    // Opened in the user's browser: a plain-http address could be swapped on the way.
    if (! lower.startsWith ("https://"))
        return false;

    // Refuses the product page posing as an installer. When the build has no product page, the
    // empty setting never equals the non-empty address here.
    if (lower == ProductInfo::productPage().trim().toLowerCase())
        return false;

    // Checked before the download-route rule, so a macOS package is refused whatever path it lies
    // under.
    if (lower.contains ("-mac.pkg") || lower.endsWith (".pkg"))
        return false;

    // A download route is decided by its ending alone: ".../v1/release/download/win" passes, while
    // ".../v1/release/download/mac" fails even if a later rule would match.
    if (lower.contains ("/v1/release/download/"))
        return lower.endsWith ("/win");

    if (lower.contains ("-win-setup.exe") || lower.contains ("-win-beta-setup.exe") || lower.contains ("-win.zip"))
        return true;

    return lower.contains ("cuewright") && lower.endsWith (".exe");
}

//==============================================================================
juce::String pickReleaseNotes (const juce::var& json)
{
    const auto userNotes = propertyText (json, "user_release_notes").trim();

    if (userNotes.isNotEmpty())
        return truncateReleaseNotes (cleanReleaseNotesMarkdown (userNotes));

    auto source = propertyText (json, "body");

    // Only an empty "body" falls back. A "body" without a client section gives no notes even when
    // "release_notes" has one.
    if (source.isEmpty())
        source = propertyText (json, "release_notes");

    const auto section = extractClientSection (source);

    if (section.isEmpty())
        return {};

    return truncateReleaseNotes (cleanReleaseNotesMarkdown (section));
}

juce::String extractClientSection (const juce::String& text)
{
    static const juce::String openMarker ("<!-- client -->");
    static const juce::String closeMarker ("<!-- /client -->");

    const auto trimmed = text.trim();
    const auto open = trimmed.indexOf (openMarker);

    if (open < 0)
        return {};

    const auto contentStart = open + openMarker.length();
    // Searched from the end of the open marker, so a close marker standing before it is not taken.
    const auto close = trimmed.indexOf (contentStart, closeMarker);

    if (close < 0)
        return {};

    return trimmed.substring (contentStart, close).trim();
}

juce::String cleanReleaseNotesMarkdown (const juce::String& text)
{
    auto normalised = text.replace ("\r", "\n");

    while (normalised.contains ("\n\n\n"))
        normalised = normalised.replace ("\n\n\n", "\n\n");

    const auto bullet = juce::String::charToString ((juce::juce_wchar) 0x2022) + " ";
    juce::String result;

    for (const auto& rawLine : juce::StringArray::fromTokens (normalised, "\n", {}))
    {
        auto line = rawLine.trim();

        if (line.isEmpty())
            continue;

        if (line.startsWithChar ('>'))
            line = line.substring (1).trim();

        if (line.startsWithChar ('#'))
        {
            // Heading text starts after the first blank, so "### Fixes" becomes "Fixes". A line of
            // hashes alone, or "#tag", becomes empty and is dropped.
            const auto blank = line.indexOfAnyOf (" \t");
            line = blank < 0 ? juce::String() : line.substring (blank + 1).trim();
        }

        // Bold marks go before the bullet test, so "**Note**" becomes "Note" rather than a bullet,
        // while a single leading "*" still counts as one.
        line = line.replace ("**", {}).replace ("`", {});

        if (line.startsWithChar ('-') || line.startsWithChar ('*'))
            line = bullet + line.substring (1).trim();

        if (line.isNotEmpty())
            result << line << "\n";
    }

    return result.trim();
}

juce::String truncateReleaseNotes (const juce::String& text)
{
    const auto trimmed = text.trim();

    if (trimmed.length() > maximumReleaseNotesLength)
        return trimmed.substring (0, maximumReleaseNotesLength) + "...";

    return trimmed;
}

//==============================================================================
bool isAllowedFeedAddress (const juce::String& url)
{
    // Spaces, control characters, DEL and backslashes anywhere in the address are refused before
    // any parsing.
    for (auto p = url.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p <= ' ' || *p == 0x7f || *p == '\\')
            return false;

    const auto lower = url.toLowerCase();
    const bool secure = lower.startsWith ("https://");

    if (! secure && ! lower.startsWith ("http://"))
        return false;

    const auto afterScheme = lower.fromFirstOccurrenceOf ("://", false, false);
    const auto authorityEnd = afterScheme.indexOfAnyOf ("/?#");
    const auto authority = authorityEnd < 0 ? afterScheme : afterScheme.substring (0, authorityEnd);

    // No credentials in a feed address, and no "trusted@elsewhere" disguises.
    if (authority.isEmpty() || authority.containsChar ('@'))
        return false;

    // Over https any host and port are accepted; the host and port rules below apply to plain http
    // only.
    if (secure)
        return true;

    juce::String host, port;

    if (authority.startsWithChar ('['))
    {
        // A bracketed IPv6 host keeps its closing bracket so it can equal "[::1]"; whatever
        // follows the bracket is the port part.
        host = authority.upToFirstOccurrenceOf ("]", true, false);
        port = authority.substring (host.length());
    }
    else
    {
        host = authority.upToFirstOccurrenceOf (":", false, false);
        port = authority.substring (host.length());
    }

    if (port.isNotEmpty() && ! (port.startsWithChar (':') && port.length() > 1 && port.substring (1).containsOnly ("0123456789")))
        return false;

    return isLoopbackHost (host);
}
