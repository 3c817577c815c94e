#pragma once

#include <atomic>
#include <string>
#include <thread>

/** Another program holding an X selection: an X client of its own (a connection and a window)
    that owns the selection and answers every request for its text from a thread, as a text editor
    of another program would. Offers the bytes as given, unchecked, under the type given
    ("UTF8_STRING" or "STRING"); a piece size sends them in pieces (the INCR protocol of large
    selections). Ownership ends with the object.
*/
class X11SelectionOwner
{
public:
    X11SelectionOwner (const char* selection, std::string bytes, const char* type = "UTF8_STRING", size_t pieceSize = 0);
    ~X11SelectionOwner();

    /** The selection is ours (false without a display). */
    bool owns() const noexcept { return owning.load(); }

    /** Requests for the text answered so far (pieces not counted). */
    int answered() const noexcept { return answers.load(); }

    /** From now on requests are taken in and never answered, as by a program that hangs while it
        holds the clipboard. */
    void stopAnswering() noexcept { silent = true; }

    /** Requests received so far, answered or not. */
    int requests() const noexcept { return received.load(); }

private:
    void serve();

    const std::string text;
    const size_t piece;
    void* display = nullptr;
    unsigned long window = 0, selectionAtom = 0, typeAtom = 0;
    std::atomic<bool> owning { false };
    std::atomic<bool> stop { false };
    std::atomic<int> answers { 0 };
    std::atomic<int> received { 0 };
    std::atomic<bool> silent { false };
    std::thread thread;

    X11SelectionOwner (const X11SelectionOwner&) = delete;
    X11SelectionOwner& operator= (const X11SelectionOwner&) = delete;
};
