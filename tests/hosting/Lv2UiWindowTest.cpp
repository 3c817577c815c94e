// The LV2 window as suil's X11 wrappers (Ardour's LV2 host) receive it: the built module is loaded
// the way suil loads it, the plug-in instantiated and its UI made inside an X window of the test,
// and the UI's window is read at once, as the wrapper reads it when the UI is handed over, and
// again once the window has been painted (JUCE writes a window's size hints afresh, without limits,
// when it first paints it and whenever it moves or resizes it). The wrapper keeps the least size the
// window names as the host area's least size; without it, it keeps the last size the plug-in asked
// for, and a window grown once could never shrink again.

#include "HostMessageLoop.h"
#include "LoadedPlugin.h"
#include "harness/WindowPaintWatcher.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <map>
#include <string>
#include <vector>

namespace
{
/** The URID map every LV2 host gives its plug-ins. */
struct UridMap
{
    std::map<std::string, LV2_URID> ids;
    LV2_URID_Map feature{ this, [] (LV2_URID_Map_Handle handle, const char* uri)
                          {
                              auto& known = static_cast<UridMap*> (handle)->ids;
                              return known.emplace (uri, (LV2_URID) known.size() + 1).first->second; } };
};
} // namespace

TEST (PluginWindowsInAHost, TheLv2WindowNamesTheEditorsSizeLimitsWhenHandedToTheHost)
{
    auto* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr) << "needs a display (run under xvfb-run)";

    const auto bundle = bundleToLoad ("CUEWRIGHT_HOSTED_LV2_BUNDLE", CUEWRIGHT_LV2_BUNDLE);
    auto* module = dlopen (bundle.getChildFile ("libCuewright.so").getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (module, nullptr) << dlerror();

    const auto pluginDescriptors = reinterpret_cast<const LV2_Descriptor* (*) (uint32_t)> (dlsym (module, "lv2_descriptor"));
    const auto uiDescriptors = reinterpret_cast<const LV2UI_Descriptor* (*) (uint32_t)> (dlsym (module, "lv2ui_descriptor"));
    ASSERT_TRUE (pluginDescriptors != nullptr && uiDescriptors != nullptr);

    const auto* pluginDescriptor = pluginDescriptors (0);
    const auto* uiDescriptor = uiDescriptors (0);
    ASSERT_TRUE (pluginDescriptor != nullptr && uiDescriptor != nullptr);

    // The plug-in, as a host instantiates it: a URID map, bounded blocks, the largest block.
    UridMap urids;
    const int32_t maxBlock = 512;
    const LV2_Options_Option options[]{
        { LV2_OPTIONS_INSTANCE, 0, urids.feature.map (&urids, LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t),
          urids.feature.map (&urids, LV2_ATOM__Int), &maxBlock },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr }
    };
    const LV2_Feature mapFeature{ LV2_URID__map, &urids.feature };
    const LV2_Feature boundedFeature{ LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature optionsFeature{ LV2_OPTIONS__options, const_cast<LV2_Options_Option*> (options) };
    const LV2_Feature* pluginFeatures[]{ &mapFeature, &boundedFeature, &optionsFeature, nullptr };

    const auto bundlePath = bundle.getFullPathName() + "/";
    auto* plugin = pluginDescriptor->instantiate (pluginDescriptor, 48000.0, bundlePath.toRawUTF8(), pluginFeatures);
    ASSERT_NE (plugin, nullptr);

    WindowPaintWatcher watcher;
    ASSERT_TRUE (watcher.isAvailable()) << "needs the X server's DAMAGE extension";

    // Its UI inside the host's area, with the host's resize feature, as suil hands them over.
    const auto area = XCreateSimpleWindow (display, DefaultRootWindow (display), 20, 20, 540, 620, 0, 0, 0);
    XMapWindow (display, area);
    XSync (display, False);

    std::vector<std::pair<int, int>> resizeRequests;
    LV2UI_Resize resize{ &resizeRequests, [] (LV2UI_Feature_Handle handle, int width, int height)
                         {
                             static_cast<std::vector<std::pair<int, int>>*> (handle)->emplace_back (width, height);
                             return 0; } };
    const LV2_Feature instanceFeature{ LV2_INSTANCE_ACCESS_URI, plugin };
    const LV2_Feature parentFeature{ LV2_UI__parent, (void*) area };
    const LV2_Feature resizeFeature{ LV2_UI__resize, &resize };
    const LV2_Feature* uiFeatures[]{ &mapFeature, &instanceFeature, &parentFeature, &resizeFeature, nullptr };

    LV2UI_Widget widget = nullptr;
    auto* ui = uiDescriptor->instantiate (uiDescriptor, pluginDescriptor->URI, bundlePath.toRawUTF8(),
                                          [] (LV2UI_Controller, uint32_t, uint32_t, uint32_t, const void*) {},
                                          nullptr, &widget, uiFeatures);
    ASSERT_NE (ui, nullptr);
    ASSERT_NE (widget, nullptr);

    XSizeHints hints {};
    long supplied = 0;
    XSync (display, False);
    ASSERT_NE (XGetWMNormalHints (display, (::Window) (uintptr_t) widget, &hints, &supplied), 0) << "the window has no size hints";
    EXPECT_TRUE ((hints.flags & PMinSize) != 0) << "no least size: the host would keep the last size asked for as the least";
    EXPECT_EQ (std::make_pair (hints.min_width, hints.min_height), std::make_pair (405, 465));
    EXPECT_TRUE ((hints.flags & PMaxSize) != 0);
    EXPECT_EQ (std::make_pair (hints.max_width, hints.max_height), std::make_pair (945, 1085));

    // The UI's messages run in the host's idle calls, as suil makes them. The window's first pixels
    // reach the server after JUCE's new hints (one connection, in order): the limits must be named
    // again after them.
    const auto* idle = static_cast<const LV2UI_Idle_Interface*> (uiDescriptor->extension_data (LV2_UI__idleInterface));
    ASSERT_NE (idle, nullptr);
    const auto window = (::Window) (uintptr_t) widget;
    ASSERT_TRUE (runUntil ([&]
                           {
                               idle->idle (ui);
                               return watcher.wasPainted (window);
                           },
                           20000))
        << "the window was never painted";
    EXPECT_TRUE (runUntil ([&]
                           {
                               idle->idle (ui);
                               hints = {};
                               return XGetWMNormalHints (display, window, &hints, &supplied) != 0 && (hints.flags & PMinSize) != 0
                                      && (hints.flags & PMaxSize) != 0 && hints.min_width == 405 && hints.max_width == 945;
                           },
                           10000))
        << "the window carries no size limits after its first painting";

    uiDescriptor->cleanup (ui);
    pluginDescriptor->cleanup (plugin);
    dlclose (module);
    XDestroyWindow (display, area);
    XCloseDisplay (display);
}
