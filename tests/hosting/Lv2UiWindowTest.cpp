// The LV2 window as suil's X11 wrappers (Ardour's LV2 host) and JUCE's own LV2 host handle it: the
// built module is loaded the way suil loads it, the plug-in instantiated and its UI made inside X
// windows of the test, which plays the host's part with Xlib.
//
// - The window names the editor's size limits when it is handed over, and again once it has been
//   painted (JUCE writes a window's size hints afresh, without limits, when it first paints it and
//   whenever it moves or resizes it). suil's GTK2 wrapper keeps the least size the window names as
//   the host area's least size; without it, it keeps the last size the plug-in asked for, and a
//   window grown once could never shrink again.
// - A host window that is not sized yet (JUCE's LV2 host embeds the plug-in's window in one that is
//   1 x 1 until it sizes it) is no size the editor takes for its own.
// - A frame drag of suil's GTK2 window ends with the host's window in the editor's ratio and limits
//   and the editor filling it. That wrapper keeps its window's size when the plug-in asks for
//   another (ui:resize), hands its area's size down again instead, and lays the plug-in's window
//   out centred in an area beyond the window's size limits.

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

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
using juce::Point;

/** The URID map every LV2 host gives its plug-ins. */
struct UridMap
{
    std::map<std::string, LV2_URID> ids;
    LV2_URID_Map feature{ this, [] (LV2_URID_Map_Handle handle, const char* uri)
                          {
                              auto& known = static_cast<UridMap*> (handle)->ids;
                              return known.emplace (uri, (LV2_URID) known.size() + 1).first->second; } };
};

/** The built module loaded and its plug-in instantiated as a host does, and its UI made inside a
    window of the host's, with the host's resize feature. The UI's messages run in the host's idle
    calls, as suil makes them. */
struct Lv2UiInAHost
{
    Display* display = XOpenDisplay (nullptr);
    void* module = nullptr;
    const LV2_Descriptor* pluginDescriptor = nullptr;
    const LV2UI_Descriptor* uiDescriptor = nullptr;
    const LV2UI_Idle_Interface* idle = nullptr;
    LV2_Handle plugin = nullptr;
    LV2UI_Handle ui = nullptr;
    ::Window window = 0; ///< the UI's window
    std::string bundlePath;

    UridMap urids;
    const int32_t maxBlock = 512;
    LV2_Options_Option options[2]{
        { LV2_OPTIONS_INSTANCE, 0, urids.feature.map (&urids, LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), urids.feature.map (&urids, LV2_ATOM__Int), &maxBlock },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr }
    };
    LV2_Feature mapFeature{ LV2_URID__map, &urids.feature };

    /** The sizes the UI asked its host for (ui:resize). */
    std::vector<Point<int>> resizeRequests;
    std::function<void (Point<int>)> onResizeRequest;
    LV2UI_Resize resize{ this, [] (LV2UI_Feature_Handle handle, int width, int height)
                         {
                             auto& host = *static_cast<Lv2UiInAHost*> (handle);
                             host.resizeRequests.push_back ({ width, height });

                             if (host.onResizeRequest)
                                 host.onResizeRequest ({ width, height });

                             return 0; } };

    /** Loads the module and instantiates the plug-in; false (with the failure recorded) when any
        step fails. */
    bool load()
    {
        if (display == nullptr)
            return fail ("needs a display (run under xvfb-run)");

        const auto bundle = bundleToLoad ("CUEWRIGHT_HOSTED_LV2_BUNDLE", CUEWRIGHT_LV2_BUNDLE);
        module = dlopen (bundle.getChildFile ("libCuewright.so").getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

        if (module == nullptr)
            return fail (dlerror());

        const auto pluginDescriptors = reinterpret_cast<const LV2_Descriptor* (*) (uint32_t)> (dlsym (module, "lv2_descriptor"));
        const auto uiDescriptors = reinterpret_cast<const LV2UI_Descriptor* (*) (uint32_t)> (dlsym (module, "lv2ui_descriptor"));

        if (pluginDescriptors == nullptr || uiDescriptors == nullptr)
            return fail ("the module names no descriptors");

        pluginDescriptor = pluginDescriptors (0);
        uiDescriptor = uiDescriptors (0);

        if (pluginDescriptor == nullptr || uiDescriptor == nullptr)
            return fail ("the module has no plug-in or no UI");

        // A URID map, bounded blocks, the largest block.
        const LV2_Feature boundedFeature{ LV2_BUF_SIZE__boundedBlockLength, nullptr };
        const LV2_Feature optionsFeature{ LV2_OPTIONS__options, options };
        const LV2_Feature* pluginFeatures[]{ &mapFeature, &boundedFeature, &optionsFeature, nullptr };

        bundlePath = (bundle.getFullPathName() + "/").toStdString();
        plugin = pluginDescriptor->instantiate (pluginDescriptor, 48000.0, bundlePath.c_str(), pluginFeatures);
        return plugin != nullptr || fail ("the plug-in was not instantiated");
    }

    /** Makes the UI inside `parent`; false when it fails. */
    bool makeUi (::Window parent)
    {
        const LV2_Feature instanceFeature{ LV2_INSTANCE_ACCESS_URI, plugin };
        const LV2_Feature parentFeature{ LV2_UI__parent, (void*) parent };
        const LV2_Feature resizeFeature{ LV2_UI__resize, &resize };
        const LV2_Feature* uiFeatures[]{ &mapFeature, &instanceFeature, &parentFeature, &resizeFeature, nullptr };

        LV2UI_Widget widget = nullptr;
        ui = uiDescriptor->instantiate (
            uiDescriptor, pluginDescriptor->URI, bundlePath.c_str(), [] (LV2UI_Controller, uint32_t, uint32_t, uint32_t, const void*) {}, nullptr, &widget, uiFeatures);

        if (ui == nullptr || widget == nullptr)
            return fail ("the UI was not made");

        window = (::Window) (uintptr_t) widget;
        idle = static_cast<const LV2UI_Idle_Interface*> (uiDescriptor->extension_data (LV2_UI__idleInterface));
        return idle != nullptr || fail ("the UI has no idle interface");
    }

    /** Lets the UI handle what it got, as a host's idle call does. */
    void idleCall()
    {
        if (ui != nullptr)
            idle->idle (ui);
    }

    /** Idle calls for a while. */
    void idleFor (int milliseconds)
    {
        turnUntil ([this]
                   { idleCall(); },
                   []
                   { return false; },
                   milliseconds);
    }

    /** Runs the host's turns until the condition holds or the time is up. */
    bool turnUntil (const std::function<void()>& turn, const std::function<bool()>& condition, int timeoutMs)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        for (;;)
        {
            turn();

            if (condition())
                return true;

            if (juce::Time::getMillisecondCounter() > deadline)
                return false;

            juce::Thread::sleep (5);
        }
    }

    juce::Rectangle<int> boundsOf (::Window w)
    {
        XSync (display, False);
        ::Window root = 0;
        int x = 0, y = 0;
        unsigned int width = 0, height = 0, border = 0, depth = 0;
        XGetGeometry (display, w, &root, &x, &y, &width, &height, &border, &depth);
        return { x, y, (int) width, (int) height };
    }

    static bool fail (const char* why)
    {
        ADD_FAILURE() << why;
        return false;
    }

    ~Lv2UiInAHost()
    {
        if (ui != nullptr)
            uiDescriptor->cleanup (ui);

        if (plugin != nullptr)
            pluginDescriptor->cleanup (plugin);

        if (module != nullptr)
            dlclose (module);

        if (display != nullptr)
            XCloseDisplay (display);
    }
};

bool isRuleSize (Point<int> size)
{
    return size.y >= 465 && size.y <= 1085 && size.x == juce::roundToInt (size.y * 540.0 / 620.0);
}
} // namespace

TEST (PluginWindowsInAHost, TheLv2WindowNamesTheEditorsSizeLimitsWhenHandedToTheHost)
{
    Lv2UiInAHost host;
    ASSERT_TRUE (host.load());

    WindowPaintWatcher watcher;
    ASSERT_TRUE (watcher.isAvailable()) << "needs the X server's DAMAGE extension";

    auto* display = host.display;
    const auto area = XCreateSimpleWindow (display, DefaultRootWindow (display), 20, 20, 540, 620, 0, 0, 0);
    XMapWindow (display, area);
    XSync (display, False);
    ASSERT_TRUE (host.makeUi (area));

    XSizeHints hints {};
    long supplied = 0;
    XSync (display, False);
    ASSERT_NE (XGetWMNormalHints (display, host.window, &hints, &supplied), 0) << "the window has no size hints";
    EXPECT_TRUE ((hints.flags & PMinSize) != 0) << "no least size: the host would keep the last size asked for as the least";
    EXPECT_EQ (std::make_pair (hints.min_width, hints.min_height), std::make_pair (405, 465));
    EXPECT_TRUE ((hints.flags & PMaxSize) != 0);
    EXPECT_EQ (std::make_pair (hints.max_width, hints.max_height), std::make_pair (945, 1085));

    // The window's first pixels reach the server after JUCE's new hints (one connection, in
    // order): the limits must be named again after them.
    const auto window = host.window;
    ASSERT_TRUE (runUntil ([&]
                           {
                               host.idleCall();
                               return watcher.wasPainted (window); },
                           20000))
        << "the window was never painted";
    EXPECT_TRUE (runUntil ([&]
                           {
                               host.idleCall();
                               hints = {};
                               return XGetWMNormalHints (display, window, &hints, &supplied) != 0 && (hints.flags & PMinSize) != 0
                                      && (hints.flags & PMaxSize) != 0 && hints.min_width == 405 && hints.max_width == 945; },
                           10000))
        << "the window carries no size limits after its first painting";

    host.uiDescriptor->cleanup (std::exchange (host.ui, nullptr));
    XDestroyWindow (display, area);
}

// JUCE's LV2 host embeds the plug-in's window in a window of its own that is 1 x 1 until the host
// sizes it (some hundred milliseconds after showing it), and gives the plug-in's window that size
// meanwhile. The editor keeps its size and asks for no other.
TEST (PluginWindowsInAHost, TheLv2WindowKeepsItsSizeWhileItsHostsWindowIsNotSizedYet)
{
    Lv2UiInAHost host;
    ASSERT_TRUE (host.load());

    auto* display = host.display;
    const auto embedding = XCreateSimpleWindow (display, DefaultRootWindow (display), 20, 20, 1, 1, 0, 0, 0);
    XMapWindow (display, embedding);
    XSync (display, False);
    ASSERT_TRUE (host.makeUi (embedding));
    ASSERT_EQ (host.boundsOf (host.window).getWidth(), 540);

    // The host hands its window's size down to the plug-in's; the plug-in's messages run for as
    // long as the host took in the openings that showed it (up to some 470 ms).
    XResizeWindow (display, host.window, 1, 1);
    XSync (display, False);
    host.idleFor (600);

    // Then the host sizes its window for the plug-in's and the plug-in's window with it.
    XResizeWindow (display, embedding, 540, 620);
    XResizeWindow (display, host.window, 540, 620);
    XSync (display, False);
    host.idleFor (300);

    EXPECT_EQ (host.boundsOf (host.window).getWidth(), 540);
    EXPECT_EQ (host.boundsOf (host.window).getHeight(), 620);

    for (const auto& request : host.resizeRequests)
        EXPECT_EQ (request, Point<int> (540, 620)) << "the editor asked for " << request.toString();

    host.uiDescriptor->cleanup (std::exchange (host.ui, nullptr));
    XDestroyWindow (display, embedding);
}

namespace
{
/** suil's GTK2 wrapper in Ardour's plug-in window, made with Xlib: a top-level window with a toolbar
    above the area that holds the plug-in's window. Whenever the area is laid out (the top-level
    changed size, or the plug-in asked for a size: GTK lays the window out again at the size it has)
    the plug-in's window is given the area's size within the window's size limits, centred in it. */
struct SuilLikeWindow
{
    static constexpr int toolbarHeight = 34;

    explicit SuilLikeWindow (Lv2UiInAHost& uiHost, Point<int> areaSize = { 540, 620 })
        : host (uiHost)
    {
        auto* display = host.display;
        const auto width = (unsigned int) areaSize.x, height = (unsigned int) areaSize.y;
        topLevel = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, width, height + toolbarHeight, 0, 0, 0);
        area = XCreateSimpleWindow (display, topLevel, 0, toolbarHeight, width, height, 0, 0, 0);
        XSelectInput (display, topLevel, StructureNotifyMask);
        XMapWindow (display, area);
        XMapWindow (display, topLevel);
        XSync (display, False);
        host.onResizeRequest = [this] (Point<int>)
        { layOutAgain = layingOut; };
    }

    ~SuilLikeWindow()
    {
        host.onResizeRequest = nullptr;
        XDestroyWindow (host.display, topLevel);
        XSync (host.display, False);
    }

    /** One turn of the host's main loop: its window's events, a pending layout, the UI's idle call. */
    void turn()
    {
        auto* display = host.display;
        XSync (display, False);

        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);

            if (event.type == ConfigureNotify && event.xconfigure.window == topLevel)
                layOutAgain = true;
        }

        if (std::exchange (layOutAgain, false))
            layOut();

        host.idleCall();
    }

    void layOut()
    {
        auto* display = host.display;
        const auto outer = host.boundsOf (topLevel);
        const Point<int> areaSize (outer.getWidth(), juce::jmax (1, outer.getHeight() - toolbarHeight));
        XResizeWindow (display, area, (unsigned int) areaSize.x, (unsigned int) areaSize.y);

        if (host.window == 0)
            return;

        XSizeHints hints{};
        long supplied = 0;
        auto size = areaSize;

        if (XGetWMNormalHints (display, host.window, &hints, &supplied) != 0)
        {
            if ((hints.flags & PMaxSize) != 0)
                size = { juce::jmin (size.x, hints.max_width), juce::jmin (size.y, hints.max_height) };

            if ((hints.flags & PMinSize) != 0)
                size = { juce::jmax (size.x, hints.min_width), juce::jmax (size.y, hints.min_height) };
        }

        XResizeWindow (display, host.window, (unsigned int) size.x, (unsigned int) size.y);
        XMoveWindow (display, host.window, (areaSize.x - size.x) / 2, (areaSize.y - size.y) / 2);
        XSync (display, False);
    }

    /** The window frame dragged to give the area this size. */
    void dragFrameTo (Point<int> areaSize)
    {
        XResizeWindow (host.display, topLevel, (unsigned int) areaSize.x, (unsigned int) (areaSize.y + toolbarHeight));
        XSync (host.display, False);
    }

    /** The area and the plug-in's window agree, in the editor's ratio and limits. */
    bool settled()
    {
        const auto areaBounds = host.boundsOf (area);
        const auto window = host.boundsOf (host.window);
        return window.getPosition().isOrigin() && window.getWidth() == areaBounds.getWidth()
               && window.getHeight() == areaBounds.getHeight() && isRuleSize ({ window.getWidth(), window.getHeight() });
    }

    Lv2UiInAHost& host;
    ::Window topLevel = 0, area = 0;
    bool layOutAgain = false;

    /** Whether the plug-in's window is laid out when the plug-in asks for a size: not before the
        wrapper has realised it, some time after the plug-in made its UI. */
    bool layingOut = false;

    /** Makes the plug-in's UI inside the area; the wrapper lays it out from then on. */
    bool makeUi()
    {
        const auto made = host.makeUi (area);
        layingOut = true;
        return made;
    }

    /** Runs the host's turns until the area and the plug-in's window agree, or the time is up. */
    bool settles()
    {
        return host.turnUntil ([this]
                               { turn(); },
                               [this]
                               { return settled(); },
                               10000);
    }

    /** Runs the host's turns for a while. */
    void runFor (int milliseconds)
    {
        host.turnUntil ([this]
                        { turn(); },
                        []
                        { return false; },
                        milliseconds);
    }
};
} // namespace

TEST (PluginWindowsInAHost, AFrameDragOfTheLv2WindowEndsInTheRatioAndLimitsWithTheEditorFillingIt)
{
    Lv2UiInAHost host;
    ASSERT_TRUE (host.load());
    SuilLikeWindow window (host);
    ASSERT_TRUE (window.makeUi());
    ASSERT_TRUE (window.settles());

    // Beyond the limits both ways (the least width, with a height that asks for more), wider and
    // taller than the ratio, below the least size.
    for (const auto frame : { Point<int> (1209, 1348), Point<int> (409, 700), Point<int> (900, 700), Point<int> (600, 900), Point<int> (300, 300), Point<int> (1270, 1060) })
    {
        window.dragFrameTo (frame);
        EXPECT_TRUE (window.settles()) << "frame dragged to an area of " << frame.toString() << ": the area is "
                                       << host.boundsOf (window.area).toString() << ", the plug-in's window "
                                       << host.boundsOf (host.window).toString();

        // Once settled, the two stop answering each other.
        const auto requests = host.resizeRequests.size();
        window.runFor (300);
        EXPECT_EQ (host.resizeRequests.size(), requests) << "the plug-in went on asking for sizes after " << frame.toString();
        EXPECT_TRUE (window.settled()) << "after " << frame.toString();
    }

    host.uiDescriptor->cleanup (std::exchange (host.ui, nullptr));
}

// Ardour opens a plug-in's window again at the size the user left it. suil's GTK2 wrapper then shows
// the plug-in's window at the size it was made with, in the corner of that larger area, and does not
// lay it out (it had not been realised when the area was laid out): the editor takes the area.
TEST (PluginWindowsInAHost, AnLv2WindowReopenedInALargerHostWindowFillsIt)
{
    Lv2UiInAHost host;
    ASSERT_TRUE (host.load());
    SuilLikeWindow window (host, { 806, 925 });
    ASSERT_TRUE (window.makeUi());

    EXPECT_TRUE (window.settles()) << "the area is " << host.boundsOf (window.area).toString() << ", the plug-in's window "
                                   << host.boundsOf (host.window).toString();
    EXPECT_EQ (host.boundsOf (window.area).getWidth(), 806);

    host.uiDescriptor->cleanup (std::exchange (host.ui, nullptr));
}
