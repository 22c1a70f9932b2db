// The image section of version-700 files: every stored image goes into a temporary file
// of the kernel's private temporary folder, named by the process, the image's index and
// an extension taken from its stored name.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "cad/jwwformat/jww_archive_version.h"
#include "cad/converters/jww/jww_document.h"
#include "cad/kernel/util/path_util.h"
#include "cad/kernel/util/zlib_binding.h"
#include "platform/files/files.h"
#include "platform/files/share_lock.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/disk_file.h"
#include "platform/mfc/exceptions.h"

namespace {

constexpr unsigned kPiece = 1024;
// An inflated image larger than this is given up: a few stored bytes must not fill the disk.
std::uint64_t g_maxInflatedBytes = 256ull << 20;

bool IsAsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The extension of a stored name from its last dot on, when it is 1 to 8 letters and
// digits: anything else (a folder, a separator, a control character) would let the
// stored name reach the path, so it becomes ".bmp".
std::string TempExtension(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return ".bmp";
    const std::string ext = name.substr(dot + 1);
    if (ext.empty() || ext.size() > 8) return ".bmp";
    for (unsigned char c : ext) {
        if (!IsAsciiAlnum(c)) return ".bmp";
    }
    return "." + ext;
}

bool EndsWithGz(const std::string& name) {
    return name.size() > 4 && name.compare(name.size() - 3, 3, ".gz") == 0;
}

CDiskFile* CreateFileFor(CDiskFile& file, const char* path) {
    namespace files = platform::files;
    return file.Open(path, files::kAccessWrite, files::kShareNone, true, nullptr, true) ? &file : nullptr;
}

// Inflates the ".z" file into the image file; false (and no image file) when the inflated
// bytes pass the limit or cannot be written.
bool Inflate(const CString& zPath, const CString& outPath) {
    void* gz = zLib_gzopen(zPath, "rb6f");
    if (gz == nullptr) return false;
    CDiskFile out;
    bool ok = CreateFileFor(out, outPath) != nullptr;
    std::uint64_t total = 0;
    char buffer[kPiece];
    while (ok) {
        const int n = zLib_gzread(gz, buffer, kPiece);
        if (n <= 0) break;
        total += static_cast<unsigned>(n);
        if (total > g_maxInflatedBytes) {
            ok = false;
            break;
        }
        try {
            out.Write(buffer, static_cast<unsigned>(n));
        } catch (const CFileException&) {
            ok = false;
        }
    }
    zLib_gzclose(gz);
    out.Close();
    if (!ok) platform::files::DeleteFile(static_cast<const char*>(outPath));
    return ok;
}

}  // namespace

std::uint64_t JwwSetInflateLimitForTesting(std::uint64_t bytes) {
    const std::uint64_t old = g_maxInflatedBytes;
    g_maxInflatedBytes = bytes;
    return old;
}

CString CJwwData::ImageFileName(int index, const char* storedName) const {
    CString path;
    path.Format("%s$JWPIC-%08lX-%03d%s", static_cast<const char*>(m_strTempPath),
                static_cast<unsigned long>(::getpid()), index,
                TempExtension(storedName != nullptr ? storedName : "").c_str());
    return path;
}

int CJwwData::ExtractImages() {
    CArchive& ar = *m_pArchive;
    m_ImageNames.clear();
    if (JwwGetArchiveVersion() < 700) {
        m_nImageCount = 0;
        return 0;
    }
    m_strTempPath = qoGetTempPath();
    std::uint32_t count = 0;
    ar >> count;
    // Each image takes at least its name's length byte and its byte count.
    ar.CheckRemaining(count, 5);
    m_nImageCount = static_cast<int>(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        CString stored;
        ar >> stored;
        std::string name = stored.str();
        const bool compressed = EndsWithGz(name);
        if (compressed) name.resize(name.size() - 3);
        m_ImageNames.push_back(name);
        const int index = static_cast<int>(m_ImageNames.size());
        std::uint32_t bytes = 0;
        ar >> bytes;
        if (bytes == 0) continue;
        ar.CheckRemaining(bytes, 1);
        const CString path = ImageFileName(index, name.c_str());
        const CString written = compressed ? path + ".z" : path;
        CDiskFile file;
        CDiskFile* out = CreateFileFor(file, written);
        // The bytes are consumed whether or not they can be kept.
        std::uint8_t buffer[kPiece];
        while (bytes > 0) {
            const unsigned n = bytes < kPiece ? bytes : kPiece;
            ar.EnsureRead(buffer, n);
            bytes -= n;
            if (out == nullptr) continue;
            try {
                out->Write(buffer, n);
            } catch (const CFileException&) {
                out->Close();
                out = nullptr;
                platform::files::DeleteFile(static_cast<const char*>(written));
            }
        }
        if (out == nullptr) continue;
        out->Close();
        if (compressed && zLib_canuse() != 0) {
            Inflate(written, path);
            platform::files::DeleteFile(static_cast<const char*>(written));
        }
    }
    return 0;
}

int CJwwData::DeleteImageFiles() {
    for (std::size_t i = 0; i < m_ImageNames.size(); ++i) {
        const CString path = ImageFileName(static_cast<int>(i + 1), m_ImageNames[i].c_str());
        platform::files::DeleteFile(static_cast<const char*>(path));
    }
    return 0;
}
