/*
 * Keeps a dimension text's string and its attribute block in step while the record is edited,
 * transformed, exploded or deleted. Reads go through GetExAttr, which turns older layouts into the
 * current one and fits the affix lengths to the string. Rotation, zoom and mirroring share one
 * path: ReadTransformBlock, TakeOffGap, the base class transform, then PutBackGap, which also
 * writes the block. Records that fail the first step get the base transform alone. The
 * thread-local t_resolving links Resolve to the transforms that run inside it. The arc text builds
 * on all this and adds an arc computed from the laid-out string.
 */
#include "cad/kernel/dimension/qo_dim_text_proc.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cad/kernel/calc/arcs.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/transforms.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dimension/qo_dim_block.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/edit/qo_proc_ctrl.h"
#include "cad/kernel/elem/dt_elem.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/font/qo_vfont_rec.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "platform/text/text.h"

VT_IMPLEMENT_DYNCREATE(CQoDimTextProc, CQoDimEntityProc)
VT_IMPLEMENT_DYNCREATE(CQoDimArcTextProc, CQoDimTextProc)
static CQoEntityProcRuntime g_dimTextProc(VT_RUNTIME_CLASS(CQoDimTextProc));
static CQoEntityProcRuntime g_dimArcTextProc(VT_RUNTIME_CLASS(CQoDimArcTextProc));

namespace {

// Set while the string is the formatted form of the stored value. FitAffixes searches for the
// value only with this bit, and ZoomRecord clears it when a length changes but its string is not
// rebuilt.
constexpr std::uint32_t kAttrMeasured = 0x1;
constexpr std::uint32_t kAttrKeepGap = 0x4;
// The Attr bits that DtbUpdate wants equal in the block and in the object built from it. The
// measured and keep-gap bits are left out, so a difference there does not stop the affixes from
// following an edit.
constexpr std::uint32_t kAttrCompared = 0x2 | 0x10 | 0x40;
// Opens the two-byte marks ESC [ and ESC ] that enclose a group in the string. FitAffixes moves
// affix borders so that neither a mark nor a group is split.
constexpr unsigned char kEsc = 0x1B;
constexpr double kRad = 3.141592653589793 / 180.0;

// While a text is exploded the plain transforms leave the angle as they made it.
thread_local int t_resolving = 0;

// Null and records of another kind give an empty string, so callers can test for empty without
// checking the record first.
std::string RecordText(const CQoDtbRecord* rec) {
    CString text;
    if (rec == nullptr || !rec->IsCharType()) return {};
    rec->GetDtCharString(text);
    return text.str();
}

// The position of the only occurrence of the pattern on a character boundary; npos when
// it occurs not at all or more than once.
size_t FindOnce(std::string_view text, std::string_view pattern) {
    size_t first = platform::text::FindOnCharacter(text, pattern);
    if (first == std::string_view::npos) return first;
    // The second search starts one character after the first hit, not after the whole pattern, so
    // overlapping hits count as ambiguous too: "11" in "111" is found at 0 and again at 1, which
    // gives npos.
    size_t next = platform::text::CharNext(text, first);
    size_t again = platform::text::FindOnCharacter(text.substr(next), pattern);
    return again == std::string_view::npos ? first : std::string_view::npos;
}

bool IsBoundary(std::string_view text, size_t pos) {
    // The walk has to start at the beginning, because a byte inside a double-byte character cannot
    // be told by itself. If pos falls inside such a character, i steps over it and the comparison
    // fails. The end of the text counts as a boundary.
    size_t i = 0;
    while (i < pos) i = platform::text::CharNext(text, i);
    return i == pos;
}

ChrInfo GetChr(const CQoDtbRecord* rec, DPoint* base) {
    ChrInfo info{};
    int style = 0;
    rec->GetDtChar(base, &info, &style);
    return info;
}

void SetChr(CQoDtbRecord* rec, const DPoint& base, const ChrInfo& info) {
    DPoint b{};
    ChrInfo old{};
    int style = 0;
    // The old record is read only for its style number, which GetChr does not hand out; writing it
    // back keeps the style through a change of position or character data.
    rec->GetDtChar(&b, &old, &style);
    rec->SetDtChar(&base, &info, style);
}

// Exchanges the values 0 and 2 in both directions and leaves others, such as 1, alone. Text turned
// over about its base point needs this to go on covering the same area.
void SwapAlignment(ChrAttr& attr) {
    if (attr.Hbase == 2) attr.Hbase = 0;
    else if (attr.Hbase == 0) attr.Hbase = 2;
    if (attr.Vbase == 0) attr.Vbase = 2;
    else if (attr.Vbase == 2) attr.Vbase = 0;
}

// The text reads along the corrected angle with its former alignment, turned over when the
// angle was.
void TurnReadable(ChrInfo* info, double corrected, const ChrAttr& alignment, int flipped) {
    // The alignment passed in was saved before the base class transform, so whatever that
    // transform did to the two base fields is overwritten here.
    info->Slope = corrected;
    info->Attr.Hbase = alignment.Hbase;
    info->Attr.Vbase = alignment.Vbase;
    if (flipped) SwapAlignment(info->Attr);
}

}  // namespace

// Moves the affix lengths along when the user edited the shown string. It works only if one string
// contains the other exactly once; null counts as empty. The lengths are in bytes and are changed
// in place.
void qoDimTextFollowEdit(const char* edited, const char* built, std::int32_t* prefixLen,
                         std::int32_t* suffixLen) {
    std::string_view s = edited != nullptr ? edited : "";
    std::string_view t = built != nullptr ? built : "";
    const auto lenS = static_cast<std::int32_t>(s.size());
    const auto lenT = static_cast<std::int32_t>(t.size());
    bool adjusted = false;
    if (lenS > lenT) {
        // With built "(10)", lengths 1 and 1, and edited "A(10)B", the hit is at 1: the prefix
        // becomes 1 + 1 = 2 and the suffix 1 + 6 - 1 - 4 = 2, so the value is still "10".
        size_t at = FindOnce(s, t);
        if (at != std::string_view::npos) {
            auto c = static_cast<std::int32_t>(at);
            if (c == 0) {
                // An affix of length zero stays zero, so text typed where there was no affix
                // counts as part of the value.
                if (*suffixLen > 0) *suffixLen += lenS - lenT;
            } else {
                if (*prefixLen > 0) *prefixLen += c;
                // The bytes added after the built text join the suffix.
                if (*suffixLen > 0) *suffixLen += lenS - c - lenT;
            }
            adjusted = true;
        }
    } else if (lenS < lenT) {
        // The shortened case runs the other way: built "A(10)B" with lengths 2 and 2, edited to
        // "(10)", gives 2 - 1 = 1 and 2 - (6 - 1 - 4) = 1. The lower limit of 0 applies when the
        // cut reaches beyond the affix into the value.
        size_t at = FindOnce(t, s);
        if (at != std::string_view::npos) {
            auto c = static_cast<std::int32_t>(at);
            if (c == 0) {
                if (*suffixLen > 0) *suffixLen = std::max(0, *suffixLen - (lenT - lenS));
            } else {
                if (*prefixLen > 0) *prefixLen = std::max(0, *prefixLen - c);
                if (*suffixLen > 0) *suffixLen = std::max(0, *suffixLen - (lenT - c - lenS));
            }
            adjusted = true;
        }
    }
    // Strings of equal length and those without a single match go on with their old lengths, which
    // are now checked against the edited string.
    if (adjusted) return;
    // A length that would cut a double-byte character is dropped.
    if (*prefixLen > 0 && (*prefixLen > lenS || !IsBoundary(s, static_cast<size_t>(*prefixLen)))) {
        *prefixLen = 0;
    }
    if (*suffixLen > 0 && *suffixLen < lenS &&
        !IsBoundary(s, static_cast<size_t>(lenS - *suffixLen))) {
        *suffixLen = 0;
    }
}

// CQoDimTextProc

int CQoDimTextProc::RoteRecord(CQoDtbRecord* rec, const DPoint* centre, double angle) {
    // The added argument decides whether the readable angle is written: 1 for an ordinary edit, 0
    // while Resolve runs on this thread. The zoom and mirror forms do the same.
    return RoteRecord(rec, centre, angle, t_resolving != 0 ? 0 : 1);
}

int CQoDimTextProc::ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                               unsigned long flags) {
    return ZoomRecord(rec, centre, factors, flags, t_resolving != 0 ? 0 : 1);
}

int CQoDimTextProc::MirrRecord(CQoDtbRecord* rec, const DtLine* axis, unsigned long flags) {
    return MirrRecord(rec, axis, flags, t_resolving != 0 ? 0 : 1);
}

// The result is a new object that the caller owns; ZoomRecord and DtbUpdate hold it in a
// unique_ptr.
CQoDimEntity* CQoDimTextProc::CreateDimObject(const CQoDtbRecord* rec) {
    auto* text = new CQoDimText();
    if (rec != nullptr && rec->GetFig() != nullptr) text->Init(rec->GetFig());
    return qoDimBindObject(this, rec, text);
}

// A result of 1 does not mean the block is usable: an invalid one also gives 1, with
// DIMATTR_INVALID set in the head. Callers must test both. The result is 0 for a null output, a
// missing or too short block and an unknown layout.
int CQoDimTextProc::GetExAttr(CQoDtbRecord* rec, DimTextAttr* out) const {
    if (out == nullptr) return 0;
    std::memset(out, 0, sizeof *out);
    std::uint32_t size = 0;
    const auto* data = static_cast<const std::uint8_t*>(CQoDimEntityProc::GetExAttr(rec, &size));
    if (data == nullptr || size < sizeof(DimExAttr)) return 0;
    std::memcpy(&out->Head, data, sizeof out->Head);
    // Only the head is trusted to be present here. The other fields stay zero from the memset,
    // apart from the version, and a block under 52 bytes is marked invalid in the output but not
    // in the record.
    if ((out->Head.DimAttr & DIMATTR_INVALID) != 0 || size < 52) {
        out->Head.DimAttr |= DIMATTR_INVALID;
        out->Version = 20;
        OptExtAttr(rec, out);
        return 1;
    }
    std::uint32_t version = 0;
    std::memcpy(&version, data + 8, sizeof version);
    if (version == 1 || version == 2) {
        // The older layout: float gap, the fields four bytes further up.
        DimTextAttrOld old{};
        // Copies no more than the block holds; fields that a short block lacks stay zero.
        std::memcpy(&old, data, std::min<std::uint32_t>(size, sizeof old));
        qoDimWidenTextAttr(old, out);
        // Version 1 had one decimals word for both rules.
        if (version == 1) out->DigitsZero = old.Fpunder;
    } else if (version == 20 && size >= sizeof *out) {
        std::memcpy(out, data, sizeof *out);
    } else {
        // The version found is reported although the read fails. ReadValidBlock answers this
        // result by marking the record invalid.
        out->Version = version;
        return 0;
    }
    // Callers see the current version whatever was stored. The record keeps its old block until
    // something writes it.
    out->Version = 20;
    OptExtAttr(rec, out);
    return 1;
}

// The stored block is read first, since its version decides which layout is written. Without an
// existing block nothing is stored and the result is 0, so this cannot give a record its first
// block.
int CQoDimTextProc::SetExAttr(CQoDtbRecord* rec, const DimTextAttr& attr) {
    std::uint32_t size = 0;
    const auto* data = static_cast<const std::uint8_t*>(CQoDimEntityProc::GetExAttr(rec, &size));
    if (data == nullptr || size < sizeof(DimExAttr)) return 0;
    DimExAttr head{};
    std::memcpy(&head, data, sizeof head);
    // An invalid block is left as it is and reported as done, so a write cannot make it valid
    // again.
    if ((head.DimAttr & DIMATTR_INVALID) != 0) return 1;
    std::uint32_t version = 0;
    if (size >= 12) std::memcpy(&version, data + 8, sizeof version);
    std::vector<std::uint8_t> block(data, data + size);
    if (version == 1 && size >= sizeof(DimTextAttrOld)) {
        DimTextAttrOld old{};
        std::memcpy(&old, block.data(), sizeof old);
        // A version 1 block stays in its own layout and takes over just the two value components
        // and the attribute word; other fields of attr are not carried into it.
        old.ValueX = attr.ValueX;
        old.ValueY = attr.ValueY;
        old.Attr = attr.Attr;
        std::memcpy(block.data(), &old, sizeof old);
    } else if (version == 2 || (version == 20 && size >= sizeof attr)) {
        // A version 2 block takes the current layout whole.
        if (block.size() < sizeof attr) block.resize(sizeof attr);
        // Bytes beyond the current structure survive, as only its own size is overwritten. The
        // version stored is the one in attr, which is 20 when attr came from a successful
        // GetExAttr.
        std::memcpy(block.data(), &attr, sizeof attr);
    } else {
        SetInvalidAttr(rec, 1);
        return 1;
    }
    CQoDimEntityProc::SetExAttr(rec, block.data(), static_cast<std::uint32_t>(block.size()));
    return 1;
}

// Makes the affix lengths agree with the string the record holds now. An empty string gives two
// zero lengths; so does an invalid block, but with result 0.
int CQoDimTextProc::OptExtAttr(const CQoDtbRecord* rec, DimTextAttr* attr) const {
    if (attr == nullptr) return 0;
    std::string text = RecordText(rec);
    if (text.empty()) {
        attr->PrefixLength = attr->SuffixLength = 0;
        return 1;
    }
    if ((attr->Head.DimAttr & DIMATTR_INVALID) != 0) {
        attr->PrefixLength = attr->SuffixLength = 0;
        return 0;
    }
    const auto len = static_cast<std::int32_t>(text.size());
    std::int32_t prefix = attr->PrefixLength;
    std::int32_t suffix = attr->SuffixLength;
    int result = FitAffixes(text, *attr, len, prefix, suffix);
    attr->PrefixLength = prefix;
    attr->SuffixLength = suffix;
    return result;
}

// Works in two stages: a measured value is looked up in the string to correct the borders, then
// the borders are moved outwards so that no escape group is cut. If no bytes would remain for the
// value, both affixes are given up.
int CQoDimTextProc::FitAffixes(const std::string& text, const DimTextAttr& block, std::int32_t len,
                               std::int32_t& prefix, std::int32_t& suffix) const {
    const DimTextAttr* attr = &block;
    if (attr->Type != kDimTextFixed && (attr->Attr & kAttrMeasured) != 0) {
        CQoDimText entity;
        // A scratch object formats the stored value with the block's own number format, not with
        // the figure's current setting, since the string was written with the former.
        entity.SetFormat(attr->Fpunder, attr->DigitsZero, attr->Attr);
        CString value;
        // Empty affixes make the result the bare value text. An angle or a whole number is held in
        // ValueX alone.
        if (attr->Type == kDimTextLength) value = entity.MakeDimString(attr->ValueX, attr->ValueY, "", "");
        else if (attr->Type == kDimTextAngle) value = entity.MakeDimString(attr->ValueX, "", "");
        else value = entity.MakeDimString(static_cast<int>(attr->ValueX), "", "");
        std::string middle;
        // Lengths that do not fit the string leave the middle empty, which sends a measured value
        // to the search below.
        if (prefix >= 0 && suffix >= 0 && prefix + suffix <= len) {
            middle = text.substr(static_cast<size_t>(prefix), static_cast<size_t>(len - prefix - suffix));
        }
        if (middle != value.str() && !value.IsEmpty()) {
            // A value found more than once proves nothing, so the lengths then stay. For "R12.50"
            // with the value "12.5" the hit is at 1; the digit loop below takes in the final "0",
            // giving a prefix of 1 and a suffix of 0.
            size_t at = FindOnce(text, value.str());
            if (at != std::string::npos) {
                prefix = static_cast<std::int32_t>(at);
                size_t end = at + static_cast<size_t>(value.GetLength());
                while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
                suffix = static_cast<std::int32_t>(text.size() - end);
            }
        }
    }
    if (prefix + suffix < len && (prefix > 0 || suffix > 0)) {
        // Opening and closing marks are paired by their order, the first with the first, so groups
        // are taken as not nested. The equal-count test below is what makes the indexing of
        // closers by an opener's index valid.
        std::vector<size_t> openers;
        std::vector<size_t> closers;
        // Stepping by characters keeps the second byte of a double-byte character from being taken
        // for an escape.
        for (size_t i = 0; i + 1 < text.size(); i = platform::text::CharNext(text, i)) {
            if (static_cast<unsigned char>(text[i]) != kEsc) continue;
            if (text[i + 1] == '[') openers.push_back(i);
            else if (text[i + 1] == ']') closers.push_back(i);
        }
        // Unpaired marks give no reliable borders, so the whole string becomes the value.
        if (openers.size() != closers.size()) {
            prefix = suffix = 0;
            return 1;
        }
        if (prefix > 0) {
            auto end = static_cast<size_t>(prefix);
            size_t k = 0;
            while (k < openers.size() && openers[k] < end) ++k;
            // If the last group opened before the border closes at or after it, the prefix takes
            // in the closing mark. With ESC [ a b ESC ] 1 0 and a prefix of 3, the closer is at 4
            // and the prefix becomes 6.
            if (k > 0 && closers[k - 1] >= end) end = closers[k - 1] + 2;
            // Covers a border that falls between an escape and its bracket, which the group test
            // does not catch for a closing mark: a prefix of 5 in the same string becomes 6.
            if (end > 0 && end <= text.size() && static_cast<unsigned char>(text[end - 1]) == kEsc) ++end;
            prefix = static_cast<std::int32_t>(std::min(end, text.size()));
        }
        if (suffix > 0) {
            size_t start = text.size() - static_cast<size_t>(std::min(suffix, len));
            // The first group that closes at or after the start must open after it.
            for (size_t k = 0; k < closers.size(); ++k) {
                if (closers[k] + 2 > start) {
                    // The suffix grows towards the front to take in the whole group. In 1 0 ESC [
                    // a b ESC ] a suffix of 3 starts at 5, inside the group opened at 2, so it
                    // becomes 6 bytes long.
                    if (openers[k] < start) start = openers[k];
                    break;
                }
            }
            if (start > 0 && static_cast<unsigned char>(text[start - 1]) == kEsc) --start;
            suffix = static_cast<std::int32_t>(text.size() - start);
        }
        if (prefix + suffix >= len) prefix = suffix = 0;
        return 1;
    }
    if (prefix + suffix >= len) prefix = suffix = 0;
    return 1;
}

// Exchanges the affixes and keeps the value between the old ones: "R10mm" with lengths 1 and 2,
// given "D" and null, becomes "D10" with lengths 1 and 0. Without a valid block the string is not
// touched.
int CQoDimTextProc::SetFixdString(CQoDtbRecord* rec, const char* prefix, const char* suffix) {
    DimTextAttr attr{};
    if (ReadValidBlock(rec, &attr) == 0) return 1;
    std::string text = RecordText(rec);
    const auto len = static_cast<std::int32_t>(text.size());
    std::string value = text;
    // When the affixes leave nothing between them, the whole string is kept as the value.
    if (attr.PrefixLength + attr.SuffixLength < len) {
        value = text.substr(static_cast<size_t>(attr.PrefixLength),
                            static_cast<size_t>(len - attr.PrefixLength - attr.SuffixLength));
    }
    std::string p = prefix != nullptr ? prefix : "";
    std::string s = suffix != nullptr ? suffix : "";
    // The lengths are stored only once the record has taken the string; otherwise the block would
    // describe a string that is not there.
    if (rec->SetDtCharString((p + value + s).c_str()) != 0) {
        attr.PrefixLength = static_cast<std::int32_t>(p.size());
        attr.SuffixLength = static_cast<std::int32_t>(s.size());
        SetExAttr(rec, attr);
    }
    return 1;
}

int CQoDimTextProc::SetFakeString(CQoDtbRecord* rec, const char* value, const char* prefix,
                                  const char* suffix) {
    std::string p = prefix != nullptr ? prefix : "";
    std::string s = suffix != nullptr ? suffix : "";
    std::string v = value != nullptr ? value : "";
    // Unlike SetFixdString, this sets the string before the block is looked at, so a text with an
    // invalid block gets it too. The stored numeric value is not changed.
    rec->SetDtCharString((p + v + s).c_str());
    DimTextAttr attr{};
    if (ReadValidBlock(rec, &attr) == 0) return 1;
    attr.PrefixLength = static_cast<std::int32_t>(p.size());
    attr.SuffixLength = static_cast<std::int32_t>(s.size());
    SetExAttr(rec, attr);
    return 1;
}

// Shifts a point at right angles to the text. Direction 1 goes to the side 90 degrees
// counter-clockwise from the text, any other value to the opposite side, so two calls with equal
// arguments but opposite directions cancel out.
int CQoDimTextProc::SetTextGap(DPoint* point, double angle, double gap, const DPoint* scale,
                               int direction) {
    if (point == nullptr || gap == 0.0) return 1;
    double sx = 1.0;
    double sy = 1.0;
    // A scale with a zero component is ignored, because both components are divisors below.
    if (scale != nullptr && scale->x * scale->y != 0.0) {
        sx = scale->x;
        sy = scale->y;
    }
    // The right angle is taken after scaling, since unequal factors would bend it, and the shift
    // is then divided back. At angle 0 with gap 2 and scale (2, 2), the point moves by 1 in y.
    double n = std::atan2(std::sin(angle * kRad) * sy, std::cos(angle * kRad) * sx) +
               90.0 * kRad;
    double dx = std::cos(n) * gap / sx;
    double dy = std::sin(n) * gap / sy;
    if (direction == 1) {
        point->x += dx;
        point->y += dy;
    } else {
        point->x -= dx;
        point->y -= dy;
    }
    return 1;
}

// Records for which this gives 1 skip the text's own handling of transforms and get the base class
// transform alone. The flag tested first is shared by the entity procs, so it applies whatever
// database holds the record.
int CQoDimTextProc::IsArranged(const CQoDtbRecord* rec) {
    if ((CQoSubEntityProc::m_dwFlags & 0x1) != 0) return 1;
    const CQoDtb* dtb = rec->GetDtb();
    return dtb != nullptr && dtb->GetName() == kArrangeDtbName ? 1 : 0;
}

// The gap is handled separately only when both marks are set and it is not zero; otherwise the
// base point is transformed as it stands.
int CQoDimTextProc::KeepsGap(const DimTextAttr& attr) const {
    return (attr.Head.DimAttr & DIMATTR_NARROW) != 0 && (attr.Attr & kAttrKeepGap) != 0 &&
                   attr.TextGapL != 0.0
               ? 1
               : 0;
}

// Multiplies the layer's scale by an arrangement zoom: that of the record's own database when own
// is set, else the one held by CQoProcCtrl. A zoom with a zero component is left out. TakeOffGap
// uses the first form and PutBackGap the second.
DPoint CQoDimTextProc::PaperScale(const CQoDtbRecord* rec, int own) const {
    DPoint scale{1.0, 1.0};
    CQoFig* fig = rec->GetFig();
    if (fig != nullptr && fig->GetLayerCtrl() != nullptr) {
        QoLayerScale layer = fig->GetLayerCtrl()->GetScale(static_cast<int>(rec->GetLayNo()));
        scale = DPoint{layer.x, layer.y};
    }
    if (own != 0) {
        const CQoDtb* dtb = rec->GetDtb();
        ArrangeParam param{};
        if (dtb != nullptr && dtb->GetName() != kStandardDtbName && dtb->GetArrangeParam(&param) &&
            param.Zoom.x != 0.0 && param.Zoom.y != 0.0) {
            scale.x *= param.Zoom.x;
            scale.y *= param.Zoom.y;
        }
    } else {
        const ArrangeParam& dir = CQoProcCtrl::DirDtbArrange();
        if (dir.Zoom.x != 0.0 && dir.Zoom.y != 0.0) {
            scale.x *= dir.Zoom.x;
            scale.y *= dir.Zoom.y;
        }
    }
    return scale;
}

int CQoDimTextProc::AngleMode(const CQoDtbRecord* rec, const DimTextAttr& attr) const {
    const bool arcMode = (attr.Attr & DIMINFO_ARCANGLEMODE) != 0;
    const bool angleMode = (attr.Attr & DIMINFO_ANGLEMODE) != 0;
    // When both bits agree the father does not matter and is not looked up. Otherwise a text under
    // an arc dimension follows the arc bit and one under another kind follows the angle bit;
    // without a father the result is 0.
    if (arcMode && angleMode) return 1;
    if (!arcMode && !angleMode) return 0;
    CQoDtbRecord father;
    CQoDimEntityProc* proc = GetParentProc(rec, &father);
    if (proc == nullptr) return 0;
    const bool arcFather = std::strcmp(proc->GetRuntimeClass()->m_lpszClassName, "CQoDimArcProc") == 0;
    return (arcFather ? arcMode : angleMode) ? 1 : 0;
}

// Reading has a side effect: a record whose block cannot be read is marked invalid. One that is
// already invalid is just refused.
int CQoDimTextProc::ReadValidBlock(CQoDtbRecord* rec, DimTextAttr* attr) {
    if (GetExAttr(rec, attr) == 0) {
        SetInvalidAttr(rec, 1);
        return 0;
    }
    return (attr->Head.DimAttr & DIMATTR_INVALID) != 0 ? 0 : 1;
}

int CQoDimTextProc::ReadTransformBlock(CQoDtbRecord* rec, DimTextAttr* attr) {
    return ReadValidBlock(rec, attr) != 0 && IsArranged(rec) == 0 ? 1 : 0;
}

// Moves the text to where it would stand without its gap, so that the transform acts on the point
// from which the gap is measured. Base and info are filled in either case; the result has to be
// handed on to PutBackGap.
bool CQoDimTextProc::TakeOffGap(CQoDtbRecord* rec, const DimTextAttr& attr, DPoint* base, ChrInfo* info) {
    const bool gap = KeepsGap(attr) != 0;
    *info = GetChr(rec, base);
    if (gap) {
        DPoint own = PaperScale(rec, 1);
        SetTextGap(base, info->Slope, attr.TextGapL, &own, 0);
        SetChr(rec, *base, *info);
    }
    return gap;
}

int CQoDimTextProc::PutBackGap(CQoDtbRecord* rec, const DimTextAttr& attr, bool gap, DPoint base,
                               const ChrInfo& info) {
    // The gap is added along the new slope and with the gap value now in attr, so changes to
    // either must be made before this call. The block is written last, together with the new value
    // components.
    if (gap) {
        DPoint dir = PaperScale(rec, 0);
        SetTextGap(&base, info.Slope, attr.TextGapL, &dir, 1);
    }
    SetChr(rec, base, info);
    SetExAttr(rec, attr);
    return 1;
}

int CQoDimTextProc::RoteRecord(CQoDtbRecord* rec, const DPoint* centre, double angle, int flag) {
    DimTextAttr attr{};
    if (ReadTransformBlock(rec, &attr) == 0) return CQoDimEntityProc::RoteRecord(rec, centre, angle);
    if (attr.Type == kDimTextLength) {
        // The components are a difference, not a place, so they turn about the origin: (10, 0)
        // turned by 90 degrees becomes (0, 10). The length stays the same and the string needs no
        // rebuilding.
        DPoint v{attr.ValueX, attr.ValueY};
        const DPoint origin{0.0, 0.0};
        qoRoteDtPoint(&origin, angle, &v);
        attr.ValueX = v.x;
        attr.ValueY = v.y;
    }
    DPoint base{};
    ChrInfo info{};
    const bool gap = TakeOffGap(rec, attr, &base, &info);
    int flipped = 0;
    // The angle has to be worked out from the slope before the base class turns the record; adding
    // it afterwards would count the rotation twice.
    double corrected = CQoDimEntity::GetTextAngle(AngleMode(rec, attr), info.Slope + angle, &flipped);
    ChrAttr alignment = info.Attr;
    CQoDimEntityProc::RoteRecord(rec, centre, angle);
    info = GetChr(rec, &base);
    if (flag == 1) TurnReadable(&info, corrected, alignment, flipped);
    return PutBackGap(rec, attr, gap, base, info);
}

int CQoDimTextProc::ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                               unsigned long flags, int flag) {
    DimTextAttr attr{};
    if (ReadTransformBlock(rec, &attr) == 0) return CQoDimEntityProc::ZoomRecord(rec, centre, factors, flags);
    // GetZoomScale gets a copy, as it may change what it is given; the zoom itself goes on with
    // the caller's factors. If it refuses them, the record is marked invalid and zoomed as plain
    // text.
    DPoint copy = *factors;
    if (GetZoomScale(rec, &copy) == 0) {
        SetInvalidAttr(rec, 1);
        return CQoDimEntityProc::ZoomRecord(rec, centre, factors, flags);
    }
    std::string rebuilt;
    bool haveRebuilt = false;
    if (attr.Type == kDimTextLength && (attr.Attr & kAttrMeasured) != 0) {
        double oldLength = std::hypot(attr.ValueX, attr.ValueY);
        double x = attr.ValueX * factors->x;
        double y = attr.ValueY * factors->y;
        // A zoom that leaves the length equal within tolerance, such as (-1, 1), changes neither
        // the string nor the stored components.
        if (!ZERO(std::hypot(x, y) - oldLength)) {
            // With flag 0x2 the text follows the new length: (30, 40) zoomed by (2, 2) goes from
            // 50 to 100. Without it the old string stays, and the measured bit is cleared because
            // string and value no longer belong together.
            if ((flags & 0x2) != 0) {
                std::unique_ptr<CQoDimEntity> object(CreateDimObject(rec));
                auto* text = dynamic_cast<CQoDimText*>(object.get());
                if (text != nullptr) {
                    CString prefix = text->GetPrefix();
                    CString suffix = text->GetSuffix();
                    rebuilt = text->MakeDimString(x, y, prefix, suffix).str();
                    haveRebuilt = true;
                }
                attr.ValueX = x;
                attr.ValueY = y;
            } else {
                attr.Attr &= ~kAttrMeasured;
            }
        }
    }
    DPoint base{};
    ChrInfo info{};
    const bool gap = TakeOffGap(rec, attr, &base, &info);
    // Unequal factors turn the text as well. A slope of 45 degrees under (2, 1) becomes about 26.6
    // degrees, so the direction is scaled by component and the angle taken from the result.
    double ux = std::cos(info.Slope * kRad) * factors->x;
    double uy = std::sin(info.Slope * kRad) * factors->y;
    int flipped = 0;
    double corrected = CQoDimEntity::GetTextAngle(AngleMode(rec, attr), atan2d(uy, ux), &flipped);
    ChrAttr alignment = info.Attr;
    double oldHeight = info.Height;
    CQoDimEntityProc::ZoomRecord(rec, centre, factors, flags);
    // The rebuilt string is held back until the base zoom is done, and the character data is read
    // again after it is set.
    if (haveRebuilt) rec->SetDtCharString(rebuilt.c_str());
    info = GetChr(rec, &base);
    if (flag == 1) TurnReadable(&info, corrected, alignment, flipped);
    // With flag 0x1 the gap grows with the character height: a height going from 3 to 6 turns a
    // gap of 2 into 4. This must come before PutBackGap, which places the text by the new gap.
    if ((flags & 0x1) != 0 && oldHeight != 0.0 && info.Height != 0.0 && attr.TextGapL != 0.0) {
        attr.TextGapL *= info.Height / oldHeight;
    }
    return PutBackGap(rec, attr, gap, base, info);
}

int CQoDimTextProc::MirrRecord(CQoDtbRecord* rec, const DtLine* axis, unsigned long flags,
                               int flag) {
    DimTextAttr attr{};
    if (ReadTransformBlock(rec, &attr) == 0) return CQoDimEntityProc::MirrRecord(rec, axis, flags);
    const DPoint origin{0.0, 0.0};
    // The axis is moved to the origin for the value components, which are a difference; using the
    // real axis would add its offset to them.
    const DtLine through{origin, DPoint{axis->End.x - axis->Start.x, axis->End.y - axis->Start.y}};
    if (attr.Type == kDimTextLength) {
        DPoint v{attr.ValueX, attr.ValueY};
        qoMirrDtPoint(&through, &v);
        attr.ValueX = v.x;
        attr.ValueY = v.y;
    }
    DPoint base{};
    ChrInfo info{};
    const bool gap = TakeOffGap(rec, attr, &base, &info);
    // A line along the text is mirrored over the real axis and its direction read back. Text at 30
    // degrees mirrored over a vertical axis gives 150 degrees, which GetTextAngle then makes
    // readable.
    DtLine probe{origin, DPoint{100.0 * std::cos(info.Slope * kRad),
                                100.0 * std::sin(info.Slope * kRad)}};
    qoMirrDtLine(axis, &probe);
    int flipped = 0;
    double corrected = CQoDimEntity::GetTextAngle(
        AngleMode(rec, attr),
        atan2d(probe.End.y - probe.Start.y, probe.End.x - probe.Start.x), &flipped);
    ChrAttr alignment = info.Attr;
    CQoDimEntityProc::MirrRecord(rec, axis, flags & ~0x4ul);
    info = GetChr(rec, &base);
    if (flag == 1) {
        info.Slope = corrected;
        // Here the saved alignment itself is swapped, as it is written back below even when flag
        // is 0. That differs from TurnReadable, which rotation and zoom call only for flag 1.
        if (flipped) SwapAlignment(alignment);
    }
    info.Attr.Hbase = alignment.Hbase;
    info.Attr.Vbase = alignment.Vbase;
    return PutBackGap(rec, attr, gap, base, info);
}

int CQoDimTextProc::SetCharStyleRecord(CQoDtbRecord* rec, int style, const ChrInfo* info) {
    if (rec == nullptr || !rec->IsCharType() || info == nullptr) return 1;
    DPoint base{};
    ChrInfo old{};
    int oldStyle = 0;
    // Read for the base point alone; the character data and the style are both replaced by the
    // caller's.
    rec->GetDtChar(&base, &old, &oldStyle);
    rec->SetDtChar(&base, info, style);
    return 1;
}

// Brings the stored affix lengths up to date after the string was edited directly in the record.
// Texts without affixes have no lengths to follow and go straight to the base class.
int CQoDimTextProc::DtbUpdate(CQoDtbRecord* rec) {
    DimTextAttr attr{};
    if (rec != nullptr && GetExAttr(rec, &attr) != 0 &&
        (attr.Head.DimAttr & DIMATTR_INVALID) == 0 &&
        (attr.PrefixLength > 0 || attr.SuffixLength > 0)) {
        std::string edited = RecordText(rec);
        std::unique_ptr<CQoDimEntity> object(CreateDimObject(rec));
        auto* text = dynamic_cast<CQoDimText*>(object.get());
        if (text != nullptr) {
            CString prefix = text->GetPrefix();
            CString suffix = text->GetSuffix();
            CString value = text->DimValueToString();
            std::string built = (prefix + value + suffix).str();
            // The lengths follow only if the object agrees with the block on number format and
            // affix lengths. Otherwise the two strings could differ for reasons other than an
            // edit.
            if (built != edited && text->GetFpunder() == attr.Fpunder &&
                text->GetDigitsZero() == attr.DigitsZero &&
                prefix.GetLength() == attr.PrefixLength &&
                suffix.GetLength() == attr.SuffixLength &&
                ((text->GetAttr() ^ attr.Attr) & kAttrCompared) == 0) {
                std::int32_t prefixLen = attr.PrefixLength;
                std::int32_t suffixLen = attr.SuffixLength;
                qoDimTextFollowEdit(edited.c_str(), built.c_str(), &prefixLen, &suffixLen);
                attr.PrefixLength = prefixLen;
                attr.SuffixLength = suffixLen;
            }
        }
        // Written even when no edit was found, so lengths that GetExAttr has just fitted to the
        // string can reach the record.
        SetExAttr(rec, attr);
    }
    return CQoDimEntityProc::DtbUpdate(rec);
}

namespace {

// Runs for the children of a dimension whose text is being deleted and takes the text line mark
// off those that carry it. The result is 0 on all paths, whether or not the child was changed.
int ClearTextLine(std::uint32_t, CQoDtbRecord* child, long) {
    CQoDimEntityProc* proc = CQoDimEntityProc::GetDimEntityProc(child);
    if (proc == nullptr) return 0;
    std::uint32_t size = 0;
    const void* data = proc->GetExAttr(child, &size);
    if (data == nullptr || size < sizeof(DimExAttr)) return 0;
    DimExAttr head{};
    std::memcpy(&head, data, sizeof head);
    if ((head.DimAttr & DIMATTR_TEXTLINE) == 0) return 0;
    // The whole block is copied and only its head exchanged, so the fields that belong to the
    // child's own kind stay as they were.
    std::vector<std::uint8_t> block(static_cast<const std::uint8_t*>(data),
                                    static_cast<const std::uint8_t*>(data) + size);
    head.DimAttr &= ~DIMATTR_TEXTLINE;
    std::memcpy(block.data(), &head, sizeof head);
    proc->SetExAttr(child, block.data(), size);
    if (child->GetDtbCtrl() != nullptr) child->GetDtbCtrl()->Update(*child);
    return 0;
}

}  // namespace

int CQoDimTextProc::DtbDelete(CQoDtbRecord* rec) {
    CQoDtbRecord father;
    if (rec != nullptr && GetParentRecord(rec, &father) != 0) {
        father.LoopChildLink(1024, ClearTextLine, 0);
    }
    return 1;
}

int CQoDimTextProc::TranslateRecord(CQoDtbRecord* rec) {
    if (rec == nullptr) return 0;
    std::uint32_t size = 0;
    const void* data = CQoDimEntityProc::GetExAttr(rec, &size);
    if (data == nullptr) return 0;
    std::int32_t version = 0;
    if (size >= 12) std::memcpy(&version, static_cast<const char*>(data) + 8, sizeof version);
    DimTextAttr out{};
    if (qoDimTranslateTextAttr(data, size, &out) == 0) return 0;
    // Version 1 had one decimals word for both rules.
    if (version == 1 && (out.Head.DimAttr & DIMATTR_INVALID) == 0) out.DigitsZero = out.Fpunder;
    // The base class write is called on purpose: this class's SetExAttr would leave a version 1
    // block in its old layout and not store the translated one.
    CQoDimEntityProc::SetExAttr(rec, &out, sizeof out);
    return 1;
}

// Has two separate uses. With Cond bit 0x80 it only adjusts the stored gap of a text in the
// arrangement database and returns 0; otherwise it explodes the text through the base class.
int CQoDimTextProc::Resolve(CQoDtbRecord* rec, const ArrangeParam* arrange, CQoDtbCtrl* target,
                            int targetDtb) {
    if (rec == nullptr || arrange == nullptr) return 0;
    if ((arrange->Cond & 0x80) != 0) {
        const CQoDtb* dtb = rec->GetDtb();
        DimTextAttr attr{};
        if ((arrange->Cond & 0x1) == 0 || dtb == nullptr || dtb->GetName() != kArrangeDtbName ||
            GetExAttr(rec, &attr) == 0 || (attr.Head.DimAttr & DIMATTR_INVALID) != 0) {
            return 0;
        }
        DPoint scale = arrange->Zoom;
        if (GetZoomScale(rec, &scale) == 0) return 0;
        if (KeepsGap(attr)) {
            attr.TextGapL *= arrange->Zoom.x;
            const CQoDtb* targetDb = target != nullptr ? target->GetCPtr(targetDtb) : nullptr;
            ArrangeParam own{};
            // If the target database has a zoom of its own other than 1, the gap is dropped to
            // zero, and KeepsGap then reports 0 for this text.
            if (targetDb != nullptr && targetDb->GetArrangeParam(&own) &&
                (own.Zoom.x != 1.0 || own.Zoom.y != 1.0)) {
                attr.TextGapL = 0.0;
            }
        }
        SetExAttr(rec, attr);
        return 0;
    }
    // Must be set around the base call: the transforms reached from there then leave the slope as
    // computed and do not turn the text to be readable.
    t_resolving = 1;
    int result = CQoDimEntityProc::Resolve(rec, arrange, target, targetDtb);
    t_resolving = 0;
    return result;
}

// CQoDimArcTextProc

CQoDimEntity* CQoDimArcTextProc::CreateDimObject(const CQoDtbRecord* rec) {
    auto* text = new CQoDimArcText();
    if (rec != nullptr && rec->GetFig() != nullptr) text->Init(rec->GetFig());
    return qoDimBindObject(this, rec, text);
}

int CQoDimArcTextProc::Resolve(CQoDtbRecord* rec, const ArrangeParam* arrange, CQoDtbCtrl* target,
                               int targetDtb) {
    if (rec == nullptr || arrange == nullptr) return 0;
    if ((arrange->Cond & 0x80) != 0 || rec->IsNoDisp()) {
        return CQoDimTextProc::Resolve(rec, arrange, target, targetDtb);
    }
    DimTextAttr attr{};
    // Whether a symbol is wanted, and the record's place and father, are taken before the text is
    // resolved, since that call gets the record as changeable.
    const bool symbol = GetExAttr(rec, &attr) != 0 &&
                        (attr.Head.DimAttr & DIMATTR_INVALID) == 0 &&
                        (attr.Attr & DIMINFO_NOARCSYMBOL) == 0;
    CQoDtbCtrl* own = rec->GetDtbCtrl();
    const int ownDtb = rec->GetDtbNo();
    const std::uint32_t father = rec->GetLinkFather();
    if (CQoDimTextProc::Resolve(rec, arrange, target, targetDtb) == 0) return 0;
    if (!symbol || target == nullptr) return 1;
    CQoDtbRecord arc;
    // A text for which no arc can be computed still counts as resolved.
    if (GetArcText(rec, &arc, nullptr) == 0) return 1;
    // In its own database the symbol joins the text's father node.
    const bool inOwn = target == own && targetDtb == ownDtb;
    const int frame = inOwn && father != 0 ? target->NodeBegin(targetDtb, father) : 0;
    const int written = target->Write(targetDtb, arc);
    // Closed only if NodeBegin gave a positive result, so the two calls stay paired.
    if (frame > 0) target->NodeEnd(targetDtb, -1);
    return written > 0 ? 1 : 0;
}

int CQoDimArcTextProc::DrawElem(CQoDtbRecord* rec, CQoViewCtrl* view, int colour) {
    if (rec == nullptr || view == nullptr || rec->GetFig() == nullptr) return 0;
    DimTextAttr attr{};
    if (GetExAttr(rec, &attr) == 0 || (attr.Head.DimAttr & DIMATTR_INVALID) != 0 ||
        (attr.Attr & DIMINFO_NOARCSYMBOL) != 0) {
        return 0;
    }
    CQoDtbRecord arc;
    if (GetArcText(rec, &arc, nullptr) != 0 && arc.IsArcType()) {
        DtArc shape{};
        arc.GetDtArc(&shape);
        view->Draw(&shape, colour, 0, -1);
    }
    // The view draws the text itself.
    return 0;
}

// Builds the arc over the text from the string's extent. The output record is cleared only after
// the arc has been computed, so it is unchanged when the result is 0.
int CQoDimArcTextProc::GetArcText(const CQoDtbRecord* text, CQoDtbRecord* arc,
                                  const ArrangeParam* arrange) {
    if (text == nullptr || arc == nullptr || !text->IsCharType()) return 0;
    CQoFig* fig = text->GetFig();
    DPoint scale{1.0, 1.0};
    if (fig != nullptr && fig->GetLayerCtrl() != nullptr) {
        QoLayerScale layer = fig->GetLayerCtrl()->GetScale(static_cast<int>(text->GetLayNo()));
        if (layer.x != 0.0 && layer.y != 0.0) scale = DPoint{layer.x, layer.y};
    }
    DPoint back{1.0, 1.0};
    if (arrange != nullptr && arrange->Zoom.x != 0.0 && arrange->Zoom.y != 0.0) {
        // The inverse zoom is applied to the finished arc, so that a later zoom by the arrangement
        // brings it back to size.
        back = DPoint{1.0 / arrange->Zoom.x, 1.0 / arrange->Zoom.y};
    }
    DPoint base{};
    ChrInfo info = GetChr(text, &base);
    std::string string = RecordText(text);
    if (string.empty()) return 0;
    // The layout on paper, upright; W and H are its extent, d what a slant adds.
    const double angle = CDtLine::ScaleAngle(info.Slope, scale, 1);
    ChrInfo paper = info;
    // Height and line space run across the text and are scaled along slope + 90; width and spacing
    // run along it. With unequal layer factors the two directions give different results.
    paper.Height = CDtLine::ScaleLength(info.Height, info.Slope + 90.0, scale, 1);
    paper.LineSpace = CDtLine::ScaleLength(info.LineSpace, info.Slope + 90.0, scale, 1);
    paper.Width = CDtLine::ScaleLength(info.Width, info.Slope, scale, 1);
    paper.Space = CDtLine::ScaleLength(info.Space, info.Slope, scale, 1);
    // Laid out level, so the area's sides are the text's width and height directly.
    paper.Slope = 0.0;
    CQoFontStyleCtrl* fonts = fig != nullptr ? fig->GetFontStyleCtrl() : nullptr;
    const DPoint origin{0.0, 0.0};
    DRect area{};
    {
        CQoRecVFont font(fonts);
        if (font.MakeData(&origin, &paper, string.c_str(), 1.0, 1, 0) == 0) return 0;
        if (font.GetArea(&area, nullptr) == 0) return 0;
    }
    const double w = area.Max.x - area.Min.x;
    double h = area.Max.y - area.Min.y;
    double d = 0.0;
    // Slanted text is measured a second time without slant to separate its height from what the
    // slant adds. If that layout fails, the full height is used and d stays 0.
    if (paper.Slant != 0.0) {
        ChrInfo upright = paper;
        upright.Slant = 0.0;
        CQoRecVFont font(fonts);
        DRect plain{};
        if (font.MakeData(&origin, &upright, string.c_str(), 1.0, 1, 0) != 0 &&
            font.GetArea(&plain, nullptr) != 0) {
            h = plain.Max.y - plain.Min.y;
            d = (area.Max.y - area.Min.y) - h;
        }
    }
    const double ax = std::cos(angle * kRad);
    const double ay = std::sin(angle * kRad);
    const double nx = -ay;
    const double ny = ax;
    // Takes distances along and across the text from its base point and applies the layer's scale
    // by component.
    auto toModel = [&](double along, double up) {
        return DPoint{base.x + (along * ax + up * nx) * scale.x,
                      base.y + (along * ay + up * ny) * scale.y};
    };
    // The arc spans the text's width, centred on the base point. With w = 10, h = 4 and d = 0 the
    // points are (-5, 5), (0, 7) and (5, 5), which gives a radius of 7.25.
    const DPoint left = toModel(-w / 2.0, 1.25 * h + d);
    const DPoint top = toModel(0.0, 1.75 * h + d);
    const DPoint right = toModel(w / 2.0, 1.25 * h + d);
    DtArc shape{};
    if (qoCalArc3p(&left, &top, &right, &shape) == 0) return 0;

    arc->Clear();
    arc->SetFig(fig);
    arc->SetDtbCtrl(text->GetDtbCtrl());
    arc->SetEtype(kEtypeArc);
    shape.Center.x *= back.x;
    shape.Center.y *= back.y;
    // Equal factors keep a circle, so scaling the radius is enough. Unequal ones make an ellipse,
    // which is zoomed about the centre because the centre itself has already been moved.
    if (EQSCALE(back.x, back.y)) {
        shape.R *= back.x;
        arc->SetDtArc(&shape);
    } else {
        CQoElemArray elems;
        elems.AddDt(&shape, 0);
        const DPoint centre = shape.Center;
        elems.Zoom(&centre, &back);
        DtElem zoomed{};
        if (elems.GetElem(0, &zoomed, nullptr) == 4) {
            arc->SetEtype(kEtypeEllipse);
            arc->SetDtEllipse(&zoomed.Ellipse);
        } else {
            arc->SetDtArc(&shape);
        }
    }
    LinAttr attr{};
    attr.Pen = info.Attr.Pen;
    attr.ColorNo = info.Attr.ColorNo;
    // The arrangement's pen and colour replace the text's only with bit 0x200, and a negative
    // number keeps the text's own.
    if (arrange != nullptr && (arrange->Cond & 0x200) != 0) {
        if (arrange->Pen >= 0) attr.Pen = static_cast<std::uint8_t>(arrange->Pen);
        if (arrange->Color >= 0) attr.ColorNo = static_cast<std::uint16_t>(arrange->Color);
    }
    arc->SetLineAttr(&attr);
    arc->SetLayNo(static_cast<int>(text->GetLayNo()));
    return 1;
}
