/*
 * Packs listed files into one file, sums a pack's unpacked sizes, and restores a pack into a
 * folder. Packing checks the whole list and builds the entry table first, then writes header,
 * table and coded data in one pass and rewrites the table once sizes and offsets are known.
 * Reading starts in OpenPack, which checks the header and leaves the descriptor at the first table
 * entry. Unpacking validates the table, data length and names before it writes, then decodes the
 * entries one after another through a single shared reader. Inside the write callbacks, a captured
 * variable carries the pack result, while the returned errno value just makes the write fail.
 */
#include "desktop/launch/pack/pack_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "desktop/launch/pack/coding_ahead.h"
#include "desktop/launch/pack/pack_coder.h"
#include "desktop/launch/pack/pack_format.h"
#include "desktop/launch/pack/pack_paths.h"
#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/text/text.h"
#include "platform/vcl/rtl/file_io.h"

namespace files = platform::files;

namespace {

// The largest size the 32-bit size fields of an entry can hold.
constexpr std::uint64_t kLargestFile = 0xFFFFFFFFull;

// An open file descriptor, closed with the object.
class FileHandle {
public:
    // -1 stands for no descriptor, so a handle built from a failed open closes nothing.
    explicit FileHandle(int fd = -1) : fd_(fd) {}
    ~FileHandle() {
        if (fd_ >= 0) close(fd_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Returns -1 both for a path without a native form and for a failed open. O_CLOEXEC keeps the
// descriptor out of programs started meanwhile.
int OpenForReading(std::string_view path) {
    const std::string native = files::NativePath(path);
    if (native.empty()) return -1;
    return open(native.c_str(), O_RDONLY | O_CLOEXEC);
}

// The text of a fixed field: up to its first NUL, at most the field's size.
std::string_view FieldText(const char* field, std::size_t size) {
    return std::string_view(field, strnlen(field, size));
}

// Loops because read may deliver less than asked. The end of the file before size bytes counts as
// failure, and a size of 0 succeeds without reading.
bool ReadExactly(int fd, void* buffer, std::size_t size) {
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = read(fd, out + done, size - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

// pwrite leaves the descriptor's own offset alone, so a region already written can be replaced
// without seeking.
bool WriteAt(int fd, const void* data, std::size_t size, off_t offset) {
    const auto* in = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t put = pwrite(fd, in + done, size - done, offset + static_cast<off_t>(done));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

// Opens the pack into Pack and checks its header as both readers do: 4 missing, 100 not
// openable, 1 magic or tag, 2 version.
std::int32_t OpenPack(const TPackParams& Params, int& Pack, TPackHeader& Header) {
    const char* path = Params.SourceFile ? Params.SourceFile : "";
    if (!IsFile(path)) return kPackFileMissing;
    // Pack is set before the header is examined, so an error result can still come with an open
    // descriptor. The caller has to take ownership of it before looking at the result.
    Pack = OpenForReading(path);
    if (Pack < 0) return kPackCannotOpen;
    std::memset(&Header, 0, sizeof Header);
    // A short file leaves the rest of the header zero.
    std::size_t done = 0;
    while (done < sizeof Header) {
        const ssize_t got = read(Pack, reinterpret_cast<char*>(&Header) + done, sizeof Header - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    // Both fields are compared up to their first NUL, so bytes behind it play no part.
    if (FieldText(Header.Magic, sizeof Header.Magic) != kPackMagic ||
        FieldText(Header.CallerTag, sizeof Header.CallerTag) != FieldText(Params.Name, sizeof Params.Name)) {
        return kPackBadMagic;
    }
    // Each of the three versions must reach kPackVersion; higher ones are accepted.
    if (Header.VersionA < kPackVersion || Header.VersionB < kPackVersion || Header.VersionC < kPackVersion)
        return kPackOldVersion;
    return kPackOk;
}

// The stored name of a list line: the line without the root, when it begins with it
// (separators and ASCII letter case aside).
bool CutRoot(const std::string& Line, const std::string& Root, std::string& Name) {
    // A line equal to the root would leave an empty name, so it is refused too.
    if (Line.size() <= Root.size()) return false;
    const std::string head = files::NormalizeSeparators(std::string_view(Line).substr(0, Root.size()));
    if (platform::text::ToUpperAscii(head) != platform::text::ToUpperAscii(files::NormalizeSeparators(Root)))
        return false;
    // The cut must fall on a character boundary of the line.
    std::size_t at = 0;
    while (at < Root.size()) at = platform::text::CharNext(Line, at);
    // Stepping by characters overshoots when the root ends inside one. With a 5-byte root and a
    // two-byte character at offset 4, the position goes from 4 to 6, and the line is refused.
    if (at != Root.size()) return false;
    // The name keeps the separators and letter case of the line; the normalised text served the
    // comparison alone.
    Name = Line.substr(Root.size());
    return true;
}

// A file that runs as a program here: an ELF image or a script.
bool StartsAsProgram(int fd) {
    char head[4] = {};
    // pread takes an explicit offset, so looking at the head does not move the file position.
    const ssize_t got = pread(fd, head, sizeof head, 0);
    if (got >= 4 && std::memcmp(head, "\x7F" "ELF", 4) == 0) return true;
    return got >= 2 && head[0] == '#' && head[1] == '!';
}

void MakeRunnable(int fd) {
    struct stat status;
    if (fstat(fd, &status) != 0) return;
    // Each read bit shifted right by two is the execute bit of the same class: 0644 becomes 0755,
    // and 0640 becomes 0750, with others still shut out.
    const mode_t readable = status.st_mode & 0444;
    fchmod(fd, (status.st_mode & 07777) | (readable >> 2));
}

// The target, with the links of the folders that exist followed, stays below the folder.
bool StaysInside(const std::string& Folder, const std::string& Target) {
    const std::string nativeFolder = files::NativePath(Folder);
    const std::string nativeTarget = files::NativePath(Target);
    if (nativeFolder.empty() || nativeTarget.empty()) return false;
    std::error_code error;
    // weakly_canonical resolves the part of the path that exists and normalises the rest, so this
    // also works before the output folders are created.
    const std::filesystem::path base = std::filesystem::weakly_canonical(nativeFolder, error);
    if (error) return false;
    // The target's folder decides: the file itself is replaced by a rename, never followed.
    const std::filesystem::path target =
        std::filesystem::weakly_canonical(std::filesystem::path(nativeTarget).parent_path(), error);
    if (error) return false;
    const auto withSlash = [](std::string text) {
        if (text.empty() || text.back() != '/') text += '/';
        return text;
    };
    // The closing slash on both sides makes the prefix test respect folder names: "/out" does not
    // accept "/out2", yet a target directly in "/out" still matches.
    const std::string baseText = withSlash(base.string());
    const std::string targetText = withSlash(target.string());
    return targetText.compare(0, baseText.size(), baseText) == 0;
}

}  // namespace

// Works in two stages: the list is checked completely before the target is touched, so a bad line
// costs no coding. CodingAhead then supplies the coded pieces, and this coder does the counting,
// reporting and cancelling.
std::int32_t PackFiles(const TPackParams& Params, PackProgressCallback Callback, std::intptr_t User) {
    const std::string list = Params.SourceFile ? Params.SourceFile : "";
    const std::string root = Params.Folder ? Params.Folder : "";
    const std::string target = Params.TargetFile ? Params.TargetFile : "";
    if (!IsFile(list)) return kPackListMissing;
    PackCoder coder(Callback, User);

    std::string text;
    std::uint32_t error = 0;
    if (platform::vcl::ReadFileBytes(list, text, error) != platform::vcl::FileResult::Ok) return kPackListMissing;

    TPackHeader header{};
    header.VersionA = kPackVersion;
    header.VersionB = kPackVersion;
    // The terminating NUL is not copied; the zeroed header supplies it. The tag below likewise
    // leaves its last byte zero.
    std::memcpy(header.Magic, kPackMagic, sizeof kPackMagic - 1);
    std::memcpy(header.CallerTag, Params.Name, strnlen(Params.Name, sizeof header.CallerTag - 1));
    header.VersionC = kPackVersion;
    header.Created = static_cast<std::int32_t>(std::time(nullptr));

    std::vector<TPackEntry> table;
    std::uint32_t total = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a newline is taken as well; start then passes the end of the text
        // and ends the loop.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        TPackEntry entry{};
        if (!IsFile(line)) return kPackFileMissing;
        // Starts one above the limit, so a lookup that leaves the size untouched is refused like a
        // file that is too large.
        std::uint64_t size = kLargestFile + 1;
        GetFileSizeByName(line, size);
        std::string name;
        if (size > kLargestFile || !CutRoot(line, root, name) || !IsSafeEntryName(name))
            return kPackFileMissing;
        entry.UnpackedSize = static_cast<std::uint32_t>(size);
        total += entry.UnpackedSize;
        // This copy has no bound of its own. It relies on IsSafeEntryName having limited the
        // length just before, and on the zeroed entry for the closing NUL.
        std::memcpy(entry.Name, name.data(), name.size());
        table.push_back(entry);
    }
    header.EntryCount = static_cast<std::int32_t>(table.size());
    coder.ResetProgress(total);

    std::vector<std::string> sources;
    // The paths to open are built from the root as given plus the stored name, in table order, so
    // index i means the same file in both vectors.
    for (const TPackEntry& entry : table) sources.push_back(root + entry.Name);

    // Stands when the write fails before or outside the cases below, such as a target that cannot
    // be created.
    std::int32_t result = kPackCannotOpen;
    const files::FileError written = files::WriteFileThroughTemp(target, [&](int fd) -> int {
        const std::size_t tableBytes = table.size() * sizeof(TPackEntry);
        PackByteWriter out(fd);
        out.Write(reinterpret_cast<const std::uint8_t*>(&header), sizeof header);
        // This first copy of the table reserves its room, so that the data can follow; its
        // offsets, coded sizes and times are still zero.
        out.Write(reinterpret_cast<const std::uint8_t*>(table.data()), tableBytes);
        CodingAhead ahead(sources, CodingAhead::DefaultThreads());
        for (std::size_t i = 0; i < table.size(); ++i) {
            TPackEntry& entry = table[i];
            const std::uint64_t before = out.Written();
            // The writer began at the start of the file, so its byte count is also the absolute
            // position of this entry's data.
            entry.DataOffset = static_cast<std::uint32_t>(before);
            coder.CurrentName = entry.Name;
            std::uint32_t read = 0;
            bool missing = false;
            bool cancelled = false;
            bool readFailed = false;
            platform::win::FILETIME time{};
            ahead.Take(i, [&](const CodingAhead::Piece& piece) {
                if (piece.OpenFailed) {
                    missing = true;
                    return false;
                }
                out.Write(reinterpret_cast<const std::uint8_t*>(piece.Coded.data()), piece.Coded.size());
                // The file bytes read count as this coder's own steps, with its reports.
                if (!coder.CountProgress(piece.Read - read)) {
                    cancelled = true;
                    return false;
                }
                read = piece.Read;
                // The read status and the file time are taken from the finishing piece.
                if (piece.Finished) {
                    readFailed = piece.ReadFailed;
                    time = piece.LastWriteTime;
                }
                return true;
            });
            if (missing) {
                result = kPackFileMissing;
                return ENOENT;
            }
            if (cancelled) {
                result = kPackCancelled;
                return ECANCELED;
            }
            if (readFailed) {
                result = kPackFileMissing;
                return EIO;
            }
            entry.LastWriteTime = time;
            entry.CodedSize = static_cast<std::uint32_t>(out.Written() - before);
            // A file that changed since it was listed is stored as it was read, so that
            // the table always describes the data.
            entry.UnpackedSize = read;
        }
        // The flush must come before the table is rewritten: a small pack may still have the first
        // table in the buffer, and writing that out later would overwrite the final one. The EIO
        // fallback keeps the return value nonzero, since 0 means success.
        if (!out.Flush()) return errno ? errno : EIO;
        if (!WriteAt(fd, table.data(), tableBytes, static_cast<off_t>(kPackTableOffset))) return errno ? errno : EIO;
        result = kPackOk;
        return 0;
    });
    // A result of kPackOk here means the content was written but the file could not be put in
    // place.
    if (written != files::FileError::Ok) return result == kPackOk ? kPackCannotOpen : result;
    coder.ReportEnd();
    return kPackOk;
}

std::int32_t ReadPackSize(const TPackParams& Params, std::int32_t* Size) {
    if (Size) *Size = 0;
    int fd = -1;
    TPackHeader header;
    const std::int32_t opened = OpenPack(Params, fd, header);
    // Takes the descriptor before the result is checked, so a pack refused for its header is
    // closed as well.
    const FileHandle pack(fd);
    if (opened != kPackOk) return opened;
    std::uint32_t sum = 0;
    PackByteReader in(pack.get());
    // A negative count skips the loop and gives a size of 0.
    for (std::int32_t i = 0; i < header.EntryCount; ++i) {
        TPackEntry entry{};
        auto* bytes = reinterpret_cast<std::uint8_t*>(&entry);
        std::size_t got = 0;
        for (int c; got < sizeof entry && (c = in.Get()) >= 0;) bytes[got++] = static_cast<std::uint8_t>(c);
        // A table cut short still succeeds, with the sum of its complete entries.
        if (got < sizeof entry) break;
        sum += entry.UnpackedSize;
    }
    if (Size) *Size = static_cast<std::int32_t>(sum);
    return kPackOk;
}

std::int32_t UnpackFiles(const TPackParams& Params, PackProgressCallback Callback, std::intptr_t User) {
    PackCoder coder(Callback, User);
    int fd = -1;
    TPackHeader header;
    const std::int32_t opened = OpenPack(Params, fd, header);
    const FileHandle pack(fd);
    if (opened != kPackOk) return opened;

    struct stat status;
    if (fstat(pack.get(), &status) != 0) return kPackCannotOpen;
    const std::uint64_t fileSize = static_cast<std::uint64_t>(status.st_size);
    const std::uint64_t count = header.EntryCount < 0 ? 0 : static_cast<std::uint64_t>(header.EntryCount);
    // Checked before the table is allocated, so a false count cannot ask for more memory than the
    // file has bytes. The 64-bit arithmetic keeps the product from wrapping.
    if (header.EntryCount < 0 || kPackTableOffset + count * sizeof(TPackEntry) > fileSize) return kPackDamaged;
    std::vector<TPackEntry> table(count);
    if (count > 0 && (lseek(pack.get(), static_cast<off_t>(kPackTableOffset), SEEK_SET) < 0 ||
                      !ReadExactly(pack.get(), table.data(), count * sizeof(TPackEntry)))) {
        return kPackDamaged;
    }
    std::uint64_t coded = 0;
    for (const TPackEntry& entry : table) coded += entry.CodedSize;
    // The coded sizes must fill the rest of the file exactly. Entries are read in sequence and
    // DataOffset is not consulted, so this sum is what ties the table to the data. The check above
    // keeps the subtraction from going below zero.
    if (fileSize - kPackTableOffset - count * sizeof(TPackEntry) != coded) return kPackDamaged;

    const std::string folder = files::IncludeTrailingSeparator(Params.Folder ? Params.Folder : "");
    for (const TPackEntry& entry : table) {
        // A name without a NUL is refused because entry.Name is used as a C string further down.
        if (strnlen(entry.Name, sizeof entry.Name) == sizeof entry.Name) return kPackDamaged;
        const std::string name(FieldText(entry.Name, sizeof entry.Name));
        if (!IsSafeEntryName(name) || !StaysInside(folder, folder + name)) return kPackDamaged;
    }

    coder.ResetProgress(static_cast<std::uint32_t>(coded));
    // One reader serves all entries, because it buffers ahead of the descriptor: a new one per
    // entry would lose the bytes already fetched for the next.
    PackByteReader in(pack.get());
    coder.SetSource(&in);
    std::int32_t result = kPackOk;
    for (const TPackEntry& entry : table) {
        const std::string output = folder + entry.Name;
        CreateFolderPath(GetFolderOfPath(output));
        coder.CurrentName = entry.Name;
        std::int32_t outcome = kPackCannotOpen;
        const files::FileError made = files::WriteFileThroughTemp(
            output,
            [&](int fd) -> int {
                PackByteWriter out(fd);
                coder.SetTarget(&out);
                const int decoded = coder.DecodeFile(entry.CodedSize, entry.UnpackedSize);
                // Flushed before the checks because StartsAsProgram reads from the file, not the
                // buffer. Written also counts bytes that failed to reach the file, so the flush
                // result is tested separately.
                const bool flushed = out.Flush();
                // Cancelling is tested first: DecodeFile returns 0 for it, and the short output
                // would otherwise pass for damage.
                if (coder.Cancelled) {
                    outcome = kPackCancelled;
                } else if (decoded == kPackDamaged || in.Failed() || out.Written() != entry.UnpackedSize) {
                    outcome = kPackDamaged;
                } else if (!flushed) {
                    // The outcome stays kPackCannotOpen, which separates a failed write from a
                    // damaged pack.
                    return EIO;
                } else {
                    if (StartsAsProgram(fd)) MakeRunnable(fd);
                    outcome = kPackOk;
                    return 0;
                }
                return ECANCELED;
            },
            0666, files::CopyOptions{.durable = false, .nameAsWritten = true});
        if (made != files::FileError::Ok) {
            // The first failure ends the run; files restored before it stay in the folder.
            result = outcome == kPackOk ? kPackCannotOpen : outcome;
            break;
        }
        // Set by path once the file has its final name, after the last write to it; a failure here
        // does not fail the unpacking.
        SetLastWriteTime(output, entry.LastWriteTime);
    }
    if (result != kPackOk) return result;
    coder.ReportEnd();
    return kPackOk;
}
