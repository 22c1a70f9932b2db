/*
 * Translates converter values into what a CAD figure stores: palette indexes, pens, font style
 * numbers, point and fill codes, and formatted lengths and areas. Colour work reads the figure's
 * saved ColorInfo, searches its palette and, for a new colour, scans pens and records for a free
 * entry before writing the palette back. Entries handed out this way are remembered per figure in
 * one process-wide, mutex-guarded table until the palette changes or ForgetAddedColours is called.
 * Font lookups normalise the style first and keep the last name per thread. The text functions
 * share one number formatter and differ in their unit tables.
 */
#include "cad/convkernel/model/zucv_cad_utils.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/ext_string.h"
#include "cad/convkernel/base/string_helpers.h"
#include "cad/convkernel/base/zu_tools.h"
#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/search/qo_hatching.h"
#include "cad/kernel/util/num_string.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "platform/mfc/list.h"
#include "platform/win/system/sys_colors.h"

VT_IMPLEMENT_DYNCREATE(CZuCvRGB2ColorNoUtils, CObject)

namespace {

std::uint32_t ResolveSystemColor(std::uint32_t color) {
    // With the top bit set, only the low byte is used, as the system colour index: 0x8000000F asks
    // for system colour 15. Other values pass through unchanged.
    return (color & 0x80000000u) != 0 ? platform::win::GetSysColor(static_cast<int>(color & 0xFF)) : color;
}

// Returns false and leaves info untouched when there is no figure or no FigInt; callers turn that
// into their own failure value.
bool SaveColorInfo(CQoFig* fig, ColorInfo* info) {
    if (fig == nullptr || fig->GetFigInt() == nullptr) return false;
    fig->GetFigInt()->GetSaveColorInfo(info);
    return true;
}

struct UsedColors {
    std::int32_t flag[256] = {};
    void Mark(int index) {
        // The range check lets callers pass a colour number minus one without testing it: number 0
        // becomes -1 and is dropped here.
        if (index >= 0 && index < 256) flag[index] = 1;
    }
};

// Callback of the record loop in CollectUsedColors. The data argument carries the UsedColors
// pointer, so long must be as wide as a pointer. Colour numbers in records start at 1 and flags at
// 0, hence the subtractions.
int MarkRecord(std::uint32_t, CQoDtbRecord* rec, long data) {
    auto* used = reinterpret_cast<UsedColors*>(data);
    CZuCvRecord view = CZuCvRecord::View(*rec);
    if (CZuCvEntityProc* proc = view.GetZuCvEntityProc()) {
        // The process answers for the colours a new colour may take.
        for (int n = 16; n < 256; ++n)
            if (proc->IsUseColorNo(&view, n + 1)) used->Mark(n);
    } else if (!rec->IsNodeType()) {
        used->Mark(rec->GetColorNo() - 1);
        // Only the low 12 bits of a fill number hold the colour: 0x1011 gives 17, so index 16 is
        // marked. Negative values must be left out before masking, since -4000 & 0xFFF is 96 and
        // would mark index 95.
        const int fill = rec->GetFillNo();
        if (fill >= 0) used->Mark((fill & 0xFFF) - 1);
    } else if (rec->IsNodeTypeHat()) {
        _HatchInfo* info = CQoHatching::GetInfo(rec, 1);
        if (info == nullptr) {
            DebugAssert(0, "ハッチングなのにハッチングじゃない！！");
            return 0;
        }
        const _HatchParam& p = info->Param;
        switch (p.Type) {
            case 0: used->Mark(p.Fill.Attr.ColorNo - 1); break;
            case 1: used->Mark(p.Line.Attr.ColorNo - 1); break;
            case 2:
            case 4: used->Mark(p.Pattern.Attr.ColorNo - 1); break;
            case 3:
                // Line has room for four entries, so a larger nLine is cut to 4.
                for (int i = 0; i < p.SxfLine.nLine && i < 4; ++i) used->Mark(p.SxfLine.Line[i].Attr.ColorNo - 1);
                break;
            default: break;
        }
        const CQoHatching::Tables tables = CQoHatching::GetTables(info);
        // Loops carry colours of their own, whatever the hatch type, so they are marked in
        // addition to the colour found in the switch.
        for (int i = 0; tables.loops != nullptr && i < info->nLoop; ++i) used->Mark(tables.loops[i].Attr.ColorNo - 1);
    }
    return 0;
}

// The palette entries that GetColorNo gave to new colours, by figure: an entry is
// taken while the figure's palette still holds the colour put there, so a palette
// changed since frees it again; a converter figure's entries go with it.
class AddedColours {
public:
    // The figure pointer serves only as a key and is never dereferenced here, so it need not point
    // to a complete figure any more.
    void Forget(const CQoFig* fig) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_added.erase(fig);
    }
    void Add(const CQoFig* fig, int index, std::uint32_t colour) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_added[fig][index] = colour;
    }
    // Marks the entries still held; forgets the others.
    void MarkHeld(const CQoFig* fig, const ColorInfo& info, UsedColors& used) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_added.find(fig);
        if (found == m_added.end()) return;
        for (auto it = found->second.begin(); it != found->second.end();) {
            // Both sides are resolved colours, because Add receives the resolved value. Comparing
            // the raw palette entry would drop an entry that expresses the same colour as a system
            // colour.
            if (ResolveSystemColor(info.Palette[it->first]) != it->second) {
                // erase returns the next iterator, so the loop must continue without the increment
                // below.
                it = found->second.erase(it);
                continue;
            }
            used.Mark(it->first);
            ++it;
        }
        if (found->second.empty()) m_added.erase(found);
    }

private:
    std::mutex m_mutex;
    std::unordered_map<const CQoFig*, std::map<int, std::uint32_t>> m_added;
};

// Kept to the end of the process: figures that outlive the statics still forget theirs.
AddedColours& Added() {
    static AddedColours* const added = new AddedColours;
    return *added;
}

void CollectUsedColors(CQoFig* fig, UsedColors& used) {
    ColorInfo info;
    if (!SaveColorInfo(fig, &info)) return;
    // Pen colours count as used even if no record is drawn with them; otherwise a new colour could
    // overwrite the entry a pen points to.
    for (const SysPenInfo& pen : info.SysPen) used.Mark(pen.SysPenIndex);
    for (const PenInfo& pen : info.Pen) used.Mark(pen.PenIndex);
    if (fig->GetDtbCtrl() != nullptr)
        fig->GetDtbCtrl()->DtbLoopRead(0x2307, 0x400, &MarkRecord, reinterpret_cast<long>(&used));
}

// The number text of steps 2 to 4 of the length and area texts.
CString NumberText(double value, int places, int fixed, int minimum, int separator) {
    // Without fixed, the minimum is passed as -1 and the text keeps no trailing zeros: 1234.5 at
    // two places gives "1234.5", while fixed with a minimum of 2 gives "1234.50".
    CQoNumString text(places, fixed != 0 ? minimum : -1, 0);
    if (places >= 1) {
        text.SetNum(value);
    } else {
        // Rounding comes before formatting because "%0.0f" alone would round a tie to even: 1234.5
        // must become 1235, not 1234.
        text.Format("%0.0f", CQoNumString::DoubleRounds(value, 0));
    }
    CString out = text;
    if (separator != 0) SetSeparateStr(out);
    return out;
}

}  // namespace

// The palette value is returned unresolved, so an entry that names a system colour comes back as a
// negative number.
std::int32_t CZuCvCadUtils::GetNoToColor(CQoFig* fig, int colorNo, int pen) {
    ColorInfo info;
    if (!SaveColorInfo(fig, &info)) return -1;
    if (colorNo != 0) {
        // Only 1 to 256 name a palette entry.
        return colorNo >= 1 && colorNo <= 256 ? static_cast<std::int32_t>(info.Palette[colorNo - 1]) : -1;
    }
    if (pen < 0 || pen > 15) return -1;
    // PenIndex is already a palette index starting at 0, unlike colorNo, so nothing is subtracted.
    const int index = info.Pen[pen].PenIndex;
    return index >= 0 && index < 256 ? static_cast<std::int32_t>(info.Palette[index]) : -1;
}

int CZuCvCadUtils::GetColorNo(CQoFig* fig, std::uint32_t color, int add) {
    ColorInfo info;
    if (!SaveColorInfo(fig, &info)) return -1;
    const std::uint32_t wanted = ResolveSystemColor(color);
    // The search covers the whole palette, including entries 0 to 15 that new colours never take,
    // and the lowest index wins when a colour occurs twice.
    for (int i = 0; i < 256; ++i) {
        if (ResolveSystemColor(info.Palette[i]) == wanted) return i;
    }
    if (add == 0) return -1;
    int index = -1;
    if (!GetUnuseColorNo(fig, &index)) return -1;
    SaveColorInfo(fig, &info);
    // The resolved colour is stored, so a system colour added here keeps its present value even if
    // the system setting changes later.
    info.Palette[index] = wanted;
    // Both the saved and the current colour info are set. Lookups in this code read the saved one,
    // so without this call the new colour would not be found again.
    fig->GetFigInt()->SetSaveColorInfo(&info);
    fig->GetFigInt()->SetColorInfo(&info);
    // No record uses the entry yet, so only this note stops the next new colour from taking the
    // same index.
    Added().Add(fig, index, wanted);
    return index;
}

void ForgetAddedColours(const CQoFig* fig) { Added().Forget(fig); }

// The failure value -1 becomes 0 and index 254 becomes colour number 255.
int CZuCvCadUtils::GetColorToNo(CQoFig* fig, std::uint32_t color, int add) { return GetColorNo(fig, color, add) + 1; }

int CZuCvCadUtils::GetUnuseColorNo(CQoFig* fig, int* index) {
    UsedColors used;
    CollectUsedColors(fig, used);
    ColorInfo info;
    // Entries handed out but not yet drawn with are added to the used ones. GetUseColorPalette
    // leaves this step out, so its flags show pens and records only.
    if (SaveColorInfo(fig, &info)) Added().MarkHeld(fig, info, used);
    // Searches downwards, so with 255 in use and 254 free the answer is 254. When nothing is free,
    // *index keeps the caller's value.
    for (int i = 255; i >= 16; --i) {
        if (used.flag[i] == 0) {
            *index = i;
            return 1;
        }
    }
    return 0;
}

int CZuCvCadUtils::GetUseColorPalette(CQoFig* fig, std::int32_t* out) {
    UsedColors used;
    CollectUsedColors(fig, used);
    // The caller's buffer must hold 256 values of 32 bits; all of them are overwritten.
    std::memcpy(out, used.flag, sizeof used.flag);
    return 1;
}

int CZuCvCadUtils::GetPenNoNearWidth(CQoFig* fig, float width) {
    ColorInfo info;
    if (!SaveColorInfo(fig, &info)) return 0;
    float best = 9999.9f;
    int pen = 0;
    for (int i = 0; i < 16; ++i) {
        const float d = std::fabs(width - info.Pen[i].PenWidth);
        // The strict comparison keeps the lower pen on a tie: with pens 3 and 5 both at 0.35, a
        // width of 0.35 gives 3. If no pen is closer than 9999.9, pen 0 is returned.
        if (d < best) {
            best = d;
            pen = i;
        }
    }
    return pen;
}

namespace {

// The style as the font table keeps it: the stroke font's face cleared, detailed where a
// face is left, double width, no double spacing.
CQoFontStyle TableStyle(const CQoFontStyle& style, bool cleared) {
    CQoFontStyle copy(style);
    // Clearing must come before the detailed flag is set, because that flag depends on whether a
    // face is left.
    if (cleared) copy.SetFaceName("");
    copy.SetDetailed(copy.GetFaceName()[0] != 0 ? 1 : 0);
    copy.SetTwice(1);
    copy.SetTwiceSpace(0);
    return copy;
}

// The display name of the table's form of the style last asked on this thread: a
// drawing's texts ask about the same few styles. The name is the face (or "(Vector)" for
// none) and the option letters, so a style of the same face, first face byte and options
// has the same name. A style without a face needs no face to tell.
struct KeptTableName {
    // Needed because the default key fields could match a real style before any name was built,
    // and the lookup would then run with an empty name.
    bool made = false;
    bool cleared = false;
    bool faceless = false;
    bool hasFace = false;
    std::uint32_t flags = 0;
    std::string face;
    CString name;
};

}  // namespace

// Looks the style up by the display name of its table form, so styles that differ only in what
// TableStyle overwrites share one number. The name is rebuilt only when a part of the key differs
// from the last call on this thread.
int CZuCvCadUtils::GetFontNo(CQoFig* fig, const CQoFontStyle& style, int add) {
    if (fig == nullptr || fig->GetFontStyleCtrl() == nullptr) return -1;
    const bool cleared = std::strcmp(style.GetFaceName(), GetGlobalStrCls()->GetZUCV_VECTOR()) == 0;
    const bool faceless = style.IsTrueType() == 0;
    const bool hasFace = style.GetFaceName()[0] != 0;
    // For cleared or faceless styles the face stays empty in the key; hasFace and the other flags
    // still tell those cases apart.
    const CString face = cleared || faceless ? CString() : style.GetName(1);
    // One copy per thread, so no lock is needed. It depends on the style alone, not on the figure,
    // and stays valid when the figure changes.
    thread_local KeptTableName kept;
    if (!kept.made || kept.cleared != cleared || kept.faceless != faceless || kept.hasFace != hasFace ||
        kept.flags != style.GetFlags() || kept.face != face.str()) {
        kept.name = TableStyle(style, cleared).GetName(3);
        kept.face = face.str();
        kept.flags = style.GetFlags();
        kept.faceless = faceless;
        kept.hasFace = hasFace;
        kept.cleared = cleared;
        kept.made = true;
    }
    auto* ctrl = ZuCvCast<CZuCvFontStyleCtrl>(fig->GetFontStyleCtrl());
    int index = ctrl->GetIndex(kept.name);
    if (index < 0) {
        if (add == 0) return -1;
        index = ctrl->Add(TableStyle(style, cleared), -1);
        // When the table does not take the style, its first entry is used instead, so the caller
        // still gets a usable number if that entry exists.
        if (index < 0) index = 0;
    }
    CQoFontStyle* found = ctrl->GetAt(index);
    // The position in the table and the style number are different things; callers get the number.
    return found != nullptr ? found->GetStyleNo() : -1;
}

// Several kernel styles share one code, so the way back is not exact: 12 becomes 21, and
// GetCorlattToQoPointStyle turns 21 into 10. Negative styles give 19, and styles from 16 up pass
// through unchanged.
int CZuCvCadUtils::GetQoToCorlattPointStyle(int style) {
    if (style < 0) return 19;
    static constexpr int kTable[16] = {19, 19, 20, 18, 18, 23, 22, 18, 18, 18, 21, 21, 21, 17, 17, 20};
    return style < 16 ? kTable[style] : style;
}

int CZuCvCadUtils::GetCorlattToQoPointStyle(int style) {
    switch (style) {
        case 17: return 13;
        case 18: return 3;
        case 19: return 0;
        case 20: return 2;
        case 21: return 10;
        case 22: return 6;
        case 23: return 5;
        default: return -1;
    }
}

int CZuCvCadUtils::GetExCvToQoFillStyle(int style) {
    switch (style) {
        case 2: return 4;
        case 3: return 3;
        case 4: return 5;
        case 5: return 6;
        case 6: return 1;
        case 7: return 2;
        default: return 0;
    }
}

void CZuCvCadUtils::GetZuCvDlgDtoStr(double value, int places, int fixed, int minimum, int unit, CString& out,
                                     int unitText, int separator) {
    // Millimetres per unit: 25 with unit 1 becomes 2.5 and prints as "2.5cm". A unit outside 0 to
    // 2 is treated as millimetres, for the number and the unit text alike.
    static constexpr double kFactor[3] = {1, 10, 1000};
    if (unit < 0 || unit > 2) unit = 0;
    out = NumberText(value / kFactor[unit], places, fixed, minimum, separator);
    if (unitText != 0) out += GetGlobalStrCls()->GetZUCV_UNITSTR(unit);
}

void CZuCvCadUtils::GetZuCvDlgDtoStr(double value, const _ZuNumStrFormat& f, CString& out) {
    GetZuCvDlgDtoStr(value, f.DecimalPlaces, f.Fixed, f.MinDecimals, f.UnitIndex, out, f.UnitText, f.Separator);
}

void CZuCvCadUtils::GetZuCvFormatToStr(double value, int places, int fixed, int minimum, int unit, int sourceUnit,
                                       CString& out, int unitText, int separator) {
    static constexpr double kFactor[8] = {1000, 1000000, 10, 1, 0.001, 0.000001, 1e-9, 1e-12};
    if (unit < 0 || unit > 7) unit = 3;
    if (sourceUnit < 0 || sourceUnit > 7) sourceUnit = 3;
    // Goes through millimetres: 1.5 km to m is 1.5 * 1000000 / 1000 = 1500. An unknown source unit
    // also counts as millimetres.
    out = NumberText(value * kFactor[sourceUnit] / kFactor[unit], places, fixed, minimum, separator);
    if (unitText != 0) out += GetGlobalStrCls()->GetZUCV_ATTRLEN_UNITSTR(unit);
}

void CZuCvCadUtils::GetZuCvDlgAreatoStr(double value, int places, int fixed, int minimum, int unit, CString& out,
                                        int unitText, int plainLetters, int separator) {
    // Square millimetres per unit, the squares of the length factors: 2500000 with unit 2 gives
    // 2.5.
    static constexpr double kFactor[3] = {1, 100, 1000000};
    if (unit < 0 || unit > 2) unit = 0;
    out = NumberText(value / kFactor[unit], places, fixed, minimum, separator);
    if (unitText != 0)
        out += plainLetters != 0 ? GetGlobalStrCls()->GetZUCV_AREAUNITSTR2(unit) : GetGlobalStrCls()->GetZUCV_AREAUNITSTR(unit);
}

int CZuCvCadUtils::GetUnitIndex(double factor) {
    static constexpr double kFactor[3] = {1, 10, 1000};
    for (int i = 0; i < 3; ++i) {
        // Compared with a tolerance, so a factor that carries a small rounding error still
        // matches.
        if (ZERO(factor - kFactor[i])) return i;
    }
    return -1;
}

int CZuCvCadUtils::GetUnitIndex(const char* text) {
    if (text == nullptr) return -1;
    // The match is exact and case-sensitive: "MM" gives -1.
    if (std::strcmp(text, "mm") == 0) return 0;
    if (std::strcmp(text, "cm") == 0) return 1;
    if (std::strcmp(text, "m") == 0) return 2;
    return -1;
}

int CZuCvCadUtils::ShowLastErrorMessage() {
    // errno is read first, since the calls below may change it.
    const int code = errno;
    CString text;
    // The message resource must take a string and then an int, in this order.
    text.Format(ZuCvString(16030), std::strerror(code), code);
    if (text.GetLength() > 511) text = text.Left(511);
    ZuMessageBox(text, 0x10, 0);
    return -1;
}

SpecalChar* CZuCvCadUtils::GetSpecalChar() {
    static SpecalChar table;
    // Every caller gets the same static table, and each call rewrites it, so changes made through
    // the pointer last only until the next call. Fields not set below, such as each entry's
    // Length, stay zero.
    std::memset(&table, 0, sizeof table);
    table.Flags = 1;
    table.Count = 6;
    static constexpr const char* kTexts[6] = {"[", "]", "\r\n", "@", "^", "~"};
    for (int i = 0; i < 6; ++i) std::strcpy(table.Entry[i].Text, kTexts[i]);
    return &table;
}

namespace {
int ProcNames(CStringList& list, bool kernelOnly) {
    list.RemoveAll();
    CObArray procs;
    qoGetFigManager().GetEntityProc(procs);
    for (int i = 0; i < procs.GetSize(); ++i) {
        CObject* proc = procs.GetAt(i);
        // Null entries are skipped in both lists; kernelOnly also drops the converter's own
        // processes, recognised by their CZuCvEntityProc base.
        if (proc == nullptr || (kernelOnly && dynamic_cast<CZuCvEntityProc*>(proc) != nullptr)) continue;
        list.AddTail(proc->GetRuntimeClass()->m_lpszClassName);
    }
    return static_cast<int>(list.GetCount());
}
}  // namespace

int CZuCvCadUtils::GetQoProcsStringList(CStringList& list) { return ProcNames(list, true); }
int CZuCvCadUtils::GetAllProcsStringList(CStringList& list) { return ProcNames(list, false); }

// Searches without adding, so asking for white never changes the palette.
int GetWhiteNo(CQoFig* fig) { return CZuCvCadUtils::GetColorNo(fig, 0xFFFFFF, 0); }
int GetBlackNo(CQoFig* fig) { return CZuCvCadUtils::GetColorNo(fig, 0x000000, 0); }

int GetGothicFontNo(CQoFig* fig) {
    // GetFontNo would answer -1 for a null figure; here the answer is 0.
    if (fig == nullptr) return 0;
    CQoFontStyle style;
    style.SetFaceName(GetGlobalStrCls()->GetZUCV_MSGOTHIC());
    style.SetBold(0);
    style.SetUnderLine(0);
    style.SetItalic(0);
    return CZuCvCadUtils::GetFontNo(fig, style, 1);
}

// Looks for the value as the formatter writes it, first without and then with separators. For
// 1234.5 in "R1,234.5(参考)" the plain "1234.5" is missing, "1,234.5" is found at 1 with length 7,
// and "R" and "(参考)" remain.
int GetDimTextPrefix(const char* text, double value, const _ZuNumStrFormat& format, CString& prefix,
                     CString& suffix) {
    _ZuNumStrFormat plain = format;
    // Separators are switched off so that v is the plain form; w adds them afterwards whatever the
    // format says.
    plain.Separator = 0;
    CString v;
    CZuCvCadUtils::GetZuCvDlgDtoStr(value, plain, v);
    CString w = v;
    SetSeparateStr(w);
    const CString all = text != nullptr ? text : "";
    int at = all.Find(v);
    int length = v.GetLength();
    if (at < 0) {
        at = all.Find(w);
        length = w.GetLength();
    }
    if (at >= 0) {
        prefix = all.Left(at);
        suffix = all.Mid(at + length);
    } else {
        // What the number trims would cut from either end.
        CString left = all;
        DeleteUnNumLeft(left);
        prefix = all.Left(all.GetLength() - left.GetLength());
        CString right = all;
        DeleteUnNumRight(right);
        suffix = all.Mid(right.GetLength());
    }
    DeleteNumRight(prefix);
    DeleteNumLeft(suffix);
    // A prefix of nothing but line breaks and blanks is no prefix; a stored line break
    // (ESC "_") counts as the blank it stands for.
    CString breaks = prefix;
    // Works on a copy, so a prefix that also holds real text keeps its stored line break: "R"
    // followed by ESC "_" is returned whole.
    ReplaceSpecialCR(breaks);
    CExtString probe = breaks;
    probe.TrimLeftEx();
    if (probe.IsEmpty()) prefix.Empty();
    return 1;
}

void CZuCvRGB2ColorNoUtils::Init(CQoFig* fig) {
    m_pFig = fig;
    // Cached indexes belong to one figure's palette, so they must go when the figure is set.
    // Calling Init again with the same figure picks up palette changes.
    m_Cache.clear();
}

int CZuCvRGB2ColorNoUtils::GetColorNo(std::uint32_t color, int add) {
    // A colour is looked up once until the next Init: a miss without adding stays a miss.
    const auto found = m_Cache.find(color);
    if (found != m_Cache.end()) return found->second;
    if (m_pFig == nullptr) {
        DebugAssert(0, "CZuCvRGB2ColorNoUtils::GetColorNo で m_pFigがNULL");
        // This answer is not cached, and 0 is also a valid palette index, so Init has to come
        // first.
        return 0;
    }
    const int result = CZuCvCadUtils::GetColorNo(m_pFig, color, add);
    // The key is the colour as passed in: a system colour and its plain RGB value get separate
    // entries, and a changed system colour goes unnoticed until Init.
    m_Cache[color] = result;
    return result;
}
