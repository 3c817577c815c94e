#include "editor/HostSizeFollower.h"

HostSizeFollower::HostSizeFollower (juce::Component& editorToFollow)
    : editor (editorToFollow)
{
}

HostSizeFollower::~HostSizeFollower()
{
    cancelPendingUpdate();
}

void HostSizeFollower::hostAreaChanged()
{
    if (editor.getParentComponent() != nullptr)
        triggerAsyncUpdate();
}

void HostSizeFollower::editorResized()
{
    const juce::Point<int> size (editor.getWidth(), editor.getHeight());

    if (EditorSizeRules::isRuleSize (size))
        lastRuleSize = size;
}

void HostSizeFollower::handleAsyncUpdate()
{
    auto* host = editor.getParentComponent();

    if (host == nullptr)
        return;

    const juce::Point<int> area (host->getWidth() - editor.getX(), host->getHeight() - editor.getY());

    if (area.x <= 0 || area.y <= 0)
        return;

    // The host window keeps its top-left corner; the editor's window must stay in the work area.
    const auto room = EditorSizeRules::roomOnScreen (*host, false, false, true, true);
    const auto target = EditorSizeRules::ruleSize (area, lastRuleSize, EditorSizeRules::Lead::larger, room);

    if (target != juce::Point<int> (editor.getWidth(), editor.getHeight()))
        editor.setSize (target.x, target.y);
}
