#pragma once

#include "cues/CueTextPreviewRow.h"
#include "cues/VoicePackInfo.h"
#include "engine/CueSettings.h"
#include "ui/FeedbackTextEditor.h"
#include "ui/ThemePalette.h"
#include "ui/VoicePackStatusDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <vector>

class CuewrightAudioProcessor;

/** The "Settings" page of the editor: a scrolling column with the voice-pack catalogue, the
    information section with "Software Update", the issue-report form and the debug log's cue text
    preview, over the themed screen background, with a footer notice and the logo.

    The panel is also the model of its cue preview table. The editor owns it, applies its scale and
    theme, and wires the four callbacks to its own actions. Message thread only.

    Sizes: s is uiScale; R (x) = x * s rounded half away from zero.
*/
class SettingsPanel : public juce::Component,
                      public juce::TableListBoxModel
{
public:
    /** The model of the voice-pack table (column 11 the name, column 12 the status). A single click
        on the status of an installed voice that is not current selects it; a double click on the
        status of an installed voice asks to switch to it. Both only call the owner's functions. */
    class VoicePackCatalogModel : public juce::TableListBoxModel
    {
    public:
        VoicePackCatalogModel();
        ~VoicePackCatalogModel() override;

        /** Stores both and replaces the rows with the current voice-pack list. */
        void updateRows (int currentVoiceToShow, std::optional<SpeechVoicePack> selectedVoiceToShow);

        /** Copies the palette; scale = max (s, 0.75). */
        void setThemePalette (const ThemePalette& newPalette, float s);

        /** Replace the function when it is a different object. */
        void setOnSelectVoicePack (std::function<void (SpeechVoicePack)> function);
        void setOnSwitchVoicePack (std::function<void (SpeechVoicePack)> function);

        /** Text and colours of the status column for a row; empty and transparent beyond the rows. */
        VoicePackStatusDisplay statusForRow (int row) const;

        int getNumRows() override;
        void paintRowBackground (juce::Graphics& g, int rowNumber, int width, int height, bool rowIsSelected) override;
        void paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool rowIsSelected) override;
        juce::Component* refreshComponentForCell (int rowNumber, int columnId, bool isRowSelected, juce::Component* existingComponentToUpdate) override;
        void cellClicked (int rowNumber, int columnId, const juce::MouseEvent& event) override;
        void cellDoubleClicked (int rowNumber, int columnId, const juce::MouseEvent& event) override;

        const std::vector<VoicePackInfo>& getRows() const noexcept { return rows; }
        float getScale() const noexcept { return scale; }

    private:
        friend class SettingsPanel; // compares what the rows showed before and after an update
        friend struct SettingsPanelTestAccess;

        std::vector<VoicePackInfo> rows;
        juce::int32 currentVoice = 0; ///< the processor's current SpeechVoicePack value
        std::optional<SpeechVoicePack> selectedVoice;
        ThemePalette palette = makeThemePalette (0);
        float scale = 1.0f;
        std::function<void (SpeechVoicePack)> onSwitchVoicePack;
        std::function<void (SpeechVoicePack)> onSelectVoicePack;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoicePackCatalogModel)
    };

    //==============================================================================
    explicit SettingsPanel (CuewrightAudioProcessor& processorToShow);
    ~SettingsPanel() override;

    /** Re-reads the sample rate, version, voice packs and cue preview rows from the processor. */
    void refreshFromProcessor();

    /** Sets every fixed text again in the current interface language. */
    void applyTexts();

    /** uiScale = max (s, 0.75); row heights, fonts and layout follow. */
    void setUiScale (float s);

    /** The fonts of the labels and the feedback editor at uiScale. */
    void applyUiScale();

    /** Takes makeThemePalette (mode) and recolours the labels and the feedback editor. */
    void setThemePalette (int mode);

    /** Sets the look-and-feel (or none) on the panel and every child of the content, each only when
        it differs. */
    void applyLookAndFeel (juce::LookAndFeel* lookAndFeelToUse);

    /** Marks a voice as selected in the catalogue (none clears the mark). */
    void setSelectedVoicePack (std::optional<SpeechVoicePack> voice);

    /** The voice the user switched to, which the window applies when the Work page is shown again:
        until then the catalogue shows it as the current voice (none: the processor's voice). */
    void setSwitchedVoicePack (std::optional<SpeechVoicePack> voice);

    void setOnCheckForUpdates (std::function<void()> function);
    void setOnSubmitReport (std::function<void (const juce::String& description)> function);
    /** Also hands a copy to the catalogue. */
    void setOnSwitchVoicePack (std::function<void (SpeechVoicePack)> function);
    /** Also hands a copy to the catalogue. */
    void setOnSelectVoicePack (std::function<void (SpeechVoicePack)> function);

    float getUiScale() const noexcept { return uiScale; }
    const ThemePalette& getPalette() const noexcept { return palette; }

    //==============================================================================
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    /** Scrolls the page to show a control that took the keyboard focus (Tab). */
    void focusOfChildComponentChanged (FocusChangeType cause) override;

    // The cue preview table's model
    int getNumRows() override;
    void paintRowBackground (juce::Graphics& g, int rowNumber, int width, int height, bool rowIsSelected) override;
    void paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool rowIsSelected) override;

private:
    friend struct SettingsPanelTestAccess;

    /** Lays out every control of the content from (x, y) in the width; returns the height used. */
    int layoutContent (int x, int y, int width, int height);

    void onReportIssueToggleClicked();
    void onDebugLogToggleClicked();
    void dimReportIssueLabel();
    void updateReportIssueVisibility();
    /** The form's text box takes the theme, the texts and the scale (nothing while it is closed). */
    void styleFeedbackEditor();
    /** The count beside the send button follows the description (in the danger colour once the
        next character may not fit). */
    void updateFeedbackCount();
    void setTabOrder();
    void dimDebugLogLabel();
    void updateDebugLogVisibility();

    /** The send button: asks for confirmation with a preview, then hands the description on. */
    void confirmReportIssue();

    /** Gives the cue preview table only the part of its rows that the page shows (header and rows
        where the layout puts them), and scrolls the table's own viewport to match: a list of
        thousands of bars then paints and keeps components for the visible rows alone. */
    void placeCuePreviewTable();

    /** The cue preview table scrolled itself (a click on a row cut off at the page's edge, the
        arrow keys): the page scrolls by as much instead, so the table stays where the layout puts
        it. */
    void listWasScrolled() override;

    /** Opens the maker's web site off the message thread (xdg-open may take its time). */
    void openMakerSite();

    /** Tells the panel whenever the content moves (the page scrolls) or is resized. */
    struct ContentWatcher : public juce::ComponentListener
    {
        explicit ContentWatcher (SettingsPanel& panelToTell)
            : panel (panelToTell) {}
        void componentMovedOrResized (juce::Component&, bool, bool) override { panel.placeCuePreviewTable(); }
        SettingsPanel& panel;
    };

    CuewrightAudioProcessor* processor = nullptr; ///< not owned
    juce::Label systemHeading, sampleRateLine, versionLine;
    juce::TextButton softwareUpdateButton;
    juce::Label voicePackHeading;
    juce::TableListBox voicePackTable{ "voicePacks", nullptr }; ///< model: catalogue
    VoicePackCatalogModel catalogue;
    juce::Label voicePackHint;
    juce::ToggleButton reportIssueToggle;
    juce::Label reportIssueHeading, feedbackHint;
    // Made only while the form is open: every JUCE text editor keeps the desktop polling the mouse
    // ten times a second for as long as it exists. What was typed waits in feedbackDraft.
    std::unique_ptr<FeedbackTextEditor> feedbackEditor;
    juce::String feedbackDraft;
    juce::Label feedbackCount; ///< how much of the mail the description takes, beside the send button
    juce::TextButton reportIssueButton;
    juce::ToggleButton debugLogToggle;
    juce::Label debugLogHeading;
    juce::TableListBox cuePreviewTable{ "cuePreview", nullptr }; ///< model: the panel
    juce::Label noPreviewLabel;
    juce::Viewport viewport;
    juce::Component content; ///< every control above; viewed by viewport, not owned by it
    bool reportIssueEnabled = false, debugLogEnabled = false;
    float uiScale = 1.0f;
    std::vector<CueTextPreviewRow> previewRows;
    juce::int32 previewRevision = -1; ///< the processor's preview revision previewRows came with
    juce::Rectangle<int> logoBounds, footerBounds;
    ThemePalette palette = makeThemePalette (0);
    std::function<void()> onCheckForUpdates;
    std::function<void (const juce::String& description)> onSubmitReport;
    std::function<void (SpeechVoicePack)> onSwitchVoicePack, onSelectVoicePack;
    std::optional<SpeechVoicePack> selectedVoicePack;
    std::optional<SpeechVoicePack> switchedVoicePack; ///< shown as current until the window applies it

    /** The voice the catalogue shows as current: the one switched to, else the processor's. */
    juce::int32 shownCurrentVoice (juce::int32 processorVoice) const;

    juce::Rectangle<int> cuePreviewArea; ///< the whole cue preview table (header and every row), in content coordinates
    bool placingCuePreviewTable = false; ///< true while the panel itself moves or fills the table
    juce::Font previewFont;              ///< the cue preview cells' font at uiScale
    ContentWatcher contentWatcher{ *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsPanel)
};

/** Section title: text without notification, centred-left, makeUiFont (13), colour 0xff667788. */
void setSettingsSectionTitle (juce::Label& label, const juce::String& text);

/** Information line: centred-left, makeUiFont (12), colour 0xffcccccc. */
void styleSettingsInfoLabel (juce::Label& label);

/** Hint line: centred-left, makeUiFont (11), colour 0xff888888. */
void styleSettingsHintLabel (juce::Label& label);
