// MakeImage of the figure object: the figure drawn into a raster picture or a metafile.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "cad/kernel/automation/aut_fig.h"
#include "cad/kernel/automation/aut_fig_clipboard.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/image/image_io.h"
#include "cad/kernel/util/system_helpers.h"
#include "cad/kernel/view/qo_gdi.h"
#include "cad/kernel/view/qo_view.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "platform/files/files.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"
#include "platform/text/text.h"

namespace {

// Draws a figure into a WMF, an EMF or a bitmap and delivers it as a file or on the clipboard.
// MakeImage settles format, options and size, creates a device context, changes the drawing
// settings for the time of Preview, then closes the surface and delivers the result. Those
// settings are shared with normal drawing, so two scope objects put them back before anything is
// delivered. Files are built under a temporary name and moved into place only after success.
enum Format { kWmf = 1, kEmf = 2, kJpeg = 10, kBmp = 20, kTiff = 30, kPng = 40 };

// Returns 0 for an unknown name, which no format uses, so callers can test the result as a flag.
int FormatOf(const std::string& name) {
    struct Entry {
        const char* name;
        int format;
    };
    static const Entry kFormats[] = {{"WMF", kWmf},  {"EMF", kEmf},   {"JPG", kJpeg}, {"JPEG", kJpeg},
                                     {"BMP", kBmp},  {"TIF", kTiff},  {"TIFF", kTiff}, {"PNG", kPng}};
    for (const Entry& entry : kFormats) {
        if (platform::text::CompareIgnoreAsciiCase(name, entry.name) == 0) return entry.format;
    }
    return 0;
}

// The decimal number after `key` in the options, or `fallback` when the key is absent.
int OptionNumber(const std::string& options, const char* key, int fallback) {
    // The first match anywhere in the text counts, and atoi stops at the first character that is
    // not a digit: "LINEPITCH=8 LINEWIDTH=2" gives 8 for "LINEPITCH=". A key with no number after
    // it gives 0, not the fallback.
    std::size_t at = options.find(key);
    if (at == std::string::npos) return fallback;
    return std::atoi(options.c_str() + at + std::strlen(key));
}

// Everything MakeImage changes in the drawing state, put back when it ends.
struct DrawingState {
    // Keeps the settings pointer without owning it, so the figure must outlive this object. The
    // paper colour, text limit and pen switches are static and belong to the whole process, not to
    // this figure.
    explicit DrawingState(CQoFigInt* settings) : m_pSettings(settings) {
        settings->GetColorInfo(&colours);
        settings->GetDrawInfo(&draw);
        paper = CQoViewCtrl::GetPaperColor();
        textLimit = CQoView::GetTextDrawLimit();
        pens[0] = CQoViewCtrl::IsDisplayPenWidth();
        pens[1] = CQoViewCtrl::IsDetailPenWidth();
        pens[2] = CQoViewCtrl::IsPenWidthInDots();
    }
    DrawingState(const DrawingState&) = delete;
    DrawingState& operator=(const DrawingState&) = delete;
    ~DrawingState() {
        CQoViewCtrl::SetPaperColor(paper);
        m_pSettings->SetColorInfo(&colours);
        CQoView::SetTextDrawLimit(textLimit);
        m_pSettings->SetDrawInfo(&draw);
        CQoViewCtrl::SetDisplayPenWidth(pens[0]);
        CQoViewCtrl::SetDetailPenWidth(pens[1]);
        CQoViewCtrl::SetPenWidthInDots(pens[2]);
    }

    CQoFigInt* m_pSettings;
    ColorInfo colours{};
    DrawInfo draw{};
    unsigned long paper = 0;
    int textLimit = 0;
    int pens[3]{};
};

// The drawing tools' metafile line factors for the time of the drawing, back to 1 after.
struct LineFactors {
    // Factors of 1 or less are not passed on, so a computed 0 leaves the tools' factor as it is.
    LineFactors(int pitch, int width) {
        if (pitch > 1) CQoGdi::SetEnhMetaFilePitchFactor(pitch);
        if (width > 1) CQoGdi::SetEnhMetaFileWidthFactor(width);
    }
    LineFactors(const LineFactors&) = delete;
    LineFactors& operator=(const LineFactors&) = delete;
    ~LineFactors() {
        CQoGdi::SetEnhMetaFilePitchFactor(1);
        CQoGdi::SetEnhMetaFileWidthFactor(1);
    }
};

// The EMF's page: every mark clipped to it in device units, and its outline drawn without
// a pen (filled by the DC's own white brush), so that the picture's bounds are the page's
// whatever the figure covers.
void FramePage(HDC dc, int xSize, int ySize) {
    POINT corners[2] = {{0, 0}, {xSize, ySize}};
    LPtoDP(dc, corners, 2);
    // Clip regions are in device units, hence the conversion above. In the EMF's mapping y grows
    // upwards, so the converted corners arrive with top and bottom swapped; min and max put them
    // in order.
    HRGN page = CreateRectRgn(std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
                              std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y));
    SelectClipRgn(dc, page);
    // SelectClipRgn works on a copy of the region, so the handle can go at once.
    DeleteObject(page);
    HGDIOBJ pen = SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, 0, 0, xSize, ySize);
    SelectObject(dc, pen);
}

std::string ProductName() {
    tagProductInfo info{};
    if (!qoGetProductInfo(&info)) return "Quask";
    const char* name = reinterpret_cast<const char*>(&info) + kProductNameOffset;
    // The name field has a fixed size and may fill it without a terminating zero, so the count is
    // bounded by the field's length. An empty name gets the same fallback as missing product
    // information.
    std::size_t n = 0;
    while (n < kProductNameBytes && name[n] != '\0') ++n;
    return n ? std::string(name, n) : "Quask";
}

}  // namespace

// Returns 0 on success, -9 without a figure or settings, -1 for a refused argument or unknown
// format, -2 when the image library cannot handle the format, -3 when no surface can be made, -4
// when drawing, closing or the clipboard fails, and -5 when the finished file cannot be moved into
// place. A failed raster save returns the image library's own code.
std::int32_t CAutQoFig::MakeImage(const std::string& type, std::int32_t xSize, std::int32_t ySize,
                                  const std::string& fileName, const std::string& option) {
    CQoFig* fig = pGetData();
    if (!fig || !fig->GetFigInt()) return -9;
    // Over-long arguments are refused rather than cut: a cut file name would write
    // somewhere else than asked.
    const std::size_t dash = type.find('-');
    // "PNG-Mono" splits into "PNG" and "Mono"; without a dash the whole text is the format and the
    // suffix is empty.
    const std::string formatName = type.substr(0, dash);
    const std::string sub = dash == std::string::npos ? "" : type.substr(dash + 1);
    if (formatName.size() > 127 || sub.size() > 63 || fileName.size() > 259 || option.size() > 1023)
        return -1;
    const int format = FormatOf(formatName);
    if (!format) return -1;
    const bool metafile = format == kWmf || format == kEmf;
    const bool mono = format == kTiff || platform::text::CompareIgnoreAsciiCase(sub, "Mono") == 0;
    const bool toClipboard = fileName.empty();
    // For the clipboard the image library is asked by the format's extension.
    const std::string asked = toClipboard ? "." + formatName : fileName;
    if (!metafile && !(qoImageCanHandle(asked.c_str(), nullptr) & 0x2)) return -2;

    // Mode 2 leaves the pen switches as the user has them, and values outside 0 to 2 count as 2.
    int penMode = OptionNumber(option, "PENWIDTHMODE=", 2);
    if (penMode < 0 || penMode > 2) penMode = 2;
    const bool worldView = option.find("WorldViewArea") != std::string::npos;
    const bool keepClipboard = option.find("NotEmptyClipboard") != std::string::npos;
    const int linePitch = OptionNumber(option, "LINEPITCH=", 0);
    const int lineWidth = OptionNumber(option, "LINEWIDTH=", 0);

    // Size: the active view's device area, else 1024 by 768.
    platform::win::RECT device{0, 0, 1024, 768};
    CQoViewCtrl* views = fig->GetViewCtrl();
    if (views && views->GetActive() >= 0) {
        platform::win::RECT area{};
        DRect world{};
        if (views->GetArea(views->GetActive(), &area, &world, nullptr, 0)) device = area;
    }
    const int deviceWidth = device.right - device.left;
    bool fromView = false;
    // One size below 1 is enough to replace both.
    if (xSize < 1 || ySize < 1) {
        if (format == kEmf && xSize == -2) {
            DRect area{};
            fig->GetFigInt()->GetArea(&area);
            const double scale = fig->GetFigInt()->GetFigScale(nullptr, nullptr);
            // The EMF frame and its mapping count in hundredths of a millimetre, so a scaled width
            // of 420 becomes 42000 units, or 420 mm. `fromView` stays false, so this size is not
            // multiplied by 16 below.
            xSize = static_cast<std::int32_t>(scale * (area.Max.x - area.Min.x) * 100);
            ySize = static_cast<std::int32_t>(scale * (area.Max.y - area.Min.y) * 100);
        } else {
            xSize = deviceWidth;
            ySize = device.bottom - device.top;
            fromView = true;
        }
    }
    // If either side is under 16 both are replaced: 800 by 10 becomes 1024 by 768, not 800 by 768.
    if (xSize < 16 || ySize < 16) {
        xSize = 1024;
        ySize = 768;
    }
    // Metafile coordinates are whole numbers, so a size in view pixels is refined 16 times to keep
    // detail; the line factors below make up for it.
    if (metafile && fromView) {
        xSize *= 16;
        ySize *= 16;
    }

    // Surface. The file is written beside the target and moved into place, so a failed
    // picture never leaves a half-written file under the target's name.
    // It keeps the target's extension: the image library picks the format by it.
    const std::size_t dot = fileName.find_last_of("./\\");
    // The last dot counts only when no path separator follows it: "a/plan.png" becomes
    // "a/plan.~part.png", while "out.d/plan" has no extension and becomes "out.d/plan.~part".
    const bool hasExtension = dot != std::string::npos && fileName[dot] == '.';
    const std::string temporary = toClipboard ? std::string()
                                : hasExtension ? fileName.substr(0, dot) + ".~part" + fileName.substr(dot)
                                               : fileName + ".~part";
    HDC screen = GetDC(nullptr);
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    if (format == kWmf) {
        // WMF coordinates are signed 16-bit numbers. A view 2048 pixels wide gives 32768 after the
        // factor 16 and is refused here.
        if (xSize > 32767 || ySize > 32767) {
            ReleaseDC(nullptr, screen);
            return -3;
        }
        // A null name makes GDI keep the metafile in memory, from where its bytes are fetched for
        // the clipboard.
        dc = CreateMetaFileA(toClipboard ? nullptr : temporary.c_str());
    } else if (format == kEmf) {
        const platform::win::RECT frame{0, 0, xSize, ySize};
        std::string description = ProductName();
        // The description is two zero-terminated texts closed by one more zero, which c_str()
        // supplies.
        description += '\0';
        description += "Figure";
        description += '\0';
        dc = CreateEnhMetaFileA(screen, toClipboard ? nullptr : temporary.c_str(), &frame, description.c_str());
    } else {
        dc = CreateCompatibleDC(screen);
        // The colour bitmap is made compatible with the screen and not with `dc`, because a fresh
        // memory DC holds a monochrome bitmap and would give a monochrome one.
        bitmap = mono ? CreateBitmap(xSize, ySize, 1, 1, nullptr)
                      : CreateCompatibleBitmap(screen, xSize, ySize);
        if (dc && bitmap) previous = SelectObject(dc, bitmap);
    }
    if (!dc || (!metafile && !bitmap)) {
        if (bitmap) DeleteObject(bitmap);
        if (dc) DeleteDC(dc);
        ReleaseDC(nullptr, screen);
        return -3;
    }

    int drawn = 0;
    {
        // Declared before `factors` and confined to this block, so the user's settings are back
        // before the picture is closed and delivered, even if drawing fails.
        DrawingState saved(fig->GetFigInt());
        std::optional<LineFactors> factors;
        if (penMode == 0) {
            CQoViewCtrl::SetDisplayPenWidth(0);
            CQoViewCtrl::SetDetailPenWidth(0);
            CQoViewCtrl::SetPenWidthInDots(0);
        } else if (penMode == 1) {
            CQoViewCtrl::SetDisplayPenWidth(1);
            CQoViewCtrl::SetDetailPenWidth(0);
            CQoViewCtrl::SetPenWidthInDots(0);
        }
        CQoView::SetTextDrawLimit(0);
        // The mask is changed on a copy; `saved.draw` must keep the original for the destructor.
        DrawInfo draw = saved.draw;
        const platform::win::RECT page{0, 0, xSize, ySize};
        if (metafile) {
            // An explicit LINEPITCH wins. Otherwise a view-sized picture uses the 16 it was
            // enlarged by, and a given size uses its ratio to the view: 4096 over a 1024-pixel
            // view gives 4.
            int pitch = linePitch >= 1 ? linePitch
                                       : fromView ? 16 : (deviceWidth > 0 ? xSize / deviceWidth : 1);
            // The division is whole: 8192 gives 4, while 1500 gives 0 and so leaves the width
            // factor alone. LINEWIDTH is used only when the size came from the view.
            int width = xSize <= 1024 ? 16 : xSize / 2048;
            if (fromView) width = lineWidth >= 1 ? lineWidth : 16;
            // Pens drawn in their real widths need no widening. Modes 0 and 1 have already
            // switched this setting off.
            if (penMode == 2 && CQoViewCtrl::IsDetailPenWidth()) width = 1;
            if (format == kWmf) {
                SetMapMode(dc, MM_ANISOTROPIC);
                SetWindowOrgEx(dc, 0, 0, nullptr);
                SetWindowExtEx(dc, xSize, ySize, nullptr);
                // Our metafile DC records device units: one unit per logical unit keeps
                // the picture at xSize by ySize instead of shrinking it to a few pixels.
                SetViewportExtEx(dc, xSize, ySize, nullptr);
            } else {
                SetMapMode(dc, MM_HIMETRIC);
                // With y growing upwards, this origin puts logical y = ySize on device row 0, so
                // the page extends down from the top of the picture.
                SetWindowOrgEx(dc, 0, ySize, nullptr);
                SetWindowExtEx(dc, xSize, ySize, nullptr);
                // Must follow the mapping calls, since it converts the page's corners through
                // them.
                FramePage(dc, xSize, ySize);
            }
            ColorInfo white = saved.colours;
            // System pen 0 names the paper colour's palette entry.
            const int paperEntry = white.SysPen[0].SysPenIndex;
            if (paperEntry >= 0 && paperEntry < 256) white.Palette[paperEntry] = 0xFFFFFF;
            fig->GetFigInt()->SetColorInfo(&white);
            draw.DrawMask &= ~0xCu;
            fig->GetFigInt()->SetDrawInfo(&draw);
            factors.emplace(pitch, width);
        } else {
            // A new bitmap's contents are not defined, so the page is painted before the figure is
            // drawn.
            FillRect(dc, &page, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            draw.DrawMask &= ~0x4u;
            fig->GetFigInt()->SetDrawInfo(&draw);
        }
        int flags = mono ? 0 : 1;
        if (worldView) flags |= static_cast<int>(0xA5A50000u | 0x2u | 0x4u);
        drawn = fig->Preview(dc, &page, flags, nullptr) >= 0 ? 1 : 0;
        factors.reset();
    }

    int result = drawn ? 0 : -4;
    if (format == kWmf) {
        // Closing ends the DC, so no DeleteDC follows, and it happens after a failed drawing too,
        // to release the DC and its file.
        HMETAFILE picture = CloseMetaFile(dc);
        if (!picture) result = -4;
        else {
            if (result == 0 && toClipboard) {
                // The first call with a null buffer only returns the size; the second fills the
                // bytes.
                std::string bytes(GetMetaFileBitsEx(picture, 0, nullptr), '\0');
                GetMetaFileBitsEx(picture, static_cast<UINT>(bytes.size()), bytes.data());
                if (!cad::automation::PutMetafileOnClipboard("image/x-wmf", bytes, keepClipboard)) result = -4;
            }
            // Frees the handle only; a metafile written to disk stays there for the move below.
            DeleteMetaFile(picture);
        }
    } else if (format == kEmf) {
        HENHMETAFILE picture = CloseEnhMetaFile(dc);
        if (!picture) result = -4;
        else {
            if (result == 0 && toClipboard) {
                std::string bytes(GetEnhMetaFileBits(picture, 0, nullptr), '\0');
                GetEnhMetaFileBits(picture, static_cast<UINT>(bytes.size()), reinterpret_cast<BYTE*>(bytes.data()));
                if (!cad::automation::PutMetafileOnClipboard("image/x-emf", bytes, keepClipboard)) result = -4;
            }
            DeleteEnhMetaFile(picture);
        }
    } else {
        // GDI neither reads a bitmap through GetDIBits reliably nor deletes it while it is
        // selected into a DC, so it is taken out first.
        SelectObject(dc, previous);
        if (result == 0 && toClipboard) {
            if (!cad::automation::PutBitmapOnClipboard(bitmap, keepClipboard)) result = -4;
        } else if (result == 0) {
            // The image library reads its own options (such as "DPI=") after a byte 0x01.
            std::string target = temporary;
            if (!option.empty()) target += '\x01' + option;
            tImageSaveInfo info{};
            result = qoImageSave(target.c_str(), bitmap, &info);
        }
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    ReleaseDC(nullptr, screen);
    if (toClipboard) return result;
    if (result == 0 &&
        platform::files::CommitFile(temporary, fileName) != platform::files::FileError::Ok)
        result = -5;
    // Covers a failed move as well as a failed picture, so no temporary file is left beside the
    // target.
    if (result != 0) platform::files::DeleteFile(temporary);
    return result;
}
