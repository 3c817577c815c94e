// The plug-in state the host keeps in its project: one line of JSON with the cue settings
// ("render"), the session timeline ("recording"), the cue slot and the cue WAV's path.

#include "engine/CuewrightAudioProcessor.h"

#include "cues/CueFiles.h"
#include "cues/CueSlotClaim.h"
#include "cues/CueTrackCopy.h"
#include "engine/TimelineRule.h"
#include "support/BoundedJson.h"
#include "support/DebugLog.h"
#include "support/EngineTexts.h"
#include "support/JsonValues.h"
#include "support/JuceCompat.h"
#include "support/UiLanguage.h"
#include "support/platform/PlatformFiles.h"

namespace
{
    /** The largest state text restored: far above the state of the largest project an import
        accepts (a full bar map of its bar limit takes a few megabytes). */
    BoundedJson::Limits stateLimits()
    {
        BoundedJson::Limits limits;
        limits.maximumBytes = size_t (64) * 1024 * 1024;
        return limits;
    }

    juce::var writeRenderSettings (const CueSettings& settings, bool languageOverride)
    {
        auto render = std::make_unique<juce::DynamicObject>();
        render->setProperty ("barReadingMode", static_cast<int> (settings.barReadingMode));
        render->setProperty ("announceBars", settings.barOptions.announceBars);
        render->setProperty ("useCustomStartBar", settings.barOptions.useCustomStartBar);
        render->setProperty ("customStartBar", settings.barOptions.customStartBar);
        render->setProperty ("useCustomEndBar", settings.barOptions.useCustomEndBar);
        render->setProperty ("customEndBar", settings.barOptions.customEndBar);
        render->setProperty ("announceTempoPreview", settings.previewOptions.announceTempoPreview);
        render->setProperty ("announceTimeSigPreview", settings.previewOptions.announceTimeSigPreview);
        render->setProperty ("speechVoicePack", settings.speechVoicePack == SpeechVoicePack::female ? 3 : 2);
        render->setProperty ("announcementLanguageOverride", languageOverride);

        if (languageOverride)
            render->setProperty ("announcementLanguage", settings.announcementLanguage == AnnouncementLanguage::english ? 1 : 0);

        return juce::var (render.release());
    }

    using JsonValues::readInt32;

    void readRenderSettings (const juce::DynamicObject& render, CueSettings& settings, bool& languageOverride)
    {
        const auto get = [&render] (const char* key) { return render.getProperty (key); };

        // Every enumerated setting becomes one of its known values, so that what the project saves
        // again is what the window shows and the cues speak: an unknown reading mode would show as
        // Standard, read as Tactical and be written back unknown.
        settings.barReadingMode = readInt32 (get ("barReadingMode")) == static_cast<int> (BarReadingMode::tactical)
                                      ? BarReadingMode::tactical
                                      : BarReadingMode::standard;
        settings.barOptions.announceBars = static_cast<bool> (get ("announceBars"));
        settings.barOptions.useCustomStartBar = static_cast<bool> (get ("useCustomStartBar"));
        settings.barOptions.customStartBar = readInt32 (get ("customStartBar"));
        settings.barOptions.useCustomEndBar = static_cast<bool> (get ("useCustomEndBar"));

        const auto endBar = readInt32 (get ("customEndBar"));
        settings.barOptions.customEndBar = render.hasProperty ("customEndBar") && endBar >= 1 ? endBar : 1;

        settings.previewOptions.announceTempoPreview = static_cast<bool> (get ("announceTempoPreview"));
        settings.previewOptions.announceTimeSigPreview = static_cast<bool> (get ("announceTimeSigPreview"));

        const auto voice = readInt32 (get ("speechVoicePack"));
        settings.speechVoicePack = voice == 1 || voice == 3 ? SpeechVoicePack::female : SpeechVoicePack::male;

        const auto hasLanguage = render.hasProperty ("announcementLanguage");
        languageOverride = render.hasProperty ("announcementLanguageOverride")
                               ? static_cast<bool> (get ("announcementLanguageOverride"))
                               : hasLanguage;

        if (languageOverride && hasLanguage)
            settings.announcementLanguage = readInt32 (get ("announcementLanguage")) == 1 ? AnnouncementLanguage::english
                                                                                          : AnnouncementLanguage::chinese;
        else
            settings.announcementLanguage = isEnglishUi() ? AnnouncementLanguage::english : AnnouncementLanguage::chinese;
    }
} // namespace

//==============================================================================
void CuewrightAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto root = std::make_unique<juce::DynamicObject>();
    root->setProperty ("render", writeRenderSettings (cueSettingsCopy(), announcementLanguageOverride));

    if (const auto timeline = getSessionTimeline(); timeline->isValid())
        root->setProperty ("recording", writeTimelineJson (*timeline));

    {
        const juce::ScopedLock sl (statusLock);

        if (cueSlotId > 0)
            root->setProperty ("cueSlotId", cueSlotId);

        // A project may name the slot from now on: its files stay when the instance goes.
        if (cueSlotId == unsavedCopySlot)
            unsavedCopySlot = 0;

        if (status.outputWavPath.isNotEmpty() && juce::File (status.outputWavPath).existsAsFile())
            root->setProperty ("outputWav", status.outputWavPath);
    }

    const auto text = cw::compat::jsonOnOneLine (juce::var (root.release()));
    destData.replaceAll (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

void CuewrightAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    juce::var parsed;

    if (BoundedJson::parse (data, (size_t) sizeInBytes, parsed, stateLimits()).failed())
        return;

    // JUCE 7 calls arrays objects too; only a real object is a state.
    auto* root = parsed.getDynamicObject();

    if (root == nullptr)
        return;

    if (auto* render = root->getProperty ("render").getDynamicObject())
    {
        auto settings = cueSettingsCopy();
        bool languageOverride = false;
        readRenderSettings (*render, settings, languageOverride);
        announcementLanguageOverride = languageOverride;

        const juce::ScopedLock sl (statusLock);
        cueSettings = settings;
    }

    const auto restoredBars = cueSettingsCopy().barOptions;

    bool ok = false;
    auto timeline = root->hasProperty ("recording") ? readTimelineJson (root->getProperty ("recording"), ok) : SessionTimeline();

    // The state is outside input, held to the rule every timeline the plug-in keeps follows (the
    // import's and the record pass's too): a timeline with more bars than any import may hold would
    // have every plan of it (the cue preview starts one at once) run until memory is gone; one that
    // does not fit its own bars (lists out of order or far longer than its bars, a length far
    // beyond its last bar) would cost time out of step with its size, or a cue track of gigabytes.
    if (ok)
    {
        if (const auto verdict = TimelineRule::judge (timeline); verdict != TimelineRule::Verdict::kept)
        {
            DebugLog::instance().append ("Saved recording not restored: " + TimelineRule::describe (verdict, timeline), "state");
            ok = false;
        }
    }

    if (ok)
    {
        storeSessionTimeline (std::move (timeline));
        setStage (WorkflowState::Recorded, textLoadedRecordingFromProject());
    }
    else
    {
        resetSession();
    }

    // The bar range as the window can show it, against the restored timeline or none (storing a
    // timeline clamps it to its bars): what the window shows is what the next save writes. A
    // custom start bar that moved no longer matches a track rendered with it.
    const auto shownBars = normaliseBarOptionsFor (cueSettingsCopy().barOptions, *getSessionTimeline());
    const auto trackOutOfDate = ok && restoredBars.useCustomStartBar && restoredBars.customStartBar != shownBars.customStartBar;

    {
        const juce::ScopedLock sl (statusLock);
        cueSettings.barOptions = shownBars;
    }

    // A state names its session's cue slot whenever the session has one; without the key the
    // restored session has none, and must not take over the track of the session it replaces.
    juce::int32 slot = 0;

    if (root->hasProperty ("cueSlotId"))
        slot = juce::jmax (0, readInt32 (root->getProperty ("cueSlotId")));

    // The saved path is outside input: it is used only when it names one of this system's own cue
    // files in the cue folder (a numbered one, or one of the older naming that sessions saved
    // before the numbered folders still name); otherwise the session's slot file stands in for it.
    juce::File candidate;
    const auto savedPath = root->getProperty ("outputWav");

    if (savedPath.isString() && savedPath.toString().isNotEmpty())
    {
        const auto saved = juce::File::createFileWithoutCheckingPath (savedPath.toString());

        if (slot < 1 && saved.hasFileExtension ("wav") && saved.getFileNameWithoutExtension().startsWith ("Cuewrigth_cue_"))
            slot = juce::jmax (0, parseTrailingNumber (saved.getFileNameWithoutExtension()));

        if ((isOwnCueFile (saved) || isLegacyCueFile (saved)) && (saved.existsAsFile() || slot < 1))
            candidate = saved;
        else if (slot >= 1)
            candidate = cueFileForNumber (slot);
    }
    else if (slot >= 1)
    {
        candidate = cueFileForNumber (slot);
    }

    // The slot is this instance's alone: another live instance restored from the same state (a
    // duplicated track, pasted settings, a second project made from one template) keeps it, and
    // this one takes a fresh slot with a copy of the track, so that each goes on playing what it
    // played and neither ever writes into or deletes the other's. A project opened again on its
    // own keeps its slot.
    std::shared_ptr<CueSlotClaim> claim;
    juce::File copySource;
    const auto savedTrackExists = candidate != juce::File() && candidate.existsAsFile();

    if (slot >= 1)
    {
        {
            const juce::ScopedLock sl (statusLock);

            if (cueSlotId == slot)
                claim = heldCueSlotClaimLocked();
        }

        auto outcome = CueSlotClaim::Outcome::claimed;

        if (claim == nullptr)
            claim = CueSlotClaim::claim (slot, outcome);

        if (outcome == CueSlotClaim::Outcome::inUse)
        {
            const auto copyable = ! trackOutOfDate && candidate != juce::File() && PlatformFiles::isRegularFile (candidate)
                               && isInsideCueBaseFolder (candidate);

            // Without a track to copy, the session's first generation takes a fresh slot.
            claim = copyable ? CueSlotClaim::claimFree() : nullptr;
            DebugLog::instance().append ("Cue slot " + juce::String (slot) + " is in use by another instance: "
                                             + (claim != nullptr ? "this one takes slot " + juce::String (claim->number()) + " with a copy of its track"
                                                                 : juce::String ("this one takes a fresh slot when it generates")),
                                         "state");

            if (claim != nullptr)
                copySource = candidate;

            slot = claim != nullptr ? claim->number() : 0;
            candidate = claim != nullptr ? cueFileForNumber (slot) : juce::File();
        }
    }

    juce::int32 leftCopy = 0;

    {
        // The claim of the slot the session leaves goes only after the one it takes is in place.
        const juce::ScopedLock sl (statusLock);
        cueSlotId = slot;
        std::swap (cueSlotClaim, claim);
        restoredCopySource = copySource;
        restoredCopyTarget = copySource != juce::File() ? candidate.getFullPathName() : juce::String();
        leftCopy = std::exchange (unsavedCopySlot, copySource != juce::File() ? slot : 0);
    }

    if (claim != nullptr && claim->number() != slot)
        discardUnsavedCopy (claim, leftCopy);

    claim.reset();

    if (trackOutOfDate && savedTrackExists)
    {
        // Kept on disk in its slot, which the next generation of the slot's holder rewrites.
        clearRenderedCues();
        setStage (WorkflowState::Recorded, textSettingsUpdated());
    }
    else if (copySource == juce::File() && (candidate == juce::File() || ! candidate.existsAsFile()))
    {
        clearRenderedCues();
    }
    else
    {
        {
            const juce::ScopedLock sl (statusLock);
            status.outputWavPath = candidate.getFullPathName();
            status.hasCueAudio = false;
            setCueAudioLoadingLocked (true);
            status.cueWaveformReady = false;
            ++status.revision;
        }

        // A load still running for the track this one replaces must not deliver it.
        ++requestIds->cueAudioLoad;
        thumbnail.clear();
        thumbnailCache.clear();

        const auto epoch = sessionEpoch.load();
        const auto restoredPath = candidate.getFullPathName();

        postIfAlive ([this, epoch, restoredPath] { continueRestoredTrack (restoredPath, epoch); });
    }

    {
        const juce::ScopedLock sl (statusLock);
        publishSettingsLocked();
    }

    requestCuePreviewRebuild();
}

void CuewrightAudioProcessor::continueRestoredTrack (const juce::String& path, juce::uint32 epoch)
{
    // A setting change, a clear, a generation or another restore made since then owns the track
    // now; and a track that is gone by now is dropped rather than reported ready.
    if (getOutputWavPath() != path)
        return;

    if (! juce::File (path).existsAsFile())
    {
        if (isRestoredCopyPending (path))
            copyRestoredTrack (epoch);
        else
            clearRenderedCues();

        return;
    }

    loadRenderedCueAudio();

    const auto hasTimeline = getSessionTimeline()->isValid();

    {
        const juce::ScopedLock sl (statusLock);

        if (sessionEpoch.load() == epoch && hasTimeline && status.state == WorkflowState::Recorded)
            status.state = WorkflowState::Ready;
    }

    followEngineSampleRate();
}

void CuewrightAudioProcessor::discardUnsavedCopy (const std::shared_ptr<CueSlotClaim>& claim, juce::int32 slot)
{
    if (slot > 0 && claim != nullptr && claim->number() == slot && claim->isStillHeld())
        deleteCueFolder (slot);
}

bool CuewrightAudioProcessor::isRestoredCopyPending (const juce::String& path) const
{
    const juce::ScopedLock sl (statusLock);
    return path.isNotEmpty() && restoredCopyTarget == path;
}

void CuewrightAudioProcessor::copyRestoredTrack (juce::uint32 epoch)
{
    juce::File source;
    juce::String target;
    std::shared_ptr<CueSlotClaim> claim;

    {
        const juce::ScopedLock sl (statusLock);
        source = restoredCopySource;
        target = restoredCopyTarget;
        claim = heldCueSlotClaimLocked();
    }

    // Written only into the slot this instance holds.
    if (claim == nullptr || target.isEmpty() || cueNumberOfFile (juce::File (target)) != claim->number())
    {
        clearRenderedCues();
        return;
    }

    // The copy is the first step of the track's load: a newer load, a clear or a closing window
    // stops it (between two blocks of the file, leaving no part of it behind), and the track is
    // copied again when it is next asked for. The job holds the slot's claim while it writes.
    const auto copyId = ++requestIds->cueAudioLoad;
    auto shared = lifetime;
    auto ids = requestIds;

    const auto launched = launchBackgroundJob ([this, shared, ids, copyId, claim, source, target, epoch]
    {
        const auto current = [&] { return shared->isAlive() && ids->cueAudioLoad.load() == copyId; };
        const auto copied = copyCueTrack (source, juce::File (target), current);

        if (! current())
            return;

        ProcessorLifetime::postIfAlive (shared, [this, copied, target, epoch]
        {
            if (getOutputWavPath() != target)
                return;

            {
                const juce::ScopedLock sl (statusLock);
                restoredCopySource = juce::File();
                restoredCopyTarget = {};
            }

            if (copied)
            {
                continueRestoredTrack (target, epoch);
                return;
            }

            DebugLog::instance().append ("Cannot copy the restored cue track to " + target, "state");
            clearRenderedCues();
            setStage (WorkflowState::Error, textCannotCreateOutputFile());
        });
    });

    if (! launched)
        clearRenderedCues();
}
