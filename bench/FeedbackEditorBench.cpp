// The issue-report form's text box on the Settings page of the default window (540 x 620), all on
// the message thread, as a user meets it:
//
// Paste: a long text pasted into the empty box (what the paste does once the clipboard's text has
// arrived: insertTextAtCaret keeps what fits in the mail), then the window's paint. The texts are
// the issue's: 30 KB and 100 KB without a blank, 400 KB of emoji, and 100 KB of Chinese (which has
// no blanks between its characters).
// Keystroke: one letter typed at the end of a box holding as much of such a text as fits but a
// little, then the window's paint.
// Plain paste: the same texts pasted into a plain juce::TextEditor of the same size, which takes all
// of them: what the build's text layout costs a word of that length (before the layout patch, 30 KB
// took 2.2 s here).
// ClipboardPaste: Ctrl+V in the box with 100 KB held by another X client, until the text is in the
// box; the Time column is the message thread's CPU time (the clipboard is read on a thread of its
// own). Needs the X display (xvfb-run).

#include "editor/CuewrightAudioProcessorEditor.h"
#include "harness/EditorTestAccess.h"
#include "harness/HeadlessEditor.h"
#include "harness/MessagePump.h"
#include "harness/SettingsPanelTestAccess.h"
#include "harness/X11SelectionOwner.h"
#include "support/FeedbackReport.h"
#include "ui/FeedbackTextEditor.h"

#include <benchmark/benchmark.h>

#include <ctime>

namespace
{
enum TextKind
{
    letters30KB,
    letters100KB,
    emoji400KB,
    chinese100KB
};

juce::String textOf (int kind)
{
    switch (kind)
    {
        case letters30KB:  return juce::String::repeatedString ("W", 30 * 1024);
        case letters100KB: return juce::String::repeatedString ("W", 100 * 1024);
        case emoji400KB:   return juce::String::repeatedString (juce::String::fromUTF8 ("\xf0\x9f\x8e\xb5"), 100 * 1024);
        default:           return juce::String::repeatedString (juce::String::fromUTF8 ("\xe5\xb0\x8f"), 100 * 1024 / 3);
    }
}

const char* nameOf (int kind)
{
    switch (kind)
    {
        case letters30KB:  return "30 KB letters";
        case letters100KB: return "100 KB letters";
        case emoji400KB:   return "400 KB emoji";
        default:           return "100 KB Chinese";
    }
}

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec / 1.0e9;
}

/** The window on its Settings page with the report form open. */
struct ReportForm
{
    HeadlessEditor window;
    SettingsPanel& panel = EditorTestAccess::settingsPanel (window.editor());
    juce::Image image { juce::Image::ARGB, 540, 620, true };

    ReportForm()
    {
        window.editor().showPage (EditorPage::settings);
        auto& toggle = SettingsPanelTestAccess::reportIssueToggle (panel);
        toggle.setToggleState (true, juce::dontSendNotification);
        toggle.onClick();
        SettingsPanelTestAccess::viewport (panel).setViewPosition (0, SettingsPanelTestAccess::reportIssueToggle (panel).getY());
    }

    FeedbackTextEditor& box() { return dynamic_cast<FeedbackTextEditor&> (SettingsPanelTestAccess::feedbackEditor (panel)); }

    void paint()
    {
        juce::Graphics g (image);
        window.editor().paintEntireComponent (g, true);
    }
};
} // namespace

static void BM_FeedbackBoxPaste (benchmark::State& state)
{
    ReportForm form;
    const auto text = textOf ((int) state.range (0));

    for (auto _ : state)
    {
        state.PauseTiming();
        form.box().clear();
        state.ResumeTiming();

        form.box().insertTextAtCaret (text);
        form.paint();
    }

    state.SetLabel (nameOf ((int) state.range (0)));
    state.counters["charactersKept"] = (double) form.box().getTotalNumChars();
}

static void BM_FeedbackBoxKeystroke (benchmark::State& state)
{
    ReportForm form;
    const auto text = textOf ((int) state.range (0));

    for (auto _ : state)
    {
        state.PauseTiming();
        form.box().clear();
        form.box().insertTextAtCaret (text);

        // Room for the letter: the box less its last few characters.
        form.box().setHighlightedRegion ({ form.box().getTotalNumChars() - 2, form.box().getTotalNumChars() });
        form.box().insertTextAtCaret ({});
        form.paint();
        state.ResumeTiming();

        form.box().keyPressed (juce::KeyPress ('x', juce::ModifierKeys(), 'x'));
        form.paint();
    }

    state.SetLabel (nameOf ((int) state.range (0)));
}

static void BM_PlainTextEditorPaste (benchmark::State& state)
{
    juce::TextEditor box;
    box.setMultiLine (true, true);
    box.setBounds (0, 0, 476, 56);
    const auto text = textOf ((int) state.range (0));
    juce::Image image (juce::Image::ARGB, 476, 56, true);

    for (auto _ : state)
    {
        state.PauseTiming();
        box.clear();
        state.ResumeTiming();

        box.insertTextAtCaret (text);
        juce::Graphics g (image);
        box.paintEntireComponent (g, true);
    }

    state.SetLabel (nameOf ((int) state.range (0)));
}

static void BM_FeedbackBoxClipboardPaste (benchmark::State& state)
{
    const auto* display = std::getenv ("DISPLAY");

    if (display == nullptr || *display == 0)
    {
        state.SkipWithError ("needs an X display");
        return;
    }

    ReportForm form;
    const auto text = textOf (letters100KB);
    X11SelectionOwner owner ("CLIPBOARD", text.toStdString());

    for (auto _ : state)
    {
        form.box().clear();
        MessagePump::runFor (20);

        const auto started = threadCpuSeconds();
        form.box().keyPressed (juce::KeyPress ('v', juce::ModifierKeys::commandModifier, 0));

        while (form.box().getTotalNumChars() == 0)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

        form.paint();
        state.SetIterationTime (threadCpuSeconds() - started);
    }
}

BENCHMARK (BM_FeedbackBoxPaste)->DenseRange (letters30KB, chinese100KB)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_FeedbackBoxKeystroke)->DenseRange (letters30KB, chinese100KB)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_PlainTextEditorPaste)->DenseRange (letters30KB, chinese100KB)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_FeedbackBoxClipboardPaste)->Iterations (5)->UseManualTime()->Unit (benchmark::kMillisecond);
