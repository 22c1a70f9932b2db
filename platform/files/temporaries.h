// The temporaries a process writes through: removed when SIGINT or SIGTERM ends the
// process, and, where a SIGKILL left them, by a later writer into the same folder.
// Paths here are native (UTF-8), as the writers that open the files hold them.
#pragma once

#include <string>

namespace platform::files {

// How many temporaries can be watched at once.
inline constexpr int kWatchedTemporaries = 64;

// Watches a temporary file or folder while it is held: when SIGINT or SIGTERM ends the
// process, the handler removes it first (a folder with all it holds), then ends the
// process by the signal's default action. The handler is installed with the first watch,
// for each of the two signals whose action is still the default; a program's own handler
// stays. Only the process that watched a path removes it, never a forked child. Beyond
// kWatchedTemporaries at once, or for a path longer than PATH_MAX, nothing is watched and
// Watched() is false; the temporary works as before.
class WatchedTemporary {
public:
    enum class Kind { File, Folder };

    WatchedTemporary() = default;
    explicit WatchedTemporary(const std::string& nativePath, Kind kind = Kind::File);
    ~WatchedTemporary() { Release(); }
    WatchedTemporary(WatchedTemporary&& other) noexcept;
    WatchedTemporary& operator=(WatchedTemporary&& other) noexcept;
    WatchedTemporary(const WatchedTemporary&) = delete;
    WatchedTemporary& operator=(const WatchedTemporary&) = delete;

    // Watches `nativePath` in place of what was watched before.
    void Watch(const std::string& nativePath, Kind kind = Kind::File);
    // Stops watching: the temporary has been renamed into place or removed.
    void Release();
    bool Watched() const { return slot_ >= 0; }

private:
    int slot_ = -1;
};

// Opens a new file under a temporary name beside `nativeTarget` (".~vt", the process id
// in hex, "-" and eight random hex digits, in the target's folder), for reading and
// writing, with `mode` less the umask, and watches it through `watch`. Returns the
// descriptor, or -1 with errno set; `nativeTemp` gets the name. The first temporary the
// process makes in a folder sweeps the folder first (SweepStaleTemporaries).
int OpenTemporaryBeside(const std::string& nativeTarget, unsigned mode, std::string& nativeTemp,
                        WatchedTemporary& watch);

// Makes a new folder (mode 0700) under a temporary name beside `nativeTarget`, named as
// OpenTemporaryBeside names a file, and watches it through `watch`. Returns its name,
// empty with errno set.
std::string MakeTemporaryFolderBeside(const std::string& nativeTarget, WatchedTemporary& watch);

// Removes the files and folders (with all they hold) in `nativeFolder` that carry a
// temporary name of this layer whose process no longer runs. A name of a running process
// (or of one whose id another process has taken since) stays, and so does every other
// entry. Returns how many went.
int SweepStaleTemporaries(const std::string& nativeFolder);

}  // namespace platform::files
