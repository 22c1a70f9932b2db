/*
 * Finds the part of a text element nearest to a picked point and returns it as a string, a record
 * or a number. The public getters differ in the scanner they pass and in the output; a null
 * scanner takes the whole run. GetPartText splits the record into runs, has GetPartString search
 * them in paper coordinates and treats a negative distance as failure. For numbers, the scanner
 * cuts the text into tokens and each number gets a rectangle to compare with the point. SetRecord
 * has to come first, because the getters work on the stored record and flags.
 */
#include "cad/convkernel/model/zucv_part_text_ctrl.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/scale_layout.h"
#include "cad/convkernel/base/text_conv.h"
#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_char_utils.h"
#include "cad/convkernel/process/zucv_proc_ctrl.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/transforms.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/font/qo_vfont_rec.h"
#include "cad/kernel/geom/dt_rect.h"
#include "cad/kernel/util/fig_string.h"
#include "cad/kernel/util/num_string.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "platform/text/text.h"

namespace {

constexpr double kFar = 1.7e308;

struct CharSets {
    std::string digits, marks, plus, minus;
};

// Mode 0 takes ASCII characters only. The braces fill the members in declaration order, digits,
// marks, plus, minus, which is why the string numbers do not ascend.
CharSets Sets(int mode) {
    if (mode == 0) return {"1234567890", ".,", "+", "-"};
    return {ZuCvString(16035), ZuCvString(16033), ZuCvString(16036), ZuCvString(16034)};
}

// The character at i of text is one of the set's characters.
bool InSet(std::string_view text, std::size_t i, std::size_t length, std::string_view set) {
    // Steps by whole characters and compares equal lengths only, so the trail byte of a
    // double-byte character is not taken for a single-byte one.
    for (std::size_t k = 0; k < set.size(); k += platform::text::CharLength(set, k)) {
        const std::size_t n = platform::text::CharLength(set, k);
        if (n == length && set.compare(k, n, text.substr(i, length)) == 0) return true;
    }
    return false;
}

// The byte length of the longest beginning of text from `from` made of characters that
// are (wanted) or are not in the set.
std::size_t Span(std::string_view text, std::size_t from, std::string_view set, bool wanted) {
    std::size_t i = from;
    while (i < text.size()) {
        const std::size_t n = platform::text::CharLength(text, i);
        if (InSet(text, i, n, set) != wanted) break;
        i += n;
    }
    return i - from;
}

// Cuts the next token off text. A number starts with a digit or an enabled sign; after that first
// stretch the marks count too. In "12.5m" the lead is 2 bytes and ".5" adds 2, so the token is
// "12.5", the result 4, and text keeps "m". Signs are accepted anywhere in a number: "5-3" with
// kMinusSign is one token.
int Scan(CString& text, unsigned flags, CString& token, int mode) {
    const CharSets s = Sets(mode);
    std::string numbers = s.digits;
    if ((flags & CZuCvPartTextCtrl::kPlusSign) != 0) numbers += s.plus;
    if ((flags & CZuCvPartTextCtrl::kMinusSign) != 0) numbers += s.minus;
    const std::string all(text.GetString());
    if (all.empty()) {
        token.Empty();
        return 0;
    }
    // Everything up to the first digit or enabled sign is one token, so numbers and other tokens
    // alternate; GetPartInfoArray relies on that.
    const std::size_t other = Span(all, 0, numbers, false);
    std::size_t length = other;
    bool number = false;
    if (other == 0) {
        const std::size_t lead = Span(all, 0, numbers, true);
        length = lead + Span(all, lead, numbers + s.marks, true);
        number = true;
    }
    token = all.substr(0, length).c_str();
    text = all.substr(length).c_str();
    return number ? static_cast<int>(length) : -static_cast<int>(length);
}

// A placement that changes nothing.
CQoArrangeParam Identity() {
    CQoArrangeParam p;
    p.Init(nullptr, nullptr, nullptr);
    return p;
}

// The placement of the record's database, the identity when it has none.
CQoArrangeParam PlacementOf(const CQoDtbRecord& rec) {
    CQoArrangeParam p = Identity();
    if (rec.GetDtb() != nullptr) rec.GetDtb()->GetArrangeParam(&p);
    return p;
}

// The record moved from its sheet onto the paper.
void ToPaper(CQoDtbRecord& rec) {
    const CQoArrangeParam from = PlacementOf(rec), to = Identity();
    CZuCvProcCtrl::LookRecord(&rec, &from, &to, 0);
}

// By characters: 0x5F is also the trail byte of double-byte characters such as "ダ".
std::string WithoutEscAndUnderscore(const CString& text) {
    const std::string_view in(text.GetString());
    std::string out;
    for (std::size_t i = 0; i < in.size();) {
        const std::size_t n = platform::text::CharLength(in, i);
        if (n != 1 || (in[i] != '\x1b' && in[i] != '_')) out.append(in.substr(i, n));
        i += n;
    }
    return out;
}

// The bytes of a laid-out run.
std::string RunText(const CQoVFont::VlData& run) {
    if (run.pText == nullptr) return {};
    // Wide runs hold 16-bit units, low byte first; they are converted to code page 932, with two
    // bytes per unit and 16 spare.
    if ((run.Flags & CQoVFont::kRunWide) != 0) {
        std::u16string wide;
        const auto* units = reinterpret_cast<const unsigned char*>(run.pText);
        for (int k = 0; k < run.nChars; ++k) wide.push_back(static_cast<char16_t>(units[2 * k] | (units[2 * k + 1] << 8)));
        std::vector<char> buffer(static_cast<std::size_t>(run.nChars) * 2 + 16);
        qoSetFigStringW(buffer.data(), wide.c_str(), static_cast<int>(buffer.size()), static_cast<int>(wide.size()),
                        932, 0);
        return buffer.data();
    }
    const std::string_view bytes(run.pText);
    std::size_t at = 0;
    // nChars counts characters, not bytes, so the byte length is found by walking: the three
    // characters of "ダムA" are five bytes.
    for (int k = 0; k < run.nChars && at < bytes.size(); ++k) at += platform::text::CharLength(bytes, at);
    return std::string(bytes.substr(0, at));
}

}  // namespace

int CZuCvPartTextCtrl::CheckSglNum(CString& text, unsigned flags, CString& token) {
    return Scan(text, flags, token, 0);
}

int CZuCvPartTextCtrl::CheckNum(CString& text, unsigned flags, CString& token) {
    return Scan(text, flags, token, 1);
}

void CZuCvPartTextCtrl::SetRecord(const CQoDtbRecord& record, unsigned flags) {
    m_DtbRec = record;
    m_nFlags = flags;
}

// Finds each number's rectangle by measuring growing beginnings of the text. For "A1B22" the
// rectangle of "22" is that of "A1B22" with its start moved to the end of "A1B". texts and rects
// are filled in step, in reading order. m_DtbRec has to be on the paper already, as GetPartString
// arranges. Returns 0 when there is no number or a measurement fails.
int CZuCvPartTextCtrl::GetPartInfoArray(Scanner scanner, CStringArray& texts, std::vector<DRect>& rects) {
    CString rest;
    m_DtbRec.GetDtCharString(rest);
    DtbRecChar data = *m_DtbRec.RefDtbRecChar();
    data.Info.LineSpace = 0;
    data.Info.Attr.Hline = 0;
    DRect whole{};
    if (CZuCvCharUtils::GetZuCvCharMaxRect(&m_DtbRec, &whole, 0) == 0) {
        DebugAssert(0, "CZuCvPartTextCtrl::GetPartInfoArray()でGetZuCvCharMaxRect() 失敗！");
        return 0;
    }
    const bool vertical = (data.Info.Attr.Option & 1) != 0;
    // Anchors the text where reading starts: lower left, or upper left for vertical text. On a
    // centred or right-hand base, the start would shift as the measured beginning grows.
    data.Base = vertical ? DPoint{whole.Min.x, whole.Max.y} : whole.Min;
    data.Info.Attr.Vbase = vertical ? 2 : 0;
    data.Info.Attr.Hbase = 0;
    data.StyleNo = 0;
    CQoFig* fig = m_DtbRec.GetFig();
    std::string accumulated;
    CDtRect before;
    before.Empty();
    int numbers = 0;
    while (!rest.IsEmpty()) {
        CString token;
        const int scanned = scanner(rest, m_nFlags, token);
        if (scanned == 0) {
            DebugAssert(0, "CZuCvPartTextCtrl::GetPartInfoArray() 左側はなに？");
            return 0;
        }
        const bool textBefore = !accumulated.empty();
        accumulated += token.GetString();
        DRect measured{};
        if (CZuCvCharUtils::GetPaperTextRect(fig, data, accumulated.c_str(), &measured) == 0) {
            DebugAssert(0, "CZuCvPartTextCtrl::GetPartInfoArray() GetPaperTextRect失敗");
            return 0;
        }
        if (scanned < 0) {
            // Only other tokens set before. As tokens alternate, it is up to date whenever a
            // number follows.
            before = measured;
            continue;
        }
        DRect part = measured;
        if (textBefore) {
            if (vertical) {
                part.Max.x = before.Max.x;
                part.Max.y = before.Min.y - data.Info.Space;
            } else {
                part.Min.x = before.Max.x + data.Info.Space;
                part.Min.y = before.Min.y;
            }
        }
        texts.Add(token.GetString());
        rects.push_back(part);
        ++numbers;
    }
    if (static_cast<std::size_t>(texts.GetSize()) != rects.size()) {
        DebugAssert(0, "p_aryTextRectとp_aryTextのサイズが違う！");
        return 0;
    }
    return numbers > 0 ? 1 : 0;
}

// Returns the distance from point to the nearest part, 0 inside it and -1 on failure. The
// comparison is made in the unrotated frame of the text: point is turned back by the slope about
// the base, and the chosen corner is turned forward again at the end.
double CZuCvPartTextCtrl::GetPartString(Scanner scanner, DPoint point, CString* text, DPoint* at) {
    // Worked on in paper coordinates; the controlled record itself is left as it is.
    const CQoDtbRecord kept = m_DtbRec;
    ToPaper(m_DtbRec);
    // Every return after ToPaper needs this; otherwise the member would stay in paper coordinates
    // and be moved again by the next call.
    const auto restore = [&] { m_DtbRec = kept; };
    const DtbRecChar data = *m_DtbRec.RefDtbRecChar();
    CString whole;
    m_DtbRec.GetDtCharString(whole);
    CDtRect rect;
    if (CZuCvCharUtils::GetPaperTextRect(m_DtbRec.GetFig(), data, whole.GetString(), &rect) == 0) {
        DebugAssert(0, "CZuCvCharRec::GetPartString()でGetZuCvCharMaxRect() 失敗！");
        restore();
        return -1;
    }
    const DPoint base = data.Base;
    const double slope = data.Info.Slope;
    if (slope != 0.0) qoRoteDtPoint(&base, -slope, &point);
    CString part;
    DPoint partPoint{};
    double distance = kFar;
    if (scanner == nullptr) {
        part = whole;
        distance = rect.Check(&point) == 1 ? 0.0 : rect.GetDistance(&point, nullptr);
        partPoint = rect.Min;
    } else {
        CStringArray texts;
        std::vector<DRect> rects;
        if (GetPartInfoArray(scanner, texts, rects) == 0) {
            restore();
            return -1;
        }
        int chosen = -1;
        // The rectangles follow the line, so distances fall and then rise, and the search stops at
        // the first one that is not nearer. With rectangles from 2 to 4, 6 to 10 and 12 to 18 and
        // a point at 11, the distances are 7, 1 and 1, so the second is kept.
        for (std::size_t i = 0; i < rects.size(); ++i) {
            const CDtRect r(rects[i].Min, rects[i].Max);
            if (r.Check(&point) == 1) {
                chosen = static_cast<int>(i);
                distance = 0.0;
                break;
            }
            const double d = r.GetDistance(&point, nullptr);
            if (!(d < distance)) break;
            distance = d;
            chosen = static_cast<int>(i);
        }
        if (chosen < 0) {
            DebugAssert(0, "CZuCvPartTextCtrl::GetNumber()で矩形の検索失敗");
            restore();
            return -1;
        }
        part = texts[chosen];
        partPoint = rects[static_cast<std::size_t>(chosen)].Min;
    }
    if (slope != 0.0) qoRoteDtPoint(&base, slope, &partPoint);
    if (text != nullptr) *text = WithoutEscAndUnderscore(part).c_str();
    if (at != nullptr) *at = partPoint;
    restore();
    return distance;
}

// Gives each run a controller of its own with the same flags and keeps the smallest distance. Runs
// answering -1 are passed over, and on a tie the earlier run stays.
double CZuCvPartTextCtrl::GetPartString(Scanner scanner, const CPtrArray& runs, DPoint point, CString* text,
                                        DPoint* at) {
    double best = -1;
    CString bestText;
    DPoint bestPoint{0, 0};
    for (INT_PTR i = 0; i < runs.GetSize(); ++i) {
        CZuCvPartTextCtrl run;
        run.SetRecord(*static_cast<CQoDtbRecord*>(runs[i]), m_nFlags);
        CString t;
        DPoint p{};
        const double d = run.GetPartString(scanner, point, &t, &p);
        if (d < 0) continue;
        if (best < 0 || d < best) {
            best = d;
            bestText = t;
            bestPoint = p;
        }
    }
    if (text != nullptr) *text = best < 0 ? CString() : bestText;
    if (at != nullptr) *at = best < 0 ? DPoint{0, 0} : bestPoint;
    return best;
}

int CZuCvPartTextCtrl::GetPartText(DPoint point, CString* text, DPoint* at, Scanner scanner) {
    if (m_DtbRec.IsCharType() == 0) {
        DebugAssert(0, "CZuCvPartTextCtrl::GetPartText() m_DtbRecが文字じゃない！");
        return 0;
    }
    CPtrArray runs;
    // The runs are new records owned here and deleted below whatever the search gives. With a
    // single run, or -1, the stored record itself is searched.
    const int count = ExpandString(m_DtbRec, &runs);
    const double distance = count < 2 ? GetPartString(scanner, point, text, at)
                                      : GetPartString(scanner, runs, point, text, at);
    for (INT_PTR i = 0; i < runs.GetSize(); ++i) delete static_cast<CQoDtbRecord*>(runs[i]);
    return ZEROOVER(distance) != 0 && distance >= 0 ? 1 : 0;
}

// at is the Min corner of the part on the paper, so both base codes become 0 and the point is
// carried over to the placement of the controlled record.
void CZuCvPartTextCtrl::SetPartTextInfo(const CString& text, DPoint at, CQoDtbRecord& out) {
    DtbRecChar data = *m_DtbRec.RefDtbRecChar();
    data.Info.Slope = 0;
    data.Info.Attr.Vbase = 0;
    data.Info.Attr.Hbase = 0;
    data.Info.Attr.Hline = 0;
    const CQoArrangeParam from = Identity(), to = PlacementOf(m_DtbRec);
    const DPoint base = TranslateArrangePoint(at, &from, &to);
    out.SetFig(m_DtbRec.GetFig());
    out.SetEtype(kEtypeChar);
    out.SetDtChar(&base, &data.Info, data.StyleNo);
    out.SetDtCharString(text.GetString());
    CZuCvRecord view = CZuCvRecord::View(out);
    view.JustCharStyleNo(m_DtbRec.GetFig());
}

int CZuCvPartTextCtrl::PartRecord(DPoint point, CQoDtbRecord& out, Scanner scanner) {
    CString text;
    DPoint at{};
    if (GetPartText(point, &text, &at, scanner) == 0) return 0;
    SetPartTextInfo(text, at, out);
    return 1;
}

// Full-width digits are brought to single width before CQoNumString works out the value, which may
// be a calculation: "5-3" as one token gives 2. On 0, out is left alone.
int CZuCvPartTextCtrl::PartNumber(DPoint point, double& out, Scanner scanner) {
    CString text;
    if (GetPartText(point, &text, nullptr, scanner) == 0) return 0;
    const CString single = ConvNumStrToHarfWidth(text.GetString());
    if (single.IsEmpty()) return 0;
    CQoNumString number(3, -1, 0);
    number = single;
    out = number.GetDouble();
    return 1;
}

// When no part is found, a text searched as one record leaves the string alone, while a search
// over several runs empties it. Callers have to go by the result.
int CZuCvPartTextCtrl::GetSglNumString(DPoint point, CString& out) {
    return GetPartText(point, &out, nullptr, CheckSglNum);
}
int CZuCvPartTextCtrl::GetNumString(DPoint point, CString& out) { return GetPartText(point, &out, nullptr, CheckNum); }
int CZuCvPartTextCtrl::GetSglNumString(DPoint point, CQoDtbRecord& out) { return PartRecord(point, out, CheckSglNum); }
int CZuCvPartTextCtrl::GetNumString(DPoint point, CQoDtbRecord& out) { return PartRecord(point, out, CheckNum); }
int CZuCvPartTextCtrl::GetExpandString(DPoint point, CString& out) { return GetPartText(point, &out, nullptr, nullptr); }
int CZuCvPartTextCtrl::GetExpandString(DPoint point, CQoDtbRecord& out) { return PartRecord(point, out, nullptr); }
int CZuCvPartTextCtrl::GetNumber(DPoint point, double& out) { return PartNumber(point, out, CheckNum); }
int CZuCvPartTextCtrl::GetSglNumber(DPoint point, double& out) { return PartNumber(point, out, CheckSglNum); }

// Lays the text out on the paper and joins neighbouring layout entries of the same line, sub-line
// and level into one record. Base points go back to the sheet, since GetPartString moves each run
// to the paper itself. On -1 nothing has been added to runs.
int CZuCvPartTextCtrl::ExpandString(const CQoDtbRecord& record, CPtrArray* runs) {
    if (runs == nullptr || record.IsCharType() == 0) return -1;
    CQoDtbRecord moved = record;
    ToPaper(moved);
    const DtbRecChar data = *moved.RefDtbRecChar();
    CString text;
    if (moved.GetDtCharString(text) == 0 || text.IsEmpty()) return -1;
    CQoFig* fig = moved.GetFig();
    CString replaced;
    if (CQoViewCtrl::ReplaceKeyword(text.GetString(), &replaced, fig, 0, 1.0) > 0) {
        if (replaced.IsEmpty()) return -1;
        text = replaced;
    }
    CQoRecVFont layout(fig != nullptr ? fig->GetFontStyleCtrl() : nullptr);
    const DPoint base = data.Base;
    if (layout.MakeData(&base, &data.Info, text.GetString(), 0.0, 1, 0) == 0) return -1;
    const CQoVFont::VlData* entries = layout.RefVlData();
    const int count = layout.GetVlCount();
    if (entries == nullptr) return -1;
    const CQoFontStyle* style = fig != nullptr && fig->GetFontStyleCtrl() != nullptr
                                    ? fig->GetFontStyleCtrl()->GetStyle(static_cast<std::uint16_t>(data.Info.Attr.FontNo))
                                    : nullptr;
    const bool optionVertical = (data.Info.Attr.Option & 1) != 0;
    const bool verticalStyle = count > 1 && optionVertical && style != nullptr && style->IsVertical() != 0;
    const bool twiceStyle = optionVertical && style != nullptr && style->IsVertical() == 0 && style->IsTwice() != 0;
    const CQoArrangeParam paper = Identity(), sheet = PlacementOf(record);

    ChrInfo runInfo = data.Info;
    DPoint runBase{};
    std::string runText;
    // Turns the collected run into a record and starts afresh. An empty run gives no record, which
    // covers the call at the first entry.
    const auto close = [&] {
        if (runText.empty()) return;
        auto* rec = new CQoDtbRecord(moved);
        const DPoint back = TranslateArrangePoint(runBase, &paper, &sheet);
        rec->SetDtChar(&back, &runInfo, data.StyleNo);
        rec->SetDtCharString(runText.c_str());
        runs->Add(rec);
        runText.clear();
    };
    for (int i = 0; i < count; ++i) {
        const CQoVFont::VlData& e = entries[i];
        const bool changed = i == 0 || e.nLine != entries[i - 1].nLine || e.nSubLine != entries[i - 1].nSubLine ||
                             e.nLevel != entries[i - 1].nLevel;
        if (changed) {
            close();
            runBase = e.Pos;
            // Moves the base back along the text direction by half the character width, halved
            // again for each level: a width of 2 gives 1 at level 0 and 0.5 at level 1.
            if (twiceStyle && ZERO(e.Width - 2 * data.Info.Width) == 0) {
                const double back = data.Info.Width * std::pow(0.5, e.nLevel + 1);
                runBase.x -= std::cos(data.Info.Slope * 3.14159265358979323846 / 180.0) * back;
                runBase.y -= std::sin(data.Info.Slope * 3.14159265358979323846 / 180.0) * back;
            }
            const int flags = e.nTextAlign;
            runInfo = data.Info;
            runInfo.Attr.Hbase = (flags & 0x2) != 0 ? 2 : (flags & 0x4) != 0 ? 1 : 0;
            // Bit 0x8 leads to opposite base codes: 2 with verticalStyle, 0 without it.
            if (verticalStyle) {
                runInfo.Attr.Vbase = (flags & 0x8) != 0 ? 2 : 0;
            } else {
                runInfo.Attr.Vbase = (flags & 0x8) != 0 ? 0 : 2;
            }
            runInfo.LineSpace = 0;
            // The slope on the paper includes the sheet's angle, so that is taken off again: 30 on
            // a sheet turned by 10 is stored as 20.
            runInfo.Slope = data.Info.Slope - sheet.Angle;
        }
        runText += RunText(e);
    }
    // A run is closed only when the next one begins, so the last is still open here.
    close();
    // The size of the array, so entries it held before the call are counted too.
    return static_cast<int>(runs->GetSize());
}
