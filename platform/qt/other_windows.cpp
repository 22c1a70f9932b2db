#include "platform/qt/other_windows.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/text/codepage.h"
#include "platform/text/text.h"

namespace platform::qt {

namespace {

constexpr std::size_t kTitleCharacters = 255;
// Bounds of what a property read takes, in 32-bit units: a client list of that many
// windows, a title of four times as many bytes.
constexpr std::uint32_t kListUnits = 65536;
constexpr std::uint32_t kTitleUnits = 1024;

// _NET_ACTIVE_WINDOW's source indication: a request on the user's behalf (a pager's),
// which window managers grant where they refuse an application's own.
constexpr std::uint32_t kSourceUser = 2;

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <class T>
Reply<T> Own(T* reply) {
    return Reply<T>(reply, &std::free);
}

// One connection to the display for one request, closed at its end.
class Display {
public:
    Display() {
        const char* name = std::getenv("DISPLAY");
        if (name == nullptr || *name == '\0') return;
        int screen = 0;
        xcb_connection_t* c = xcb_connect(nullptr, &screen);
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            return;
        }
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
        for (int i = 0; i < screen && it.rem > 0; ++i) xcb_screen_next(&it);
        if (it.rem == 0) {
            xcb_disconnect(c);
            return;
        }
        c_ = c;
        root_ = it.data->root;
    }
    ~Display() {
        if (c_) xcb_disconnect(c_);
    }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    explicit operator bool() const { return c_ != nullptr; }
    xcb_connection_t* Connection() const { return c_; }
    xcb_window_t Root() const { return root_; }

    // The atom of the name, or none when the server has never heard of it.
    xcb_atom_t Atom(const char* name, bool create = false) const {
        auto reply = Own(xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, create ? 0 : 1, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    // The property's bytes (of any type when type is XCB_ATOM_ANY) up to units 32-bit
    // units; nothing when the window or the property is missing.
    std::optional<std::string> Property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                                        std::uint32_t units) const {
        if (property == XCB_ATOM_NONE) return std::nullopt;
        auto reply = Own(xcb_get_property_reply(c_, xcb_get_property(c_, 0, window, property, type, 0, units), nullptr));
        if (!reply || reply->type == XCB_ATOM_NONE) return std::nullopt;
        if (type != XCB_ATOM_ANY && reply->type != type) return std::nullopt;
        const int length = xcb_get_property_value_length(reply.get());
        return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                           static_cast<std::size_t>(length > 0 ? length : 0));
    }

    std::vector<xcb_window_t> Windows(xcb_window_t window, xcb_atom_t property) const {
        std::vector<xcb_window_t> windows;
        const std::optional<std::string> bytes = Property(window, property, XCB_ATOM_WINDOW, kListUnits);
        if (!bytes) return windows;
        windows.resize(bytes->size() / sizeof(xcb_window_t));
        if (!windows.empty()) std::memcpy(windows.data(), bytes->data(), windows.size() * sizeof(xcb_window_t));
        return windows;
    }

    // An EWMH window manager runs that supports the request (its check window names
    // itself, and the request is among those it lists).
    bool ManagerSupports(const char* request) const {
        const xcb_atom_t check = Atom("_NET_SUPPORTING_WM_CHECK");
        const std::vector<xcb_window_t> named = Windows(root_, check);
        if (named.size() != 1) return false;
        const std::vector<xcb_window_t> self = Windows(named[0], check);
        if (self.size() != 1 || self[0] != named[0]) return false;
        return HasAtom(root_, Atom("_NET_SUPPORTED"), Atom(request));
    }

    // The window's property, a list of atoms, holds the atom.
    bool HasAtom(xcb_window_t window, xcb_atom_t property, xcb_atom_t wanted) const {
        const std::optional<std::string> atoms = Property(window, property, XCB_ATOM_ATOM, kListUnits);
        if (!atoms || wanted == XCB_ATOM_NONE) return false;
        for (std::size_t i = 0; i + sizeof(xcb_atom_t) <= atoms->size(); i += sizeof(xcb_atom_t)) {
            xcb_atom_t atom;
            std::memcpy(&atom, atoms->data() + i, sizeof atom);
            if (atom == wanted) return true;
        }
        return false;
    }

    // The window manager keeps the window (shown or iconified, not withdrawn).
    bool Managed(xcb_window_t window) const {
        const std::vector<xcb_window_t> clients = Windows(root_, Atom("_NET_CLIENT_LIST"));
        return std::find(clients.begin(), clients.end(), window) != clients.end();
    }

    // The window's title in CP932: _NET_WM_NAME (UTF-8), else WM_NAME (Latin-1).
    std::string Title(xcb_window_t window) const {
        std::u16string wide;
        if (auto utf8 = Property(window, Atom("_NET_WM_NAME"), Atom("UTF8_STRING"), kTitleUnits)) {
            text::DecodeCodePage(65001, *utf8, false, &wide);
        } else if (auto latin1 = Property(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, kTitleUnits)) {
            for (char c : *latin1) wide.push_back(static_cast<unsigned char>(c));
        }
        if (wide.size() > kTitleCharacters) wide.resize(kTitleCharacters);
        return text::FromUtf16(wide).text;
    }

    bool Exists(xcb_window_t window) const {
        return Own(xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, window), nullptr)) != nullptr;
    }

    bool Viewable(xcb_window_t window) const {
        auto reply = Own(xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, window), nullptr));
        return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    // True when the server took the request.
    bool Done(xcb_void_cookie_t cookie) const {
        auto error = Own(xcb_request_check(c_, cookie));
        return error == nullptr;
    }

    // A client message about the window: to the root window for its manager, else to the
    // window's own client (no event mask).
    bool SendMessage(xcb_window_t window, xcb_atom_t type, std::uint32_t first, std::uint32_t second,
                     bool toManager) const {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = type;
        event.data.data32[0] = first;
        event.data.data32[1] = second;
        const std::uint32_t mask =
            toManager ? XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY : XCB_EVENT_MASK_NO_EVENT;
        return Done(xcb_send_event_checked(c_, 0, toManager ? root_ : window, mask,
                                           reinterpret_cast<const char*>(&event)));
    }

    bool AskManagerToActivate(xcb_window_t window) const {
        return SendMessage(window, Atom("_NET_ACTIVE_WINDOW"), kSourceUser, XCB_CURRENT_TIME, true);
    }

    bool MapAndRaise(xcb_window_t window) const {
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        return Done(xcb_map_window_checked(c_, window)) &&
               Done(xcb_configure_window_checked(c_, window, XCB_CONFIG_WINDOW_STACK_MODE, &above));
    }

private:
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
};

bool StartsWithAny(const std::string& title, const std::vector<std::string>& prefixes) {
    for (const std::string& prefix : prefixes)
        if (!prefix.empty() && title.compare(0, prefix.size(), prefix) == 0) return true;
    return false;
}

}  // namespace

OtherWindow FindTopLevelWindow(const std::vector<std::string>& titlePrefixes) {
    const Display display;
    if (!display) return 0;
    // Bottom to top, as the window manager stacks its clients or the server the root's
    // children; the search goes from the top.
    std::vector<xcb_window_t> windows = display.Windows(display.Root(), display.Atom("_NET_CLIENT_LIST_STACKING"));
    if (windows.empty()) windows = display.Windows(display.Root(), display.Atom("_NET_CLIENT_LIST"));
    if (windows.empty()) {
        auto tree = Own(xcb_query_tree_reply(display.Connection(),
                                             xcb_query_tree(display.Connection(), display.Root()), nullptr));
        if (!tree) return 0;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        windows.assign(children, children + xcb_query_tree_children_length(tree.get()));
    }
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (StartsWithAny(display.Title(*it), titlePrefixes)) return *it;
    return 0;
}

bool IsTopLevelWindowShown(OtherWindow window) {
    const Display display;
    return display && window != 0 && display.Viewable(window);
}

OtherWindow OwnerOfWindow(OtherWindow window) {
    const Display display;
    if (!display || window == 0 || !display.Exists(window)) return 0;
    const std::vector<xcb_window_t> owner = display.Windows(window, XCB_ATOM_WM_TRANSIENT_FOR);
    if (owner.size() == 1 && owner[0] != XCB_WINDOW_NONE && display.Exists(owner[0])) return owner[0];
    return window;
}

bool ActivateTopLevelWindow(OtherWindow window) {
    const Display display;
    if (!display || window == 0 || !display.Exists(window)) return false;
    if (display.ManagerSupports("_NET_ACTIVE_WINDOW")) return display.AskManagerToActivate(window);
    // The focus goes only to a viewable window: the map is done by the time the
    // attributes are answered.
    return display.MapAndRaise(window) && display.Viewable(window) &&
           display.Done(xcb_set_input_focus_checked(display.Connection(), XCB_INPUT_FOCUS_POINTER_ROOT, window,
                                                    XCB_CURRENT_TIME));
}

bool RestoreTopLevelWindow(OtherWindow window) {
    const Display display;
    if (!display || window == 0 || !display.Exists(window)) return false;
    if (display.ManagerSupports("_NET_ACTIVE_WINDOW")) return display.AskManagerToActivate(window);
    return display.MapAndRaise(window);
}

bool CloseTopLevelWindow(OtherWindow window) {
    const Display display;
    if (!display || window == 0 || !display.Exists(window)) return false;
    // The manager's close request asks the window's program in turn, or ends a program
    // whose window takes no close requests, as the system closes such a window.
    if (display.ManagerSupports("_NET_CLOSE_WINDOW") && display.Managed(window))
        return display.SendMessage(window, display.Atom("_NET_CLOSE_WINDOW"), XCB_CURRENT_TIME, kSourceUser, true);
    const xcb_atom_t protocols = display.Atom("WM_PROTOCOLS");
    const xcb_atom_t close = display.Atom("WM_DELETE_WINDOW");
    if (!display.HasAtom(window, protocols, close)) return false;
    return display.SendMessage(window, protocols, close, XCB_CURRENT_TIME, false);
}

}  // namespace platform::qt
