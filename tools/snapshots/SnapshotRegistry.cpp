/*
 * Holds one process-wide scene list: each scene file's static SnapshotSceneFile runs its adding
 * function on it before main, and getScenes hands out a copy sorted by name.
 */
#include "SnapshotRegistry.h"

#include <algorithm>

SnapshotRegistry& SnapshotRegistry::instance()
{
    static SnapshotRegistry registry;
    return registry;
}

void SnapshotRegistry::add (const juce::String& name, std::function<juce::Image()> render, bool inFixedSet)
{
    // Scene names must be unique; only debug builds check this.
    jassert (std::none_of (scenes.begin(), scenes.end(), [&name] (const auto& scene)
                           { return scene.name == name; }));
    scenes.push_back ({ name, std::move (render), inFixedSet });
}

std::vector<SnapshotScene> SnapshotRegistry::getScenes() const
{
    auto sorted = scenes;
    std::stable_sort (sorted.begin(), sorted.end(), [] (const auto& a, const auto& b)
                      { return a.name < b.name; });
    return sorted;
}

SnapshotSceneFile::SnapshotSceneFile (void (*addScenes) (SnapshotRegistry&))
{
    addScenes (SnapshotRegistry::instance());
}
