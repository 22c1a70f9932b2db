// Metafiles on disk: read by GetEnhMetaFile and GetMetaFile, written by the copies to a
// file and by the metafile DCs made with a file name.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>

#include "platform/files/files.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/metafile_marks.h"

namespace platform::gdi {
namespace {

// Larger files are no picture of ours to read.
constexpr std::streamoff kMaxBytes = std::streamoff{1} << 30;

bool ReadAll(const char* path, std::string* out) {
    if (!path || !*path) return false;
    std::ifstream in(platform::files::NativePath(path), std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size <= 0 || size > kMaxBytes) return false;
    out->resize(static_cast<std::size_t>(size));
    in.seekg(0);
    return static_cast<bool>(in.read(out->data(), size));
}

std::mutex& FilesLock() {
    static std::mutex m;
    return m;
}
std::map<HDC, std::string>& Files() {
    static std::map<HDC, std::string> files;
    return files;
}

}  // namespace

bool StartMetafileFile(const char* path) {
    // A name that cannot be written fails when the DC is made, as on Windows; a file that
    // is there stays as it is until the new one replaces it at the close.
    const std::string native = platform::files::NativePath(path);
    if (native.empty()) return false;
    if (::access(native.c_str(), F_OK) == 0) return ::access(native.c_str(), W_OK) == 0;
    const auto slash = native.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : native.substr(0, slash);
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(folder.c_str(), W_OK) == 0;
}

void RememberMetafileFile(HDC hdc, const char* path) {
    std::lock_guard lock(FilesLock());
    Files()[hdc] = path;
}

std::string TakeMetafileFile(HDC hdc) {
    std::lock_guard lock(FilesLock());
    auto it = Files().find(hdc);
    if (it == Files().end()) return {};
    std::string path = std::move(it->second);
    Files().erase(it);
    return path;
}

bool WriteEnhMetafileFile(HENHMETAFILE emf, const char* path) {
    std::string bytes(GetEnhMetaFileBits(emf, 0, nullptr), '\0');
    if (bytes.empty() || GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), reinterpret_cast<BYTE*>(bytes.data())) !=
                             bytes.size())
        return false;
    return platform::files::WriteFileAtomic(path, bytes) == platform::files::FileError::Ok;
}

bool WriteWinMetafileFile(HMETAFILE mf, const char* path) {
    std::string bytes(GetMetaFileBitsEx(mf, 0, nullptr), '\0');
    if (bytes.empty() || GetMetaFileBitsEx(mf, static_cast<UINT>(bytes.size()), bytes.data()) != bytes.size())
        return false;
    return platform::files::WriteFileAtomic(path, bytes) == platform::files::FileError::Ok;
}

}  // namespace platform::gdi

HENHMETAFILE GetEnhMetaFileA(const char* path) {
    std::string bytes;
    if (!platform::gdi::ReadAll(path, &bytes)) return nullptr;
    return SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), reinterpret_cast<const BYTE*>(bytes.data()));
}

HMETAFILE GetMetaFileA(const char* path) {
    std::string bytes;
    if (!platform::gdi::ReadAll(path, &bytes)) return nullptr;
    return SetMetaFileBitsEx(static_cast<UINT>(bytes.size()), reinterpret_cast<const BYTE*>(bytes.data()));
}
