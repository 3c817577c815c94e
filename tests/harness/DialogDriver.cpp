/*
 * Finds dialog windows among the desktop's top-level components and drives them with synthetic
 * mouse and key events sent through their window peers. Every mouse action goes through sendMouse.
 * It converts a point from the target component's coordinates to the peer's, moves the display
 * pointer there, and hands the peer one event whose timestamp comes from nextEventTime and always
 * increases. Before calling it, click, clickAt and drag rebase their points onto the top-level
 * component. The lookups walk the component tree depth first through findChild. Everything runs on
 * the message thread.
 */
#include "harness/DialogDriver.h"

#include "harness/MessagePump.h"

namespace
{
// Each call returns a time one second after the previous one, starting from the wall clock at
// first use. For example, a start of 5000 gives 6000, 7000 and so on, so no two events share a
// timestamp or go back in time.
juce::int64 nextEventTime()
{
    // Far apart, so two clicks never count as a double click.
    static juce::int64 time = juce::Time::currentTimeMillis();
    time += 1000;
    return time;
}

void sendMouse (juce::Component& component, juce::Point<int> local, bool buttonDown)
{
    auto* top = component.getTopLevelComponent();
    auto* peer = top != nullptr ? top->getPeer() : nullptr;
    // A component that is not on the desktop has no peer: debug builds assert, and release builds
    // drop the event.
    jassert (peer != nullptr);

    if (peer == nullptr)
        return;

    const auto withinPeer = top->getLocalPoint (&component, local).toFloat();

    // Dragging reads the pointer of the display: put it where the event says.
    juce::Desktop::setMousePosition (peer->localToGlobal (withinPeer).roundToInt());

    // A press carries the left-button modifier and a release carries none; the peer tells a press,
    // drag or release apart by comparing these modifiers with those of the previous event.
    const auto modifiers = buttonDown ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                            withinPeer,
                            modifiers,
                            juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation,
                            nextEventTime());
}

// The search is depth first in child order. A matching child wins before anything inside it, and a
// child's whole subtree is searched before its next sibling. The root itself is never tested.
template <typename ComponentType>
ComponentType* findChild (juce::Component& root, const std::function<bool (ComponentType&)>& matches)
{
    for (auto* child : root.getChildren())
    {
        if (auto* typed = dynamic_cast<ComponentType*> (child); typed != nullptr && matches (*typed))
            return typed;

        if (auto* found = findChild<ComponentType> (*child, matches))
            return found;
    }

    return nullptr;
}
} // namespace

namespace DialogDriver
{
// Only desktop components that are dialog windows and currently modal are kept, in the desktop's
// component order; topDialog takes the last entry as the newest.
std::vector<PluginDialogWindow*> openDialogs()
{
    std::vector<PluginDialogWindow*> dialogs;
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* dialog = dynamic_cast<PluginDialogWindow*> (desktop.getComponent (i)); dialog != nullptr && dialog->isCurrentlyModal (false))
            dialogs.push_back (dialog);

    return dialogs;
}

// Unlike openDialogs, this ignores the modal state, so a dialog that was dismissed but not yet
// deleted still counts.
int existingDialogCount()
{
    int count = 0;
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (dynamic_cast<PluginDialogWindow*> (desktop.getComponent (i)) != nullptr)
            ++count;

    return count;
}

bool waitUntilNoneExists (int timeoutMs)
{
    return MessagePump::runUntil ([] { return existingDialogCount() == 0; }, timeoutMs);
}

void closeAll()
{
    // This cancels every modal component, not only dialogs. The wait then uses the default
    // timeout, and its result is ignored.
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    waitUntilNoneExists();
}

PluginDialogWindow* topDialog()
{
    const auto dialogs = openDialogs();
    return dialogs.empty() ? nullptr : dialogs.back();
}

juce::Component* contentOf (PluginDialogWindow& dialog)
{
    return dialog.getContentComponent();
}

juce::Button* findButton (PluginDialogWindow& dialog, const juce::String& text)
{
    return findChild<juce::Button> (dialog, [&] (juce::Button& b) { return b.getButtonText() == text; });
}

juce::ToggleButton* findToggle (PluginDialogWindow& dialog)
{
    return findChild<juce::ToggleButton> (dialog, [] (juce::ToggleButton&) { return true; });
}

juce::TextEditor* findTextEditor (PluginDialogWindow& dialog)
{
    return findChild<juce::TextEditor> (dialog, [] (juce::TextEditor&) { return true; });
}

void click (juce::Component& component)
{
    clickAt (component, component.getLocalBounds().getCentre());
}

void clickAt (juce::Component& component, juce::Point<int> local)
{
    auto* top = component.getTopLevelComponent();
    // The point is rebased onto the top-level component, so the press and the release are both
    // addressed to the same window.
    const auto withinTop = top->getLocalPoint (&component, local);

    sendMouse (*top, withinTop, true);

    // The press may close the window, for example a button that dismisses its dialog, and leave it
    // without a peer. The release is then skipped instead of tripping the assertion in sendMouse.
    if (top->getPeer() != nullptr)
        sendMouse (*top, withinTop, false);
}

void drag (juce::Component& component, juce::Point<int> from, juce::Point<int> to)
{
    auto* top = component.getTopLevelComponent();
    const auto start = top->getLocalPoint (&component, from);
    const auto end = top->getLocalPoint (&component, to);

    sendMouse (*top, start, true);

    // The window moves under the pointer: every later point is given relative to where the
    // window was at the press.
    const auto origin = top->getScreenPosition();

    // There are four moves at quarter steps. For example, from (0,0) to (40,20) the targets are
    // (10,5), (20,10), (30,15) and (40,20), with integer division rounding toward zero.
    for (int step = 1; step <= 4; ++step)
    {
        const auto target = start + (end - start) * step / 4;
        // If the window has moved since the press, its offset is subtracted so the point stays
        // fixed on screen. For example, a window dragged 10 px right gets each target shifted 10
        // px left in its own coordinates.
        sendMouse (*top, target + origin - top->getScreenPosition(), true);
    }

    sendMouse (*top, end + origin - top->getScreenPosition(), false);
}

void pressKey (juce::Component& window, const juce::KeyPress& key)
{
    // A window without a peer gets no key.
    if (auto* peer = window.getTopLevelComponent()->getPeer())
        peer->handleKeyPress (key);
}
} // namespace DialogDriver
