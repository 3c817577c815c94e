// Settings chosen in the plug-in window survive the host: the built VST3 and LV2 are opened through
// JUCE's plug-in hosting with their windows on the (virtual) screen; a MIDI file is dragged onto
// the window, and the reading mode, the voice, the announcement language, the custom bars and a
// preview are changed by clicking the controls with the X server's pointer. The host saves the
// state, loads it into a new instance and opens that one's window: the controls look as they did
// when chosen and the cue track made again is the same, byte for byte, as before the save.
//
// Opening the window changes no setting and makes no track: the user clicks Generate Cues in the
// new window to make the track again.

#include "HostAudioThread.h"
#include "HostMessageLoop.h"
#include "LoadedPlugin.h"
#include "ScreenControls.h"
#include "harness/SmfTrack.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
constexpr int windowWidth = 540, windowHeight = 620;

/** The same picture of a control: every pixel within two levels in each colour. A control painted
    on its own or together with its neighbours may differ by a level at an anti-aliased edge; a
    switch on or off, dimmed or lit differs by far more. */
bool samePicture (const std::vector<juce::uint32>& a, const std::vector<juce::uint32>& b)
{
    if (a.size() != b.size())
        return false;

    for (size_t i = 0; i < a.size(); ++i)
        for (int shift : { 0, 8, 16 })
            if (std::abs ((int) ((a[i] >> shift) & 0xff) - (int) ((b[i] >> shift) & 0xff)) > 2)
                return false;

    return true;
}

bool samePictures (const std::map<juce::String, std::vector<juce::uint32>>& a, const std::map<juce::String, std::vector<juce::uint32>>& b)
{
    if (a.size() != b.size())
        return false;

    for (const auto& [name, pixels] : a)
        if (! b.count (name) || ! samePicture (pixels, b.at (name)))
            return false;

    return true;
}

/** The plug-in's own state text inside what the host keeps: VST3 keeps it in an XML document,
    LV2 in a Turtle document, both as JUCE's base-64 form of the bytes. */
juce::var pluginState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock block;
    plugin.getStateInformation (block);

    juce::StringArray encoded;

    if (auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize()))
    {
        if (auto* component = xml->getChildByName ("IComponent"))
            encoded.add (component->getAllSubText().trim());
    }
    else
    {
        for (const auto& piece : juce::StringArray::fromTokens (block.toString(), "\"", {}))
            if (piece.containsChar ('.') && piece.upToFirstOccurrenceOf (".", false, false).containsOnly ("0123456789"))
                encoded.add (piece);
    }

    for (const auto& text : encoded)
    {
        juce::MemoryBlock decoded;

        if (! decoded.fromBase64Encoding (text))
            continue;

        // The JSON text, without whatever a wrapper put before or after it.
        const auto json = decoded.toString();
        const auto start = json.indexOfChar ('{');
        int depth = 0, end = -1;
        bool inString = false, escaped = false;

        for (int i = juce::jmax (0, start); start >= 0 && i < json.length() && end < 0; ++i)
        {
            const auto c = json[i];

            if (inString)
            {
                escaped = ! escaped && c == '\\';
                inString = escaped || c != '"';
                continue;
            }

            if (c == '"')
                inString = true;
            else if (c == '{')
                ++depth;
            else if (c == '}' && --depth == 0)
                end = i + 1;
        }

        juce::var parsed;

        if (end > start && juce::JSON::parse (json.substring (start, end), parsed).wasOk() && parsed.getDynamicObject() != nullptr)
            return parsed;
    }

    return {};
}

juce::var render (const juce::var& state) { return state.getProperty ("render", {}); }

juce::String outputWav (const juce::var& state)
{
    const auto path = state.getProperty ("outputWav", {}).toString();
    return path.isNotEmpty() && juce::File (path).existsAsFile() ? path : juce::String();
}

/** Eight bars of 4/4 at 120 BPM, then eight of 3/4 at 100 BPM: a timeline of 16 bars on which the
    previews have something to say. */
juce::File writeMidiFile (const juce::File& folder)
{
    constexpr juce::int64 bar44 = 4 * 480, bar34 = 3 * 480;
    SmfTrack conductor;
    conductor.tempo (0, 500000).timeSignature (0, 4, 2).tempo (8 * bar44, 600000).timeSignature (8 * bar44, 3, 2).endOfTrack (8 * bar44);
    SmfTrack notes;
    const auto end = 8 * bar44 + 8 * bar34 - 1;
    notes.noteOn (0, 60).noteOff (end, 60).endOfTrack (end);

    const auto bytes = makeStandardMidiFile (1, 480, { conductor, notes });
    auto file = folder.getChildFile ("project.mid");
    file.replaceWithData (bytes.data(), bytes.size());
    return file;
}

/** The import notice asks before every drop unless the user said not to; this user did. */
void skipTheImportNotice()
{
    auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Cuewright");
    folder.createDirectory();
    folder.getChildFile ("user-prefs.json").replaceWithText (R"({"suppressMidiTimelineImportWarning": true, "uiLanguage": "en"})", false, false, nullptr);
}

/** A host's plug-in window on the screen, and the user in front of it. */
class OpenWindow
{
public:
    OpenWindow (juce::AudioPluginInstance& pluginToShow, ScreenUser& screenUser, const ControlMap& controlMap)
        : plugin (pluginToShow), user (screenUser), map (controlMap)
    {
        editor.reset (plugin.createEditorIfNeeded());

        if (editor == nullptr)
            return;

        editor->setOpaque (true);
        editor->setTopLeftPosition (40, 40);
        editor->addToDesktop (0);
        editor->setVisible (true);

        const auto showsThePluginWindow = [this]
        {
            if (auto* peer = editor->getPeer())
                inner = user.findInnerWindow ((unsigned long) peer->getNativeHandle(), windowWidth, windowHeight);

            return inner.has_value();
        };

        // JUCE's LV2 host shows the plug-in's window only once the view has been resized: the
        // user drags the window smaller and back.
        for (int attempt = 0; attempt < 5 && ! runUntil (showsThePluginWindow, 5000); ++attempt)
        {
            editor->setSize (405, 465);
            runMessages (200);
            editor->setSize (windowWidth, windowHeight);
        }
    }

    ~OpenWindow()
    {
        if (editor == nullptr)
            return;

        // Closed as a careful host closes it: hidden, then deleted through the message queue.
        editor->setVisible (false);
        runMessages (30);
        juce::MessageManager::callAsync ([closing = editor.release()]
                                         { delete closing; });
        runMessages (100);
    }

    bool isOpen() const { return inner.has_value(); }

    juce::Point<int> centreOf (int mode, const juce::String& name) const
    {
        const auto bounds = map.get (mode, name);
        EXPECT_FALSE (bounds.isEmpty()) << name;
        return inner->getPosition() + bounds.getCentre();
    }

    void click (int mode, const juce::String& name) { user.clickAt (centreOf (mode, name)); }

    /** Clicks a control until what it does shows: a click while the window's overlay still covers
        it (the generating spinner stays a moment after the track is made) reaches nothing, and
        the user clicks again. */
    bool clickUntil (int mode, const juce::String& name, const std::function<bool()>& done)
    {
        for (int attempt = 0; attempt < 10; ++attempt)
        {
            click (mode, name);

            if (runUntil (done, 5000))
                return true;
        }

        return false;
    }

    /** Opens a control's popup menu and clicks its item (counted from 0 of `itemCount`). */
    bool choose (int mode, const juce::String& name, int item, int itemCount)
    {
        const auto before = user.viewableTopLevelWindows();
        unsigned long menu = 0;

        // A click while the window's overlay still covers it (the generating spinner stays a
        // moment after the track is made) opens nothing: the user clicks again.
        for (int attempt = 0; attempt < 10 && menu == 0; ++attempt)
        {
            click (mode, name);
            runUntil ([&]
                      {
                          for (auto window : user.viewableTopLevelWindows())
                              if (std::find (before.begin(), before.end(), window) == before.end() && ! user.screenBoundsOf (window).isEmpty())
                                  menu = window;

                          return menu != 0; },
                      3000);
        }

        if (menu == 0)
            return false;

        // The menu takes no click in its first quarter second, and takes it only for the item it
        // has highlighted under the pointer.
        const auto shownAt = juce::Time::getMillisecondCounter();
        const auto area = user.screenBoundsOf (menu);
        const auto rowHeight = area.getHeight() / itemCount;
        const auto row = juce::Rectangle<int> (area.getX() + 4, area.getY() + item * rowHeight + 3, area.getWidth() - 8, rowHeight - 6);
        const auto unlit = user.capture (row);
        user.moveTo (row.getCentre());
        runUntil ([&]
                  { return user.capture (row) != unlit && juce::Time::getMillisecondCounter() > shownAt + 400; },
                  10000);
        user.clickAt (row.getCentre());

        return runUntil ([&]
                         {
                             const auto windows = user.viewableTopLevelWindows();
                             return std::find (windows.begin(), windows.end(), menu) == windows.end(); },
                         30000);
    }

    /** Chooses from a popup menu until what the choice does shows; a menu that closed without
        taking the click (it was dismissed, or the window was still covered) is opened again. */
    bool chooseUntil (int mode, const juce::String& name, int item, int itemCount, const std::function<bool()>& done)
    {
        for (int attempt = 0; attempt < 5; ++attempt)
            if (choose (mode, name, item, itemCount) && runUntil (done, 5000))
                return true;

        return false;
    }

    /** Clicks the slider's buttons until the stored value is the one wanted. */
    bool stepSliderTo (int mode, const juce::String& slider, const char* key, int wanted)
    {
        for (int clicks = 0; clicks < 40; ++clicks)
        {
            const auto stored = (int) render (pluginState (plugin)).getProperty (key, 0);

            if (stored == wanted)
                return true;

            click (mode, slider + (stored < wanted ? ".increment" : ".decrement"));
            runUntil ([&]
                      { return (int) render (pluginState (plugin)).getProperty (key, 0) != stored; },
                      5000);
        }

        return false;
    }

    /** The controls' pixels once the window has stopped changing, the pointer away from it. */
    std::map<juce::String, std::vector<juce::uint32>> controlPixels (int mode, const juce::StringArray& names)
    {
        user.moveTo (inner->getBottomRight() + juce::Point<int> (40, 40));
        std::map<juce::String, std::vector<juce::uint32>> current;

        const auto captureAll = [&]
        {
            std::map<juce::String, std::vector<juce::uint32>> pixels;

            for (const auto& name : names)
                pixels[name] = user.capture (map.get (mode, name) + inner->getPosition());

            return pixels;
        };

        // Unchanged for a second and a half: longer than the generating display lasts after a
        // track is made (it dims the window while it shows).
        auto unchangedSince = juce::Time::getMillisecondCounter();
        runUntil ([&]
                  {
                      auto pixels = captureAll();

                      if (pixels != current)
                      {
                          current = std::move (pixels);
                          unchangedSince = juce::Time::getMillisecondCounter();
                      }

                      runMessages (100);
                      return juce::Time::getMillisecondCounter() > unchangedSince + 1500; },
                  30000);
        return current;
    }

    juce::AudioPluginInstance& plugin;
    ScreenUser& user;
    const ControlMap& map;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::optional<juce::Rectangle<int>> inner;
};

/** The cue track's samples (the file's bytes differ only if the audio does). */
juce::MemoryBlock cueTrackBytes (const juce::String& path)
{
    juce::MemoryBlock bytes;
    juce::File (path).loadFileAsData (bytes);
    return bytes;
}

const juce::StringArray comparedControls{ "readingModeBox", "announceBarsToggle", "timeSigPreviewToggle", "tempoPreviewToggle", "voicePackIndicator", "announcementLanguageIndicator", "useCustomStartBarToggle", "customStartBarSlider", "useCustomEndBarToggle", "customEndBarSlider" };

void chooseSettingsSaveAndLoadIntoANewInstance (const std::function<LoadedPlugin()>& load)
{
    ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr) << "needs the X server of its own that its process starts";

    ScreenUser user;
    ASSERT_TRUE (user.isAvailable()) << "needs the XTEST extension";

    const auto map = ControlMap::read (juce::File (CUEWRIGHT_CONTROL_MAP));
    ASSERT_FALSE (map.isEmpty()) << "the control map program gave nothing";

    skipTheImportNotice();
    const auto work = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("settings-round-trip");
    work.createDirectory();
    const auto midiFile = writeMidiFile (work);

    juce::MemoryBlock savedState;
    juce::var chosenSettings;
    juce::MemoryBlock trackBeforeSave;
    std::map<juce::String, std::vector<juce::uint32>> controlsBeforeSave;

    {
        auto first = load();
        ASSERT_NE (first.instance, nullptr);
        auto& plugin = *first.instance;
        plugin.setPlayConfigDetails (0, 2, 48000.0, 512);
        plugin.prepareToPlay (48000.0, 512);
        HostAudioThread audio (plugin);

        std::optional<OpenWindow> opened;
        auto& window = opened.emplace (plugin, user, map);
        ASSERT_TRUE (window.isOpen()) << "the plug-in's 540 x 620 window did not show";

        // A timeline from a MIDI file dragged onto the window; the window makes the cue track. A
        // drop the window let pass (JUCE's LV2 host may leave the plug-in's window unsure of its
        // place on the screen until the pointer has been over it) is dragged in again.
        bool imported = false;

        for (int attempt = 0; attempt < 5 && ! imported; ++attempt)
        {
            const auto dropPoint = window.inner->getPosition() + juce::Point<int> (windowWidth / 2, 150 + 20 * attempt);
            user.moveTo (dropPoint);
            runMessages (100);
            ASSERT_TRUE (user.dropFile (
                midiFile, dropPoint, []
                { runMessages (20); },
                30000))
                << "the window took no part in the drag";
            imported = runUntil ([&]
                                 { return pluginState (plugin).hasProperty ("recording"); },
                                 10000);
        }

        ASSERT_TRUE (imported) << "the dropped file gave no timeline";
        ASSERT_TRUE (runUntil ([&]
                               { return outputWav (pluginState (plugin)).isNotEmpty(); }))
            << "no cue track after the drop: " << juce::JSON::toString (pluginState (plugin), true);

        const auto stored = [&] (const char* key)
        { return render (pluginState (plugin)).getProperty (key, {}); };
        const auto readyWith = [&] (const char* key, const juce::var& value)
        {
            return runUntil ([&]
                             {
                                 const auto state = pluginState (plugin);
                                 return render (state).getProperty (key, {}) == value && outputWav (state).isNotEmpty(); });
        };

        // Tactical: the mode change makes the track again; the window takes the Tactical look.
        ASSERT_TRUE (window.chooseUntil (0, "readingModeBox", 1, 2, [&]
                                         { return (int) stored ("barReadingMode") == 1; }));
        ASSERT_TRUE (readyWith ("barReadingMode", 1)) << juce::JSON::toString (pluginState (plugin), true);

        ASSERT_TRUE (window.chooseUntil (1, "voicePackIndicator", 1, 2, [&]
                                         { return (int) stored ("speechVoicePack") == 3; }));
        ASSERT_TRUE (readyWith ("speechVoicePack", 3)) << juce::JSON::toString (pluginState (plugin), true);

        ASSERT_TRUE (window.chooseUntil (1, "announcementLanguageIndicator", 0, 2, [&]
                                         { return stored ("announcementLanguage") == juce::var (0); }));
        ASSERT_TRUE (readyWith ("announcementLanguage", 0)) << juce::JSON::toString (pluginState (plugin), true);

        ASSERT_TRUE (window.clickUntil (1, "useCustomStartBarToggle", [&]
                                        { return (bool) stored ("useCustomStartBar"); }));
        ASSERT_TRUE (window.stepSliderTo (1, "customStartBarSlider", "customStartBar", 3));

        ASSERT_TRUE (window.clickUntil (1, "useCustomEndBarToggle", [&]
                                        { return (bool) stored ("useCustomEndBar") && (int) stored ("customEndBar") == 16; }))
            << "switching the end bar on takes the last bar: " << juce::JSON::toString (pluginState (plugin), true);
        ASSERT_TRUE (window.stepSliderTo (1, "customEndBarSlider", "customEndBar", 14));

        ASSERT_TRUE (window.clickUntil (1, "timeSigPreviewToggle", [&]
                                        { return ! (bool) stored ("announceTimeSigPreview"); }));

        ASSERT_TRUE (window.clickUntil (1, "generateButton", [&]
                                        { return outputWav (pluginState (plugin)).isNotEmpty(); }));

        controlsBeforeSave = window.controlPixels (1, comparedControls);

        plugin.getStateInformation (savedState);
        const auto state = pluginState (plugin);
        chosenSettings = render (state);
        trackBeforeSave = cueTrackBytes (outputWav (state));
        ASSERT_GT (trackBeforeSave.getSize(), 1000u);

        const auto expected = juce::JSON::parse (R"({"barReadingMode": 1, "announceBars": true, "useCustomStartBar": true, "customStartBar": 3,
                                                     "useCustomEndBar": true, "customEndBar": 14, "announceTempoPreview": true,
                                                     "announceTimeSigPreview": false, "speechVoicePack": 3, "announcementLanguageOverride": true,
                                                     "announcementLanguage": 0})");
        EXPECT_EQ (juce::JSON::toString (chosenSettings, true), juce::JSON::toString (expected, true)) << "the clicks chose these settings";

        opened.reset();
        audio.stop();
        EXPECT_TRUE (audio.producedOnlyFiniteSamples());
        plugin.releaseResources();
    }

    runMessages (100);

    {
        auto second = load();
        ASSERT_NE (second.instance, nullptr);
        auto& plugin = *second.instance;
        plugin.setPlayConfigDetails (0, 2, 48000.0, 512);
        plugin.prepareToPlay (48000.0, 512);
        plugin.setStateInformation (savedState.getData(), (int) savedState.getSize());
        HostAudioThread audio (plugin);

        const auto loaded = pluginState (plugin);
        EXPECT_EQ (juce::JSON::toString (render (loaded), true), juce::JSON::toString (chosenSettings, true)) << "the new instance holds what was saved";
        EXPECT_TRUE (loaded.hasProperty ("recording")) << "and the timeline";

        std::optional<OpenWindow> opened;
        auto& window = opened.emplace (plugin, user, map);
        ASSERT_TRUE (window.isOpen()) << "the new instance's window did not show";

        // The window shows the session as saved, with its restored track, and changes nothing.
        ASSERT_TRUE (runUntil ([&]
                               { return outputWav (pluginState (plugin)).isNotEmpty(); }))
            << juce::JSON::toString (pluginState (plugin), true);
        runMessages (300);
        const auto restored = pluginState (plugin);
        EXPECT_EQ (juce::JSON::toString (render (restored), true), juce::JSON::toString (chosenSettings, true)) << "opening the window changed a setting";

        // Generate Cues makes the track again from the restored settings.
        const juce::File restoredTrack (outputWav (restored));
        const auto restoredStamp = restoredTrack.getLastModificationTime();
        ASSERT_TRUE (window.clickUntil (1, "generateButton", [&]
                                        {
                                            const juce::File track (outputWav (pluginState (plugin)));
                                            return track != juce::File() && track.existsAsFile()
                                                   && (track != restoredTrack || track.getLastModificationTime() != restoredStamp); }))
            << juce::JSON::toString (pluginState (plugin), true);

        const auto state = pluginState (plugin);
        EXPECT_EQ (juce::JSON::toString (render (state), true), juce::JSON::toString (chosenSettings, true));

        // The controls come back from the generating display's lock a moment after the track is
        // written: wait for them to show what was chosen, then compare them one by one.
        auto controlsAfterLoad = window.controlPixels (1, comparedControls);
        runUntil ([&]
                  {
                      controlsAfterLoad = window.controlPixels (1, comparedControls);
                      return samePictures (controlsAfterLoad, controlsBeforeSave); });

        for (const auto& name : comparedControls)
            EXPECT_TRUE (samePicture (controlsAfterLoad.at (name), controlsBeforeSave.at (name))) << name << " does not show what was chosen";

        const auto trackAfterLoad = cueTrackBytes (outputWav (state));
        EXPECT_EQ (trackAfterLoad.getSize(), trackBeforeSave.getSize());
        EXPECT_TRUE (trackAfterLoad == trackBeforeSave) << "the cue track made again differs from the one before the save";

        opened.reset();
        audio.stop();
        EXPECT_TRUE (audio.producedOnlyFiniteSamples());
        plugin.releaseResources();
    }

    work.deleteRecursively();
}
} // namespace

TEST (PluginWindowsInAHost, SettingsClickedInTheVst3WindowSurviveSavingAndLoadingIntoANewInstance)
{
    chooseSettingsSaveAndLoadIntoANewInstance (loadVst3);
}

TEST (PluginWindowsInAHost, SettingsClickedInTheLv2WindowSurviveSavingAndLoadingIntoANewInstance)
{
    chooseSettingsSaveAndLoadIntoANewInstance (loadLv2);
}
