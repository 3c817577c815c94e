#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

/** One picture the snapshot tool can write: a name (the PNG's file name without ".png", starting
    with its area, e.g. "window-ready-tactical-zh") and the function that renders it. Scenes in the
    fixed set are written by the test run into build/snapshots/; the others only on request. */
struct SnapshotScene
{
    juce::String name;
    std::function<juce::Image()> render;
    bool inFixedSet = true;
};

/** Every scene of the tool, filled before main runs by the scene files (one file per area under
    tools/snapshots/scenes/, each opened with CUEWRIGHT_SNAPSHOT_SCENES). Message thread. */
class SnapshotRegistry
{
public:
    static SnapshotRegistry& instance();

    void add (const juce::String& name, std::function<juce::Image()> render, bool inFixedSet = true);

    /** In the order added, sorted by name. */
    std::vector<SnapshotScene> getScenes() const;

private:
    std::vector<SnapshotScene> scenes;
};

/** Runs a scene file's adding function while the program starts. */
struct SnapshotSceneFile
{
    explicit SnapshotSceneFile (void (*addScenes) (SnapshotRegistry&));
};

/** Opens the function that adds one area's scenes:

        CUEWRIGHT_SNAPSHOT_SCENES (addDialogScenes)
        {
            registry.add ("dialogs-message-en", [] { ... return image; });
        }
*/
#define CUEWRIGHT_SNAPSHOT_SCENES(functionName)                        \
    static void functionName (SnapshotRegistry& registry);             \
    static const SnapshotSceneFile functionName##File{ functionName }; \
    static void functionName (SnapshotRegistry& registry)
