// Texts split into records that a simple text model can hold: one record per line and
// layout run, and outlines for the characters the target cannot show.
#include <cstring>
#include <string>
#include <vector>

#include "cad/kernel/calc/record_transforms.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/font/qo_vfont_rec.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/util/fig_string.h"
#include "cad/kernel/util/locale_helper.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "platform/text/text.h"

namespace {

using VlData = CQoVFont::VlData;

// Without this bit a vertical text becomes one horizontal record for each character.
constexpr unsigned long kKeepVerticalRuns = 0x1;
constexpr unsigned long kFitWidths = 0x2;
// Applies to characters that the conversion to the target code page leaves as a \U+ escape;
// without the bit the escape stays in the text.
constexpr unsigned long kOutlineUnknown = 0x100;
constexpr unsigned long kOutlineSymbols = 0x200;
constexpr unsigned long kOutlineFrames = 0x400;
constexpr std::uint8_t kVerticalText = 0x1;
constexpr char16_t kFrameSeparator = 0xE0FF;
constexpr int kConvertBytes = 8192;

// Switches the current code page for the expansion and back.
class CodePageScope {
public:
    // m_old stays 0 when no page is given or it is already current, and the destructor then
    // restores nothing.
    explicit CodePageScope(int codePage) {
        if (codePage > 0 && codePage != CQoLocaleHelper::GetCurrentCP())
            m_old = CQoLocaleHelper::SetCurrentCP(codePage);
    }
    ~CodePageScope() {
        if (m_old > 0) CQoLocaleHelper::SetCurrentCP(m_old);
    }
    // A copy would restore the old page a second time, possibly in the middle of the other's
    // scope.
    CodePageScope(const CodePageScope&) = delete;
    CodePageScope& operator=(const CodePageScope&) = delete;

private:
    int m_old = 0;
};

// Falls back to 1 in both directions when the record has no figure or the figure no layers.
DPoint Scale(const CQoDtbRecord& rec) {
    CQoDtbCtrl* ctrl = rec.GetDtbCtrl();
    CQoFig* fig = ctrl != nullptr ? ctrl->GetFig() : nullptr;
    if (fig == nullptr || fig->GetLayerCtrl() == nullptr) return {1, 1};
    const QoLayerScale s = fig->GetLayerCtrl()->GetScale(static_cast<int>(rec.GetLayNo()));
    return {s.x, s.y};
}

// What one laid-out character becomes.
struct Piece {
    std::string text;  // empty: an outline
    bool outline = false;
};

// The item's characters as 16-bit units (little-endian in the laid-out text).
std::u16string WideOf(const VlData& item) {
    std::u16string wide;
    const auto* units = reinterpret_cast<const unsigned char*>(item.pText);
    // Put together byte by byte, so neither alignment nor the host's byte order matters: the bytes
    // 0x42 0x30 give 0x3042. A null pText gives an empty string.
    for (int k = 0; units != nullptr && k < item.nChars; ++k)
        wide.push_back(static_cast<char16_t>(units[2 * k] | (units[2 * k + 1] << 8)));
    return wide;
}

// utf16: the laid-out text is UTF-16, so every item's characters are 16-bit units.
Piece PieceOf(const VlData& item, bool utf16, int codePage, unsigned long flags) {
    Piece piece;
    if (!utf16 && (item.Flags & CQoVFont::kRunWide) == 0) {
        const std::string_view bytes(item.pText != nullptr ? item.pText : "");
        std::size_t at = 0;
        // nChars counts characters while the text is in bytes. A lead byte takes its successor
        // along, so one double-byte character followed by a Latin letter has nChars 2 and three
        // bytes. A lead byte at the very end counts as one, which keeps the step within the
        // string.
        for (int k = 0; k < item.nChars && at < bytes.size(); ++k)
            at += platform::text::IsLeadByte(bytes[at]) && at + 1 < bytes.size() ? 2 : 1;
        piece.text.assign(bytes.substr(0, at));
        return piece;
    }
    const std::u16string wide = WideOf(item);
    // The first unit decides for the whole item.
    const char16_t first = wide.empty() ? 0 : wide[0];
    if (first == kFrameSeparator && (flags & kOutlineFrames) != 0) piece.outline = true;
    if (first >= 0xE041 && first <= 0xE06F && (flags & kOutlineSymbols) != 0) piece.outline = true;
    if (piece.outline) return piece;
    std::vector<char> buffer(kConvertBytes);
    qoSetFigStringW(buffer.data(), wide.c_str(), kConvertBytes, static_cast<int>(wide.size()), codePage, 0);
    piece.text = buffer.data();
    // The escape can only be looked for after the conversion, so this is the one outline case
    // decided here; the text is cleared because an outline carries none.
    if ((flags & kOutlineUnknown) != 0 && piece.text.find("\\U+") != std::string::npos) {
        piece.text.clear();
        piece.outline = true;
    }
    return piece;
}

// The base point of a record anchored at its bottom left (Hbase 0, Vbase 0) whose layout
// puts its first character's cell where the item's is: the layout lifts such a text by
// its line spacing (vertical texts: moves it right).
DPoint AnchorOf(const VlData& first, const VlData& last, const ChrInfo& info, bool vertical) {
    const double c = cosd(info.Slope);
    const double s = sind(info.Slope);
    // Takes back the layout's lift of one line spacing, measured across the slope. With slope 0,
    // LineSpace 2 and the cell corner at (10, 5), the base point is (10, 3). The vertical case
    // below starts from the last cell, the lowest of the run, and would give (8, 5).
    if (!vertical) return {first.ptCell[3].x + s * info.LineSpace, first.ptCell[3].y - c * info.LineSpace};
    return {last.ptCell[3].x - c * info.LineSpace, last.ptCell[3].y - s * info.LineSpace};
}

// Consecutive items that go into one record. Line, sub-line and level must agree within a run; the
// first item supplies the character sizes and the horizontal anchor, the last one the anchor of
// vertical texts.
struct Run {
    bool open = false;
    int line = 0;
    int sub = 0;
    int level = 0;
    // Characters, not bytes; the width fitting needs both numbers.
    int chars = 0;
    std::string text;
    VlData first{};
    VlData last{};
};

}  // namespace

// Lays the text out and appends its pieces to out. Returns the size of out, which includes records
// the caller had put there before, or -1 when the record is no text, its string is empty, its
// keywords resolve to nothing or the layout fails.
int CQoConverter::ExpandString(const CQoDtbRecord& text, RecordArray& out, CQoFontStyleCtrl* fonts,
                               unsigned long flags) {
    DPoint base{};
    ChrInfo info{};
    int styleNo = 0;
    if (text.GetDtChar(&base, &info, &styleNo) == 0) return -1;
    CQoDtbCtrl* ctrl = text.GetDtbCtrl();
    CQoFig* fig = ctrl != nullptr ? ctrl->GetFig() : nullptr;
    int codePage = 0;
    if (const CQoFontStyle* font = fonts != nullptr ? fonts->GetStyle(info.Attr.FontNo) : nullptr)
        codePage = font->GetCodePage();
    // The font style's page goes first and the figure's locale second. If both give 0, the scope
    // below leaves the current page alone.
    if (codePage == 0 && fig != nullptr && fig->GetFigInt() != nullptr)
        codePage = CQoLocaleHelper::GetCP(fig->GetFigInt()->GetLCID());
    // Has to stand before the layout and last until the return, because ExpandGryphText converts
    // with the page that is current then.
    const CodePageScope scope(codePage);

    std::uint32_t length = 0;
    const char* string = text.GetDtCharString(&length);
    if (string == nullptr || length == 0) return -1;
    const DPoint scale = Scale(text);
    // The same treatment as for line ends: the slope follows the layer scale, the sizes are zoomed
    // by its inverse. All records written below start from this changed info.
    info.Slope = CDtLine::ScaleAngle(info.Slope, scale, 0);
    const DPoint inverse{1.0 / scale.x, 1.0 / scale.y};
    qoZoomCharInfo(&inverse, &info);

    CString replaced;
    if (CQoViewCtrl::ReplaceKeyword(string, &replaced, fig, 0, 0) > 0) {
        if (replaced.IsEmpty()) return -1;
        // Points into replaced from here on, which is why replaced is declared outside the
        // condition and lives as long as the layout.
        string = replaced;
    }
    CQoRecVFont layout(fonts);
    if (layout.MakeData(&base, &info, string, 0, 1, 0) == 0) return -1;
    const int layoutCodePage = static_cast<int>(layout.RefVfParam()->CodePage);
    const auto* laidText = reinterpret_cast<const unsigned char*>(layout.RefVfParam()->String);
    // A text in UTF-16 is recognised by its little-endian byte order mark, FF FE. The second byte
    // is read only after the first has matched, so an empty string is not read past its end.
    const bool utf16 = laidText != nullptr && laidText[0] == 0xFF && laidText[1] == 0xFE;

    const bool vertical = (info.Attr.Option & kVerticalText) != 0;
    const bool perChar = (flags & kKeepVerticalRuns) == 0 && vertical;
    ChrInfo outInfo = info;
    if (perChar) outInfo.Attr.Option &= static_cast<std::uint8_t>(~kVerticalText);
    const bool outVertical = (outInfo.Attr.Option & kVerticalText) != 0;
    // Anchored at the bottom left; the last record alone keeps the text's own anchor.
    outInfo.Attr.Hbase = 0;
    outInfo.Attr.Vbase = 0;

    int written = 0;
    Run run;
    const auto write = [&](const DPoint& at, ChrInfo ci, const std::string& s, int chars) {
        if ((flags & kFitWidths) != 0 && chars > 0) {
            const double n = chars;
            const double b = static_cast<double>(s.size());
            const double size = outVertical ? ci.Height : ci.Width;
            const double gap = outVertical ? ci.LineSpace : ci.Space;
            // Stretches the run as though each byte, not each character, took up a cell. Two
            // double-byte characters of width 10 with a gap of 2 have n = 2 and b = 4, so f = (2 +
            // 40) / (2 + 20), about 1.91. With one byte per character f is 1 and nothing changes.
            const double f = ((n - 1) * gap + b * size) / ((n - 1) * gap + n * size);
            if (outVertical) {
                ci.Height *= f;
                ci.LineSpace *= f;
            } else {
                ci.Width *= f;
                ci.Space *= f;
            }
        }
        // Starts as a copy of the source text, so whatever is not set below carries over; the new
        // record is handed to out.
        auto* rec = new CQoDtbRecord(text);
        rec->SetDtChar(&at, &ci, styleNo);
        rec->SetDtCharString(s.c_str());
        out.Add(rec);
        ++written;
    };
    // Writes the collected run, if there is one, and starts an empty one. Calling it with no run
    // open is harmless, and the loop relies on that.
    const auto close = [&](bool last) {
        if (!run.open || run.text.empty()) {
            run.open = false;
            return;
        }
        // written counts outlined characters as well, so a run that follows an outline is placed
        // by its cells and not at the text's base point.
        if (last && written == 0) {
            // The only record keeps the text's own place and layout.
            ChrInfo own = info;
            if (perChar) own.Attr.Option &= static_cast<std::uint8_t>(~kVerticalText);
            write(base, own, run.text, run.chars);
        } else {
            ChrInfo ci = outInfo;
            // Sizes come from the run's own first item, since they may differ between the runs of
            // one text.
            ci.Height = run.first.Height;
            ci.Width = run.first.Width;
            ci.Space = run.first.Space;
            write(AnchorOf(run.first, run.last, outInfo, outVertical), ci, run.text, run.chars);
        }
        run = Run{};
    };

    for (int i = 0; i < layout.GetVlCount(); ++i) {
        VlData item{};
        if (layout.GetVlData(i, &item) == 0) continue;
        const Piece piece = PieceOf(item, utf16, layoutCodePage, flags);
        // The open run is closed before an outline is added, which keeps the records in reading
        // order. For vertical texts split by character, each item closes the one before it.
        if (perChar || !run.open || piece.outline || item.nLine != run.line || item.nSubLine != run.sub ||
            item.nLevel != run.level)
            close(false);
        if (piece.outline) {
            // ExpandGryphText reads its character info from the record, so it gets a copy holding
            // the scaled slope and sizes instead of the original text.
            CQoDtbRecord source(text);
            source.SetDtChar(&base, &info, styleNo);
            ExpandGryphText(&item, &source, out, fonts, flags);
            ++written;
            continue;
        }
        if (piece.text.empty()) continue;
        if (!run.open) {
            run.open = true;
            run.line = item.nLine;
            run.sub = item.nSubLine;
            run.level = item.nLevel;
            run.first = item;
        }
        run.last = item;
        run.text += piece.text;
        run.chars += item.nChars;
    }
    // The final run has no following item to close it.
    close(true);
    return static_cast<int>(out.GetSize());
}

// Appends the outlines of one laid-out item, which itemData must point to as a VlData. Returns 1
// only for a frame separator; 0 is also the result after glyph outlines were added, so callers
// cannot tell from it whether anything was drawn.
int CQoConverter::ExpandGryphText(const void* itemData, const CQoDtbRecord* text, RecordArray& out,
                                  CQoFontStyleCtrl* fonts, unsigned long) {
    if (itemData == nullptr || text == nullptr) return 0;
    const VlData& item = *static_cast<const VlData*>(itemData);
    DPoint base{};
    ChrInfo info{};
    int styleNo = 0;
    text->GetDtChar(&base, &info, &styleNo);
    // Outlines take the text's pen and colour, with no line ends and no fill.
    const LinAttr attr{info.Attr.Pen, info.Attr.ColorNo, 0, 0, 0, 0};
    const auto polyline = [&](const DPoint* points, int count) {
        auto* rec = new CQoDtbRecord(*text);
        rec->SetEtype(kEtypePolyLine);
        std::vector<DPoint> copy(points, points + count);
        const DtPolyLine pl{count, copy.data(), kDtPolyClosed};
        rec->SetDtPolyLine(&pl);
        rec->SetLineAttr(&attr);
        rec->SetLayNo(static_cast<int>(text->GetLayNo()));
        out.Add(rec);
        return rec;
    };
    // Wide characters and the drawing symbols (which only texts in UTF-16 hold) come as
    // 16-bit units.
    const bool wideItem = (item.Flags & (CQoVFont::kRunWide | CQoVFont::kRunGdt)) != 0;
    const std::u16string wide = wideItem ? WideOf(item) : std::u16string();
    const char16_t first = wide.empty() ? 0 : wide[0];
    // The separator has no glyph to trace: its cell becomes the outline, marked by the element
    // number -1.
    if (first == kFrameSeparator) {
        const DPoint corners[4] = {item.ptCell[0], item.ptCell[1], item.ptCell[2], item.ptCell[3]};
        polyline(corners, 4)->SetElemNo(static_cast<std::uint32_t>(-1));
        return 1;
    }
    // Any other character: its outline glyphs, each closed polygon a closed polyline.
    std::vector<char> buffer(kConvertBytes);
    if (wideItem)
        qoSetFigStringW(buffer.data(), wide.c_str(), kConvertBytes, static_cast<int>(wide.size()),
                        CQoLocaleHelper::GetCurrentCP(), 0);
    else if (item.pText != nullptr)
        std::strncpy(buffer.data(), item.pText, static_cast<std::size_t>(item.nChars) * 2);
    // The character is laid out once more by itself, horizontally and anchored at the bottom left,
    // in the size it had in the text.
    ChrInfo one = info;
    one.Height = item.Height;
    one.Width = item.Width;
    one.Attr.Hbase = 0;
    one.Attr.Vbase = 0;
    one.Attr.Option &= static_cast<std::uint8_t>(~kVerticalText);
    // The same item serves as first and last; taking off the line spacing lets the new layout put
    // the glyph back into the item's cell.
    const DPoint at = AnchorOf(item, item, one, false);
    CQoRecVFont glyphs(fonts);
    if (glyphs.MakeData(&at, &one, buffer.data(), 0, 0, 1) == 0) return 0;
    const DPoint scale = Scale(*text);
    CQoDtbRecord* lastRec = nullptr;
    for (int r = 0; r < glyphs.GetVlCount(); ++r) {
        VlData laid{};
        if (glyphs.GetVlData(r, &laid) == 0 || laid.pElem == nullptr) continue;
        for (int e = 0; e < laid.nElem; ++e) {
            const DtElement& el = laid.pElem[e];
            // Continuation elements pass through this loop too and are skipped here; their points
            // are fetched from the head.
            if (el.Kind != kDtElemPolyLineFirst) continue;
            const DtPolyLine_First& head = el.Elem.PolyLineFirst;
            if ((head.Condition & kDtPolyClosed) == 0 || head.Count < 3) continue;
            // The head's points run on in the continuation records behind it.
            std::vector<DPoint> points;
            // Each element has four point slots, and the head loses one to its own data. Six
            // points need seven slots, and (6 + 1 + 3) / 4 = 2 elements. A polygon that would
            // reach beyond the item's elements is dropped.
            if (e + (head.Count + 1 + 3) / 4 > laid.nElem) continue;
            for (int k = 0; k < head.Count; ++k) {
                // Point 2 has slot 3 and is the head's last one; point 3 has slot 4, which is slot
                // 0 of the next element.
                const int slot = k + 1;  // 16 bytes of head data before the first point
                const DtElement& holder = laid.pElem[e + slot / 4];
                points.push_back(slot / 4 == 0 ? holder.Elem.PolyLineFirst.Points[k]
                                               : holder.Elem.Points[slot % 4]);
            }
            // Undoes the layer scale about the cell's corner, which stays fixed: at a factor of
            // 0.5 a point 3 to the right of it moves to 6.
            for (DPoint& p : points)
                p = {item.ptCell[3].x + (p.x - item.ptCell[3].x) / scale.x,
                     item.ptCell[3].y + (p.y - item.ptCell[3].y) / scale.y};
            lastRec = polyline(points.data(), static_cast<int>(points.size()));
        }
    }
    // Only the last outline of the character gets the mark -2; without any closed polygon nothing
    // is marked.
    if (lastRec != nullptr) lastRec->SetElemNo(static_cast<std::uint32_t>(-2));
    return 0;
}
