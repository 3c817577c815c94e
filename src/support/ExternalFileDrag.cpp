#include "support/ExternalFileDrag.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX
 #include "support/X11ClientMessageHooks.h"

 #include <X11/Xatom.h>
 #include <X11/Xlib.h>

 #include <atomic>

namespace
{
    using X11ClientMessageHooks::Message;

    /** Written before the filter is in force. */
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

    /** The window JUCE's drag goes out from: the one under the dragging mouse, as JUCE finds it. */
    unsigned long dragSourceWindow()
    {
        if (auto* source = juce::Desktop::getInstance().getDraggingMouseSource (0))
            if (auto* component = source->getComponentUnderMouse())
                if (auto* peer = component->getPeer())
                    return (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle();

        return 0;
    }
} // namespace

struct ExternalFileDrag::MoveAcceptance
{
    MoveAcceptance()
    {
        atoms.status = X11ClientMessageHooks::atom ("XdndStatus");
        atoms.actionCopy = X11ClientMessageHooks::atom ("XdndActionCopy");
        atoms.actionMove = X11ClientMessageHooks::atom ("XdndActionMove");
        atoms.actionList = X11ClientMessageHooks::atom ("XdndActionList");
        hooks = std::make_unique<X11ClientMessageHooks::Scope> (acceptMoveAnswers, nullptr);
    }

    ~MoveAcceptance()
    {
        hooks.reset();
        moveAllowedDragRuns = false;
    }

    /** Tells targets that this window's drags may be copied or moved. */
    void announceActions (unsigned long window) const
    {
        auto* display = static_cast<Display*> (hooks->display());

        if (display == nullptr || window == 0)
            return;

        const Atom actions[] { (Atom) atoms.actionCopy, (Atom) atoms.actionMove };
        XChangeProperty (display, (Window) window, (Atom) atoms.actionList, XA_ATOM, 32, PropModeReplace,
                         reinterpret_cast<const unsigned char*> (actions), 2);
    }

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

bool ExternalFileDrag::start (const juce::StringArray& items)
{
    moveAcceptance->announceActions (dragSourceWindow());
    moveAllowedDragRuns = true;

    // JUCE calls back when the drag ends: dropped and finished, left, or taken over.
    const auto started = juce::DragAndDropContainer::performExternalDragDropOfFiles (items, true, nullptr, []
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

bool ExternalFileDrag::start (const juce::StringArray& items)
{
    return juce::DragAndDropContainer::performExternalDragDropOfFiles (items, true, nullptr, nullptr);
}

#endif
