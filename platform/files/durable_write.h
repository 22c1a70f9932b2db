// The one way a file is replaced whole: written under a temporary name beside its target
// and put in the target's place only when complete, so that whatever ends the writer
// (an error, a signal, a crash, a lost power) leaves either the old file or the new one,
// never a short or empty one. Paths are native (UTF-8).
//
//     DurableWrite file;
//     if (const int error = file.Open(target)) return error;
//     ... write through file.Descriptor() (or by file.TempPath()) ...
//     return file.Commit();
//
// A writer that opens the file by its name (a library that takes a path) writes
// TempPath() in place; it must write that file, not replace it by another of the name.
// A writer that can only make the file in a place of its own choosing hands it over
// complete (Adopt).
#pragma once

#include <string>

#include "platform/files/temporaries.h"

namespace platform::files {

class DurableWrite {
public:
    // Whether the file may replace an entry that holds the target's name.
    enum class Replace { Always, Never };
    // Scratch files (made again when lost) skip the waits for the disk; nothing else does.
    enum class Sync { ToDisk, Scratch };

    DurableWrite() = default;
    // Abandons a write that was not committed.
    ~DurableWrite() { Abandon(); }
    DurableWrite(DurableWrite&& other) noexcept;
    DurableWrite& operator=(DurableWrite&& other) noexcept;
    DurableWrite(const DurableWrite&) = delete;
    DurableWrite& operator=(const DurableWrite&) = delete;

    // Opens a new temporary beside `nativeTarget` (OpenTemporaryBeside: `mode` less the
    // umask, removed when a signal ends the process, swept when a kill left it), for
    // reading and writing at offset 0. A write still open is abandoned first. Returns 0
    // or the errno value; nothing is open then.
    int Open(const std::string& nativeTarget, unsigned mode = 0666);

    // Takes over a complete file that a writer made by its own name in a temporary place
    // on the target's file system (a work folder beside the target), to be committed as
    // if written here; it is watched as a temporary from now on. Returns 0 or the errno
    // value (nothing is open then, and the file stays).
    int Adopt(const std::string& nativeFile, const std::string& nativeTarget);

    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }
    const std::string& TempPath() const { return temp_; }
    const std::string& Target() const { return target_; }

    // Puts the file in the target's place: its data reach the disk, the descriptor is
    // closed, the temporary is renamed onto the target (with Replace::Never only while no
    // entry holds the name: EEXIST otherwise) and the target's folder reaches the disk,
    // so that the rename too survives a crash. Returns 0 once all of it is done, else the
    // errno value of the first step that failed (EBADF when nothing is open). A failure
    // up to the rename removes the temporary and leaves the target as it was; a failure
    // to sync the folder is reported, though the new file stands at the target. With
    // Sync::Scratch neither the data nor the folder are waited for. The write is closed
    // afterwards either way.
    int Commit(Replace replace = Replace::Always, Sync sync = Sync::ToDisk);

    // Closes and removes the temporary; the target stays as it was. Nothing when closed.
    void Abandon();

private:
    int fd_ = -1;
    std::string temp_, target_;
    WatchedTemporary watch_;
};

// rename() that never replaces: RENAME_NOREPLACE where the file system has it, else a
// hard link, which fails on an existing name just as atomically. 0 or the errno value.
int RenameNoReplace(const std::string& nativeFrom, const std::string& nativeTo);

// For tests that end a writer in the middle of its write: called by every Commit before
// any of its steps, with the temporary's name. Null (the default) calls nothing.
void SetCommitHookForTesting(void (*hook)(const std::string& nativeTemp));

}  // namespace platform::files
