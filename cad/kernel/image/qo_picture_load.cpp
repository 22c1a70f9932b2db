// Bringing an image into a picture: from a file, the clipboard, the picture's embedded
// bytes or a GDI handle, and keeping the image's bytes as an embedded block.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/image/dib.h"
#include "cad/kernel/image/dib_section.h"
#include "cad/kernel/image/image_io.h"
#include "cad/kernel/image/qo_picture_internal.h"
#include "cad/kernel/util/path_string.h"
#include "cad/kernel/util/path_util.h"
#include "platform/files/files.h"
#include "platform/gdi/metafile.h"
#include "platform/imaging/tiff_library.h"
#include "platform/text/text.h"

namespace cad::image::picture {

// Creates the file at once under a name mkstemps makes unique, so two loads running together
// cannot share one. The six X characters are replaced and the suffix length keeps the extension
// intact, since image loading gets its path from here. With no temp folder, or when creation
// fails, the constructor leaves early without setting the descriptor or the path.
WorkFile::WorkFile(const char* stem, const char* extension) {
    const CString folder = qoGetTempPath();
    if (folder.IsEmpty()) return;
    const std::string suffix = std::string(".") + extension;
    std::string native = platform::files::NativePath(folder.GetString()) + stem + "-XXXXXX" + suffix;
    const int fd = mkstemps(native.data(), static_cast<int>(suffix.size()));
    if (fd < 0) return;
    m_fd = fd;
    // The random part is ASCII, so the CP932 name is the folder with the made name.
    const std::size_t slash = native.rfind('/');
    m_strPath = std::string(folder.GetString()) + native.substr(slash + 1);
}

// The file lives as long as this object, so whoever reads it by path must finish before the object
// goes out of scope. A descriptor is still open here when Write failed or was not called.
WorkFile::~WorkFile() {
    if (m_fd >= 0) close(m_fd);
    if (!m_strPath.empty()) unlink(platform::files::NativePath(m_strPath).c_str());
}

// Works once per object: success closes the descriptor, and a further call then returns false. A
// write may take only part of the data, so the loop advances by what was taken, and an interrupted
// call is simply repeated. After a failure the descriptor stays open for the destructor to close.
bool WorkFile::Write(const void* data, std::size_t size) {
    if (m_fd < 0) return false;
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = ::write(m_fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    // Closing before the path is handed to a loader also catches a write error that the system
    // reports only at close.
    const bool ok = close(m_fd) == 0;
    m_fd = -1;
    return ok;
}

// Succeeds with an empty vector for an empty file, so callers that need content must test for that
// themselves. On failure the vector is empty too, and no partial content is left in it.
bool ReadWholeFile(const char* path, std::vector<std::uint8_t>& bytes, std::uint64_t limit) {
    bytes.clear();
    if (path == nullptr || *path == 0) return false;
    const int fd = open(platform::files::NativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // The size is checked before the buffer is allocated, and only regular files are taken because
    // a pipe or device has no dependable size. A file of exactly the limit is accepted.
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
              static_cast<std::uint64_t>(st.st_size) <= limit;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        while (ok && done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            // Reading nothing before the expected size is reached means the file shrank after
            // fstat, which counts as failure.
            if (n <= 0) ok = false;
            else done += static_cast<std::size_t>(n);
        }
    }
    close(fd);
    if (!ok) bytes.clear();
    return ok;
}

namespace {

// Holds a bitmap selected in a memory device context, because the colour table calls reach a
// bitmap's table only through a context. The bitmap itself stays the caller's.
struct MemoryDc {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = nullptr;
    explicit MemoryDc(HBITMAP bitmap) {
        if (dc != nullptr) old = SelectObject(dc, bitmap);
    }
    ~MemoryDc() {
        if (dc == nullptr) return;
        // The former object goes back first, so that the bitmap is no longer selected when the
        // context is deleted and can be selected elsewhere.
        SelectObject(dc, old);
        DeleteDC(dc);
    }
};

}  // namespace

// Each output pointer may be null, and on failure none is written. Depth is bits per pixel times
// planes, so a result of 1 identifies a monochrome bitmap, which the colour functions below rely
// on.
bool GetBitmapSize(HGDIOBJ image, int* width, int* height, int* bits) {
    BITMAP bm{};
    if (image == nullptr || GetObjectType(image) != OBJ_BITMAP || GetObjectA(image, sizeof bm, &bm) == 0)
        return false;
    if (width != nullptr) *width = bm.bmWidth;
    if (height != nullptr) *height = bm.bmHeight;
    if (bits != nullptr) *bits = bm.bmBitsPixel * bm.bmPlanes;
    return true;
}

// Both table entries must come back for success; on false the caller must not use the colours.
bool GetMonoColours(HBITMAP bitmap, RGBQUAD colours[2]) {
    int bits = 0;
    if (!GetBitmapSize(bitmap, nullptr, nullptr, &bits) || bits != 1) return false;
    MemoryDc mem(bitmap);
    return mem.dc != nullptr && GetDIBColorTable(mem.dc, 0, 2, colours) == 2;
}

// Recolours the image by replacing its two table entries; the pixel bits are not touched. Bitmaps
// of other depths are refused.
bool SetMonoColours(HBITMAP bitmap, COLORREF colour0, COLORREF colour1) {
    int bits = 0;
    if (!GetBitmapSize(bitmap, nullptr, nullptr, &bits) || bits != 1) return false;
    const RGBQUAD table[2] = {CQoDIB::COLORREFtoRGBQUAD(colour0), CQoDIB::COLORREFtoRGBQUAD(colour1)};
    MemoryDc mem(bitmap);
    return mem.dc != nullptr && SetDIBColorTable(mem.dc, 0, 2, table) == 2;
}

}  // namespace cad::image::picture

using namespace cad::image::picture;

namespace {

// The image file's bytes that the picture keeps are bounded so that an entry's length
// fits its 32-bit field with the header.
constexpr std::uint64_t kMaxImageBytes = 0xFFFFFFFFull - kPictureHeaderBytes;

bool StartsWithNoCase(const char* text, const char* prefix) {
    const std::size_t n = std::strlen(prefix);
    return text != nullptr && std::strlen(text) >= n && platform::text::CompareIgnoreAsciiCase(std::string_view(text, n), prefix) == 0;
}

bool EndsWithNoCase(const char* text, const char* suffix) {
    if (text == nullptr) return false;
    const std::size_t n = std::strlen(text);
    const std::size_t m = std::strlen(suffix);
    return n >= m && platform::text::CompareIgnoreAsciiCase(std::string_view(text + n - m, m), suffix) == 0;
}

// The header's file name as a string; a name without terminator is cut at its field.
std::string HeaderName(const _PictureExtraHeader& header) {
    return std::string(header.FileName, strnlen(header.FileName, sizeof header.FileName));
}

// The field is zeroed first and at most its size less one is copied, so the name stays terminated.
// For the same reason the name must not point into this header's own field: it would be erased
// before the copy. A null name leaves the field empty.
void SetHeaderName(_PictureExtraHeader& header, const char* name) {
    std::memset(header.FileName, 0, sizeof header.FileName);
    if (name != nullptr) std::strncpy(header.FileName, name, sizeof header.FileName - 1);
}

// For bitmaps LoadImageFile passes only a path to qoImageLoad, so the work file's extension is the
// one place where the format is handed on. Both TIFF formats share an extension, and unlisted
// formats fall back to bmp.
const char* WorkExtension(int format) {
    switch (format) {
    case kPictureJpeg: return "jpg";
    case kPicturePng: return "png";
    case kPictureTiffMono:
    case kPictureTiff: return "tif";
    case kPictureWmf: return "wmf";
    case kPictureEmf: return "emf";
    case kPictureDip: return "dip";
    default: return "bmp";
    }
}

// Both resolutions of a TIFF file, when they agree on a whole number above 1; else 0.
int ReadTiffDpi(const char* path) {
    using platform::imaging::Tiff;
    if (platform::imaging::LoadTiffLibrary() == nullptr) return 0;
    const platform::imaging::TiffFile tif(Tiff().Open(platform::files::NativePath(path).c_str(), "r"));
    if (tif == nullptr) return 0;
    float x = 0.0f;
    float y = 0.0f;
    int dpi = 0;
    if (Tiff().GetField(tif.get(), TIFFTAG_XRESOLUTION, &x) == 1 && Tiff().GetField(tif.get(), TIFFTAG_YRESOLUTION, &y) == 1) {
        // Rounding to the nearest whole number absorbs small float errors: 299.7 and 300.2 both
        // give 300 and agree, while 299.4 and 300.0 give 299 and 300 and yield 0.
        const int ix = static_cast<int>(x + 0.5);
        const int iy = static_cast<int>(y + 0.5);
        if (ix == iy && ix > 1) dpi = ix;
    }
    return dpi;
}

// A metafile file as an enhanced metafile: a Windows metafile (placeable or not) is
// turned into one at once, as every Windows metafile of a picture is.
HGDIOBJ LoadMetafile(const char* path, int format, int* width, int* height) {
    // The read limit also keeps the length within the UINT that the metafile calls take. An empty
    // file is turned away here because ReadWholeFile reports it as success.
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(path, bytes, kMaxImageBytes) || bytes.empty()) return nullptr;
    const auto size = static_cast<UINT>(bytes.size());
    if (format == kPictureEmf) return SetEnhMetaFileBits(size, bytes.data());
    // A placeable metafile starts with the key 0x9AC6CDD7, stored low byte first, ahead of the
    // ordinary metafile header. The two kinds need different readers.
    const bool placeable = bytes.size() >= 4 && bytes[0] == 0xD7 && bytes[1] == 0xCD && bytes[2] == 0xC6 && bytes[3] == 0x9A;
    HENHMETAFILE emf = placeable ? ReadPlaceableMetaFile(size, bytes.data())
                                 : WinMetaFileToEnhanced(size, bytes.data(), nullptr, nullptr);
    // A placeable file reads as a picture object does: its size is the frame's extent.
    ENHMETAHEADER head{};
    // Frame extents are in hundredths of a millimetre. Other metafiles leave width and height as
    // the caller set them, which is zero in Load.
    if (placeable && emf != nullptr && GetEnhMetaFileHeader(emf, sizeof head, &head) != 0) {
        *width = head.rclFrame.right - head.rclFrame.left;
        *height = head.rclFrame.bottom - head.rclFrame.top;
    }
    return emf;
}

// The records of a Windows metafile as an enhanced metafile; null when they do not convert.
HENHMETAFILE WinToEnhanced(HMETAFILE mf) {
    // The first call, without a buffer, only asks for the size. The source metafile is left to its
    // owner, and the result is a separate handle.
    const UINT size = GetMetaFileBitsEx(mf, 0, nullptr);
    if (size == 0) return nullptr;
    std::vector<BYTE> bytes(size);
    if (GetMetaFileBitsEx(mf, size, bytes.data()) != size) return nullptr;
    return SetWinMetaFileBits(size, bytes.data(), nullptr, nullptr);
}

// The bytes of a metafile as its file holds them: an enhanced one's, or a Windows one's
// records. False for other handles.
bool MetafileBytes(HGDIOBJ image, std::vector<std::uint8_t>& bytes) {
    UINT size = 0;
    if (GetObjectType(image) == OBJ_ENHMETAFILE) {
        auto* emf = static_cast<HENHMETAFILE>(image);
        size = GetEnhMetaFileBits(emf, 0, nullptr);
        bytes.resize(size);
        return size != 0 && GetEnhMetaFileBits(emf, size, bytes.data()) == size;
    }
    if (GetObjectType(image) == OBJ_METAFILE) {
        auto* mf = static_cast<HMETAFILE>(image);
        size = GetMetaFileBitsEx(mf, 0, nullptr);
        bytes.resize(size);
        return size != 0 && GetMetaFileBitsEx(mf, size, bytes.data()) == size;
    }
    return false;
}

// Only metafiles can report a source size; for bitmaps both outputs stay untouched. A format of 0
// also goes to qoImageLoad, so a file with an unknown extension still gets its chance.
HGDIOBJ LoadImageFile(const char* path, int format, int* sourceWidth, int* sourceHeight) {
    if (format == kPictureWmf || format == kPictureEmf) return LoadMetafile(path, format, sourceWidth, sourceHeight);
    tImageLoadInfo info{};
    return qoImageLoad(path, &info);
}

}  // namespace

// Only the last dot counts, so "plan.old.tif" is a TIFF. TIFF names start out as the mono format,
// and FinishLoad changes that once the depth is known. The result is 0 for a null name, a missing
// dot or an unlisted extension.
int CQoPicture::GetFormatFromName(const char* name) {
    if (name == nullptr) return 0;
    const char* dot = std::strrchr(name, '.');
    if (dot == nullptr) return 0;
    static const struct {
        const char* ext;
        int format;
    } kTable[] = {{".JPG", kPictureJpeg}, {".JPEG", kPictureJpeg}, {".PNG", kPicturePng},
                  {".TIF", kPictureTiffMono}, {".TIFF", kPictureTiffMono}, {".BMP", kPictureBmp},
                  {".WMF", kPictureWmf}, {".EMF", kPictureEmf}, {".DIP", kPictureDip}};
    for (const auto& e : kTable)
        if (platform::text::CompareIgnoreAsciiCase(dot, e.ext) == 0) return e.format;
    return 0;
}

// A given name selects the clipboard or a file; without one, the stored header decides between
// embedded bytes and its file name. Returns 0 on success, -1 when an image is already present or
// the request cannot be carried out, -2 when the embedded block is absent or too short, and -9
// when no image could be read.
int CQoPicture::Load(const char* name, int embed, int keepAspect) {
    if (GetDrawHandle() != nullptr) return -1;
    const bool named = name != nullptr && *name != 0;
    std::string fileName = named ? std::string(name) : HeaderName(m_Header);
    _PictureInfo* info = GetInfo();
    _PictureExtraHeader* entry = nullptr;
    std::uint32_t entryLength = 0;
    if (!named && IsAttached() != 0) {
        entry = FindEntry(&entryLength);
        if (entry != nullptr) {
            // The count and the flag are set before the outcome is known, so the entry shows the
            // attempt even if the load fails. CreateEmbedData leaves the flag out of the block it
            // builds.
            ++entry->UseCount;
            entry->Flags |= kPicHeadLoadTried;
        }
    }
    int format = 0;
    int sourceWidth = 0;
    int sourceHeight = 0;
    int dpi = 0;
    HGDIOBJ image = nullptr;
    if (named && StartsWithNoCase(fileName.c_str(), "?Clip::")) {
        // Skips the seven characters of "?Clip::", so "?Clip::WMF::" leaves "WMF::" to be matched.
        const char* kind = fileName.c_str() + 7;
        if (StartsWithNoCase(kind, "BMP::")) format = kPictureBmp;
        else if (StartsWithNoCase(kind, "WMF::")) format = kPictureWmf;
        else if (StartsWithNoCase(kind, "EMF::")) format = kPictureEmf;
        else return -1;
        image = ReadClipboardImage(format, &sourceWidth, &sourceHeight);
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char stamp[40];
        std::snprintf(stamp, sizeof stamp, "#%04d/%02d/%02d %02d:%02d.%02d", local.tm_year + 1900,
                      local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
        // The stamped name keeps its leading question mark, by which CreateEmbedData knows to take
        // the bytes from the handle instead of a file. Embedding is forced because no file exists
        // to load the image from again.
        fileName += stamp;
        embed = 1;
    } else if (!named && (m_Header.Flags & kPicHeadEmbedded) != 0) {
        // The bytes follow the entry's head, or the own block's while the picture is alone.
        const _PictureExtraHeader* block = entry;
        std::uint32_t blockLength = entryLength;
        // Requiring at least a full header here keeps the length subtraction below from wrapping
        // around for the own block.
        if (block == nullptr && m_pData != nullptr && m_dwDataLength >= kPictureHeaderBytes) {
            block = static_cast<const _PictureExtraHeader*>(m_pData);
            blockLength = m_dwDataLength;
        }
        if (block == nullptr) return -2;
        // The block's format is 0 when CreateEmbedData copied a file's bytes unchanged; the
        // picture's own format then tells how to read them.
        format = block->Format != 0 ? block->Format : info->Format;
        if (format == 0) return -1;
        // Bitmaps taken from a handle are embedded as PNG or DIP, so a BMP format does not
        // describe the stored bytes.
        if (format == kPictureBmp) format = kPicturePng;
        // A head that claims more bytes than its entry holds embeds nothing.
        if (block->Length > blockLength - kPictureHeaderBytes) return -2;
        WorkFile work("$$$QuaskImageLoad", WorkExtension(format));
        if (!work.IsOpen() ||
            !work.Write(reinterpret_cast<const std::uint8_t*>(block) + kPictureHeaderBytes, block->Length))
            return -1;
        image = LoadImageFile(work.GetPath().c_str(), format, &sourceWidth, &sourceHeight);
        // Must happen inside this branch, as the work file is deleted when the branch ends.
        if ((format == kPictureTiffMono || format == kPictureTiff) && image != nullptr)
            dpi = ReadTiffDpi(work.GetPath().c_str());
    } else {
        format = GetFormatFromName(fileName.c_str());
        // A name kept relative while the figure was stored names a file under its folder.
        CQoFig* owner = GetFig();
        // Resolving needs a figure that has a path of its own; otherwise the name is used as it
        // stands.
        if (!fileName.empty() && CQoPathString::IncPath(fileName.c_str()) != 0 && owner != nullptr &&
            owner->GetPathName() != nullptr && *owner->GetPathName() != 0) {
            CString full;
            if (CQoPathString::GetFullPath(fileName.c_str(), CQoPathString(owner->GetPathName()).GetDir(1), &full) != 0)
                fileName = full.GetString();
        }
        image = LoadImageFile(fileName.c_str(), format, &sourceWidth, &sourceHeight);
        // A bitmap file that does not load is looked for by its bare name near the figure. With
        // the figure in "job/", a lost "old/site.png" is tried as "job/site.png" and then as
        // "job/image/site.png". A candidate that exists but does not load does not end the search.
        if (image == nullptr && format != kPictureWmf && format != kPictureEmf) {
            CQoFig* fig = GetFig();
            const char* figPath = fig != nullptr ? fig->GetPathName() : nullptr;
            if (figPath != nullptr && *figPath != 0) {
                const CQoPathString figFile(figPath);
                const CString folder = figFile.GetDir(1);
                const CString base = CQoPathString(fileName.c_str()).GetFname(1);
                for (const char* sub : {"", "image/"}) {
                    const CString found = folder + sub + base;
                    if (!platform::files::FileExists(found.GetString())) continue;
                    image = LoadImageFile(found.GetString(), format, &sourceWidth, &sourceHeight);
                    if (image == nullptr) continue;
                    // The found path replaces the old one for the resolution lookup below and for
                    // FinishLoad, which stores it when the load was by name. An attached entry
                    // gets it directly, since FinishLoad copies the entry back into the picture's
                    // header.
                    fileName = found.GetString();
                    if (entry != nullptr) SetHeaderName(*entry, found.GetString());
                    break;
                }
            }
        }
        if ((format == kPictureTiffMono || format == kPictureTiff) && image != nullptr)
            dpi = ReadTiffDpi(fileName.c_str());
    }
    if (image == nullptr) return -9;
    return FinishLoad(image, format, named ? 1 : 0, fileName.c_str(), entry, keepAspect, sourceWidth,
                      sourceHeight, dpi, embed);
}

// Takes over the image handle and records it in the picture. The steps depend on their order: the
// format is settled before it is stored, and name and handle are in place before embedding, which
// reads both.
int CQoPicture::FinishLoad(HGDIOBJ image, int format, int named, const char* name,
                           _PictureExtraHeader* entry, int keepAspect, int sourceWidth,
                           int sourceHeight, int dpi, int embed) {
    _PictureInfo* info = GetInfo();
    const bool bitmap = GetObjectType(image) == OBJ_BITMAP;
    if (bitmap && format == 0) format = kPictureJpeg;
    if (bitmap) {
        int bits = 0;
        GetBitmapSize(image, nullptr, nullptr, &bits);
        // The extension cannot tell the two TIFF formats apart, so the depth does: a TIFF of 8
        // bits moves from the mono format to the general one.
        if (format == kPictureTiffMono && bits > 1) format = kPictureTiff;
        // Colours already chosen for the picture win over those in the file. When none are set,
        // the block further down adopts the file's colours instead and marks them as set, so the
        // next load applies them.
        if (bits == 1 && (info->Flags & kPicInfoMonoColors) != 0)
            SetMonoColours(static_cast<HBITMAP>(image), info->Color0, info->Color1);
    }
    info->SrcWidth = sourceWidth;
    info->SrcHeight = sourceHeight;
    m_Header.Flags = kPicHeadLoaded;
    info->Flags = (info->Flags & ~kPicInfoKeepAspect) | kPicInfoLoaded;
    if (keepAspect != 0) {
        info->Flags |= kPicInfoKeepAspect | kPicInfoLoaded;
        m_Header.Flags |= kPicHeadKeepAspect;
    }
    info->Dpi = dpi;
    RGBQUAD mono[2];
    if (bitmap && (info->Flags & kPicInfoMonoColors) == 0 && GetMonoColours(static_cast<HBITMAP>(image), mono)) {
        info->Color0 = CQoDIB::RGBQUADtoCOLORREF(mono[0]);
        info->Color1 = CQoDIB::RGBQUADtoCOLORREF(mono[1]);
        info->Flags |= kPicInfoMonoColors;
    }
    // Loads without a name leave the picture's format alone, so a bitmap picture embedded as PNG
    // remains a BMP picture.
    if (named != 0) {
        info->Format = format;
        SetHeaderName(m_Header, name);
    }
    if (entry != nullptr) {
        // The entry receives the handle before it is copied, so the picture's header and the entry
        // refer to the same image.
        SetHandle(*entry, image);
        m_Header = *entry;
    } else {
        SetHandle(m_Header, image);
    }
    // The result is not examined: the image counts as loaded even when no block could be built.
    if (embed != 0) CreateEmbedData();
    return 0;
}

// Type 1 asks for an enhanced metafile, 2 for a Windows one, and other values for a bitmap. The
// request is phrased as a name because Load recognises the clipboard by that prefix.
int CQoPicture::LoadClipboard(int type, int keepAspect) {
    const char* word = type == 1 ? "EMF" : type == 2 ? "WMF" : "BMP";
    char name[32];
    std::snprintf(name, sizeof name, "?Clip::%s::", word);
    return Load(name, 1, keepAspect);
}

// The picture works on its own copy, so the caller keeps ownership of the handle passed in.
int CQoPicture::Load(HGDIOBJ image, int keepAspect) {
    if (image == nullptr || GetDrawHandle() != nullptr) return -1;
    _PictureExtraHeader* entry = nullptr;
    if (IsAttached() != 0) {
        std::uint32_t length = 0;
        entry = FindEntry(&length);
        if (entry != nullptr) ++entry->UseCount;
    }
    int format = 0;
    HGDIOBJ copy = nullptr;
    switch (GetObjectType(image)) {
    case OBJ_BITMAP:
        format = kPictureBmp;
        copy = CQoDIB::CopyImage(static_cast<HBITMAP>(image));
        break;
    case OBJ_ENHMETAFILE:
        format = kPictureEmf;
        copy = CopyEnhMetaFileA(static_cast<HENHMETAFILE>(image), nullptr);
        break;
    case OBJ_METAFILE:
        format = kPictureWmf;
        // The handle becomes an enhanced metafile while the format stays WMF, which Save uses to
        // offer ".wmf" again. If the records do not convert, a plain copy of the Windows metafile
        // is kept.
        copy = WinToEnhanced(static_cast<HMETAFILE>(image));
        if (copy == nullptr) copy = CopyMetaFileA(static_cast<HMETAFILE>(image), nullptr);
        break;
    default:
        return -1;
    }
    if (copy == nullptr) return -9;
    // Set here because FinishLoad stores the format only for loads by name.
    GetInfo()->Format = format;
    FinishLoad(copy, format, 0, nullptr, entry, keepAspect, 0, 0, 0, 0);
    CreateEmbedData();
    return 0;
}

// Returns 1 when a new block was built and 0 otherwise. The picture's header and block are changed
// only at the end, so a failure leaves the earlier ones in place.
int CQoPicture::CreateEmbedData() {
    const _PictureInfo* info = GetInfo();
    if (info == nullptr) return 0;
    const std::string name = HeaderName(m_Header);
    std::vector<std::uint8_t> bytes;
    int format = 0;
    // These names have their bytes taken from the loaded image. With other names the file's own
    // bytes are embedded without being encoded again, and the format stays 0.
    if (name.empty() || name[0] == '?' || EndsWithNoCase(name.c_str(), ".bmp")) {
        HGDIOBJ image = GetDrawHandle();
        if (image == nullptr) return 0;
        const DWORD kind = GetObjectType(image);
        if (kind == OBJ_BITMAP) {
            int width = 0, height = 0, bits = 0;
            GetBitmapSize(image, &width, &height, &bits);
            if (width <= 0 || height <= 0) return 0;
            int code = 0;
            // DIP is used only for 16 and 32 bit images, and only if both low bits of the answer
            // are set: 3 qualifies, 1 does not. A 24 bit image therefore becomes PNG.
            const bool dip = (bits == 16 || bits == 32) && (qoImageCanHandle(".dip", &code) & 3) == 3;
            format = dip ? kPictureDip : kPicturePng;
            // The work file only reserves a name here; qoImageSave writes to it by path, and the
            // result is read back before the object removes it.
            WorkFile work("$$$QuaskImageCreate", dip ? "dip" : "png");
            if (!work.IsOpen()) return 0;
            tImageSaveInfo saved{};
            if (qoImageSave(work.GetPath().c_str(), static_cast<HBITMAP>(image), &saved) != 0) return 0;
            if (!ReadWholeFile(work.GetPath().c_str(), bytes, kMaxImageBytes)) return 0;
        } else if (kind == OBJ_ENHMETAFILE || kind == OBJ_METAFILE) {
            format = kind == OBJ_ENHMETAFILE ? kPictureEmf : kPictureWmf;
            if (!MetafileBytes(image, bytes)) return 0;
        } else {
            return 0;
        }
    } else if (!ReadWholeFile(name.c_str(), bytes, kMaxImageBytes)) {
        return 0;
    }
    if (bytes.size() <= 4) return 0;
    // The image bytes start at kPictureHeaderBytes, the offset at which Load looks for them.
    std::vector<std::uint8_t> block(kPictureHeaderBytes + bytes.size());
    _PictureExtraHeader head{};
    head.Version = kPictureVersion;
    // The handle is carried over because this head later replaces the picture's header; without it
    // the loaded image would be lost to the picture.
    head.Handle = m_Header.Handle;
    head.UseCount = 0;
    head.Format = format;
    head.Length = static_cast<std::uint32_t>(bytes.size());
    // The embedded flag is what sends a later load without a name to this block instead of to the
    // file.
    head.Flags = (m_Header.Flags & ~kPicHeadLoadTried) | kPicHeadEmbedded;
    // The clipboard and edit names stay with the image they name.
    SetHeaderName(head, HeaderName(m_Header).c_str());
    std::memcpy(block.data(), &head, sizeof head);
    std::memcpy(block.data() + kPictureHeaderBytes, bytes.data(), bytes.size());
    // Replacing the vector releases the previous own block, so pointers into it end here and
    // m_pData must be taken afresh from the new storage.
    m_aOwnData = std::move(block);
    m_pData = m_aOwnData.data();
    m_dwDataLength = static_cast<std::uint32_t>(m_aOwnData.size());
    m_Header = head;
    return 1;
}

// Returns 1 on success and 0 on failure, unlike Load. The path must be longer than a bare
// extension such as ".bmp", so "a.bmp" is the shortest of that kind.
int CQoPicture::Save(const char* path) {
    if (path == nullptr || std::strlen(path) <= 4) return 0;
    static const char* const kExtensions[] = {".WMF", ".EMF", ".JPG", ".JPEG", ".BMP",
                                              ".PNG", ".TIF", ".TIFF", ".DIP"};
    const char* dot = std::strrchr(path, '.');
    bool known = false;
    for (const char* e : kExtensions) known = known || (dot != nullptr && platform::text::CompareIgnoreAsciiCase(dot, e) == 0);
    if (!known) return 0;
    HGDIOBJ image = GetDrawHandle();
    const auto usable = [](HGDIOBJ h) {
        const DWORD kind = h != nullptr ? GetObjectType(h) : 0;
        return kind == OBJ_BITMAP || kind == OBJ_ENHMETAFILE || kind == OBJ_METAFILE;
    };
    if (!usable(image)) {
        // Load's result is not needed, since the handle is tested again right after. The reload
        // uses the stored name or embedded bytes and keeps the aspect ratio.
        Load(nullptr, 0, 1);
        image = GetDrawHandle();
        if (!usable(image)) return 0;
    }
    const bool toEmf = platform::text::CompareIgnoreAsciiCase(dot, ".EMF") == 0;
    const bool toWmf = platform::text::CompareIgnoreAsciiCase(dot, ".WMF") == 0;
    const DWORD kind = GetObjectType(image);
    if (kind == OBJ_ENHMETAFILE || kind == OBJ_METAFILE) {
        // An enhanced metafile goes only to ".emf"; a Windows one to ".wmf", or to ".emf"
        // as an enhanced metafile. A Windows metafile picture holds the enhanced metafile
        // its records were turned into when it loaded, and gives those records back.
        const _PictureInfo* info = GetInfo();
        const bool windows = kind == OBJ_METAFILE || (info != nullptr && info->Format == kPictureWmf);
        // Metafiles are not rendered into bitmap formats, so a metafile picture saved to ".png"
        // fails here.
        if (!(toEmf || (toWmf && windows))) return 0;
        std::vector<std::uint8_t> bytes;
        if (kind == OBJ_ENHMETAFILE && toWmf) {
            auto* emf = static_cast<HENHMETAFILE>(image);
            const UINT size = GetWinMetaFileBits(emf, 0, nullptr, MM_ANISOTROPIC, nullptr);
            bytes.resize(size);
            if (size == 0 || GetWinMetaFileBits(emf, size, bytes.data(), MM_ANISOTROPIC, nullptr) != size) return 0;
        } else if (kind == OBJ_METAFILE && toEmf) {
            HENHMETAFILE emf = WinToEnhanced(static_cast<HMETAFILE>(image));
            const bool ok = emf != nullptr && MetafileBytes(emf, bytes);
            // The converted metafile is temporary: its bytes have been copied, and the picture
            // goes on holding its Windows metafile.
            if (emf != nullptr) DeleteEnhMetaFile(emf);
            if (!ok) return 0;
        } else if (!MetafileBytes(image, bytes)) {
            return 0;
        }
        const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return platform::files::WriteFileAtomic(path, data) == platform::files::FileError::Ok ? 1 : 0;
    }
    // The reverse also holds: a bitmap is not wrapped in a metafile.
    if (GetObjectType(image) != OBJ_BITMAP || toEmf || toWmf) return 0;
    int width = 0, height = 0;
    GetBitmapSize(image, &width, &height, nullptr);
    if (width <= 0 || height <= 0) return 0;
    tImageSaveInfo saved{};
    // qoImageSave reports success as 0, which is turned into this method's 1.
    return qoImageSave(path, static_cast<HBITMAP>(image), &saved) == 0 ? 1 : 0;
}
