// A file mapped into memory, in the three steps Windows takes: open the file
// (CreateFile), give the mapping its size (CreateFileMapping, which lengthens a writable
// file and must fit inside a read-only one), then view it (MapViewOfFile).
//
// The view is shared with the file: what is written into it reaches the file. A view can
// be made anew at another size; the address may then move, and when that fails the old
// view stays as it was. Paths are CP932 (platform/files converts them).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::files {

class MappedFile {
public:
    MappedFile() = default;
    // Unmaps the view and closes the file.
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Opens an existing regular file, for reading and writing or for reading only. False
    // when it is missing, a folder, or cannot be opened so.
    bool Open(std::string_view path, bool writable);

    // A new file of its own, named as CreateTempFileName names one (the first three
    // characters of the prefix, four hex digits, ".tmp") in the folder, opened for reading
    // and writing. Its name is removed from the folder at once, so no other process can
    // open it and it is gone when it is closed, as a delete-on-close file. Returns the name
    // it had, empty when none could be made.
    std::string OpenTemporary(std::string_view folder, std::string_view prefix);

    bool IsOpen() const { return fd_ >= 0; }
    bool IsWritable() const { return writable_; }

    // The file's length in bytes; nothing when it is not open or cannot be asked.
    std::optional<std::uint64_t> FileSize() const;

    // The mapping's size: a writable file shorter than `size` is lengthened with zero
    // bytes (never shortened); a read-only file must already hold `size` bytes. 0 never
    // maps. False when the size cannot be had.
    bool Reserve(std::uint64_t size);

    // Views the first `size` bytes of the file (which must hold them: see Reserve),
    // writable when the file was opened so. An existing view is made anew at that size and
    // may move. Returns the start, or null with the earlier view left as it was.
    std::uint8_t* Map(std::uint64_t size);

    std::uint8_t* Data() const { return view_; }
    std::uint64_t MappedSize() const { return viewSize_; }

    // The view's whole pages within [from, to) (offsets of the file) stop taking the
    // process's memory: the file keeps their bytes, and the next access reads them back.
    void LetGo(std::uint64_t from, std::uint64_t to);
    // The view's pages within [from, to) are made present for writing in one call, as the
    // first write into each would make it at a fault of its own. A read-only view, or a
    // kernel without the call, leaves that to the accesses.
    void Prepare(std::uint64_t from, std::uint64_t to);

    // Hands the view's changes to the file (without waiting for the disk); true when
    // there is nothing to write.
    bool Flush();
    void Unmap();
    // Unmaps and closes.
    void Close();

private:
    // A temporary file's view grows in place inside address space reserved for it,
    // mapping the new part of the file right after the old, instead of moving the view
    // (which moves its page tables and makes every processor drop its translations). The
    // view's mapping ends on a multiple of 2 MB of the file, which a page-cache folio never
    // spans, so that a fault maps each folio whole.
    struct ViewSpace {
        std::uint64_t reserved = 0;  // bytes of address space at the view; 0: none
        std::uint64_t mapped = 0;    // the file's first bytes mapped there, a multiple of 2 MB
    };
    // The view of `size` bytes inside the space, extended in place or moved into a larger
    // space when it outgrows its own. False, with the old view's bytes where view_ is now,
    // when it cannot be had; nothing when the file has no space, whose view is then mapped
    // as any other file's.
    std::optional<bool> MapInSpace(std::uint64_t size);

    int fd_ = -1;
    bool writable_ = false;
    bool temporary_ = false;
    std::uint8_t* view_ = nullptr;
    std::uint64_t viewSize_ = 0;
    ViewSpace space_;
};

}  // namespace platform::files
