#include "support/platform/PlatformClipboard.h"

#include "support/JobThreads.h"

#if JUCE_LINUX
 #define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <utility>
#include <vector>

#if JUCE_LINUX
 #include <poll.h>
#endif

namespace
{
    constexpr juce::juce_wchar replacementCharacter = 0xfffd;

    /** The text of a list of characters. */
    juce::String textOf (std::vector<juce::juce_wchar>& characters)
    {
        characters.push_back (0);
        return juce::String (juce::CharPointer_UTF32 (reinterpret_cast<juce::CharPointer_UTF32::CharType*> (characters.data())));
    }
} // namespace

namespace PlatformClipboard
{
    bool copyText (const juce::String& text)
    {
        if (text.isEmpty())
            return false;

        if (const auto* display = std::getenv ("DISPLAY"); display == nullptr || *display == 0)
            return false;

        juce::SystemClipboard::copyTextToClipboard (text);
        return true;
    }

    juce::String textFromUtf8 (const void* data, size_t numBytes)
    {
        const auto* bytes = static_cast<const unsigned char*> (data);
        std::vector<juce::juce_wchar> characters;
        characters.reserve (numBytes);

        for (size_t i = 0; i < numBytes;)
        {
            const auto lead = bytes[i];

            if (lead < 0x80)
            {
                if (lead != 0)
                    characters.push_back ((juce::juce_wchar) lead);

                ++i;
                continue;
            }

            // The length the lead byte announces, and the range its first continuation byte must
            // lie in (which rules out overlong forms, surrogates and values past U+10FFFF).
            int length = 0;
            unsigned char low = 0x80, high = 0xbf;

            if (lead >= 0xc2 && lead <= 0xdf)      length = 2;
            else if (lead == 0xe0)                 { length = 3; low = 0xa0; }
            else if (lead == 0xed)                 { length = 3; high = 0x9f; }
            else if (lead >= 0xe1 && lead <= 0xef) length = 3;
            else if (lead == 0xf0)                 { length = 4; low = 0x90; }
            else if (lead == 0xf4)                 { length = 4; high = 0x8f; }
            else if (lead >= 0xf1 && lead <= 0xf3) length = 4;

            if (length == 0)
            {
                characters.push_back (replacementCharacter); // a stray continuation or an unused byte
                ++i;
                continue;
            }

            auto value = (juce::juce_wchar) (lead & (0x7f >> length));
            int taken = 1;

            for (; taken < length && i + (size_t) taken < numBytes; ++taken)
            {
                const auto next = bytes[i + (size_t) taken];
                const auto lowest = taken == 1 ? low : (unsigned char) 0x80;
                const auto highest = taken == 1 ? high : (unsigned char) 0xbf;

                if (next < lowest || next > highest)
                    break;

                value = (value << 6) | (juce::juce_wchar) (next & 0x3f);
            }

            // An unfinished sequence is one replacement, and the byte that broke it starts afresh.
            characters.push_back (taken == length ? value : replacementCharacter);
            i += (size_t) taken;
        }

        return textOf (characters);
    }

    juce::String textFromLatin1 (const void* data, size_t numBytes)
    {
        const auto* bytes = static_cast<const unsigned char*> (data);
        std::vector<juce::juce_wchar> characters;
        characters.reserve (numBytes);

        for (size_t i = 0; i < numBytes; ++i)
            if (bytes[i] != 0)
                characters.push_back ((juce::juce_wchar) bytes[i]);

        return textOf (characters);
    }
} // namespace PlatformClipboard

//==============================================================================
#if JUCE_LINUX
namespace
{
    using Symbols = juce::X11Symbols;

    /** One read: asks the holder of each selection in turn, on a display connection of its own,
        and gives up as soon as it is cancelled. Runs on the reader's thread. */
    class SelectionRead
    {
    public:
        SelectionRead (Symbols& symbolsToUse, std::shared_ptr<const std::atomic<bool>> cancelledFlag)
            : x (symbolsToUse), cancelled (*cancelledFlag), keepCancelled (std::move (cancelledFlag))
        {
        }

        ~SelectionRead()
        {
            if (display == nullptr)
                return;

            if (window != 0)
                x.xDestroyWindow (display, window);

            x.xCloseDisplay (display);
        }

        juce::String run()
        {
            // The same display as the program's windows (the DISPLAY of the environment).
            display = x.xOpenDisplay (nullptr);

            if (display == nullptr)
                return {};

            // An unmapped window of our own receives the text: no request names a window of
            // another program, so none can fail with an error that reaches the process's handler.
            window = x.xCreateWindow (display, x.xDefaultRootWindow (display), 0, 0, 1, 1, 0, CopyFromParent, InputOnly,
                                      CopyFromParent, 0, nullptr);
            x.xSelectInput (display, window, PropertyChangeMask);

            property = x.xInternAtom (display, "CUEWRIGHT_CLIPBOARD", False);
            incremental = x.xInternAtom (display, "INCR", False);
            const auto utf8 = x.xInternAtom (display, "UTF8_STRING", False);

            // The clipboard first, then the primary selection (what is selected elsewhere), as the
            // framework does.
            for (const auto selection : { x.xInternAtom (display, "CLIPBOARD", False), (Atom) XA_PRIMARY })
            {
                if (cancelled.load() || x.xGetSelectionOwner (display, selection) == None)
                    continue;

                for (const auto target : { utf8, (Atom) XA_STRING })
                {
                    std::vector<unsigned char> bytes;

                    if (! convert (selection, target, bytes))
                        continue;

                    const auto text = target == utf8 ? PlatformClipboard::textFromUtf8 (bytes.data(), bytes.size())
                                                     : PlatformClipboard::textFromLatin1 (bytes.data(), bytes.size());

                    if (text.isNotEmpty())
                        return text;

                    break;
                }
            }

            return {};
        }

    private:
        Symbols& x;
        const std::atomic<bool>& cancelled;
        std::shared_ptr<const std::atomic<bool>> keepCancelled;
        ::Display* display = nullptr;
        ::Window window = 0;
        Atom property = None, incremental = None;

        /** Waits for an event of this type on our window; false when cancelled or timed out. */
        bool waitFor (int type, XEvent& event)
        {
            const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) PlatformClipboard::TextReader::answerTimeoutMs;

            while (! cancelled.load())
            {
                if (x.xCheckTypedWindowEvent (display, window, type, &event))
                    return true;

                const auto now = juce::Time::getMillisecondCounter();

                if (now >= deadline)
                    return false;

                pollfd descriptor { x.xConnectionNumber (display), POLLIN, 0 };
                ::poll (&descriptor, 1, (int) juce::jmin ((juce::uint32) 5, deadline - now));
            }

            return false;
        }

        /** Asks the holder of the selection for its content as the target type. */
        bool convert (Atom selection, Atom target, std::vector<unsigned char>& bytes)
        {
            x.xDeleteProperty (display, window, property);
            x.xConvertSelection (display, selection, target, property, window, CurrentTime);
            x.xFlush (display);

            XEvent event {};

            if (! waitFor (SelectionNotify, event) || event.xselection.property == None)
                return false;

            // The changes of our property made before the answer (the answer's own value among
            // them) are old news: only those after it announce the pieces of a large text.
            for (XEvent stale {}; x.xCheckTypedWindowEvent (display, window, PropertyNotify, &stale);)
            {
            }

            Atom type = None;

            if (! readProperty (bytes, type))
                return false;

            if (type != incremental)
                return true;

            // A large text comes in pieces: each is read (and deleted, which asks for the next)
            // once it is there; an empty piece ends it.
            bytes.clear();

            for (;;)
            {
                XEvent change {};

                do
                {
                    if (! waitFor (PropertyNotify, change))
                        return ! bytes.empty();
                } while (change.xproperty.atom != property || change.xproperty.state != PropertyNewValue);

                std::vector<unsigned char> piece;

                if (! readProperty (piece, type) || piece.empty())
                    return true;

                bytes.insert (bytes.end(), piece.begin(), piece.end());

                if (bytes.size() >= PlatformClipboard::TextReader::maximumBytes)
                {
                    bytes.resize (PlatformClipboard::TextReader::maximumBytes);
                    return true;
                }
            }
        }

        /** Reads and deletes our property: its bytes (up to the maximum) and its type. */
        bool readProperty (std::vector<unsigned char>& bytes, Atom& type)
        {
            int format = 0;
            unsigned long numItems = 0, bytesLeft = 0;
            unsigned char* data = nullptr;

            const auto read = x.xGetWindowProperty (display, window, property, 0, (long) (PlatformClipboard::TextReader::maximumBytes / 4),
                                                    True, AnyPropertyType, &type, &format, &numItems, &bytesLeft, &data);

            if (read != Success)
                return false;

            if (data != nullptr && format == 8)
                bytes.assign (data, data + numItems);

            if (data != nullptr)
                x.xFree (data);

            // A longer property was only read in part; what was left of it is deleted with it.
            return format == 8 || type == incremental;
        }
    };
} // namespace
#endif

namespace PlatformClipboard
{
    struct TextReader::State
    {
        std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>> (false);
        bool reading = false;                                 ///< message thread: a read runs
        std::function<void (const juce::String&)> waiting;    ///< message thread: the request it answers
        JobThreads threads;
    };

    TextReader::TextReader() : state (std::make_shared<State>()) {}

    TextReader::~TextReader()
    {
        *state->cancelled = true;
        state->threads.joinAll (10000);
    }

    void TextReader::read (std::function<void (const juce::String&)> onText)
    {
        JUCE_ASSERT_MESSAGE_THREAD

        // One read at a time: a request made while one runs is answered by it, in place of the
        // request that started it. Keys held down repeat far faster than a slow holder answers,
        // and one that never answers kept every repeat's read waiting on a thread of its own.
        state->waiting = std::move (onText);

        if (state->reading)
            return;

        state->reading = true;
        std::weak_ptr<State> weakState (state);

        auto deliver = [weakState] (juce::String text)
        {
            juce::MessageManager::callAsync ([weakState, text]
            {
                const auto alive = weakState.lock();

                if (alive == nullptr)
                    return;

                alive->reading = false;
                const auto waitingCallback = std::exchange (alive->waiting, nullptr);

                if (! alive->cancelled->load() && waitingCallback != nullptr)
                    waitingCallback (text);
            });
        };

       #if JUCE_LINUX
        // Without a display there is no clipboard. The library is the framework's own, which its
        // window system loads when it connects (here on the message thread, if no window has yet).
        const auto* displayName = std::getenv ("DISPLAY");
        auto* windowSystem = displayName != nullptr && *displayName != 0 ? juce::XWindowSystem::getInstance() : nullptr;
        auto* symbols = windowSystem != nullptr && windowSystem->getDisplay() != nullptr ? Symbols::getInstance() : nullptr;

        if (symbols == nullptr)
        {
            deliver ({});
            return;
        }

        // What this process put on the clipboard (a copy in the text box just before) may still
        // wait in the framework's connection: the reader's own connection must find it there.
        symbols->xFlush (windowSystem->getDisplay());

        // The reader cancels and joins this thread before it goes (and with it the windows that
        // use the library), so the framework's library outlives the read.
        const auto started = state->threads.launch ([symbols, deliver, cancelled = state->cancelled]
        {
            SelectionRead selectionRead (*symbols, cancelled);
            deliver (selectionRead.run());
        });

        if (! started)
            deliver ({});
       #else
        deliver (juce::SystemClipboard::getTextFromClipboard());
       #endif
    }
} // namespace PlatformClipboard
