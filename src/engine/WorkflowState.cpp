/*
 * Names each workflow state after its enumerator, for logs and reports.
 */
#include "engine/WorkflowState.h"

juce::String workflowStateName (WorkflowState state)
{
    switch (state)
    {
        case WorkflowState::Idle:            return "Idle";
        case WorkflowState::RecordingArmed:  return "RecordingArmed";
        case WorkflowState::RecordingActive: return "RecordingActive";
        case WorkflowState::Recorded:        return "Recorded";
        case WorkflowState::Generating:      return "Generating";
        case WorkflowState::Ready:           return "Ready";
        case WorkflowState::Error:           return "Error";
    }

    // Reached only by a value outside the enumerators, since every enumerator returns inside the
    // switch.
    return "Unknown";
}
