#include "support/platform/ExternalFileDrag.h"

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX
 #include "support/platform/X11ClientMessageHooks.h"
 #include "support/platform/X11RuntimeSymbols.h"

 #include <atomic>

namespace
{
    using X11ClientMessageHooks::Message;

    /** JUCE's atoms; written before the filter is in force. */
    struct MoveAtoms
    {
        unsigned long status = 0, actionCopy = 0, actionMove = 0, actionList = 0;
    };

    MoveAtoms atoms;

    /** Set while a drag of ours that a target may move runs (message thread), read in the filter. */
    std::atomic<bool> moveAllowedDragRuns { false };

    /** Incoming: a target's "accepted, by move" answer to our drag, which JUCE would take as a
        refusal, reaches JUCE as "accepted": JUCE then drops and the target moves the file. */
    void acceptMoveAnswers (Message& message)
    {
        if (message.type != atoms.status || ! moveAllowedDragRuns.load() || ! X11ClientMessageHooks::isOwnWindow (message.window))
            return;

        if ((message.data[1] & 1) != 0 && (unsigned long) message.data[4] == atoms.actionMove)
            message.data[4] = (long) atoms.actionCopy;
    }
} // namespace

struct ExternalFileDrag::MoveAcceptance
{
    MoveAcceptance()
    {
        auto* windowSystem = juce::XWindowSystem::getInstance();
        display = windowSystem->getDisplay();

        // The hooks need the entry points JUCE's bindings lack.
        if (display == nullptr || X11RuntimeSymbols::get() == nullptr)
            return;

        // JUCE's own: its list of the actions a target may answer with starts with "move".
        const auto& juceAtoms = windowSystem->getAtoms();
        atoms.status = juceAtoms.XdndStatus;
        atoms.actionCopy = juceAtoms.XdndActionCopy;
        atoms.actionMove = juceAtoms.allowedActions[0];
        atoms.actionList = juceAtoms.XdndActionList;
        hooks = std::make_unique<X11ClientMessageHooks::Scope> (acceptMoveAnswers, nullptr);
    }

    ~MoveAcceptance()
    {
        hooks.reset();
        moveAllowedDragRuns = false;
    }

    /** Tells targets that drags from the source's window may be copied or moved. */
    void announceActions (juce::Component& source) const
    {
        auto* peer = source.getPeer();

        if (hooks == nullptr || peer == nullptr)
            return;

        const Atom actions[] { (Atom) atoms.actionCopy, (Atom) atoms.actionMove };
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        juce::X11Symbols::getInstance()->xChangeProperty (display, (Window) (juce::pointer_sized_uint) peer->getNativeHandle(),
                                                          (Atom) atoms.actionList, XA_ATOM, 32, PropModeReplace,
                                                          reinterpret_cast<const unsigned char*> (actions), 2);
    }

    Display* display = nullptr;
    std::unique_ptr<X11ClientMessageHooks::Scope> hooks;
};

ExternalFileDrag::ExternalFileDrag()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    static std::weak_ptr<MoveAcceptance> shared;
    moveAcceptance = shared.lock();

    if (moveAcceptance == nullptr)
    {
        moveAcceptance = std::make_shared<MoveAcceptance>();
        shared = moveAcceptance;
    }
}

ExternalFileDrag::~ExternalFileDrag() = default;

bool ExternalFileDrag::start (const juce::StringArray& items, juce::Component& source)
{
    // JUCE drags from the source's window: the same window announces the actions.
    moveAcceptance->announceActions (source);
    moveAllowedDragRuns = true;

    // JUCE calls back when the drag ends: dropped and finished, left, or taken over.
    const auto started = juce::DragAndDropContainer::performExternalDragDropOfFiles (items, true, &source, []
                                                                                      { moveAllowedDragRuns = false; });

    if (! started)
        moveAllowedDragRuns = false;

    return started;
}

#else

struct ExternalFileDrag::MoveAcceptance
{
};

ExternalFileDrag::ExternalFileDrag() = default;
ExternalFileDrag::~ExternalFileDrag() = default;

bool ExternalFileDrag::start (const juce::StringArray& items, juce::Component& source)
{
    return juce::DragAndDropContainer::performExternalDragDropOfFiles (items, true, &source, nullptr);
}

#endif
