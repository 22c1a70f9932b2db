/*
 * Reads the version record that a 64-bit x86 ELF library carries in a note and serves it through
 * calls shaped like the Windows version functions. A file is mapped, its headers are checked, and
 * its PT_NOTE segments are searched until one yields a record. BuildBlock flattens the record into
 * a byte block, which GetFileVersionInfo copies out and VerQueryValue reads. Those two must agree
 * on the layout: magic and size, fixed info, translation count, translations, then NUL-ended keys
 * and values closed by an empty key.
 */
#include "platform/win/resources/version.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/files/files.h"
#include "platform/text/text.h"

namespace platform::win::resources {
namespace {

// ELF values that the reader needs.
constexpr unsigned char kElfMagic[4] = {0x7F, 'E', 'L', 'F'};
constexpr unsigned char kElfClass64 = 2;
constexpr unsigned char kElfDataLittle = 1;
constexpr std::uint16_t kMachineX86_64 = 62;
constexpr std::uint32_t kProgramNote = 4;  // PT_NOTE
constexpr size_t kElf64HeaderSize = 64;
constexpr size_t kElf64ProgramHeaderSize = 56;
constexpr std::uint32_t kNoteTypeVersion = 1;

// Copies the bytes because an offset in a file need not be aligned for T. The caller must have
// checked that offset + sizeof(T) lies within the view.
template <class T>
T Read(std::string_view bytes, size_t offset) {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// offset + length lies within size, without overflow.
bool Fits(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
    // Subtracts instead of adding: for offset 8, length 2^64 - 4 and size 16 the sum would wrap to
    // 4 and pass, while the length is clearly above 16 - 8.
    return offset <= size && length <= size - offset;
}

// Rounds up to a multiple of align, which must not be zero: with align 4, 3 becomes 6 / 4 * 4 = 4
// and 4 stays 4. Callers pass 32-bit sizes, so the 64-bit sum cannot overflow.
std::uint64_t AlignUp(std::uint64_t v, std::uint64_t align) {
    return (v + align - 1) / align * align;
}

// The descriptor of a version note: VS_FIXEDFILEINFO and the string values.
std::optional<VersionRecord> ParseDescriptor(std::string_view desc) {
    // The fixed part is copied as a whole, so the descriptor must be at least that long.
    if (desc.size() < sizeof(VS_FIXEDFILEINFO)) return std::nullopt;
    VersionRecord record;
    std::memcpy(&record.fixed, desc.data(), sizeof record.fixed);
    if (record.fixed.dwSignature != kFixedFileInfoSignature) return std::nullopt;
    size_t pos = sizeof(VS_FIXEDFILEINFO);
    // Keys and values alternate, each ended by a NUL: "A", NUL, "xy", NUL, NUL is the one pair A =
    // xy. An empty value is allowed. If a NUL is missing, the whole record is refused rather than
    // returned in part.
    while (true) {
        const size_t keyEnd = desc.find('\0', pos);
        if (keyEnd == std::string_view::npos) return std::nullopt;
        if (keyEnd == pos) break;  // the empty key ends the values
        const size_t valueEnd = desc.find('\0', keyEnd + 1);
        if (valueEnd == std::string_view::npos) return std::nullopt;
        record.values.emplace_back(std::string(desc.substr(pos, keyEnd - pos)),
                                   std::string(desc.substr(keyEnd + 1, valueEnd - keyEnd - 1)));
        pos = valueEnd + 1;
    }
    return record;
}

// The version record in the notes of one PT_NOTE segment.
std::optional<VersionRecord> FindInNotes(std::string_view notes, std::uint64_t segmentAlign) {
    const std::uint64_t align = segmentAlign == 8 ? 8 : 4;
    std::uint64_t pos = 0;
    // A note starts with three 32-bit words: name size, descriptor size and type. Fewer than 12
    // bytes left over end the search.
    while (Fits(pos, 12, notes.size())) {
        const auto nameSize = Read<std::uint32_t>(notes, pos);
        const auto descSize = Read<std::uint32_t>(notes, pos + 4);
        const auto type = Read<std::uint32_t>(notes, pos + 8);
        const std::uint64_t namePos = pos + 12;
        const std::uint64_t descPos = namePos + AlignUp(nameSize, align);
        // Sizes that reach beyond the segment make the position of later notes meaningless, so the
        // search stops here.
        if (!Fits(namePos, nameSize, notes.size()) || !Fits(descPos, descSize, notes.size()))
            return std::nullopt;
        // The name size counts the closing NUL, hence 3 for "VT". The first note that matches
        // decides, even if its descriptor turns out to be unusable.
        if (type == kNoteTypeVersion && nameSize == 3 &&
            notes.substr(namePos, 3) == std::string_view("VT\0", 3))
            return ParseDescriptor(notes.substr(descPos, descSize));
        // Moves on by at least the 12 header bytes even for an empty note, so the loop ends.
        pos = descPos + AlignUp(descSize, align);
    }
    return std::nullopt;
}

// A read-only view of a whole file; empty when the file cannot be mapped.
class MappedFile {
public:
    explicit MappedFile(std::string_view path) {
        const std::string native = files::NativePath(path);
        if (native.empty()) return;
        const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        struct stat st {};
        // Only regular files are mapped, and empty ones are left out because mmap refuses a length
        // of zero. The mapping stays valid after the descriptor is closed.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
            void* p =
                ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (p != MAP_FAILED) {
                data_ = p;
                size_ = static_cast<size_t>(st.st_size);
            }
        }
        ::close(fd);
    }
    ~MappedFile() {
        if (data_ != nullptr) ::munmap(data_, size_);
    }
    // A copy would unmap the same pages a second time.
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool valid() const { return data_ != nullptr; }
    std::string_view bytes() const { return {static_cast<const char*>(data_), size_}; }

private:
    void* data_ = nullptr;
    size_t size_ = 0;
};

constexpr char kBlockMagic[4] = {'V', 'T', 'V', 'B'};
constexpr size_t kBlockHeader = 8;  // magic and size

// Starts with room for the header, whose size field is filled in last, when the length is known.
// The caller's buffer has to hold exactly this many bytes or more.
std::vector<unsigned char> BuildBlock(const VersionRecord& record) {
    std::vector<unsigned char> block(kBlockHeader);
    auto append = [&block](const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        block.insert(block.end(), b, b + n);
    };
    append(&record.fixed, sizeof record.fixed);
    // VerQueryValue finds the strings by skipping this many translations of four bytes, so the
    // count must match what follows it.
    const DWORD count = 1;
    append(&count, sizeof count);
    append(&kJapaneseTranslation, sizeof kJapaneseTranslation);
    for (const auto& [key, value] : record.values) {
        append(key.c_str(), key.size() + 1);
        append(value.c_str(), value.size() + 1);
    }
    // The empty key that ends the list of values.
    block.push_back(0);
    std::memcpy(block.data(), kBlockMagic, 4);
    const DWORD size = static_cast<DWORD>(block.size());
    std::memcpy(block.data() + 4, &size, 4);
    return block;
}

std::optional<VersionRecord> RecordOfFile(std::string_view path) {
    LibraryFile file = InspectLibraryFile(path);
    // The move is spelled out because returning a member of a local object would copy it.
    return std::move(file.record);
}

// "llllcccc" as a translation; false unless it is eight hexadecimal digits.
bool ParseTranslation(std::string_view hex, DWORD& translation) {
    if (hex.size() != 8) return false;
    DWORD v = 0;
    for (char c : hex) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        v = v << 4 | static_cast<DWORD>(d);
    }
    // Swaps the halves: "12345678" is read as 0x12345678 and becomes 0x56781234, which a
    // little-endian machine stores with the language word 0x1234 first.
    translation = (v >> 16) | (v & 0xFFFF) << 16;  // language first in the text
    return true;
}

}  // namespace

// The first of several equal keys wins. The pointer stays good only while the record lives and its
// values are not changed.
const std::string* VersionRecord::Find(std::string_view key) const {
    for (const auto& [k, v] : values)
        if (text::CompareIgnoreAsciiCase(k, key) == 0) return &v;
    return nullptr;
}

LibraryFile InspectLibraryImage(std::string_view bytes) {
    LibraryFile file;
    if (bytes.empty()) return file;
    if (bytes.size() < 16 || std::memcmp(bytes.data(), kElfMagic, 4) != 0) {
        file.kind = LibraryFile::Kind::NotElf;
        return file;
    }
    const auto elfClass = static_cast<unsigned char>(bytes[4]);
    const auto elfData = static_cast<unsigned char>(bytes[5]);
    // Decided before the full header size is asked for, since a 32-bit header is shorter than 64
    // bytes; such a file is reported as another machine's, not as no ELF file.
    if (elfClass != kElfClass64 || elfData != kElfDataLittle) {
        file.kind = LibraryFile::Kind::OtherMachine;
        return file;
    }
    if (bytes.size() < kElf64HeaderSize) {
        file.kind = LibraryFile::Kind::NotElf;
        return file;
    }
    if (Read<std::uint16_t>(bytes, 18) != kMachineX86_64) {
        file.kind = LibraryFile::Kind::OtherMachine;
        return file;
    }
    // From here on the kind is settled. Damaged program headers or notes only leave the record
    // empty.
    file.kind = LibraryFile::Kind::Native;
    const auto phoff = Read<std::uint64_t>(bytes, 32);
    const auto phentsize = Read<std::uint16_t>(bytes, 54);
    const auto phnum = Read<std::uint16_t>(bytes, 56);
    // Entries may be larger than the 56 bytes read here, so the loop steps by the size the file
    // states. Checking the whole table once covers the reads inside the loop.
    if (phentsize < kElf64ProgramHeaderSize ||
        !Fits(phoff, std::uint64_t{phentsize} * phnum, bytes.size()))
        return file;
    for (std::uint16_t i = 0; i < phnum; ++i) {
        const std::uint64_t ph = phoff + std::uint64_t{phentsize} * i;
        if (Read<std::uint32_t>(bytes, ph) != kProgramNote) continue;
        const auto offset = Read<std::uint64_t>(bytes, ph + 8);
        const auto fileSize = Read<std::uint64_t>(bytes, ph + 32);
        const auto align = Read<std::uint64_t>(bytes, ph + 48);
        // A segment outside the file is passed over, and later ones still get their chance.
        if (!Fits(offset, fileSize, bytes.size())) continue;
        file.record = FindInNotes(bytes.substr(offset, fileSize), align);
        if (file.record) break;
    }
    return file;
}

LibraryFile InspectLibraryFile(std::string_view path) {
    const MappedFile mapped(path);
    if (!mapped.valid()) return {};
    // The mapping ends when this function returns; the result may outlive it because the record
    // holds copies of its strings.
    return InspectLibraryImage(mapped.bytes());
}

// Builds the whole block just to measure it, so the size matches what GetFileVersionInfo will
// copy. 0 means that there is no record.
DWORD GetFileVersionInfoSize(std::string_view path) {
    const std::optional<VersionRecord> record = RecordOfFile(path);
    return record ? static_cast<DWORD>(BuildBlock(*record).size()) : 0;
}

bool GetFileVersionInfo(std::string_view path, DWORD size, void* buffer) {
    if (buffer == nullptr) return false;
    const std::optional<VersionRecord> record = RecordOfFile(path);
    if (!record) return false;
    const std::vector<unsigned char> block = BuildBlock(*record);
    // The file is read anew in this call, so the size is compared again; a larger buffer is fine,
    // and on failure the buffer is left untouched.
    if (block.size() > size) return false;
    std::memcpy(buffer, block.data(), block.size());
    return true;
}

// Results point into the block, so they are valid only as long as the caller keeps it. On failure
// value and length are not written.
bool VerQueryValue(const void* block, std::string_view subBlock, const void** value,
                   std::uint32_t* length) {
    if (block == nullptr || value == nullptr || length == nullptr) return false;
    const auto* b = static_cast<const char*>(block);
    if (std::memcmp(b, kBlockMagic, 4) != 0) return false;
    DWORD size;
    std::memcpy(&size, b + 4, 4);
    const std::string_view bytes(b, size);
    const size_t fixedAt = kBlockHeader;
    const size_t countAt = fixedAt + sizeof(VS_FIXEDFILEINFO);
    if (bytes.size() < countAt + 4) return false;
    const auto count = Read<DWORD>(bytes, countAt);
    const size_t translationsAt = countAt + 4;
    if (!Fits(translationsAt, std::uint64_t{count} * 4, bytes.size())) return false;

    if (subBlock == "\\") {
        *value = b + fixedAt;
        *length = sizeof(VS_FIXEDFILEINFO);
        return true;
    }
    constexpr std::string_view kTranslation = "\\VarFileInfo\\Translation";
    if (text::CompareIgnoreAsciiCase(subBlock, kTranslation) == 0) {
        *value = b + translationsAt;
        *length = count * 4;
        return true;
    }
    constexpr std::string_view kStrings = "\\StringFileInfo\\";
    // The prefix has 16 characters, then come 8 hexadecimal digits, a backslash at index 24 and a
    // name of at least one character, so anything up to 25 characters is too short.
    if (subBlock.size() <= kStrings.size() + 9 ||
        text::CompareIgnoreAsciiCase(subBlock.substr(0, kStrings.size()), kStrings) != 0 ||
        subBlock[kStrings.size() + 8] != '\\')
        return false;
    DWORD translation = 0;
    if (!ParseTranslation(subBlock.substr(kStrings.size(), 8), translation)) return false;
    bool known = false;
    for (DWORD i = 0; i < count && !known; ++i)
        known = Read<DWORD>(bytes, translationsAt + 4 * i) == translation;
    // Strings are served only under a translation that the block itself lists.
    if (!known) return false;
    const std::string_view name = subBlock.substr(kStrings.size() + 9);
    size_t pos = translationsAt + std::uint64_t{count} * 4;
    while (pos < bytes.size()) {
        const size_t keyEnd = bytes.find('\0', pos);
        // Reaching the empty key means that the name is not there.
        if (keyEnd == std::string_view::npos || keyEnd == pos) return false;
        const size_t valueEnd = bytes.find('\0', keyEnd + 1);
        if (valueEnd == std::string_view::npos) return false;
        // The length handed back leaves out the closing NUL: 3 for "1.0".
        if (text::CompareIgnoreAsciiCase(bytes.substr(pos, keyEnd - pos), name) == 0) {
            *value = b + keyEnd + 1;
            *length = static_cast<std::uint32_t>(valueEnd - keyEnd - 1);
            return true;
        }
        pos = valueEnd + 1;
    }
    return false;
}

}  // namespace platform::win::resources
