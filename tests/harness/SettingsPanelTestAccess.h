/*
 * Static accessors that hand tests references to private members of SettingsPanel and of its
 * VoicePackCatalogModel, which the language allows only if both classes grant this struct
 * friendship. Each accessor returns the member itself, so a test can read it or assign it and the
 * change is made in the panel. Two private methods are forwarded as well. Catalogue accessors take
 * the model, which a test reaches through catalogue(p).
 */
#pragma once

#include "ui/SettingsPanel.h"

/** Lets tests read and set the settings panel's members (children and state) and the voice-pack
    catalogue's rows, which are private. One accessor per member, named as the member. */
struct SettingsPanelTestAccess
{
    using Panel = SettingsPanel;
    using Catalogue = SettingsPanel::VoicePackCatalogModel;

    /* auto& deduces each member's declared type and yields the panel's own object, never a copy,
       so writes through it change the panel's state. */
    static auto& systemHeading (Panel& p) { return p.systemHeading; }
    static auto& sampleRateLine (Panel& p) { return p.sampleRateLine; }
    static auto& versionLine (Panel& p) { return p.versionLine; }
    static auto& softwareUpdateButton (Panel& p) { return p.softwareUpdateButton; }
    static auto& voicePackHeading (Panel& p) { return p.voicePackHeading; }
    static auto& voicePackTable (Panel& p) { return p.voicePackTable; }
    static auto& catalogue (Panel& p) { return p.catalogue; }
    static auto& voicePackHint (Panel& p) { return p.voicePackHint; }
    static auto& reportIssueToggle (Panel& p) { return p.reportIssueToggle; }
    static auto& reportIssueHeading (Panel& p) { return p.reportIssueHeading; }
    static auto& feedbackHint (Panel& p) { return p.feedbackHint; }
    /** The report form's text box; only while the form is open (check hasFeedbackEditor). */
    static juce::TextEditor& feedbackEditor (Panel& p)
    {
        /* Dereferencing without checking would be undefined while the form is closed; the
           assertion catches that in debug builds. */
        jassert (p.feedbackEditor != nullptr);
        return *p.feedbackEditor;
    }
    static bool hasFeedbackEditor (Panel& p) { return p.feedbackEditor != nullptr; }
    static auto& feedbackCount (Panel& p) { return p.feedbackCount; }
    static auto& reportIssueButton (Panel& p) { return p.reportIssueButton; }
    static auto& debugLogToggle (Panel& p) { return p.debugLogToggle; }
    static auto& debugLogHeading (Panel& p) { return p.debugLogHeading; }
    static auto& cuePreviewTable (Panel& p) { return p.cuePreviewTable; }
    static auto& noPreviewLabel (Panel& p) { return p.noPreviewLabel; }
    static auto& viewport (Panel& p) { return p.viewport; }
    static auto& content (Panel& p) { return p.content; }
    /* State flags are returned by reference too, so a test can set them directly without going
       through the toggles. */
    static auto& reportIssueEnabled (Panel& p) { return p.reportIssueEnabled; }
    static auto& debugLogEnabled (Panel& p) { return p.debugLogEnabled; }
    static auto& previewRows (Panel& p) { return p.previewRows; }
    static auto& previewRevision (Panel& p) { return p.previewRevision; }
    static auto& logoBounds (Panel& p) { return p.logoBounds; }
    static auto& footerBounds (Panel& p) { return p.footerBounds; }
    static auto& selectedVoicePack (Panel& p) { return p.selectedVoicePack; }
    static auto& cuePreviewArea (Panel& p) { return p.cuePreviewArea; }

    /* Forwards the area unchanged to the private layout step and returns its result as it is, so a
       test can lay out the content at any size without resizing the panel. */
    static int layoutContent (Panel& p, int x, int y, int width, int height) { return p.layoutContent (x, y, width, height); }
    /* Calls the private method directly, so a test needs no click to reach it. */
    static void confirmReportIssue (Panel& p) { p.confirmReportIssue(); }

    /* These take the catalogue model, not the panel. */
    static auto& rows (Catalogue& c) { return c.rows; }
    static auto& currentVoice (Catalogue& c) { return c.currentVoice; }
    static auto& selectedVoice (Catalogue& c) { return c.selectedVoice; }
    static auto& palette (Catalogue& c) { return c.palette; }
};
