#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** Where the system keeps its font files, for the places that open a font file by where its
    package installs it rather than by family name: JUCE 7 never looks inside a .ttc collection by
    name, so a Chinese face has to be read from its file.

    Thread rule: the folders are chosen before the first font is made (tests inject theirs at the
    start); reading them afterwards is safe from the message thread, which makes every font.
*/
namespace SystemFontFolders
{
    /** The font folders searched, in order: the injected ones, else /usr/share/fonts and
        /usr/local/share/fonts. */
    juce::Array<juce::File> fontFolders();

    /** Replaces the searched folders (tests), or restores the system's with std::nullopt. */
    void setFontFoldersForTesting (std::optional<juce::Array<juce::File>> folders);

    /** The Chinese font files tried, in order of preference, each as its package installs it
        below a font folder: sans-serif faces first (WenQuanYi Micro Hei, then Zen Hei, Droid Sans
        Fallback, Noto Sans CJK, whose first face is the Japanese one), the Ming face last. Only the
        first face of a collection is ever used. */
    juce::StringArray chineseFontFiles();

    /** Every place a Chinese font is looked for: each of chineseFontFiles in order, in each font
        folder in order. The files need not exist. */
    juce::Array<juce::File> chineseFontCandidates();
} // namespace SystemFontFolders
