// For tests of other programs' windows: what the X display says, through a connection of
// the test's own. They run only on a virtual display that their ctest entry made for them
// (VT_VIRTUAL_DISPLAY), never on the user's desktop.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace platform::qt::testing {

inline xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// Every request made so far on the connection is done.
inline void Sync(xcb_connection_t* c) {
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// A top-level window of the connection's own, titled in UTF-8 (_NET_WM_NAME and WM_NAME),
// mapped when shown.
inline xcb_window_t CreateTitledWindow(xcb_connection_t* c, std::string_view titleUtf8, bool shown) {
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t values[] = {screen->white_pixel};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 10, 10, 320, 240, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
    const auto length = static_cast<uint32_t>(titleUtf8.size());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, Atom(c, "_NET_WM_NAME"), Atom(c, "UTF8_STRING"), 8, length,
                        titleUtf8.data());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, length,
                        titleUtf8.data());
    if (shown) xcb_map_window(c, window);
    Sync(c);
    return window;
}

// The window takes close requests: WM_DELETE_WINDOW among its WM_PROTOCOLS.
inline void TakeCloseRequests(xcb_connection_t* c, xcb_window_t window) {
    const xcb_atom_t close = Atom(c, "WM_DELETE_WINDOW");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, Atom(c, "WM_PROTOCOLS"), XCB_ATOM_ATOM, 32, 1, &close);
    Sync(c);
}

// The event is a close request of that protocol.
inline bool IsCloseRequest(xcb_connection_t* c, const xcb_generic_event_t* event) {
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
    const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
    return message->type == Atom(c, "WM_PROTOCOLS") && message->data.data32[0] == Atom(c, "WM_DELETE_WINDOW");
}

inline bool OnVirtualDisplay() {
    return std::getenv("VT_VIRTUAL_DISPLAY") != nullptr;
}

// Polls for up to five seconds: a window manager answers in its own time.
inline bool Eventually(const std::function<bool()>& holds) {
    for (int i = 0; i < 500; ++i) {
        if (holds()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return holds();
}

// What the display says, through a connection of the test's own.
class XServer {
public:
    XServer() : c_(xcb_connect(nullptr, nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    }
    ~XServer() { xcb_disconnect(c_); }
    bool Ok() const { return !xcb_connection_has_error(c_); }

    // The children of the root window from the bottom to the top.
    std::vector<uint32_t> RootChildren() const {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, root_), nullptr);
        std::vector<uint32_t> children;
        if (tree) {
            const xcb_window_t* list = xcb_query_tree_children(tree);
            children.assign(list, list + xcb_query_tree_children_length(tree));
        }
        std::free(tree);
        return children;
    }
    // The topmost child of the root window, or the frame the window manager put it in.
    xcb_window_t Topmost() const {
        const std::vector<uint32_t> children = RootChildren();
        return children.empty() ? xcb_window_t{XCB_WINDOW_NONE} : children.back();
    }
    // A window manager runs on the display.
    bool Managed() const { return RootWindowProperty("_NET_SUPPORTING_WM_CHECK") != XCB_WINDOW_NONE; }
    xcb_window_t Focus() const {
        xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
        const xcb_window_t focus = reply ? reply->focus : xcb_window_t{XCB_WINDOW_NONE};
        std::free(reply);
        return focus;
    }
    xcb_window_t Root() const { return root_; }
    xcb_connection_t* Connection() const { return c_; }
    // The 32-bit values of the window's property (windows, cardinals, atoms), up to 4096.
    std::vector<uint32_t> Property32(xcb_window_t window, const char* name) const {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, window, Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr);
        std::vector<uint32_t> values;
        if (reply && reply->format == 32) {
            const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
            values.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return values;
    }
    // The top-level windows from the bottom to the top: the window manager's stacking
    // list where one runs, else the children of the root window.
    std::vector<uint32_t> Stacking() const {
        return Managed() ? Property32(root_, "_NET_CLIENT_LIST_STACKING") : RootChildren();
    }
    // The window the user works in: the window manager's active window where one runs,
    // else the window with the input focus.
    xcb_window_t Active() const {
        if (Managed()) return RootWindowProperty("_NET_ACTIVE_WINDOW");
        return Focus();
    }
    struct Rect {
        int x = 0, y = 0, width = 0, height = 0;
    };
    // The window's own area in root coordinates (the window manager's frame not counted).
    Rect Geometry(xcb_window_t window) const {
        Rect r;
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, window), nullptr);
        xcb_translate_coordinates_reply_t* t =
            xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, window, root_, 0, 0), nullptr);
        if (g && t) r = {t->dst_x, t->dst_y, g->width, g->height};
        std::free(g);
        std::free(t);
        return r;
    }
    xcb_window_t RootWindowProperty(const char* name) const {
        const xcb_atom_t atom = Atom(name);
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, root_, atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
        xcb_window_t window = XCB_WINDOW_NONE;
        if (reply && xcb_get_property_value_length(reply) == 4)
            std::memcpy(&window, xcb_get_property_value(reply), 4);
        std::free(reply);
        return window;
    }
    bool Viewable(xcb_window_t window) const {
        xcb_get_window_attributes_reply_t* reply =
            xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, window), nullptr);
        const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(reply);
        return viewable;
    }
    // Unmaps another client's window, as a program that hides its window does.
    void Withdraw(xcb_window_t window) const {
        xcb_unmap_window(c_, window);
        Sync();
    }
    // A window of the test's own, mapped on top of the others.
    xcb_window_t ShowOwnWindow() const { return CreateTitledWindow(c_, "cover", true); }
    // Asks the window manager to iconify the window, as its own program would.
    void Iconify(xcb_window_t window) const {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = Atom("WM_CHANGE_STATE");
        event.data.data32[0] = 3;  // IconicState
        xcb_send_event(c_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(c_);
    }

private:
    void Sync() const { testing::Sync(c_); }
    xcb_atom_t Atom(const char* name) const { return testing::Atom(c_, name); }
    xcb_connection_t* c_;
    xcb_window_t root_;
};

// A window manager of the test's own, started with the arguments, once it has taken the
// display; ended by its process id when the test is over.
class WindowManager {
public:
    explicit WindowManager(const std::vector<std::string>& Args) {
        std::vector<char*> argv;
        for (const std::string& a : Args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        const XServer server;
        running_ = pid_ > 0 && server.Ok() && Eventually([&] { return server.Managed(); });
    }
    ~WindowManager() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    bool Running() const { return running_; }

private:
    pid_t pid_ = -1;
    bool running_ = false;
};

}  // namespace platform::qt::testing
