/*
 * Wraps a second XCB connection to the display that makes, moves, reparents, maps and destroys
 * windows, moves the keyboard focus and sends client messages. Each method first checks the
 * connection and does nothing without one. Requests are only queued by the calls; flush sends
 * them, and sync waits for the server to finish them, then drops every error and event that came
 * back.
 */
#include "harness/OtherXClient.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace
{
xcb_connection_t* xcb (void* connection) { return static_cast<xcb_connection_t*> (connection); }
} // namespace

OtherXClient::OtherXClient()
{
    auto* c = xcb_connect (nullptr, nullptr);

    // When the connect fails, connection stays null, so every method is then a no-op and
    // createWindow returns 0.
    if (xcb_connection_has_error (c) != 0)
    {
        xcb_disconnect (c);
        return;
    }

    connection = c;
    // The root of the display's first screen.
    rootWindow = xcb_setup_roots_iterator (xcb_get_setup (c)).data->root;
}

OtherXClient::~OtherXClient()
{
    if (connection != nullptr)
        xcb_disconnect (xcb (connection));
}

unsigned long OtherXClient::createWindow (unsigned long parent, juce::Rectangle<int> bounds, bool mapped)
{
    if (connection == nullptr)
        return 0;

    auto* c = xcb (connection);
    const auto window = xcb_generate_id (c);
    const uint32_t overrideRedirect = 1;
    // Border width 0, with depth and visual taken from the parent; the value mask sets only
    // override-redirect.
    xcb_create_window (c, XCB_COPY_FROM_PARENT, window, (xcb_window_t) parent, (int16_t) bounds.getX(), (int16_t) bounds.getY(), (uint16_t) bounds.getWidth(), (uint16_t) bounds.getHeight(), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);

    if (mapped)
        xcb_map_window (c, window);

    return window;
}

void OtherXClient::reparent (unsigned long window, unsigned long newParent, juce::Point<int> position)
{
    if (connection != nullptr)
        xcb_reparent_window (xcb (connection), (xcb_window_t) window, (xcb_window_t) newParent, (int16_t) position.x, (int16_t) position.y);
}

void OtherXClient::map (unsigned long window)
{
    if (connection != nullptr)
        xcb_map_window (xcb (connection), (xcb_window_t) window);
}

void OtherXClient::move (unsigned long window, juce::Point<int> position)
{
    if (connection == nullptr)
        return;

    // The values go in the order of the mask bits, x before y.
    const uint32_t values[] = { (uint32_t) position.x, (uint32_t) position.y };
    xcb_configure_window (xcb (connection), (xcb_window_t) window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
}

void OtherXClient::destroy (unsigned long window)
{
    if (connection != nullptr)
        xcb_destroy_window (xcb (connection), (xcb_window_t) window);
}

void OtherXClient::giveKeyboardTo (unsigned long window)
{
    // Because revert-to is set to parent, the focus falls back to the window's parent when the
    // window stops being viewable.
    if (connection != nullptr)
        xcb_set_input_focus (xcb (connection), XCB_INPUT_FOCUS_PARENT, (xcb_window_t) window, XCB_CURRENT_TIME);
}

void OtherXClient::sendClientMessage (unsigned long window, const char* type, const std::array<long, 5>& items)
{
    if (connection == nullptr)
        return;

    auto* c = xcb (connection);
    // Interning waits for the server's reply; with only_if_exists set to 0, an atom that does not
    // exist yet is created.
    auto* atom = xcb_intern_atom_reply (c, xcb_intern_atom (c, 0, (uint16_t) std::strlen (type), type), nullptr);

    if (atom == nullptr)
        return;

    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = (xcb_window_t) window;
    event.type = atom->atom;

    for (size_t i = 0; i < items.size(); ++i)
        event.data.data32[i] = (uint32_t) items[i];

    // The reply is freed once its atom has been copied into the event.
    std::free (atom);
    // With propagate off and an empty event mask, the server delivers the event to the client that
    // created the window.
    xcb_send_event (c, 0, (xcb_window_t) window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*> (&event));
}

void OtherXClient::flush()
{
    if (connection != nullptr)
        xcb_flush (xcb (connection));
}

void OtherXClient::sync()
{
    if (connection == nullptr)
        return;

    auto* c = xcb (connection);
    // The focus query is a round trip, so its reply comes only after the server has handled every
    // earlier request, and their errors are already queued for the loop below.
    std::free (xcb_get_input_focus_reply (c, xcb_get_input_focus (c), nullptr));

    // The errors of requests on windows that were gone, and any event: nobody here wants them.
    while (auto* event = xcb_poll_for_event (c))
        std::free (event);
}
