// A top-level window of a program of its own, for the tests of other programs' windows:
//   x_window TITLE shown|withdrawn [OWNER [closable]]
// makes a window titled TITLE (UTF-8), transient for the window OWNER (decimal, 0 for
// none) when given, maps it for "shown", prints its id (decimal) and a newline, and keeps
// it until it is ended. A "closable" window takes close requests (WM_DELETE_WINDOW) and
// ends with 0 on the first; one whose connection the display closes ends with 1.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/qt/x_display_testing.h"

namespace x = platform::qt::testing;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: x_window TITLE shown|withdrawn [OWNER [closable]]\n");
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 1;
    const xcb_window_t window = x::CreateTitledWindow(c, argv[1], false);
    const auto owner = static_cast<xcb_window_t>(argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 0);
    if (owner != 0)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1,
                            &owner);
    if (argc > 4 && std::strcmp(argv[4], "closable") == 0) x::TakeCloseRequests(c, window);
    if (std::strcmp(argv[2], "shown") == 0) xcb_map_window(c, window);
    x::Sync(c);
    std::printf("%u\n", window);
    std::fflush(stdout);
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        const bool close = x::IsCloseRequest(c, event);
        std::free(event);
        if (close) {
            xcb_disconnect(c);
            return 0;
        }
    }
    xcb_disconnect(c);
    return 1;
}
