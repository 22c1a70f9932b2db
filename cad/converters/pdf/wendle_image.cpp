// The PDF writer's pictures and attachments: picture nodes become JPEG or PNG images of
// the page, and the drawing file and its linked image files are attached to the PDF.
#include <cmath>
#include <cstdlib>
#include <vector>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <cstddef>
#include <string>
#include <unistd.h>

#include "cad/converters/pdf/hpdf_raw.h"
#include "cad/converters/pdf/wendle.h"
#include "cad/converters/pdf/wendle_strings.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/image/dib.h"
#include "cad/kernel/image/image_io.h"
#include "cad/kernel/image/qo_picture.h"
#include "cad/kernel/util/time_print.h"
#include "cad/kernel/util/path_string.h"
#include "platform/files/files.h"
#include "platform/files/user_folders.h"
#include "platform/mfc/array.h"
#include "platform/text/text.h"

#include <hpdf_namedict.h>
#include <hpdf_streams.h>

namespace {

namespace files = platform::files;
inline constexpr double kPi = 3.14159265358979323846;

// Returns the extension in upper case with its dot, so "x/photo.Jpg" gives ".JPG". A dot ahead of
// the last separator belongs to a folder name: "a.b/c" gives an empty string. The cast to unsigned
// char is needed because toupper is undefined for negative values.
std::string Extension(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot);
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext;
}

// Deletes the file when it goes out of scope.
struct TempFile {
    // Empty means that there is nothing to delete, as when the picture's own file is loaded
    // directly.
    std::string path;
    ~TempFile() {
        if (!path.empty()) files::DeleteFile(path);
    }
};

}  // namespace

std::string CQoWendle::NextTempImageName(const char* ext) {
    // The private temporary folder, and the process in the name: two writers never
    // meet on one file.
    char name[64];
    // The counter is raised first, so process 1234 starts with "$PDF-1234-001". The extension is
    // passed with its dot. This makes a name only; no file is created here.
    std::snprintf(name, sizeof name, "$PDF-%ld-%03d", static_cast<long>(getpid()), ++m_nImageCounter);
    return files::PrivateTempFolder() + name + ext;
}

// Returns 0 on each path, so a picture that cannot be shown is left out and the rest of the page
// goes on. The image comes from m_WrittenImages or is built from the bitmap, and is then placed by
// its anchor and angle.
int CQoWendle::DrawPicture(CQoDtbRecord* node, WendlePageContext* /*context*/, int /*level*/) {
    CQoPicture picture;
    if (picture.Attach(node, 0) == 0) return 0;
    const _PictureInfo* info = picture.GetInfo();
    // The integer division lets formats up to 19 through and turns away those from 20 on.
    if (info == nullptr || info->Format / 10 > 1 || picture.GetPictureHeader(0) == nullptr) return 0;
    const bool masked = (info->Flags & kPicInfoTransparent) != 0 && TransParent != 0;
    // The same stored picture placed again at the same size reuses the image written for
    // it; a masked one is its own image, as its mask is added to it.
    std::string key;
    if (!masked) {
        std::uint32_t length = 0;
        void* address = nullptr;
        // The header bytes ahead of Format stay out of the key, so pictures that differ only there
        // share one image.
        constexpr std::uint32_t kStoredFrom = offsetof(_PictureExtraHeader, Format);
        if (CQoPicture::GetExtraData(node->GetDtbCtrl(), info, &length, &address) == 0 && length > kStoredFrom) {
            // ImageShrink sets the pixels per point: 1 gives 1.0, 2 gives 1.5 and 3 gives 2.0. At
            // 0 the factor is 0 and both sizes in the key become 0, so the same stored picture is
            // then shared at whatever size it is placed. The resampling below uses the same
            // formula, and the two must stay in step.
            const double v = ImageShrink > 0 ? (ImageShrink + 1) / 2.0 : 0.0;
            const int size[4] = {info->Format, ImageShrink, static_cast<int>(info->Width * m_dPointsPerUnit * v),
                                 static_cast<int>(v * info->Height * m_dPointsPerUnit)};
            key.assign(reinterpret_cast<const char*>(size), sizeof size);
            key.append(static_cast<const char*>(address) + kStoredFrom, length - kStoredFrom);
        }
    }
    HPDF_Image image = nullptr;
    if (!key.empty()) {
        const auto found = m_WrittenImages.find(key);
        if (found != m_WrittenImages.end()) image = found->second;
    }
    std::vector<HPDF_BYTE> mask;
    int width = 0, height = 0;
    if (image == nullptr) {
        HBITMAP bitmap = static_cast<HBITMAP>(picture.GetDrawHandle());
        if (bitmap == nullptr) {
            // The handle may be absent until the picture is loaded, so it is loaded on demand and
            // asked for again.
            picture.Load(nullptr, 0, 1);
            bitmap = static_cast<HBITMAP>(picture.GetDrawHandle());
        }
        CQoDIB source;
        if (bitmap == nullptr || source.AttachBitmap(bitmap, 1) == 0) return 0;
        // A bitmap stored from the top row down has a negative height, so the absolute value is
        // the row count.
        width = source.GetWidth(), height = std::abs(source.GetHeight());
        int bits = source.GetBitCount();
        if (width <= 0 || height <= 0) return 0;

        // A bitmap made here, owned by the writer until the picture is drawn.
        struct Owned {
            HBITMAP bitmap = nullptr;
            ~Owned() {
                if (bitmap != nullptr) CQoPicture::DeleteImage(bitmap);
            }
        } made;
        if (ImageShrink > 0 || masked) {
            const double v = ImageShrink > 0 ? (ImageShrink + 1) / 2.0 : 0.0;
            const int tw = static_cast<int>(info->Width * m_dPointsPerUnit * v);
            const int th = static_cast<int>(v * info->Height * m_dPointsPerUnit);
            // Resampling is done only if the target is smaller in at least one direction. A width
            // of 283.465 points with ImageShrink 2 gives 425 pixels: a bitmap 1000 wide is
            // reduced, while one smaller than the target both ways is left alone. With ImageShrink
            // at 0 the picture is masked, and an unscaled copy is made.
            if (tw < width || th < height || ImageShrink == 0) {
                CQoDIB copy;
                if (copy.AttachBitmap(bitmap, 1) != 0) {
                    // A tiny picture can truncate to 0 pixels; the copy then keeps its full size.
                    if (ImageShrink > 0 && tw > 0 && th > 0) copy.DoResize(tw, th, 3, 0);
                    made.bitmap = static_cast<HBITMAP>(copy.Detach());
                }
                if (made.bitmap != nullptr) {
                    source.AttachBitmap(made.bitmap, 1);
                    width = source.GetWidth(), height = std::abs(source.GetHeight()), bits = source.GetBitCount();
                }
            }
        }

        // The soft mask: the pixels of the transparent colour clear, every other one opaque.
        if (masked) {
            const RGBQUAD clearColour = CQoDIB::COLORREFtoRGBQUAD(info->Color1);
            mask.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
            const bool bottomUp = source.GetHeight() > 0;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    // PDF samples run from the top row down, while a bitmap of positive height
                    // starts with its bottom row. For a height of 100, mask row 0 therefore reads
                    // row 99. The colour comparison is exact, so a pixel one step off in one
                    // channel stays opaque.
                    const RGBQUAD c = source.GetPixel(x, bottomUp ? height - 1 - y : y);
                    const bool clear = c.rgbRed == clearColour.rgbRed && c.rgbGreen == clearColour.rgbGreen &&
                                       c.rgbBlue == clearColour.rgbBlue;
                    mask[static_cast<std::size_t>(y) * width + x] = clear ? 0 : 255;
                }
            }
        }

        TempFile temp;
        std::string file = picture.GetFileName() != nullptr ? picture.GetFileName() : "";
        std::string ext = Extension(file);
        // The picture's own file is used only if no copy was made and the library can load its
        // format. Otherwise the bitmap goes through a temporary file, as JPEG above 8 bits per
        // pixel and as PNG up to 8, which keeps few-coloured pictures free of JPEG loss.
        const bool direct = made.bitmap == nullptr && !file.empty() && files::FileExists(file) &&
                            (ext == ".JPG" || ext == ".JPEG" || ext == ".PNG");
        if (!direct) {
            // The path is stored before the save, so a partly written file is removed as well. The
            // load below reads the whole file, so the image outlives the temporary.
            temp.path = NextTempImageName(bits > 8 ? ".jpg" : ".png");
            tImageSaveInfo saved{};
            if (qoImageSave(temp.path.c_str(), made.bitmap != nullptr ? made.bitmap : bitmap, &saved) != 0) return 0;
            file = temp.path;
            ext = Extension(file);
        }
        const std::string native = files::NativePath(file);
        image = ext == ".PNG" ? HPDF_LoadPngImageFromFile(m_hPdf, native.c_str())
                              : HPDF_LoadJpegImageFromFile(m_hPdf, native.c_str());
        // The library keeps an error until it is reset, and later calls would fail on it; one bad
        // picture must not spoil the document.
        HPDF_ResetError(m_hPdf);
        if (image == nullptr) return 0;
        if (!key.empty()) m_WrittenImages.emplace(std::move(key), image);
    }

    // Only the position is multiplied by the layer's scale; width and height are used as stored.
    QoLayerScale scale;
    if (CQoLayerCtrl* layers = m_pWorkFig->GetLayerCtrl()) {
        if (CQoLayer* layer = layers->GetLayer(static_cast<int>(node->GetLayNo()))) scale = layer->GetScale();
    }
    const double x = info->Pos.x * scale.x, y = info->Pos.y * scale.y;
    const double c = std::cos(info->Angle * kPi / 180.0), s = std::sin(info->Angle * kPi / 180.0);
    // An anchor value of 1 means half the width or height, 2 the whole. The turned offset is taken
    // off the position to find the picture's corner. With position 100, 100, angle 90, width 40,
    // HAnchor 1 and VAnchor 0, hb is 20 and the corner is 100, 80.
    const double hb = info->HAnchor * 0.5 * info->Width, vb = info->VAnchor * 0.5 * info->Height;
    const double ox = x - (hb * c - vb * s), oy = y - (hb * s + vb * c);
    HPDF_Page_GSave(m_hPage);
    BeginLayerContent(static_cast<int>(node->GetLayNo()));
    HPDF_Page_Concat(m_hPage, static_cast<HPDF_REAL>(c), static_cast<HPDF_REAL>(s), static_cast<HPDF_REAL>(-s),
                     static_cast<HPDF_REAL>(c), 0, 0);
    // The page axes are now turned, so the corner is turned back by the same angle. In the example
    // 100, 80 becomes u = 80, v = -100, which the matrix maps to 100, 80 again.
    const double u = ox * c + oy * s, v = -ox * s + oy * c;
    // A masked picture has an empty key, so its mask is never added to an image that others share.
    // If the mask cannot be made, the picture is drawn opaque.
    if (!mask.empty()) {
        HPDF_Image smask = HPDF_LoadRawImageFromMem(m_hPdf, mask.data(), static_cast<HPDF_UINT>(width),
                                                    static_cast<HPDF_UINT>(height), HPDF_CS_DEVICE_GRAY, 8);
        if (smask != nullptr) HPDF_Image_AddSMask(image, smask);
        HPDF_ResetError(m_hPdf);
    }
    const double pp = m_dPointsPerUnit;
    HPDF_Page_DrawImage(m_hPage, image, static_cast<HPDF_REAL>(u * pp), static_cast<HPDF_REAL>(v * pp),
                        static_cast<HPDF_REAL>(info->Width * pp), static_cast<HPDF_REAL>(info->Height * pp));
    EndLayerContent();
    // Takes the rotation back; without it the next elements would be turned too. The layer content
    // is closed first because it was opened inside the saved state.
    HPDF_Page_GRestore(m_hPage);
    HPDF_ResetError(m_hPdf);
    return 0;
}

// A null folder empties the base, and AttachFile then names files by GetFname instead of by a
// relative path.
int CQoWendle::SetAttachBaseFolder(const char* folder) {
    m_strAttachBase = folder != nullptr ? folder : "";
    return 1;
}

// Builds a file specification that points to an embedded stream and enters it in the catalog's
// name tree. Bit 1 of flags adds the size and bit 2 the modification date. Null means failure; the
// library's error may still be set then, so the caller resets it.
HPDF_Dict CQoWendle::AttachFile(const char* path, const char* description, int flags) {
    const auto size = files::GetFileSize(path);
    const auto times = files::GetFileTimes(path);
    if (!size || !times || m_hPdf == nullptr) return nullptr;
    HPDF_MMgr mmgr = m_hPdf->mmgr;
    HPDF_NameDict names = HPDF_Catalog_GetNames(m_hPdf->catalog);
    // The names dictionary and its tree are made for the first attachment and reused by the later
    // ones.
    if (names == nullptr) {
        names = HPDF_NameDict_New(mmgr, m_hPdf->xref);
        if (names == nullptr || HPDF_Catalog_SetNames(m_hPdf->catalog, names) != HPDF_OK) return nullptr;
    }
    HPDF_NameTree tree = HPDF_NameDict_GetNameTree(names, HPDF_NAME_EMBEDDED_FILES);
    if (tree == nullptr) {
        tree = HPDF_NameTree_New(mmgr, m_hPdf->xref);
        if (tree == nullptr || HPDF_NameDict_SetNameTree(names, HPDF_NAME_EMBEDDED_FILES, tree) != HPDF_OK) return nullptr;
    }
    HPDF_Dict spec = HPDF_Dict_New(mmgr);
    if (spec == nullptr || HPDF_Xref_Add(m_hPdf->xref, spec) != HPDF_OK) return nullptr;
    HPDF_Dict embedded = HPDF_DictStream_New(mmgr, m_hPdf->xref);
    if (embedded == nullptr) return nullptr;
    const std::string native = files::NativePath(path);
    HPDF_Stream reader = HPDF_FileReader_New(mmgr, native.c_str());
    if (reader == nullptr) return nullptr;
    // The new dictionary comes with a stream of its own, which is freed before the file reader
    // takes its place. The reader is drained when the document is saved, so the file must stay
    // unchanged until then.
    HPDF_Stream_Free(embedded->stream);
    embedded->stream = reader;
    embedded->filter = HPDF_STREAM_FILTER_FLATE_DECODE;
    HPDF_Dict_AddName(embedded, "Type", "EmbeddedFile");

    std::string name;
    CString relative;
    if (!m_strAttachBase.IsEmpty() && CQoPathString::GetIncPath(path, m_strAttachBase, &relative) != 0)
        name = static_cast<const char*>(relative);
    else
        name = CQoPathString(path).GetFname(1);
    HPDF_Dict_AddName(spec, "Type", "Filespec");
    HPDF_Dict_Add(spec, "F", HPDF_String_New(mmgr, name.c_str(), nullptr));
    HPDF_Dict ef = HPDF_Dict_New(mmgr);
    HPDF_Dict_Add(ef, "F", embedded);
    HPDF_Dict_Add(spec, "EF", ef);
    HPDF_Dict params = HPDF_Dict_New(mmgr);
    if ((flags & 1) != 0) HPDF_Dict_AddNumber(params, "Size", static_cast<HPDF_INT32>(*size));
    if ((flags & 2) != 0) {
        // The file time counts 100 ns steps from 1601. Dividing by 1e7 gives seconds, and
        // 11644473600 is the number of seconds from 1601 to 1970, so a count of 116444736000000000
        // becomes time 0.
        const double seconds = (static_cast<double>(static_cast<std::uint64_t>(times->lastWrite.dwHighDateTime) << 32 |
                                                    times->lastWrite.dwLowDateTime) / 1e7) - 11644473600.0;
        const std::time_t t = static_cast<std::time_t>(seconds);
        struct tm local {};
        localtime_r(&t, &local);
        SetInfoDate(params, "ModDate", local);
        HPDF_Dict_Add(embedded, "Params", params);
    }
    // The tree gets a second string object, since the tree and the dictionary each free what they
    // hold.
    HPDF_NameTree_Add(tree, HPDF_String_New(mmgr, name.c_str(), nullptr), spec);
    if (description != nullptr) HPDF_Dict_Add(spec, "Desc", HPDF_String_New(mmgr, description, m_hPdf->cur_encoder));
    return spec;
}

// Attaches the drawing first and its linked files after it. Returns 1 once the drawing is
// attached, even if linked files fail or the user cancels among them; those cases show in
// EmbedFailed and bAbort.
int CQoWendle::EmbedFigureFiles() {
    const char* figPath = m_pSourceFig->GetPathName();
    if (EmbedFigFile == 0 || figPath == nullptr || !files::FileExists(figPath)) return 0;
    if (m_pSync != nullptr) {
        const double kb = static_cast<double>(files::GetFileSize(figPath).value_or(0)) / 1024.0;
        const std::string message = wendle::Format(7010, figPath, kb);
        qoDebugPrint("%s", message.c_str());
        m_pSync->OutputLog(0, message.c_str());
        if (m_pSync->IsCancel() != 0) {
            bAbort = 1;
            return 0;
        }
    }
    SetAttachBaseFolder(nullptr);
    if (AttachFile(figPath, "図面ファイル", 3) == nullptr) {
        HPDF_ResetError(m_hPdf);
        return 0;
    }
    CStringArray linked;
    // The kernel's list answers -1 whatever it holds: what counts is the list.
    if (EmbedLinkFile != 0) m_pWorkFig->GetLinkedFiles(0, linked);
    if (linked.GetSize() > 0) {
        // Linked files are named relative to the drawing's folder, whereas the drawing itself went
        // in with the base empty.
        SetAttachBaseFolder(CQoPathString(figPath).GetDir(1));
        const std::string attachText = wendle::LoadText(7012);
        for (INT_PTR i = 0; i < linked.GetSize(); ++i) {
            const std::string entry(static_cast<const char*>(linked[i]));
            const std::size_t cut = entry.find_first_of("\r\n");
            const std::string path = entry.substr(0, cut);
            // An entry is a path, optionally followed by line breaks and a kind: "a.png\r\nLogo"
            // gives "a.png" and "Logo". With no break, or nothing behind it, the kind is empty;
            // the log then shows the general text and the attachment gets no description.
            std::string kind = cut == std::string::npos ? "" : entry.substr(entry.find_first_not_of("\r\n", cut) == std::string::npos ? entry.size() : entry.find_first_not_of("\r\n", cut));
            const bool exists = files::FileExists(path);
            const char* shownKind = kind.empty() ? attachText.c_str() : kind.c_str();
            if (exists && m_pSync != nullptr) {
                if (m_pSync->IsCancel() != 0) {
                    bAbort = 1;
                    break;
                }
                const double kb = static_cast<double>(files::GetFileSize(path).value_or(0)) / 1024.0;
                const std::string message = wendle::Format(7011, shownKind, path.c_str(), kb);
                qoDebugPrint("%s", message.c_str());
                m_pSync->OutputLog(0, message.c_str());
            }
            bool failed = !exists;
            // AttachFile does not check the result of each dictionary call, so the library's
            // stored error is looked at as well.
            if (exists) failed = AttachFile(path.c_str(), kind.empty() ? nullptr : kind.c_str(), 3) == nullptr ||
                                 HPDF_GetError(m_hPdf) != HPDF_OK;
            // A failure is logged and counted and the loop goes on; the reset keeps the error from
            // reaching the next file.
            if (failed) {
                qoDebugPrint("%s", wendle::LoadText(7013).c_str());
                if (m_pSync != nullptr) m_pSync->OutputLog(1, wendle::Format(7014, shownKind, path.c_str()).c_str());
                ++EmbedFailed;
                HPDF_ResetError(m_hPdf);
            }
        }
    }
    SetAttachBaseFolder(nullptr);
    return 1;
}
