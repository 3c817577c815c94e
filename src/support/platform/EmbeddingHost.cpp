#include "support/platform/EmbeddingHost.h"

#include "support/platform/X11Requests.h"

namespace EmbeddingHost
{
namespace
{
/** X key symbols (X11/keysymdef.h) and modifier masks (X11/X.h), spelled here so that the module
    needs no X headers of its own. */
constexpr unsigned long functionKeySymbols = 0xff00, unicodeKeySymbols = 0x01000000;
constexpr unsigned int shiftMask = 1u << 0, controlMask = 1u << 2, altMask = 1u << 3;

/** The host's top-level window holding the component's window; 0 when the window is top-level. */
X11Requests::WindowId hostTopLevelOf (X11Requests::WindowId window)
{
    const auto topLevel = X11Requests::topLevelOf (window);
    return topLevel != window ? topLevel : 0;
}
} // namespace

bool isEmbedded (const juce::Component& component)
{
    // Asked of the window itself, never by a walk through windows that may go meanwhile (which
    // finds nothing then): a window manager marks each top-level window it manages (WM_STATE), and
    // an unmarked window whose parent is not the root sits in another application's window.
    const auto window = X11Requests::windowOf (component);
    return window != 0 && X11Requests::longProperty (window, "WM_STATE").empty() && X11Requests::parentOf (window) != 0;
}

bool hasKeyboard (const juce::Component& component)
{
    return X11Requests::hasKeyboard (X11Requests::windowOf (component));
}

unsigned long keySymFor (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();

    // Navigation and function keys: JUCE marks them with a bit of its own and keeps the low byte
    // of their symbols.
    const auto extendedKeyBit = juce::KeyPress::homeKey & ~0xff;

    if ((code & extendedKeyBit) != 0)
        return functionKeySymbols | (unsigned long) (code & 0xff);

    if (code == juce::KeyPress::tabKey || code == juce::KeyPress::returnKey || code == juce::KeyPress::escapeKey
        || code == juce::KeyPress::backspaceKey)
        return functionKeySymbols | (unsigned long) code;

    // Latin-1 characters are their own symbols; others have Unicode symbols.
    if (code > 0 && code < 0x100)
        return (unsigned long) code;

    return unicodeKeySymbols | (unsigned long) code;
}

unsigned int modifierMaskFor (const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();
    return (modifiers.isShiftDown() ? shiftMask : 0u) | (modifiers.isCtrlDown() ? controlMask : 0u)
           | (modifiers.isAltDown() ? altMask : 0u);
}

bool passKeyToHost (const juce::Component& component, const juce::KeyPress& key)
{
    const auto window = X11Requests::windowOf (component);
    const auto host = window != 0 ? hostTopLevelOf (window) : 0;

    if (host == 0 || ! key.isValid() || ! X11Requests::hasKeyboard (window))
        return false;

    // A key the server's keyboard map has no key for (a letter of another layout) cannot be sent:
    // it stays with the window, and so does the keyboard, or the key would be lost.
    if (! X11Requests::sendKeyPress (host, keySymFor (key), modifierMaskFor (key)))
        return false;

    X11Requests::giveKeyboardTo (host);

    // JUCE learns that the keyboard has gone from the server's report, which may come after the
    // report that the window got it has been handled or before: the window gives it up now, and
    // takes back the control that had it on the next click into the window, as JUCE does.
    if (auto* peer = component.getPeer())
        peer->handleFocusLoss();

    return true;
}

void publishSizeLimits (const juce::Component& component, juce::Point<int> minimum, juce::Point<int> maximum)
{
    const auto window = X11Requests::windowOf (component);

    if (window == 0 || hostTopLevelOf (window) == 0)
        return;

    X11Requests::setSizeHints (window, X11Requests::boundsOf (window), minimum, maximum);
}

std::optional<HostWindowSizes> hostWindowSizes (const juce::Component& component)
{
    const auto window = X11Requests::windowOf (component);
    const auto host = window != 0 ? hostTopLevelOf (window) : 0;
    const auto area = X11Requests::parentOf (window);

    if (host == 0 || area == 0 || area == host)
        return {};

    const auto sizeOf = [] (X11Requests::WindowId w)
    {
        const auto bounds = X11Requests::boundsOf (w);
        return juce::Point<int> (bounds.getWidth(), bounds.getHeight());
    };

    const HostWindowSizes sizes{ sizeOf (host), sizeOf (area), X11Requests::boundsOf (window) };

    if (sizes.window.x <= 0 || sizes.window.y <= 0 || sizes.area.x <= 0 || sizes.area.y <= 0 || sizes.windowInArea.isEmpty())
        return {};

    return sizes;
}

bool resizeHostArea (const juce::Component& component, juce::Point<int> size, const HostWindowSizes& sizes)
{
    const auto window = X11Requests::windowOf (component);
    const auto host = window != 0 ? hostTopLevelOf (window) : 0;

    if (host == 0 || sizes.area == size)
        return false;

    X11Requests::resize (host, sizes.window + (size - sizes.area));
    return true;
}

bool resizeHostArea (const juce::Component& component, juce::Point<int> size)
{
    const auto sizes = hostWindowSizes (component);
    return sizes.has_value() && resizeHostArea (component, size, *sizes);
}
} // namespace EmbeddingHost
