#pragma once

#include <juce_core/juce_core.h>

#include <optional>

enum class SpeechVoicePack : juce::int32;

/*  The texts the engine shows the user, each in English and Chinese.

    Every accessor asks isEnglishUi() each time it is called and builds its text from UTF-8 bytes;
    nothing is cached, so a text built after a language switch is in the new language. Arguments
    are inserted unchanged (no escaping, no trimming).

    Thread rule: every accessor and pickText may be called from any thread (generation thread,
    background jobs, message thread); they only read the stored interface language.
    translateStatusMessage runs on the message thread.
*/

/** The English text when the interface is English, else the Chinese one; both are read as UTF-8.
    A null pointer gives an empty text. */
juce::String pickText (const char* chinese, const char* english);

//==============================================================================
// Workflow state messages

juce::String textGeneratingSpeech();
juce::String textGenerationComplete();
juce::String textSpeechGenerationFailed();
juce::String textSampleRateDiffers();

/** The rate mismatch where no record pass can run (the timeline came from a MIDI file): advises
    importing the file again instead of recording. */
juce::String textSampleRateDiffersImportAgain();
juce::String textSettingsUpdated();
juce::String textClickGenerateCues();

/** True when the message is textClickGenerateCues in either language. */
bool isClickGenerateCuesText (const juce::String& message);
juce::String textPlayStartToFinish();
juce::String textRecording();
juce::String textRecordingFailed();
/** A record pass refused because no saved project could keep a timeline at the host's rate. */
juce::String textRecordingSampleRateNotKept();
/** A record pass refused because the project is longer than a saved project can keep. */
juce::String textRecordingTooLongNotKept();
juce::String textTimelineImportedFromMidi();
juce::String textLoadedRecordingFromProject();
juce::String textExportMidiHint();
juce::String textSpeechGeneratingImportLater();

//==============================================================================
// MIDI import errors

juce::String textMidiFileNotFound();
juce::String textCannotReadMidiFile();
juce::String textMidiFileEmpty();
juce::String textInvalidMidiFileFormat();
juce::String textSmpteMidiNotSupported();
juce::String textProjectSampleRateInvalid();
juce::String textCannotDeriveBarsFromMidi();
juce::String textImportedTimelineInvalid();

/** A MIDI import abandoned because the session it was asked about was replaced or cleared, or the
    engine's sample rate changed, before it could be applied. */
juce::String textMidiImportOvertaken();

/** The file's timeline has more tempo changes than the project can keep: "MIDI file has too many
    tempo changes (at most 64 per bar on average and 50000 in all)". */
juce::String textMidiTooManyTempoChanges (int maximumPerBar, juce::int64 maximumInAll);

/** The file's timeline is longer than a cue track can hold at the project's sample rate:
    "MIDI timeline is too long to generate cues (at most 13 h 31 min at 44100 Hz)". */
juce::String textMidiTimelineTooLong (juce::int64 maximumMinutes, juce::int64 sampleRateHz);

//==============================================================================
// Speech pack and speech library errors

juce::String textSpeechPackCorrupt();
juce::String textCannotReadSpeechPack();
juce::String textSpeechLibraryNotLoaded();
juce::String textSpeechManifestInvalid();
juce::String textSpeechManifestEmpty();
juce::String textSpeechManifestNoAudioEntries();
juce::String textSpeechPackNotFound (const juce::String& path);
juce::String textSpeechPackMissingData (const juce::String& entryName);
juce::String textSpeechPackDecodeFailed (const juce::String& detail);
juce::String textCannotRead (const juce::String& path);
juce::String textMissingSpeechAsset (const juce::String& key);
juce::String textMissingSpeechFile (const juce::String& fileName);
juce::String textSpeechManifestNotFound (const juce::String& path);

/** The pack lacks a batch of clips; the name stands in quotes (English) or 「」 (Chinese). */
juce::String textSpeechPackLacksBatch (const juce::String& name);

//==============================================================================
// Cue renderer errors

juce::String textSpeechLibraryNotReady();
juce::String textInvalidTimelineLength();
juce::String textCannotCreateOutputFile();
juce::String textCannotCreateAudioWriter();
juce::String textCannotSynthesizeCueSpeech (const juce::String& key);

//==============================================================================
// Voice names

juce::String textFemaleVoice();
juce::String textMaleVoice();

/** The female voice's name for SpeechVoicePack::female (1); the male voice's name for every other
    value, including values outside the enum. */
juce::String textVoicePackName (SpeechVoicePack voicePack);

//==============================================================================
// Feedback submission results

juce::String textCannotWriteLogFile();
juce::String textMailClientOpened (const juce::String& reportPath);
juce::String textCannotOpenMailClient (const juce::String& supportAddress);

/** The mail carries the start of the report only (the whole is too long for a mail link): the
    whole report is on the clipboard, or, when there is no clipboard, at the saved copy. */
juce::String textMailClientOpenedWithStartOfReport (const juce::String& reportPath, bool wholeReportOnClipboard);

/** A build without a support mailbox opens no mail: the report is on the clipboard, or, when there
    is no clipboard, at the saved copy. Names no address. */
juce::String textNoSupportAddressReportKept (const juce::String& reportPath, bool reportOnClipboard);

/** The confirmation shown before a feedback report is sent: where it goes, what it holds (the
    timeline line only when includesTimeline) and the description, trimmed and cut to its first
    180 characters followed by "..." when longer. With an empty support address (a build without
    one) it says that the report goes to the clipboard. */
juce::String textFeedbackPreview (const juce::String& description,
                                  const juce::String& supportAddress,
                                  bool includesTimeline);

//==============================================================================
// Re-localising stored messages

/** True when the message contains either phrase (case-sensitive). Phrases are UTF-8; an empty or
    null phrase counts as contained. */
bool containsEitherPhrase (const juce::String& message, const char* chinesePhrase, const char* englishPhrase);

/** The rest of the message after the Chinese prefix when it starts with it, else after the
    English prefix when it starts with that one, else nothing. Prefixes are UTF-8. */
std::optional<juce::String> textAfterPrefix (const juce::String& message, const char* chinesePrefix, const char* englishPrefix);

/** The text between the first ASCII double quote and the next one after it; failing that, between
    the first "「" and the next "」" after it; else nothing. An empty text between a pair counts. */
std::optional<juce::String> extractQuotedText (const juce::String& message);

/** Re-creates a stored status or error message in the current interface language, whichever
    language it was made in. A message it does not recognise (and an empty one) comes back
    unchanged. Message thread. */
juce::String translateStatusMessage (const juce::String& message);
