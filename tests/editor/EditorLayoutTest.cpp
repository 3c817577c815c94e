// The window's layout: every child's bounds at the smallest, default and largest sizes and at an
// odd scale, against numbers worked out by hand from the design units and their rounding rules
// (r (v) = v x s rounded half away from zero; the header's 512 x 98 grid rounds halves to even).

#include "editor/EditorLayoutHelpers.h"
#include "harness/EditorTestAccess.h"
#include "harness/HeadlessEditor.h"
#include "harness/TemporaryUserFolders.h"
#include "support/InterfaceLabels.h"
#include "support/UiLanguage.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using Access = EditorTestAccess;
using Editor = CuewrightAudioProcessorEditor;

// One expected placement: the bounds a named child must have after the window is shown at width x
// height in the given theme. The Standard rows at 405x465 and 945x1085 are the 540x620 rows scaled
// by 0.75 and 1.75. For example, mute's 28 becomes 21 and 49, and the lamp's 10 becomes 7.5,
// rounded away from zero to 8.
struct LayoutRow
{
    // mode is the theme index passed to applyTheme: 0 is Standard, 1 is Tactical. Width and height
    // always keep the 540:620 ratio except in the 610x700 rows.
    int width, height, mode;
    // Must be a key of the map in boundsOf. An unknown name makes map::at throw std::out_of_range,
    // which fails the test instead of being skipped.
    const char* name;
    // Given in the editor's own coordinates, because boundsOf reports getBounds of direct children
    // or areas the editor computes. Within each row group the start-bar row chains: the slider's x
    // 72 is the prefix's 57 + 14 + 1, and the suffix's x 134 is 72 + 60 + 2.
    juce::Rectangle<int> expected;
};

// Chinese interface: the custom-bar prefix is 14 units wide there, independent of any font.
const LayoutRow layoutTable[] = {
    // 540x620 Standard
    { 540, 620, 0, "tabWell", { 188, 17, 164, 34 } },
    { 540, 620, 0, "workTab", { 192, 21, 76, 26 } },
    { 540, 620, 0, "settingsTab", { 272, 21, 76, 26 } },
    { 540, 620, 0, "mute", { 486, 18, 28, 28 } },
    { 540, 620, 0, "uiLang", { 452, 18, 28, 28 } },
    { 540, 620, 0, "settingsPanel", { 12, 66, 516, 542 } },
    { 540, 620, 0, "display", { 24, 66, 492, 190 } },
    { 540, 620, 0, "lamp", { 36, 80, 10, 10 } },
    { 540, 620, 0, "voicePack", { 96, 78, 156, 14 } },
    { 540, 620, 0, "language", { 258, 78, 56, 14 } },
    { 540, 620, 0, "status", { 30, 100, 480, 14 } },
    { 540, 620, 0, "projectBar", { 30, 86, 480, 14 } },
    { 540, 620, 0, "transport", { 30, 229, 480, 16 } },
    { 540, 620, 0, "readout", { 30, 215, 480, 14 } },
    { 540, 620, 0, "header", { 24, 266, 492, 98 } },
    { 540, 620, 0, "clear", { 44, 306, 54, 36 } },
    { 540, 620, 0, "readingMode", { 135, 310, 123, 28 } },
    { 540, 620, 0, "announceBars", { 291, 310, 60, 28 } },
    { 540, 620, 0, "timeSig", { 364, 310, 60, 28 } },
    { 540, 620, 0, "tempo", { 437, 310, 60, 28 } },
    { 540, 620, 0, "clearCaption", { 44, 274, 54, 14 } },
    { 540, 620, 0, "readingCaption", { 135, 274, 123, 14 } },
    { 540, 620, 0, "barCaption", { 291, 274, 60, 14 } },
    { 540, 620, 0, "options", { 24, 374, 492, 74 } },
    { 540, 620, 0, "startGroup", { 34, 382, 134, 58 } },
    { 540, 620, 0, "endGroup", { 372, 382, 134, 58 } },
    { 540, 620, 0, "generate", { 174, 382, 191, 58 } },
    { 540, 620, 0, "startCaption", { 42, 387, 118, 12 } },
    { 540, 620, 0, "startToggle", { 42, 405, 15, 28 } },
    { 540, 620, 0, "startPrefix", { 57, 405, 14, 28 } },
    { 540, 620, 0, "startSlider", { 72, 405, 60, 28 } },
    { 540, 620, 0, "startSuffix", { 134, 405, 26, 28 } },
    { 540, 620, 0, "waveformFrame", { 24, 458, 492, 120 } },
    { 540, 620, 0, "waveform", { 28, 462, 484, 112 } },
    // 540x620 Tactical
    { 540, 620, 1, "tabWell", { 188, 17, 164, 34 } },
    { 540, 620, 1, "workTab", { 192, 21, 76, 26 } },
    { 540, 620, 1, "settingsTab", { 272, 21, 76, 26 } },
    { 540, 620, 1, "mute", { 486, 18, 28, 28 } },
    { 540, 620, 1, "uiLang", { 452, 18, 28, 28 } },
    { 540, 620, 1, "settingsPanel", { 12, 66, 516, 542 } },
    { 540, 620, 1, "display", { 24, 66, 492, 190 } },
    { 540, 620, 1, "lamp", { 36, 78, 54, 14 } },
    { 540, 620, 1, "voicePack", { 96, 78, 156, 14 } },
    { 540, 620, 1, "language", { 258, 78, 56, 14 } },
    { 540, 620, 1, "status", { 30, 100, 480, 14 } },
    { 540, 620, 1, "projectBar", { 30, 86, 480, 14 } },
    { 540, 620, 1, "transport", { 30, 229, 480, 16 } },
    { 540, 620, 1, "readout", { 30, 215, 480, 14 } },
    { 540, 620, 1, "header", { 24, 266, 492, 98 } },
    { 540, 620, 1, "clear", { 44, 306, 54, 36 } },
    { 540, 620, 1, "readingMode", { 135, 310, 123, 28 } },
    { 540, 620, 1, "announceBars", { 307, 295, 29, 57 } },
    { 540, 620, 1, "timeSig", { 380, 295, 29, 57 } },
    { 540, 620, 1, "tempo", { 453, 295, 29, 57 } },
    { 540, 620, 1, "clearCaption", { 44, 274, 54, 14 } },
    { 540, 620, 1, "readingCaption", { 135, 274, 123, 14 } },
    { 540, 620, 1, "barCaption", { 296, 274, 50, 14 } },
    { 540, 620, 1, "options", { 24, 374, 492, 74 } },
    { 540, 620, 1, "startGroup", { 34, 382, 133, 58 } },
    { 540, 620, 1, "endGroup", { 373, 382, 133, 58 } },
    { 540, 620, 1, "generate", { 173, 382, 194, 58 } },
    { 540, 620, 1, "startCaption", { 42, 387, 116, 12 } },
    { 540, 620, 1, "startToggle", { 42, 405, 13, 28 } },
    { 540, 620, 1, "startPrefix", { 55, 405, 14, 28 } },
    { 540, 620, 1, "startSlider", { 70, 405, 60, 28 } },
    { 540, 620, 1, "startSuffix", { 132, 405, 26, 28 } },
    { 540, 620, 1, "waveformFrame", { 24, 458, 492, 120 } },
    { 540, 620, 1, "waveform", { 28, 462, 484, 112 } },
    // 405x465 Standard
    { 405, 465, 0, "tabWell", { 141, 12, 123, 26 } },
    { 405, 465, 0, "workTab", { 144, 15, 57, 20 } },
    { 405, 465, 0, "settingsTab", { 204, 15, 57, 20 } },
    { 405, 465, 0, "mute", { 364, 14, 21, 21 } },
    { 405, 465, 0, "uiLang", { 338, 14, 21, 21 } },
    { 405, 465, 0, "settingsPanel", { 9, 50, 387, 406 } },
    { 405, 465, 0, "display", { 18, 50, 369, 143 } },
    { 405, 465, 0, "lamp", { 27, 60, 8, 8 } },
    { 405, 465, 0, "voicePack", { 73, 59, 117, 11 } },
    { 405, 465, 0, "language", { 195, 59, 42, 11 } },
    { 405, 465, 0, "status", { 23, 76, 359, 11 } },
    { 405, 465, 0, "projectBar", { 23, 66, 359, 11 } },
    { 405, 465, 0, "transport", { 23, 172, 359, 12 } },
    { 405, 465, 0, "readout", { 23, 161, 359, 11 } },
    { 405, 465, 0, "header", { 18, 201, 369, 74 } },
    { 405, 465, 0, "clear", { 34, 232, 40, 27 } },
    { 405, 465, 0, "readingMode", { 101, 235, 92, 21 } },
    { 405, 465, 0, "announceBars", { 219, 234, 45, 21 } },
    { 405, 465, 0, "timeSig", { 274, 234, 45, 21 } },
    { 405, 465, 0, "tempo", { 328, 234, 45, 21 } },
    { 405, 465, 0, "clearCaption", { 34, 207, 40, 11 } },
    { 405, 465, 0, "readingCaption", { 101, 207, 92, 11 } },
    { 405, 465, 0, "barCaption", { 219, 207, 45, 11 } },
    { 405, 465, 0, "options", { 18, 283, 369, 52 } },
    { 405, 465, 0, "startGroup", { 26, 289, 102, 40 } },
    { 405, 465, 0, "endGroup", { 277, 289, 102, 40 } },
    { 405, 465, 0, "generate", { 132, 289, 140, 40 } },
    { 405, 465, 0, "startCaption", { 31, 293, 91, 9 } },
    { 405, 465, 0, "startToggle", { 31, 305, 12, 21 } },
    { 405, 465, 0, "startPrefix", { 43, 305, 11, 21 } },
    { 405, 465, 0, "startSlider", { 55, 305, 45, 21 } },
    { 405, 465, 0, "startSuffix", { 102, 305, 20, 21 } },
    { 405, 465, 0, "waveformFrame", { 18, 343, 369, 90 } },
    { 405, 465, 0, "waveform", { 21, 346, 363, 84 } },
    // 945x1085 Standard
    { 945, 1085, 0, "tabWell", { 329, 29, 287, 60 } },
    { 945, 1085, 0, "workTab", { 336, 36, 133, 46 } },
    { 945, 1085, 0, "settingsTab", { 476, 36, 133, 46 } },
    { 945, 1085, 0, "mute", { 850, 32, 49, 49 } },
    { 945, 1085, 0, "uiLang", { 790, 32, 49, 49 } },
    { 945, 1085, 0, "settingsPanel", { 21, 116, 903, 948 } },
    { 945, 1085, 0, "display", { 42, 116, 861, 333 } },
    { 945, 1085, 0, "lamp", { 63, 140, 18, 18 } },
    { 945, 1085, 0, "voicePack", { 169, 137, 273, 25 } },
    { 945, 1085, 0, "language", { 453, 137, 98, 25 } },
    { 945, 1085, 0, "status", { 53, 176, 839, 25 } },
    { 945, 1085, 0, "projectBar", { 53, 152, 839, 25 } },
    { 945, 1085, 0, "transport", { 53, 401, 839, 28 } },
    { 945, 1085, 0, "readout", { 53, 376, 839, 25 } },
    { 945, 1085, 0, "header", { 42, 467, 861, 172 } },
    { 945, 1085, 0, "clear", { 79, 538, 94, 63 } },
    { 945, 1085, 0, "readingMode", { 238, 545, 215, 49 } },
    { 945, 1085, 0, "announceBars", { 511, 544, 104, 49 } },
    { 945, 1085, 0, "timeSig", { 639, 544, 104, 49 } },
    { 945, 1085, 0, "tempo", { 767, 544, 104, 49 } },
    { 945, 1085, 0, "clearCaption", { 79, 481, 94, 25 } },
    { 945, 1085, 0, "readingCaption", { 238, 481, 215, 25 } },
    { 945, 1085, 0, "barCaption", { 511, 481, 104, 25 } },
    { 945, 1085, 0, "options", { 42, 657, 861, 126 } },
    { 945, 1085, 0, "startGroup", { 60, 671, 237, 98 } },
    { 945, 1085, 0, "endGroup", { 648, 671, 237, 98 } },
    { 945, 1085, 0, "generate", { 307, 671, 330, 98 } },
    { 945, 1085, 0, "startCaption", { 74, 680, 209, 21 } },
    { 945, 1085, 0, "startToggle", { 74, 710, 27, 49 } },
    { 945, 1085, 0, "startPrefix", { 101, 710, 25, 49 } },
    { 945, 1085, 0, "startSlider", { 128, 710, 105, 49 } },
    { 945, 1085, 0, "startSuffix", { 237, 710, 46, 49 } },
    { 945, 1085, 0, "waveformFrame", { 42, 801, 861, 210 } },
    { 945, 1085, 0, "waveform", { 49, 808, 847, 196 } },
    // 945x1085 Tactical
    { 945, 1085, 1, "tabWell", { 329, 29, 287, 60 } },
    { 945, 1085, 1, "workTab", { 336, 36, 133, 46 } },
    { 945, 1085, 1, "settingsTab", { 476, 36, 133, 46 } },
    { 945, 1085, 1, "mute", { 850, 32, 49, 49 } },
    { 945, 1085, 1, "uiLang", { 790, 32, 49, 49 } },
    { 945, 1085, 1, "settingsPanel", { 21, 116, 903, 948 } },
    { 945, 1085, 1, "display", { 42, 116, 861, 333 } },
    { 945, 1085, 1, "lamp", { 63, 137, 95, 25 } },
    { 945, 1085, 1, "voicePack", { 169, 137, 273, 25 } },
    { 945, 1085, 1, "language", { 453, 137, 98, 25 } },
    { 945, 1085, 1, "status", { 53, 176, 839, 25 } },
    { 945, 1085, 1, "projectBar", { 53, 152, 839, 25 } },
    { 945, 1085, 1, "transport", { 53, 401, 839, 28 } },
    { 945, 1085, 1, "readout", { 53, 376, 839, 25 } },
    { 945, 1085, 1, "header", { 42, 467, 861, 172 } },
    { 945, 1085, 1, "clear", { 79, 538, 94, 63 } },
    { 945, 1085, 1, "readingMode", { 238, 545, 215, 49 } },
    { 945, 1085, 1, "announceBars", { 537, 518, 50, 100 } },
    { 945, 1085, 1, "timeSig", { 665, 518, 50, 100 } },
    { 945, 1085, 1, "tempo", { 793, 518, 50, 100 } },
    { 945, 1085, 1, "clearCaption", { 79, 481, 94, 25 } },
    { 945, 1085, 1, "readingCaption", { 238, 481, 215, 25 } },
    { 945, 1085, 1, "barCaption", { 519, 481, 87, 25 } },
    { 945, 1085, 1, "options", { 42, 657, 861, 126 } },
    { 945, 1085, 1, "startGroup", { 60, 671, 233, 98 } },
    { 945, 1085, 1, "endGroup", { 652, 671, 233, 98 } },
    { 945, 1085, 1, "generate", { 303, 671, 338, 98 } },
    { 945, 1085, 1, "startCaption", { 74, 680, 205, 21 } },
    { 945, 1085, 1, "startToggle", { 74, 710, 23, 49 } },
    { 945, 1085, 1, "startPrefix", { 97, 710, 25, 49 } },
    { 945, 1085, 1, "startSlider", { 124, 710, 105, 49 } },
    { 945, 1085, 1, "startSuffix", { 233, 710, 46, 49 } },
    { 945, 1085, 1, "waveformFrame", { 42, 801, 861, 210 } },
    { 945, 1085, 1, "waveform", { 49, 808, 847, 196 } },
    // 610x700 Standard
    { 610, 700, 0, "tabWell", { 212, 20, 185, 38 } },
    { 610, 700, 0, "workTab", { 217, 25, 86, 29 } },
    { 610, 700, 0, "settingsTab", { 308, 25, 86, 29 } },
    { 610, 700, 0, "mute", { 548, 21, 32, 32 } },
    { 610, 700, 0, "uiLang", { 509, 21, 32, 32 } },
    { 610, 700, 0, "settingsPanel", { 14, 75, 582, 611 } },
    { 610, 700, 0, "display", { 28, 75, 554, 215 } },
    { 610, 700, 0, "lamp", { 42, 92, 11, 11 } },
    { 610, 700, 0, "voicePack", { 110, 89, 175, 16 } },
    { 610, 700, 0, "language", { 292, 89, 63, 16 } },
    { 610, 700, 0, "status", { 35, 114, 540, 16 } },
    { 610, 700, 0, "projectBar", { 35, 98, 540, 16 } },
    { 610, 700, 0, "transport", { 35, 259, 540, 18 } },
    { 610, 700, 0, "readout", { 35, 243, 540, 16 } },
    { 610, 700, 0, "header", { 28, 301, 554, 111 } },
    { 610, 700, 0, "clear", { 52, 346, 61, 41 } },
    { 610, 700, 0, "readingMode", { 154, 350, 138, 32 } },
    { 610, 700, 0, "announceBars", { 331, 349, 67, 32 } },
    { 610, 700, 0, "timeSig", { 413, 349, 67, 32 } },
    { 610, 700, 0, "tempo", { 495, 349, 67, 32 } },
    { 610, 700, 0, "clearCaption", { 52, 310, 61, 16 } },
    { 610, 700, 0, "readingCaption", { 154, 310, 138, 16 } },
    { 610, 700, 0, "barCaption", { 331, 310, 67, 16 } },
    { 610, 700, 0, "options", { 28, 423, 554, 82 } },
    { 610, 700, 0, "startGroup", { 39, 432, 152, 64 } },
    { 610, 700, 0, "endGroup", { 419, 432, 152, 64 } },
    { 610, 700, 0, "generate", { 198, 432, 214, 64 } },
    { 610, 700, 0, "startCaption", { 48, 437, 134, 14 } },
    { 610, 700, 0, "startToggle", { 48, 457, 18, 32 } },
    { 610, 700, 0, "startPrefix", { 66, 457, 16, 32 } },
    { 610, 700, 0, "startSlider", { 83, 457, 68, 32 } },
    { 610, 700, 0, "startSuffix", { 153, 457, 29, 32 } },
    { 610, 700, 0, "waveformFrame", { 28, 516, 554, 136 } },
    { 610, 700, 0, "waveform", { 33, 521, 544, 126 } },

};

// Finds the child or computed area that a table name stands for and returns its current bounds
// without laying anything out. Callers must run the layout first, as showAt does.
juce::Rectangle<int> boundsOf (Editor& e, const std::string& name)
{
    // Each entry is a lambda taking the editor, so the map holds no reference to it. The map is
    // rebuilt on every call. startGroup and endGroup are fractional areas, so toNearestInt rounds
    // them before they are compared with the integer rectangles in the table.
    const std::map<std::string, std::function<juce::Rectangle<int> (Editor&)>> parts = {
        { "title", [] (Editor& x)
          { return Access::titleLabel (x).getBounds(); } },
        { "tabWell", [] (Editor& x)
          { return Access::tabWellArea (x); } },
        { "workTab", [] (Editor& x)
          { return Access::workTab (x).getBounds(); } },
        { "settingsTab", [] (Editor& x)
          { return Access::settingsTab (x).getBounds(); } },
        { "mute", [] (Editor& x)
          { return Access::muteToggle (x).getBounds(); } },
        { "uiLang", [] (Editor& x)
          { return Access::uiLanguageButton (x).getBounds(); } },
        { "settingsPanel", [] (Editor& x)
          { return Access::settingsPanel (x).getBounds(); } },
        { "display", [] (Editor& x)
          { return Access::displayArea (x); } },
        { "lamp", [] (Editor& x)
          { return Access::stateLampArea (x); } },
        { "voicePack", [] (Editor& x)
          { return Access::voicePackIndicator (x).getBounds(); } },
        { "language", [] (Editor& x)
          { return Access::announcementLanguageIndicator (x).getBounds(); } },
        { "status", [] (Editor& x)
          { return Access::statusMessageLabel (x).getBounds(); } },
        { "projectBar", [] (Editor& x)
          { return Access::projectBarLabel (x).getBounds(); } },
        { "transport", [] (Editor& x)
          { return Access::transportLabel (x).getBounds(); } },
        { "readout", [] (Editor& x)
          { return Access::readoutHeadingsLabel (x).getBounds(); } },
        { "header", [] (Editor& x)
          { return Access::headerArea (x); } },
        { "clear", [] (Editor& x)
          { return Access::clearButton (x).getBounds(); } },
        { "readingMode", [] (Editor& x)
          { return Access::readingModeBox (x).getBounds(); } },
        { "announceBars", [] (Editor& x)
          { return Access::announceBarsToggle (x).getBounds(); } },
        { "timeSig", [] (Editor& x)
          { return Access::timeSigPreviewToggle (x).getBounds(); } },
        { "tempo", [] (Editor& x)
          { return Access::tempoPreviewToggle (x).getBounds(); } },
        { "clearCaption", [] (Editor& x)
          { return Access::clearCaption (x).getBounds(); } },
        { "readingCaption", [] (Editor& x)
          { return Access::readingCaption (x).getBounds(); } },
        { "barCaption", [] (Editor& x)
          { return Access::barCaption (x).getBounds(); } },
        { "options", [] (Editor& x)
          { return Access::optionsPanelArea (x); } },
        { "startGroup", [] (Editor& x)
          { return Access::startGroupArea (x).toNearestInt(); } },
        { "endGroup", [] (Editor& x)
          { return Access::endGroupArea (x).toNearestInt(); } },
        { "generate", [] (Editor& x)
          { return Access::generateButton (x).getBounds(); } },
        { "startCaption", [] (Editor& x)
          { return Access::customStartBarLabel (x).getBounds(); } },
        { "startToggle", [] (Editor& x)
          { return Access::useCustomStartBarToggle (x).getBounds(); } },
        { "startPrefix", [] (Editor& x)
          { return Access::customStartBarPrefixLabel (x).getBounds(); } },
        { "startSlider", [] (Editor& x)
          { return Access::customStartBarSlider (x).getBounds(); } },
        { "startSuffix", [] (Editor& x)
          { return Access::customStartBarSuffixLabel (x).getBounds(); } },
        { "waveformFrame", [] (Editor& x)
          { return Access::waveformFrameArea (x); } },
        { "waveform", [] (Editor& x)
          { return Access::waveformView (x).getBounds(); } },
    };

    // at rather than operator[], so a misspelt name throws rather than inserting an empty function
    // and calling it.
    return parts.at (name) (e);
}

// Shared setup for the layout tests. Each test builds its own HeadlessEditor, so no editor
// outlives a test.
struct EditorLayout : ::testing::Test
{
    // Declared as a fixture member, so it is constructed before the test body creates an editor
    // and destroyed after that editor is gone.
    TemporaryUserFolders folders;

    /** The window at a size in a theme (0 Standard, 1 Tactical). */
    static void showAt (Editor& editor, int width, int height, int mode)
    {
        // The theme goes first, so the layout computed below sees the theme it is checking.
        editor.applyTheme (mode);
        editor.setSize (width, height);
        // Called explicitly because JUCE calls resized only when the size actually changes. Moving
        // from a Standard row to a Tactical row at the same 540x620 would otherwise keep the old
        // theme's layout.
        editor.resized();
    }
};
} // namespace

// Walks every table row on one editor, so each row also checks that re-laying out after any
// earlier size or theme leaves no stale bounds.
TEST_F (EditorLayout, EveryChildSitsWhereTheDesignUnitsPutItAtEverySizeAndInBothThemes)
{
    // Set before the editor is built because the start-bar prefix width depends on the interface
    // language. In Chinese it is a fixed 14 units, which keeps the expected numbers free of font
    // metrics.
    setUiLanguage (UiLanguage::chinese);
    HeadlessEditor window;
    auto& editor = window.editor();

    for (const auto& row : layoutTable)
    {
        showAt (editor, row.width, row.height, row.mode);
        // Comparing the rectangles as strings makes a failure print both sets of numbers. The
        // message names the child, the size and the theme.
        EXPECT_EQ (boundsOf (editor, row.name).toString(), row.expected.toString())
            << row.name << " at " << row.width << "x" << row.height << (row.mode == 1 ? " Tactical" : " Standard");
    }
}

TEST_F (EditorLayout, TheTitleShowsTheWholeProductNameWithoutReachingTheTabs)
{
    HeadlessEditor window;
    auto& editor = window.editor();

    // The smallest, default and largest sizes, all in the design ratio. At 405x465 the scale is
    // 0.75, so the title's expected position is x = r(12) + r(14) = 9 + 11 = 20 and y = 9 + r(6) =
    // 9 + 5 = 20, with 4.5 rounding up to 5.
    for (auto [width, height] : { std::pair{ 405, 465 }, std::pair{ 540, 620 }, std::pair{ 945, 1085 } })
    {
        editor.setSize (width, height);
        const auto s = Access::scale (editor);
        const auto r = [s] (float v)
        { return scaledDesignValue (v, s); };
        const auto& title = Access::titleLabel (editor);

        EXPECT_EQ (title.getPosition(), juce::Point<int> (r (12) + r (14), r (12) + r (6)));
        // r(26) at scale 0.75 is 19.5, which rounds to 20.
        EXPECT_EQ (title.getHeight(), r (26));
        EXPECT_GE (title.getWidth(), r (100));
        // Strictly less than: the title's right edge must stop before the tab well's left edge,
        // not touch it.
        EXPECT_LT (title.getRight(), Access::tabWellArea (editor).getX());

        // Measures the title text laid out in the label's own font, independent of how the label
        // would draw or truncate it.
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (title.getFont(), title.getText(), 0.0f, 0.0f);
        // getBoundingBox(0, -1, true) spans every glyph, trailing whitespace included. The text
        // must fit inside the label's width after its border insets are removed.
        EXPECT_LE (glyphs.getBoundingBox (0, -1, true).getWidth(), (float) title.getBorderSize().subtractedFrom (title.getLocalBounds()).getWidth());
    }
}

// 610x700 is slightly off the design ratio: width gives 610/540 ≈ 1.1296 and height gives 700/620
// ≈ 1.1290. EXPECT_FLOAT_EQ can tell these apart, so this size shows the scale is taken from the
// height.
TEST_F (EditorLayout, TheOverlaysCoverTheWholeWindowAndTheScaleFollowsTheHeight)
{
    HeadlessEditor window;
    auto& editor = window.editor();

    for (auto [width, height] : { std::pair{ 405, 465 }, std::pair{ 540, 620 }, std::pair{ 945, 1085 }, std::pair{ 610, 700 } })
    {
        editor.setSize (width, height);
        EXPECT_FLOAT_EQ (Access::scale (editor), (float) height / 620.0f);
        EXPECT_EQ (Access::generatingOverlay (editor).getBounds(), juce::Rectangle<int> (0, 0, width, height));
        EXPECT_EQ (Access::midiDropOverlay (editor).getBounds(), juce::Rectangle<int> (0, 0, width, height));
        // The look-and-feel scale is floored at 0.75, while the editor's scale is not. At the
        // smallest size, 465/620, both equal 0.75 exactly.
        EXPECT_FLOAT_EQ (Access::lookAndFeel (editor).getScale(), juce::jmax (0.75f, (float) height / 620.0f));
    }
}

// The limits are the 540x620 design size scaled by 0.75 and 1.75.
TEST_F (EditorLayout, TheWindowOnlyResizesBetweenItsLimitsInTheDesignRatio)
{
    HeadlessEditor window;
    auto& editor = window.editor();
    auto* constrainer = editor.getConstrainer();
    ASSERT_NE (constrainer, nullptr);

    EXPECT_EQ (constrainer->getMinimumWidth(), 405);
    EXPECT_EQ (constrainer->getMinimumHeight(), 465);
    EXPECT_EQ (constrainer->getMaximumWidth(), 945);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1085);
    // The expected ratio is computed in float and then widened, matching a constrainer given a
    // float ratio. Computing 540.0 / 620.0 in double would differ in the low bits and fail
    // EXPECT_DOUBLE_EQ.
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), (double) (540.0f / 620.0f));
    EXPECT_TRUE (editor.isResizable());

    juce::Rectangle<int> bounds (0, 0, 2000, 2000);
    // Proposes 2000x2000 inside a 4000x4000 limit, as if dragging the bottom-right corner
    // (stretching bottom and right only). The constrainer must pull the result back under the
    // maximum.
    constrainer->checkBounds (bounds, editor.getBounds(), { 0, 0, 4000, 4000 }, false, false, true, true);
    EXPECT_LE (bounds.getWidth(), 945);
    EXPECT_LE (bounds.getHeight(), 1085);
}

// Each height is paired with its design-ratio width: 465 gives 405, 620 gives 540, and 1085 gives
// 945.
TEST_F (EditorLayout, TheBarNumberFontIsFittedToTheSampleBetween58And96Units)
{
    HeadlessEditor window;
    auto& editor = window.editor();

    for (auto height : { 465, 620, 1085 })
    {
        editor.setSize (juce::roundToInt (height * 540.0 / 620.0), height);
        // Reported in design units; multiplying by the scale gives the pixel height used for
        // measuring and for the font.
        const auto fitted = Access::barFontHeight (editor);
        EXPECT_GE (fitted, 58.0f);
        EXPECT_LE (fitted, 96.0f);

        const auto s = Access::scale (editor);
        const auto pad = scaledDesignValue (14.0f, s);
        // The band between the bar number's top and bottom, less 14 scaled units of padding at
        // each end. At scale 1 that is 28 pixels less than the band.
        const auto available = Access::barNumberBottom (editor) - Access::barNumberTop (editor) - 2 * pad;
        const auto sample = textBarNumber ("888");

        // The largest of the ten halvings that fits: the fitted height fits, one step more does not.
        if (fitted > 58.0f)
        {
            // Checked only above the floor, because a font held at 58 units may not fit at all, as
            // the next test shows.
            EXPECT_LE (measureDisplayTextHeight (sample, fitted * s), (float) available);
            EXPECT_LE (measureDisplayTextWidth (sample, fitted * s), (float) Access::barNumberArea (editor).getWidth());
        }

        // The generating overlay's spinner uses the same fitted height in design units, so both
        // stay in step.
        EXPECT_FLOAT_EQ (Access::generatingOverlay (editor).getSpinnerFontHeight(), fitted);
        // The label's font is built from the fitted height in pixels, fitted times the scale, not
        // in design units.
        EXPECT_EQ (Access::barDisplayLabel (editor).getFont().getHeight(), makeDisplayFont (fitted * s).getHeight());
    }
}

TEST_F (EditorLayout, AFontThatCannotFitStaysAt58AndAnEmptyBarTextIsSizedForTheSample)
{
    HeadlessEditor window;
    auto& editor = window.editor();

    // A band far too low for even 58 units.
    Access::barDisplayLabel (editor).setText ({}, juce::dontSendNotification);
    // A 40-pixel band from y 100 to 140, too short for the sample even at 58 units. Fitting stops
    // at the floor instead of going lower.
    editor.layoutBarNumberDisplay ({ 30, 100, 480, 120 }, 100, 140);
    EXPECT_FLOAT_EQ (Access::barFontHeight (editor), 58.0f);

    // The label's text was emptied above, so its height comes from the "888" sample, measured at
    // 58 and rounded to the nearest pixel.
    const auto expectedHeight = juce::roundToInt (measureDisplayTextHeight (textBarNumber ("888"), 58.0f));
    EXPECT_EQ (Access::barDisplayLabel (editor).getHeight(), expectedHeight);

    // Nothing at all when the band is empty.
    const auto before = Access::barDisplayLabel (editor).getBounds();
    // Top equal to bottom gives an empty band. The label's bounds must stay exactly as they were,
    // not collapse to zero height.
    editor.layoutBarNumberDisplay ({ 30, 100, 480, 120 }, 140, 140);
    EXPECT_EQ (Access::barDisplayLabel (editor).getBounds(), before);
}

TEST_F (EditorLayout, HeaderHelpersPlaceControlsOnTheGrid)
{
    // The header rectangle the 540x620 rows in the table expect.
    const juce::Rectangle<int> header (24, 266, 492, 98);

    // Upright 36 x 63, lying 68 x 36, centred in the column and the band from y 26, 64 high.
    EXPECT_EQ (headerControlBounds (header, 276, 68, 1), juce::Rectangle<int> (304, 292, 35, 63));
    EXPECT_EQ (headerControlBounds (header, 276, 68, 0), juce::Rectangle<int> (289, 306, 65, 36));

    juce::Label caption;
    // The Standard announceBars bounds from the table. The caption lands on that table's
    // barCaption row: same x and width, placed in the header's caption band.
    placeHeaderCaption (caption, header, { 291, 310, 60, 28 });
    EXPECT_EQ (caption.getBounds(), juce::Rectangle<int> (291, 274, 60, 14));

    placeHeaderCaption (caption, header, { 300, 310, 20, 28 }); // narrower than 52 units
    // A control 20 wide gets a caption 50 wide centred on it. The control's centre is 300 + 10 =
    // 310 and the caption's is 285 + 25 = 310.
    EXPECT_EQ (caption.getBounds(), juce::Rectangle<int> (285, 274, 50, 14));
}

TEST_F (EditorLayout, RowHelpersReserveTheSuffixInBothLanguages)
{
    setUiLanguage (UiLanguage::chinese);
    // In Chinese the prefix is a fixed 14 and the suffix 26 at scale 1. The row is prefix, a
    // 1-pixel gap, a 60-unit number, a 2-pixel gap and the suffix, so 103 in all.
    EXPECT_EQ (workRowPrefixWidth (1.0f), 14);
    EXPECT_EQ (workRowSuffixWidth (1.0f), 26);
    EXPECT_EQ (workRowWidth (1.0f), 14 + 1 + 60 + 2 + 26);
    // At 0.75 the units scale with rounding (14 to 10.5 to 11, 26 to 19.5 to 20, 60 to 45), but
    // the 1- and 2-pixel gaps stay as they are.
    EXPECT_EQ (workRowWidth (0.75f), 11 + 1 + 45 + 2 + 20);

    const auto row = workRowLayout (100, 1.0f);
    EXPECT_EQ (row.prefixX, 100);
    // 100 + 14 + 1. The suffix then starts at 115 + 60 + 2 = 177.
    EXPECT_EQ (row.numberX, 115);
    EXPECT_EQ (row.numberWidth, 60);
    EXPECT_EQ (row.suffixX, 177);
    EXPECT_EQ (row.suffixWidth, 26);

    setUiLanguage (UiLanguage::english);
    // English has no suffix text, yet the row width below still counts 26 for it, so the row is
    // equally wide in both languages. This test leaves the interface language set to English.
    EXPECT_EQ (workRowSuffixWidth (1.0f), 0);
    EXPECT_GT (workRowPrefixWidth (1.0f), 1);
    EXPECT_EQ (workRowWidth (1.0f), workRowPrefixWidth (1.0f) + 1 + 60 + 2 + 26);
}

TEST_F (EditorLayout, ScaledDesignValuesRoundHalvesAwayFromZeroAndTheGridHalvesToEven)
{
    EXPECT_EQ (scaledDesignValue (14.0f, 0.75f), 11); // 10.5
    EXPECT_EQ (scaledDesignValue (6.0f, 0.75f), 5);   // 4.5
    EXPECT_EQ (scaledDesignValue (10.0f, 0.75f), 8);  // 7.5
    // 28 x 1.75 is exactly 49, so no rounding is involved.
    EXPECT_EQ (scaledDesignValue (28.0f, 1.75f), 49);
    // The rectangle is 512 wide, matching the grid, so one grid unit is one pixel. 2.5 rounds to
    // the even 2 and 3.5 to the even 4, where half away from zero would give 3 and 4.
    EXPECT_EQ (headerGridX ({ 0, 0, 512, 98 }, 2.5f), 2);
    EXPECT_EQ (headerGridX ({ 0, 0, 512, 98 }, 3.5f), 4);
    // The same half-to-even rule holds vertically: 0.5 goes to 0, not 1.
    EXPECT_EQ (headerGridY ({ 0, 0, 512, 98 }, 0.5f), 0);
}
