#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

/** The system clipboard. On Linux it is the X11 selection, which only exists while a display is
    connected; without one, nothing is copied and nothing is read.

    Text read from the clipboard is checked before it becomes a string: the framework decodes the
    bytes another program offers without checking them, so text ending in an unfinished UTF-8
    sequence was read on into memory beyond it. Every paste of ours goes through TextReader.
*/
namespace PlatformClipboard
{
    /** Puts the text on the clipboard; false when the text is empty or there is no clipboard. */
    bool copyText (const juce::String& text);

    /** Text from bytes offered as UTF-8, checked: every ill-formed sequence (a lead byte without its
        continuation bytes, a stray continuation byte, an overlong form, a surrogate, a value past
        U+10FFFF) becomes one U+FFFD for each maximal part of it, as Unicode recommends. NUL bytes
        are dropped. Never reads past numBytes. */
    juce::String textFromUtf8 (const void* bytes, size_t numBytes);

    /** Text from bytes offered as ISO 8859-1 (X11's STRING): each byte is the character of that
        number. NUL bytes are dropped. */
    juce::String textFromLatin1 (const void* bytes, size_t numBytes);

    /** Reads the clipboard's text without blocking the message thread: the program that holds the
        clipboard is asked from a thread of the reader's own, over a connection of its own to the
        display, so it may answer from the message thread of this very process (a host's own text
        copied into the plug-in's window). The text arrives later on the message thread.

        Message thread only. Destroying the reader abandons a read in flight (its answer is never
        delivered) and waits the few milliseconds its thread needs to notice.
    */
    class TextReader
    {
    public:
        TextReader();
        ~TextReader();

        /** Starts reading; `onText` gets the text (empty when there is none, no display, or the
            holder does not answer within answerTimeoutMs) on the message thread. One read runs at
            a time: asked while one runs, no other starts, and the running one answers the later
            request instead of the earlier (only the latest request made meanwhile is answered). */
        void read (std::function<void (const juce::String& text)> onText);

        /** How long the holder of the clipboard is given to answer each request. */
        static constexpr int answerTimeoutMs = 2000;

        /** The most that is read (the rest of a longer text is left out). */
        static constexpr size_t maximumBytes = 1 << 20;

    private:
        struct State;
        std::shared_ptr<State> state;

        TextReader (const TextReader&) = delete;
        TextReader& operator= (const TextReader&) = delete;
    };
} // namespace PlatformClipboard
