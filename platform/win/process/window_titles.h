// The titles of top-level windows, in place of enumerating them (EnumWindows and
// GetWindowText): a program lists the title of each of its top-level windows while it
// shows one, and every process of the user can read the titles of all of them.
//
// Each listed title is a file in the user's runtime folder that its process holds a lock
// on; the lock goes with the process, so a title of a program that has ended, however it
// ended, is never read (and its file is cleared away by the next reader).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::win::process {

// One top-level window's title, listed while the object lives.
class ListedWindowTitle {
public:
    explicit ListedWindowTitle(std::string_view title = {});
    ~ListedWindowTitle();
    ListedWindowTitle(const ListedWindowTitle&) = delete;
    ListedWindowTitle& operator=(const ListedWindowTitle&) = delete;

    // A new title (CP932); other processes read either the old or the new one whole.
    void SetTitle(std::string_view title);
    const std::string& Title() const { return title_; }

private:
    std::string title_;
    std::string name_;  // the file's name, one per window
    std::string file_;  // native path; empty when the title could not be listed
    int fd_ = -1;
};

// The titles (CP932) of the top-level windows of the user's running programs, this
// process's own included, in no particular order.
std::vector<std::string> TopLevelWindowTitles();

}  // namespace platform::win::process
