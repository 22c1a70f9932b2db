// A top-level window of a program of its own, for the tests of other programs' windows:
//   x_window TITLE shown|withdrawn [OWNER]
// makes a window titled TITLE (UTF-8), transient for the window OWNER (decimal) when
// given, maps it for "shown", prints its id (decimal) and a newline, and keeps it until
// it is ended.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/qt/x_display_testing.h"

namespace x = platform::qt::testing;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: x_window TITLE shown|withdrawn [OWNER]\n");
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 1;
    const xcb_window_t window = x::CreateTitledWindow(c, argv[1], false);
    if (argc > 3) {
        const auto owner = static_cast<xcb_window_t>(std::strtoul(argv[3], nullptr, 10));
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1,
                            &owner);
    }
    if (std::strcmp(argv[2], "shown") == 0) xcb_map_window(c, window);
    x::Sync(c);
    std::printf("%u\n", window);
    std::fflush(stdout);
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) std::free(event);
    xcb_disconnect(c);
    return 0;
}
