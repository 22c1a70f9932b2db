// For tests only: the photo XML viewer as an outside program. It writes its arguments,
// one per line, to "started.txt" beside itself and runs until it is asked to end. Where
// an X display is at hand it shows a window titled as the viewer's main window, writes
// that window's id to "window.txt" beside itself and ends with 0 when the window is asked
// to close.
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/files/files.h"
#include "platform/qt/x_display_testing.h"
#include "platform/text/text.h"

// The viewer's title in UTF-8, whatever the narrow literals are compiled to.
const char8_t kTitle[] = u8"フェンデル XML ビューア";

int main(int argc, char** argv) {
    char self[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string folder(self, n > 0 ? static_cast<size_t>(n) : 0);
    folder = folder.substr(0, folder.find_last_of('/') + 1);
    {
        // Under its name only once written whole: a test reads it as soon as it is there.
        {
            std::ofstream out(folder + "started.txt.part");
            for (int i = 1; i < argc; ++i) out << argv[i] << "\n";
        }
        std::rename((folder + "started.txt.part").c_str(), (folder + "started.txt").c_str());
    }
    const char* display = std::getenv("DISPLAY");
    if (display != nullptr && *display != '\0') {
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        if (!xcb_connection_has_error(c)) {
            const std::string_view title(reinterpret_cast<const char*>(kTitle), sizeof kTitle - 1);
            // Under its name only once written whole.
            const xcb_window_t window = platform::qt::testing::CreateTitledWindow(c, title, false);
            platform::qt::testing::TakeCloseRequests(c, window);
            xcb_map_window(c, window);
            platform::qt::testing::Sync(c);
            platform::files::WriteFileAtomic(platform::text::Utf8ToCp932(folder + "window.txt"),
                                             std::to_string(window) + "\n");
            while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
                const bool close = platform::qt::testing::IsCloseRequest(c, event);
                std::free(event);
                if (close) {
                    xcb_disconnect(c);
                    return 0;
                }
            }
        }
        xcb_disconnect(c);
    }
    for (;;) pause();
}
