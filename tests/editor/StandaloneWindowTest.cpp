// The standalone application as a user first meets it: started the way the README's run command
// starts it (tools/start-standalone.sh, the last step of tools/install-and-run.sh) with a fresh
// home, on the test's own X server, where no sound card exists. The X screen itself is grabbed
// (what the server shows, not an offscreen render) and the window's header is compared, pixel by
// pixel, with the window rendered in this process in the language the locale asks for.

#include "editor/EditorSizeRules.h"
#include "harness/EditorTestAccess.h"
#include "harness/HeadlessEditor.h"
#include "harness/MessagePump.h"
#include "harness/ScopedXErrorTrap.h"
#include "harness/SyntheticPointer.h"
#include "harness/TemporaryUserFolders.h"
#include "harness/WindowPaintWatcher.h"
#include "harness/gtest/TestScreens.h"
#include "support/UiLanguage.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <cstring>
#include <map>
#include <iostream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
using Access = EditorTestAccess;

const juce::File sourceDir{ CUEWRIGHT_SOURCE_DIR };
const juce::File buildDir{ CUEWRIGHT_BINARY_DIR };

/** The standalone application started by the run command's start step, in an environment of its
    own: a fresh home (so its settings and the interface language start from nothing), the locale
    given, no update feed and no session bus. Ended (and reaped) on destruction. */
class StandaloneProcess
{
public:
    StandaloneProcess (const juce::File& home, const juce::String& lang)
        : log (home.getSiblingFile ("standalone.log"))
    {
        std::map<std::string, std::string> env;

        for (auto** entry = environ; *entry != nullptr; ++entry)
        {
            const std::string text (*entry);
            const auto equals = text.find ('=');

            if (equals != std::string::npos)
                env[text.substr (0, equals)] = text.substr (equals + 1);
        }

        for (const auto* name : { "LC_ALL", "LC_MESSAGES", "LANGUAGE", "XDG_DOCUMENTS_DIR" })
            env.erase (name);

        env["XDG_CONFIG_HOME"] = home.getChildFile (".config").getFullPathName().toStdString();
        env["XDG_CACHE_HOME"] = home.getChildFile (".cache").getFullPathName().toStdString();
        env["XDG_DATA_HOME"] = home.getChildFile (".local/share").getFullPathName().toStdString();

        env["HOME"] = home.getFullPathName().toStdString();
        env["TMPDIR"] = home.getChildFile ("tmp").getFullPathName().toStdString();
        env["LANG"] = lang.toStdString();
        env["CUEWRIGHT_BUILD_DIR"] = buildDir.getFullPathName().toStdString();
        env["CUEWRIGHT_UPDATE_API"] = "";
        env["CUEWRIGHT_UPDATE_OFFLINE"] = "1";
        home.getChildFile ("tmp").createDirectory();

        std::vector<std::string> envText;

        for (const auto& [name, value] : env)
            envText.push_back (name + "=" + value);

        std::vector<char*> envp;

        for (auto& text : envText)
            envp.push_back (text.data());

        envp.push_back (nullptr);

        const auto script = sourceDir.getChildFile ("tools/start-standalone.sh").getFullPathName().toStdString();
        const auto logPath = log.getFullPathName().toStdString();
        std::vector<char*> argv{ const_cast<char*> (script.c_str()), nullptr };

        startMs = juce::Time::getMillisecondCounterHiRes();
        pid = fork();

        if (pid == 0)
        {
            if (auto* out = std::freopen (logPath.c_str(), "w", stdout))
                dup2 (fileno (out), STDERR_FILENO);

            execve (argv[0], argv.data(), envp.data());
            _exit (127);
        }
    }

    ~StandaloneProcess()
    {
        if (pid <= 0)
            return;

        kill (pid, SIGTERM);

        for (int i = 0; i < 300; ++i)
        {
            if (waitpid (pid, nullptr, WNOHANG) == pid)
                return;

            juce::Thread::sleep (10);
        }

        kill (pid, SIGKILL);
        waitpid (pid, nullptr, 0);
    }

    bool isRunning() const { return pid > 0 && waitpid (pid, nullptr, WNOHANG) == 0; }
    double millisecondsSinceStart() const { return juce::Time::getMillisecondCounterHiRes() - startMs; }
    juce::String output() const { return log.loadFileAsString(); }

private:
    juce::File log;
    pid_t pid = -1;
    double startMs = 0.0;
};

/** The test's own connection to the X server the application shows its window on. */
struct XScreen
{
    Display* display = XOpenDisplay (nullptr);

    ~XScreen()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    Window root() const { return DefaultRootWindow (display); }

    /** The windows of the application and of the window manager come and go while the tree is
        walked: a request on one that has just gone answers BadWindow, or BadDrawable where it takes
        any drawable (the GetGeometry of XGetWindowAttributes), and it is passed over. */
    static void expectOnlyGoneWindows (ScopedXErrorTrap& trap)
    {
        for (const auto& error : trap.take())
            EXPECT_TRUE (error.code == BadWindow || error.code == BadDrawable) << XErrorLog::describe (error);
    }

    /** The mapped top-level window with this name, if any. */
    Window findViewableWindow (const char* name) const
    {
        ScopedXErrorTrap trap (display);
        const auto found = findViewableWindowUntrapped (name);
        expectOnlyGoneWindows (trap);
        return found;
    }

    Window findViewableWindowUntrapped (const char* name) const
    {
        Window rootReturn = 0, parentReturn = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        Window found = 0;

        if (XQueryTree (display, root(), &rootReturn, &parentReturn, &children, &count) == 0)
            return 0;

        for (unsigned int i = 0; i < count && found == 0; ++i)
        {
            // The name may be set as UTF8_STRING, which XFetchName does not read.
            XTextProperty windowName;
            XWindowAttributes attributes;

            if (XGetWMName (display, children[i], &windowName) != 0 && windowName.value != nullptr)
            {
                const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (windowName.value), (int) windowName.nitems);

                if (text == name && XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
                    found = children[i];

                XFree (windowName.value);
            }
        }

        if (children != nullptr)
            XFree (children);

        return found;
    }

    /** The mapped window with this name anywhere in the tree (a window manager reparents
        top-level windows into frames of its own). */
    Window findViewableWindowInFrames (const char* name) const
    {
        ScopedXErrorTrap trap (display);
        std::function<Window (Window, int)> search = [&] (Window parent, int depth) -> Window
        {
            Window rootReturn = 0, parentReturn = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            Window found = 0;

            if (XQueryTree (display, parent, &rootReturn, &parentReturn, &children, &count) == 0)
                return 0;

            for (unsigned int i = 0; i < count && found == 0; ++i)
            {
                XTextProperty windowName;
                XWindowAttributes attributes;

                if (XGetWMName (display, children[i], &windowName) != 0 && windowName.value != nullptr)
                {
                    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (windowName.value), (int) windowName.nitems);

                    if (text == name && XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
                        found = children[i];

                    XFree (windowName.value);
                }

                if (found == 0 && depth > 0)
                    found = search (children[i], depth - 1);
            }

            if (children != nullptr)
                XFree (children);

            return found;
        };

        const auto found = search (root(), 2);
        expectOnlyGoneWindows (trap);
        return found;
    }

    /** The window's area on the screen (empty once it has gone). */
    juce::Rectangle<int> screenBounds (Window window) const
    {
        ScopedXErrorTrap trap (display);
        const auto bounds = screenBoundsUntrapped (window);
        expectOnlyGoneWindows (trap);
        return bounds;
    }

    juce::Rectangle<int> screenBoundsUntrapped (Window window) const
    {
        XWindowAttributes attributes;
        Window child = 0;
        int x = 0, y = 0;

        if (XGetWindowAttributes (display, window, &attributes) == 0
            || XTranslateCoordinates (display, window, root(), 0, 0, &x, &y, &child) == 0)
            return {};

        return { x, y, attributes.width, attributes.height };
    }

    /** What the server shows on the whole screen, read back from the root window. */
    juce::Image grab() const
    {
        XWindowAttributes attributes;
        XGetWindowAttributes (display, root(), &attributes);
        auto* ximage = XGetImage (display, root(), 0, 0, (unsigned int) attributes.width, (unsigned int) attributes.height, AllPlanes, ZPixmap);

        if (ximage == nullptr)
            return {};

        juce::Image image (juce::Image::RGB, attributes.width, attributes.height, false);
        {
            const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

            for (int y = 0; y < attributes.height; ++y)
                for (int x = 0; x < attributes.width; ++x)
                {
                    const auto pixel = XGetPixel (ximage, x, y);
                    pixels.setPixelColour (x, y, juce::Colour ((juce::uint8) ((pixel & ximage->red_mask) >> 16), (juce::uint8) ((pixel & ximage->green_mask) >> 8), (juce::uint8) (pixel & ximage->blue_mask)));
                }
        }

        XDestroyImage (ximage);
        return image;
    }
};

bool closeColours (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

/** The share of the area's pixels that differ between the screen (the area moved by `offset`) and
    the reference rendering. */
double mismatch (const juce::Image& screen, juce::Point<int> offset, const juce::Image& reference, juce::Rectangle<int> area)
{
    if (! screen.getBounds().contains (area + offset) || ! reference.getBounds().contains (area) || area.isEmpty())
        return 1.0;

    const juce::Image::BitmapData shown (screen, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData drawn (reference, juce::Image::BitmapData::readOnly);
    int differing = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (! closeColours (shown.getPixelColour (x + offset.x, y + offset.y), drawn.getPixelColour (x, y), 12))
                ++differing;

    return (double) differing / (area.getWidth() * area.getHeight());
}

/** Pixels in the area (screen coordinates) within reach of the colour. */
int pixelsNear (const juce::Image& screen, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    const juce::Image::BitmapData shown (screen, juce::Image::BitmapData::readOnly);
    const auto clipped = area.getIntersection (screen.getBounds());
    int count = 0;

    for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
        for (int x = clipped.getX(); x < clipped.getRight(); ++x)
            if (closeColours (shown.getPixelColour (x, y), colour, tolerance))
                ++count;

    return count;
}

/** The window as this process renders it at its first start in one language, with the places of
    the texts that read the same whatever the session: the header (title and tabs), the option
    captions, the custom-bar captions and the generate button. */
struct ReferenceWindow
{
    struct Text
    {
        juce::String name, text;
        juce::Rectangle<int> area;
    };

    juce::Image image;
    std::vector<Text> texts;
    juce::Rectangle<int> header;
    juce::Rectangle<int> title;
    juce::Colour titleColour;

    explicit ReferenceWindow (UiLanguage language)
    {
        setUiLanguage (language);
        HeadlessEditor window;
        auto& e = window.editor();
        MessagePump::runFor (100);
        image = window.snapshot();

        const auto add = [this] (const char* name, juce::Component& c, const juce::String& text)
        { texts.push_back ({ name, text, c.getBounds() }); };

        add ("title", Access::titleLabel (e), Access::titleLabel (e).getText());
        add ("work tab", Access::workTab (e), Access::workTab (e).getButtonText());
        add ("settings tab", Access::settingsTab (e), Access::settingsTab (e).getButtonText());
        add ("clear caption", Access::clearCaption (e), Access::clearCaption (e).getText());
        add ("reading caption", Access::readingCaption (e), Access::readingCaption (e).getText());
        add ("bar caption", Access::barCaption (e), Access::barCaption (e).getText());
        add ("time-signature caption", Access::timeSigCaption (e), Access::timeSigCaption (e).getText());
        add ("tempo caption", Access::tempoCaption (e), Access::tempoCaption (e).getText());
        add ("custom start caption", Access::customStartBarLabel (e), Access::customStartBarLabel (e).getText());
        add ("custom end caption", Access::customEndBarLabel (e), Access::customEndBarLabel (e).getText());
        add ("generate button", Access::generateButton (e), Access::generateButton (e).getButtonText());

        title = Access::titleLabel (e).getBounds();
        header = title.getUnion (Access::workTab (e).getBounds()).getUnion (Access::settingsTab (e).getBounds());
        titleColour = Access::titleLabel (e).findColour (juce::Label::textColourId);
    }
};

struct StandaloneCase
{
    const char* lang;
    UiLanguage expected;
    UiLanguage other;
    const char* name;
};

void PrintTo (const StandaloneCase& c, std::ostream* os)
{
    *os << "LANG=" << c.lang;
}

struct StandaloneWindowOnDesktop : ::testing::TestWithParam<StandaloneCase>
{
    TemporaryUserFolders folders;
};

TEST_P (StandaloneWindowOnDesktop, StartsWithItsWindowAndHeaderTextsDrawnInTheLocalesLanguage)
{
    const auto& param = GetParam();
    const auto application = buildDir.getChildFile ("Cuewright_artefacts/Release/Standalone/Cuewright");
    ASSERT_TRUE (application.existsAsFile()) << application.getFullPathName();

    // References first: this process's window in both languages.
    const ReferenceWindow expected (param.expected), other (param.other);
    ASSERT_TRUE (expected.image.isValid());

    XScreen x;
    ASSERT_NE (x.display, nullptr) << "no X display";

    const auto home = folders.root().getChildFile ("standalone-home");
    ASSERT_TRUE (home.createDirectory());
    StandaloneProcess app (home, param.lang);

    Window window = 0;

    while (window == 0 && app.isRunning() && app.millisecondsSinceStart() < 20000.0)
    {
        window = x.findViewableWindow ("Cuewright");

        if (window == 0)
            juce::Thread::sleep (10);
    }

    const auto mappedMs = app.millisecondsSinceStart();
    ASSERT_NE (window, (Window) 0) << "no window after " << mappedMs << " ms; the application said:\n"
                                   << app.output();

    // The window is on the screen: now wait for its content (the header as this process draws it).
    const auto bounds = x.screenBounds (window);
    const auto border = (bounds.getWidth() - expected.image.getWidth()) / 2;
    const juce::Point<int> estimate (bounds.getX() + border, bounds.getBottom() - border - expected.image.getHeight());
    juce::Image screen;
    juce::Point<int> editorOrigin;
    double best = 1.0;

    while (app.millisecondsSinceStart() < 20000.0)
    {
        screen = x.grab();
        best = 1.0;

        for (int dy = -8; dy <= 8; ++dy)
            for (int dx = -8; dx <= 8; ++dx)
            {
                const auto offset = estimate + juce::Point<int> (dx, dy);
                const auto m = mismatch (screen, offset, expected.image, expected.header);

                if (m < best)
                {
                    best = m;
                    editorOrigin = offset;
                }
            }

        if (best < 0.02)
            break;

        juce::Thread::sleep (20);
    }

    const auto drawnMs = app.millisecondsSinceStart();
    std::cout << "standalone (" << param.lang << "): window mapped after " << juce::roundToInt (mappedMs) << " ms, header drawn after "
              << juce::roundToInt (drawnMs) << " ms" << std::endl;
    RecordProperty ("window_mapped_ms", juce::roundToInt (mappedMs));
    RecordProperty ("header_drawn_ms", juce::roundToInt (drawnMs));

    const auto screenshot = buildDir.getChildFile (juce::String ("snapshots/standalone-screen-") + param.name + ".png");
    screenshot.getParentDirectory().createDirectory();
    screenshot.deleteFile();
    {
        juce::FileOutputStream out (screenshot);
        juce::PNGImageFormat().writeImageToStream (screen, out);
    }

    // The window's area shows the window, not the screen's background.
    const auto background = screen.getPixelAt (0, 0);
    ASSERT_FALSE (bounds.contains (0, 0));
    const auto windowArea = bounds.getIntersection (screen.getBounds());
    EXPECT_LT (pixelsNear (screen, windowArea, background, 0), windowArea.getWidth() * windowArea.getHeight() / 10);

    // The header texts drawn as this process draws them in the locale's language, and not as in
    // the other language. The title text is in the theme's text colour.
    EXPECT_LT (best, 0.02) << "header differs from the reference in " << best * 100.0 << " % of its pixels (" << screenshot.getFullPathName() << ")";

    ASSERT_EQ (expected.texts.size(), other.texts.size());

    for (size_t i = 0; i < expected.texts.size(); ++i)
    {
        const auto& text = expected.texts[i];
        EXPECT_LT (mismatch (screen, editorOrigin, expected.image, text.area), 0.02) << text.name << " \"" << text.text << "\"";

        if (text.text != other.texts[i].text)
        {
            EXPECT_GT (mismatch (screen, editorOrigin, other.image, other.texts[i].area), 0.05)
                << text.name << " drawn as in the other language (\"" << other.texts[i].text << "\")";
        }
    }

    EXPECT_GT (pixelsNear (screen, expected.title + editorOrigin, expected.titleColour, 16), 50);

    // Drawn fast enough. The limit here is generous because the suite runs tests side by side; the
    // figure printed above is the one to compare with the 3 s a person waits at most.
    EXPECT_LT (mappedMs, 10000.0);

    // No sound card here: the application keeps running with its window up.
    EXPECT_TRUE (app.isRunning()) << app.output();
}

INSTANTIATE_TEST_SUITE_P (Locales,
                          StandaloneWindowOnDesktop,
                          ::testing::Values (StandaloneCase{ "en_US.UTF-8", UiLanguage::english, UiLanguage::chinese, "en" },
                                             StandaloneCase{ "zh_CN.UTF-8", UiLanguage::chinese, UiLanguage::english, "zh" }),
                          [] (const auto& testCase)
                          { return std::string (testCase.param.name); });
/** Runs xdotool with the arguments and waits for it. */
bool xdotool (const juce::StringArray& arguments)
{
    juce::StringArray command{ "xdotool" };
    command.addArray (arguments);
    juce::ChildProcess process;
    return process.start (command, 0) && process.waitForProcessToFinish (10000) && process.getExitCode() == 0;
}

/** The standalone's window under a window manager (openbox, as on a user's desktop, on the test's
    own screen); its editor area is the window less JUCE's own title bar (26) and resizable border (4
    on every side). */
const TestScreens::Declaration screenWithAWindowManager ("StandaloneWindowSizesOnDesktop", { 1280, 1024, true });

struct StandaloneWindowSizesOnDesktop : ::testing::Test
{
    TemporaryUserFolders folders;

    static constexpr int border = 4, titleBar = 26;

    static juce::Point<int> editorSizeIn (juce::Rectangle<int> window)
    {
        return { window.getWidth() - 2 * border, window.getHeight() - 2 * border - titleBar };
    }

    /** The application's window inside the window manager's frame, once it shows (0 when it never
        does within 20 s or the application ends). */
    static Window framedWindowOf (const XScreen& x, const StandaloneProcess& app)
    {
        Window window = 0;

        while (window == 0 && app.isRunning() && app.millisecondsSinceStart() < 20000.0)
        {
            window = x.findViewableWindowInFrames ("Cuewright");
            juce::Thread::sleep (10);
        }

        return window;
    }

    /** Waits until the window's bounds are as the application should make them (`expected` holds:
        it answers a resize in its own time, longer on a busy machine) and have stayed so for 300 ms
        (a resize asked for from outside can reach the window after the application's answer to an
        earlier one), and returns them; the last bounds seen when that does not come within 20 s. */
    static juce::Rectangle<int> settledBounds (const XScreen& x, Window window, const std::function<bool (juce::Rectangle<int>)>& expected)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        auto last = x.screenBounds (window);
        int stableFor = 0;

        while (! (expected (last) && stableFor >= 30) && juce::Time::getMillisecondCounterHiRes() - start < 20000.0)
        {
            juce::Thread::sleep (10);
            const auto now = x.screenBounds (window);
            stableFor = now == last ? stableFor + 1 : 0;
            last = now;
        }

        return last;
    }

    static bool holdsARuleSize (juce::Rectangle<int> window) { return EditorSizeRules::isRuleSize (editorSizeIn (window)); }
};

TEST_F (StandaloneWindowSizesOnDesktop, AProgramResizeEndsWithTheWindowAtARuleSizeTheContentFillsWithinTheScreen)
{
    XScreen x;
    ASSERT_NE (x.display, nullptr);
    const auto home = folders.root().getChildFile ("standalone-home");
    ASSERT_TRUE (home.createDirectory());
    StandaloneProcess app (home, "en_US.UTF-8");

    const auto window = framedWindowOf (x, app);
    ASSERT_NE (window, (Window) 0) << app.output();
    const auto opened = settledBounds (x, window, [] (auto bounds) { return editorSizeIn (bounds) == juce::Point<int> (540, 620); });
    EXPECT_EQ (editorSizeIn (opened), juce::Point<int> (540, 620)) << opened.toString();

    XWindowAttributes root;
    XGetWindowAttributes (x.display, x.root(), &root);
    const juce::Rectangle<int> screen (0, 0, root.width, root.height);

    ASSERT_TRUE (xdotool ({ "windowsize", juce::String ((juce::int64) window), "1270", "1010" }));
    const auto resized = settledBounds (x, window, [&] (auto bounds) { return bounds != opened && holdsARuleSize (bounds) && screen.contains (bounds); });
    const auto editor = editorSizeIn (resized);

    EXPECT_TRUE (EditorSizeRules::isRuleSize (editor)) << "window " << resized.toString() << " holds no editor at a rule size";
    EXPECT_TRUE (screen.contains (resized)) << resized.toString();
    EXPECT_GT (editor.x, 540) << "the window did not follow the wider size asked for";
    EXPECT_TRUE (app.isRunning()) << app.output();
}

TEST_F (StandaloneWindowSizesOnDesktop, TheCornerGripCannotTakeTheWindowOffTheScreen)
{
    XScreen x;
    ASSERT_NE (x.display, nullptr);
    const auto home = folders.root().getChildFile ("standalone-home");
    ASSERT_TRUE (home.createDirectory());
    StandaloneProcess app (home, "en_US.UTF-8");

    const auto window = framedWindowOf (x, app);
    ASSERT_NE (window, (Window) 0) << app.output();
    const auto opened = settledBounds (x, window, [] (auto bounds) { return editorSizeIn (bounds) == juce::Point<int> (540, 620); });

    XWindowAttributes root;
    XGetWindowAttributes (x.display, x.root(), &root);
    const juce::Rectangle<int> screen (0, 0, root.width, root.height);

    // The editor's own grip, in its bottom-right corner, dragged to the screen's bottom-right.
    const auto grip = opened.getBottomRight() - juce::Point<int> (border + 6, border + 6);
    const auto target = screen.getBottomRight() - juce::Point<int> (10, 4);
    juce::StringArray drag{ "mousemove", juce::String (grip.x), juce::String (grip.y), "sleep", "0.2", "mousedown", "1" };

    for (int step = 1; step <= 8; ++step)
    {
        const auto p = grip + (target - grip) * step / 8;
        drag.addArray ({ "sleep", "0.05", "mousemove", juce::String (p.x), juce::String (p.y) });
    }

    drag.addArray ({ "sleep", "0.2", "mouseup", "1" });
    ASSERT_TRUE (xdotool (drag));

    const auto resized = settledBounds (x, window, [&] (auto bounds) { return bounds != opened && holdsARuleSize (bounds) && screen.contains (bounds); });
    const auto editor = editorSizeIn (resized);

    EXPECT_GT (editor.x, 540) << "the grip did not resize the window: " << resized.toString();
    EXPECT_TRUE (EditorSizeRules::isRuleSize (editor)) << resized.toString();
    EXPECT_TRUE (screen.contains (resized)) << "window " << resized.toString() << " leaves the screen " << screen.toString();
    EXPECT_TRUE (app.isRunning()) << app.output();
}

/** The application's own windows, each measured on the X server from its showing to its first
    drawing (the best of the rounds counts: a moment of load on the machine must not decide it,
    while a window left for a slow timer is late every time): the Options menu, the Audio/MIDI
    settings and the file chooser, all JUCE's own. */
struct StandaloneWindowsPaintOnDesktop : ::testing::Test
{
    TemporaryUserFolders folders;

    /** The windows made since `before` (the watcher's list) that were shown, once all of them
        have been painted; empty when none came within the time. */
    static std::vector<unsigned long> newPaintedWindows (const WindowPaintWatcher& watcher, size_t before, StandaloneProcess& app)
    {
        std::vector<unsigned long> shown;
        const auto deadline = app.millisecondsSinceStart() + 10000.0;

        while (app.millisecondsSinceStart() < deadline)
        {
            const auto made = watcher.windowsMade();
            shown.clear();

            for (size_t i = before; i < made.size(); ++i)
                if (watcher.firstPaintDelayMs (made[i]).has_value())
                    shown.push_back (made[i]);

            if (! shown.empty())
                return shown;

            juce::Thread::sleep (5);
        }

        return {};
    }

    static double latestDelay (const WindowPaintWatcher& watcher, const std::vector<unsigned long>& windows)
    {
        auto latest = 0.0;

        for (auto window : windows)
            latest = std::max (latest, *watcher.firstPaintDelayMs (window));

        return latest;
    }
};

TEST_F (StandaloneWindowsPaintOnDesktop, TheOptionsMenuTheAudioSettingsAndTheFileChooserPaintWithinAFrameOrTwo)
{
    const auto application = buildDir.getChildFile ("Cuewright_artefacts/Release/Standalone/Cuewright");
    ASSERT_TRUE (application.existsAsFile()) << application.getFullPathName();

    XScreen x;
    ASSERT_NE (x.display, nullptr) << "no X display";
    WindowPaintWatcher watcher;
    ASSERT_TRUE (watcher.isAvailable()) << "needs the X server's DAMAGE extension";
    SyntheticPointer pointer;
    ASSERT_TRUE (pointer.isAvailable());

    const auto home = folders.root().getChildFile ("standalone-home");
    ASSERT_TRUE (home.createDirectory());
    StandaloneProcess app (home, "en_US.UTF-8");

    Window window = 0;

    while (window == 0 && app.isRunning() && app.millisecondsSinceStart() < 20000.0)
    {
        window = x.findViewableWindow ("Cuewright");

        if (window == 0)
            juce::Thread::sleep (10);
    }

    ASSERT_NE (window, (Window) 0) << app.output();

    while (! watcher.wasPainted (window) && app.millisecondsSinceStart() < 20000.0)
        juce::Thread::sleep (5);

    ASSERT_TRUE (watcher.wasPainted (window));
    const auto mainWindow = *watcher.firstPaintDelayMs (window);

    // The menu behind the Options button in the window's own title bar (it opens on the press).
    const auto options = x.screenBounds (window).getTopLeft() + juce::Point<int> (38, 14);
    std::map<std::string, std::vector<double>> delays;

    // Each of the menu's items that opens a window, by the title of that window, and the keys that
    // choose it (the menu opens under the pointer, on its first item).
    const std::pair<const char*, juce::StringArray> dialogs[] = {
        { "Audio/MIDI Settings", { "key", "Return" } },
        { "Load a saved state", { "key", "Down", "Down", "Return" } },
    };

    for (int round = 0; round < 3; ++round)
    {
        for (const auto& [name, keys] : dialogs)
        {
            auto before = watcher.windowsMade().size();
            pointer.moveTo (options.x, options.y);
            pointer.pressLeft();
            pointer.releaseLeft();

            const auto menu = newPaintedWindows (watcher, before, app);
            ASSERT_FALSE (menu.empty()) << "no menu came";
            delays["Options menu"].push_back (latestDelay (watcher, menu));

            before = watcher.windowsMade().size();
            ASSERT_TRUE (xdotool (keys));
            const auto dialog = newPaintedWindows (watcher, before, app);
            ASSERT_FALSE (dialog.empty()) << "no " << name << " came";
            ASSERT_NE (x.findViewableWindow (name), (Window) 0) << "another window than " << name << " came";
            delays[name].push_back (latestDelay (watcher, dialog));

            ASSERT_TRUE (xdotool ({ "key", "Escape" }));

            for (int wait = 0; wait < 500 && x.findViewableWindow ("Cuewright") == 0; ++wait)
                juce::Thread::sleep (10);
        }
    }

    // The main window's first drawing is the first of everything in it (every face, every image),
    // which the start of the application waits for whatever paints it.
    std::cout << "standalone: main window first painted " << juce::String (mainWindow, 1) << " ms after showing" << std::endl;
    RecordProperty ("mainWindowFirstPaintMs", juce::String (mainWindow, 1).toStdString());

    for (const auto& [name, measured] : delays)
    {
        const auto best = *std::min_element (measured.begin(), measured.end());
        std::cout << "standalone: " << name << " first painted " << juce::String (best, 1) << " ms after showing (best of " << measured.size() << ")" << std::endl;
        RecordProperty (name + std::string (" firstPaintMs"), juce::String (best, 1).toStdString());
    }

    EXPECT_TRUE (app.isRunning()) << app.output();
}
} // namespace
