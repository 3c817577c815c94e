/*
 * Plain value types for the user's cue choices: three enums with fixed int32 values and two option
 * groups gathered into CueSettings. Each struct gives every field a default and compares field by
 * field, nesting the smaller groups' operators, so whole settings can be compared in one
 * expression.
 */
#pragma once

#include <juce_core/juce_core.h>

enum class BarReadingMode : juce::int32
{
    standard = 0,
    tactical = 1
};

enum class AnnouncementLanguage : juce::int32
{
    chinese = 0,
    english = 1
};

enum class SpeechVoicePack : juce::int32
{
    male = 0,
    female = 1
};

/** Which bars get a spoken bar number. With a custom start bar, counting restarts at 1 on it. */
struct BarAnnouncementOptions
{
    bool announceBars = true;
    bool useCustomStartBar = false;
    juce::int32 customStartBar = 1;
    bool useCustomEndBar = false;
    juce::int32 customEndBar = 1;

    bool operator== (const BarAnnouncementOptions& other) const noexcept
    {
        /* Every field counts, including a custom bar whose switch is off: options differing only
           in customStartBar (3 against 5, both with useCustomStartBar false) compare unequal. */
        return announceBars == other.announceBars
            && useCustomStartBar == other.useCustomStartBar
            && customStartBar == other.customStartBar
            && useCustomEndBar == other.useCustomEndBar
            && customEndBar == other.customEndBar;
    }

    bool operator!= (const BarAnnouncementOptions& other) const noexcept { return ! operator== (other); }
};

/** Whether tempo and time-signature changes are previewed before they happen. */
struct PreviewCueOptions
{
    bool announceTempoPreview = true;
    bool announceTimeSigPreview = true;

    bool operator== (const PreviewCueOptions& other) const noexcept
    {
        return announceTempoPreview == other.announceTempoPreview
            && announceTimeSigPreview == other.announceTimeSigPreview;
    }

    bool operator!= (const PreviewCueOptions& other) const noexcept { return ! operator== (other); }
};

/** The user's cue settings; they travel with the host project. */
struct CueSettings
{
    BarReadingMode barReadingMode = BarReadingMode::standard;
    BarAnnouncementOptions barOptions;
    PreviewCueOptions previewOptions;
    SpeechVoicePack speechVoicePack = SpeechVoicePack::male;
    AnnouncementLanguage announcementLanguage = AnnouncementLanguage::chinese;

    /* A field added to CueSettings must be added here too, or two settings differing only in it
       would compare equal. */
    bool operator== (const CueSettings& other) const noexcept
    {
        return barReadingMode == other.barReadingMode
            && barOptions == other.barOptions
            && previewOptions == other.previewOptions
            && speechVoicePack == other.speechVoicePack
            && announcementLanguage == other.announcementLanguage;
    }

    bool operator!= (const CueSettings& other) const noexcept { return ! operator== (other); }
};
