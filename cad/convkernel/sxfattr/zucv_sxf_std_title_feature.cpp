/*
 * Moves title values between three places: the working record m_Info, the texts drawn in the
 * figure, and the record stored in the drawing. Edits touch m_Info alone until UpdateFeature
 * compares it with the stored record, rewrites the drawn texts if asked, and stores it with undo.
 * The other direction starts from the drawn texts: LoadModifyFeature and SaveModifyFeature build a
 * tag for all types and let AdjustFeatureStr carry differing texts into m_Info. Both directions go
 * through WalkTexts, whose step decides whether a text is written. Item types are positions in
 * kFeatureIds, and the record's line values are reached by the identifier found there.
 */
#include "cad/convkernel/sxfattr/zucv_sxf_std_title_feature.h"

#include <cstring>
#include <functional>

#include "cad/convkernel/base/angle_date_text.h"
#include "cad/convkernel/base/text_conv.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_extra_data.h"
#include "cad/convkernel/model/zucv_extra_data_undo.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/convkernel/sxfattr/zucv_sxf_attr_std_title_tag.h"
#include "cad/convkernel/sxfattr/zucv_sxf_attr_tag.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"

VT_IMPLEMENT_DYNAMIC(CZuCvSxfStdTitleFeature, CObject)

namespace {

constexpr int kTypeZumenBango = 3;
constexpr int kTypeZumenSosu = 4;
constexpr int kTypeDate = 8;
constexpr int kMaxTitleText = 256;
// The position is the item type. Types 3 and 4 share 104, so the code goes to their own ZumenBango
// and ZumenSosu calls where it must tell them apart, and the way back from 104 needs a fixed
// answer.
constexpr int kFeatureIds[CZuCvSxfAttrStdTitleTag::kTypeCount] = {100, 101, 102, 104, 104, 105, 106, 103, 9999, 107, 108};

// The three types excluded here hold a single value and not numbered lines, so DeleteNoUseLine
// must not look for unused lines in them.
bool IsMultiLine(int type) { return type != kTypeZumenBango && type != kTypeZumenSosu && type != kTypeDate; }

// The line of an item by its own attribute name; -1 when it is no title item.
int ItemLine(const CZuCvSxfFigureTag* item) {
    const CZuCvSxfAttrTag* attr = item != nullptr ? item->GetAttrTag() : nullptr;
    int line = -1;
    if (attr == nullptr || CZuCvSxfAttrStdTitleTag::GetNameToType(attr->GetName(), &line) < 0) return -1;
    return line;
}

// One walk step over the records of a type's items: the step answers the text to write
// (the record is stored then) or nothing.
using TextStep = std::function<bool(const CZuCvSxfFigureTag* item, const CString& drawn, CString* write)>;

// Called by LoopRead for an item's record; param carries the address of the TextStep that
// WalkTexts was given. Returns 1 only when the step asked for a new text and the record was
// changed, 0 for a deleted item or a text left alone.
int TextStepFunc(unsigned long, CZuCvRecord* record, CZuCvSxfFigureTag* item, long param) {
    if (item->IsDelete() != 0) return 0;
    CString drawn;
    record->GetDtCharString(drawn);
    CString write;
    if (!(*reinterpret_cast<TextStep*>(param))(item, drawn, &write)) return 0;
    record->SetDtCharString(write);
    // SetDtCharString changes only the record object in hand; the update through its control
    // passes the change on.
    if (CZuCvDtbCtrl* ctrl = ZuCvCast<CZuCvDtbCtrl>(record->GetDtbCtrl())) ctrl->ZuCvUpdate(*record, 0);
    return 1;
}

// The step is a by-value parameter, so its address is good until LoopRead returns and must not be
// kept beyond that.
int WalkTexts(CZuCvSxfAttrStdTitleTag& tag, int type, TextStep step) {
    return tag.LoopRead(static_cast<unsigned long>(type), TextStepFunc, reinterpret_cast<long>(&step));
}

// The getters' results are not looked at: a part that a getter leaves unset counts as 0, so two
// records without a date compare as equal.
bool SameDate(const CZuCvTitleSectionInfo& a, const CZuCvTitleSectionInfo& b) {
    int ay = 0, am = 0, ad = 0, by = 0, bm = 0, bd = 0;
    a.GetYearValue(&ay), a.GetMonthValue(&am), a.GetDayValue(&ad);
    b.GetYearValue(&by), b.GetMonthValue(&bm), b.GetDayValue(&bd);
    return ay == by && am == bm && ad == bd;
}

// The text with every "　" and " " taken out.
CString WithoutBlanks(const CString& text) {
    CString out = text;
    out.Replace("　", "");
    out.Replace(" ", "");
    return out;
}

}  // namespace

// Without a figure or a title section, m_Info keeps what it held before. The date type is not
// reset by a new figure either.
void CZuCvSxfStdTitleFeature::SetFig(CZuCvFig* fig) {
    m_pFig = fig;
    if (fig != nullptr && fig->GetZuCvTitleSection() != nullptr) fig->GetZuCvTitleSection()->GetTitleSectionInfo(&m_Info);
}

int CZuCvSxfStdTitleFeature::SetTitleSectionInfo(const CZuCvTitleSectionInfo* info) {
    if (info == nullptr) return 0;
    m_Info = *info;
    return 1;
}

int CZuCvSxfStdTitleFeature::GetTypeToFeatureID(int type) {
    return type >= 0 && type < CZuCvSxfAttrStdTitleTag::kTypeCount ? kFeatureIds[type] : -1;
}

int CZuCvSxfStdTitleFeature::GetTypeToStdTitleType(int id) {
    // 104 stands at positions 3 and 4, and the answer is 3. Other identifiers occur once, such as
    // 103 at position 7.
    if (id == 104) return kTypeZumenBango;
    for (int type = 0; type < CZuCvSxfAttrStdTitleTag::kTypeCount; ++type) {
        if (kFeatureIds[type] == id) return type;
    }
    return -1;
}

int CZuCvSxfStdTitleFeature::SetDateValue(const char* text) {
    int year = 0, month = 0, day = 0;
    if (text == nullptr || DecodeZuCvYMD(text, year, month, day) == 0) return 0;
    // The checks come before the first setter, so a refused text such as month 13 leaves the whole
    // old date and never a mix of old and new parts.
    if (month < 1 || month > 12 || day < 1 || day > 31) return 0;
    m_Info.SetYearValue(year);
    m_Info.SetMonthValue(month);
    m_Info.SetDayValue(day);
    return 1;
}

// Callers here do not test the result. Without a figure the tag is left as constructed, and
// DrawnText has its own check for that case.
int CZuCvSxfStdTitleFeature::BuildTag(CZuCvSxfAttrStdTitleTag& tag, int type) const {
    if (m_pFig == nullptr) return 0;
    return tag.Build(m_pFig->GetDtbCtrl(), static_cast<unsigned long>(type));
}

CString CZuCvSxfStdTitleFeature::DrawnText(CZuCvSxfAttrStdTitleTag& tag, int type, int line) const {
    CString text;
    const CZuCvSxfFigureTag* item = tag.Find(type, line, nullptr);
    if (item == nullptr || item->GetElemCount() < 1 || m_pFig == nullptr) return text;
    CZuCvRecord rec;
    // Only the item's first element is read; a negative read result leaves the text empty, the
    // same answer as for a missing item.
    if (m_pFig->GetDtbCtrl()->Read(item->GetDtbNo(), item->GetElemNo(0), &rec) >= 0) rec.GetDtCharString(text);
    return text;
}

int CZuCvSxfStdTitleFeature::GetDateTypeFromRec() {
    CZuCvSxfAttrStdTitleTag tag;
    BuildTag(tag, kTypeDate);
    const CString text = DrawnText(tag, kTypeDate, 0);
    return text.IsEmpty() ? -1 : GetZuCvDateStyle(text);
}

int CZuCvSxfStdTitleFeature::GetDateValue(CString* out) {
    int year = 0, month = 0, day = 0;
    m_Info.GetYearValue(&year), m_Info.GetMonthValue(&month), m_Info.GetDayValue(&day);
    if (year == 0 || month == 0 || day == 0) return 0;
    // A date type set by the caller wins, then the style of the drawn date, then style 0. With no
    // type set and nothing drawn, the date comes out in style 0 with width and digits 0.
    int type = m_nDateType != -1 ? m_nDateType : GetDateTypeFromRec();
    if (type == -1) type = 0;
    CZuCvSxfAttrStdTitleTag tag;
    BuildTag(tag, kTypeDate);
    const CString drawn = DrawnText(tag, kTypeDate, 0);
    // Width and digit form are taken from the text now drawn, so a rewritten date keeps the look
    // of the one it replaces.
    const int width = drawn.IsEmpty() ? 0 : GetZuCvDateStrFullHalf(drawn);
    const int digits = drawn.IsEmpty() ? 0 : GetZuCvDateStrNumFigure(drawn);
    if (out != nullptr) *out = GetZuCvDateStr(type, year, month, day, width, digits);
    return 1;
}

int CZuCvSxfStdTitleFeature::SetMultiValue(int type, int line, const char* text) {
    return m_Info.SetValue(GetTypeToFeatureID(type), line, text);
}

int CZuCvSxfStdTitleFeature::GetMultiValue(int type, int line, CString* out) const {
    return m_Info.GetValue(GetTypeToFeatureID(type), line, out);
}

int CZuCvSxfStdTitleFeature::AddMultiValue(int type, const char* text) {
    return m_Info.AddValue(GetTypeToFeatureID(type), text);
}

int CZuCvSxfStdTitleFeature::DeleteMultiValue(int type, int line) {
    return m_Info.DeleteValue(GetTypeToFeatureID(type), line);
}

int CZuCvSxfStdTitleFeature::GetMultiLineCount(int type) const { return m_Info.GetCount(GetTypeToFeatureID(type)); }

int CZuCvSxfStdTitleFeature::InsertMultiValue(int type, int line, const char* text) {
    const int id = GetTypeToFeatureID(type);
    int count = m_Info.GetCount(id);
    if (line < 0) return m_Info.AddValue(id, text);
    if (line < count) return m_Info.InsertValue(id, line, text);
    for (; count < line; ++count) {
        if (m_Info.AddValue(id, " ") == 0) return 0;
    }
    return m_Info.AddValue(id, text);
}

int CZuCvSxfStdTitleFeature::CanSetStdTitleChar(int type, int line, const char* text) const {
    const CString add = text != nullptr ? text : "";
    CString combined;
    if (type == kTypeZumenBango || type == kTypeZumenSosu) {
        CString other;
        if (type == kTypeZumenBango) {
            m_Info.GetZumenSosu(&other);
        } else {
            m_Info.GetZumenBango(&other);
        }
        // Only the length of the result matters, so the order of the two halves is free. The
        // separator costs two characters: a count of 250 leaves room for a number of 4.
        combined = other + "$$" + add;
    } else {
        const int id = GetTypeToFeatureID(type);
        const int count = m_Info.GetCount(id);
        if (line >= count) {
            // A line past the end is measured as an addition to the whole joined value, with one
            // more separator.
            combined = m_Info.GetValue(id) + "$$" + add;
        } else {
            for (int i = 0; i < count; ++i) {
                if (i != line) combined += m_Info.GetValue(id, i) + "$$";
            }
            combined += add;
        }
    }
    return combined.GetLength() > kMaxTitleText ? 0 : 1;
}

int CZuCvSxfStdTitleFeature::CanInsertStdTitleChar(int type, int line, const char* text) {
    CZuCvSxfAttrStdTitleTag tag;
    BuildTag(tag, -1);
    // When a drawn item already stands on the line, its text is not replaced but joined by
    // another. The line number passed on lies beyond the count, so the check adds the new text to
    // the full value.
    if (tag.Find(type, line, nullptr) != nullptr)
        return CanSetStdTitleChar(type, GetMultiLineCount(type) + 1, text);
    return CanSetStdTitleChar(type, line, text);
}

int CZuCvSxfStdTitleFeature::UpdateFeature(int rewriteTexts, int force) {
    if (m_pFig == nullptr || m_pFig->GetZuCvTitleSection() == nullptr) return 0;
    CZuCvTitleSectionInfo before;
    // Taken before anything is stored, as the old record is needed three times: to detect a
    // change, to find the texts to rewrite, and for undo.
    m_pFig->GetZuCvTitleSection()->GetTitleSectionInfo(&before);
    // An unchanged record counts as success, but neither the modified flag nor the undo data is
    // touched.
    if (force == 0 && std::memcmp(&before, &m_Info, sizeof(CZuCvTitleSectionInfo)) == 0) return 1;
    if (rewriteTexts != 0) ModifyStdTitleStr(before, m_Info);
    m_pFig->SetModifiedFlag(1);
    m_pFig->GetZuCvTitleSection()->SetTitleSectionInfo(&m_Info);
    CQoUndoCtrl* undo = m_pFig->GetUndoCtrl();
    // Undo data is written only inside an undo step that has already been started; otherwise the
    // record is stored without it.
    if (undo != nullptr && undo->IsStarted() != 0) {
        CZuCvExtraDataUndo rec(m_pFig);
        if (rec.OperationEditSxfStdTitleInfo(&before, &m_Info) != 0) rec.Write();
    }
    return 1;
}

// Rewrites only the drawn texts of types whose value differs between the two records. A missing
// value is drawn as a single blank and not as an empty text.
void CZuCvSxfStdTitleFeature::ModifyStdTitleStr(const CZuCvTitleSectionInfo& before,
                                                const CZuCvTitleSectionInfo& after) {
    CZuCvSxfAttrStdTitleTag tag;
    BuildTag(tag, -1);
    for (int type = 0; type < CZuCvSxfAttrStdTitleTag::kTypeCount; ++type) {
        CString text;
        if (type == kTypeZumenBango || type == kTypeZumenSosu) {
            CString was, now;
            const int had = type == kTypeZumenBango ? before.GetZumenBango(&was) : before.GetZumenSosu(&was);
            const int has = type == kTypeZumenBango ? after.GetZumenBango(&now) : after.GetZumenSosu(&now);
            if (had == has && was == now) continue;
            text = has != 0 ? now : CString(" ");
        } else if (type == kTypeDate) {
            // The date is also redrawn when only its style differs from the chosen date type.
            if (SameDate(before, after) && GetDateTypeFromRec() == m_nDateType) continue;
            // GetDateValue formats the date in m_Info, not the one in after. UpdateFeature passes
            // m_Info as after, and another caller would have to do the same.
            if (GetDateValue(&text) == 0) text = " ";
        } else {
            const int id = GetTypeToFeatureID(type);
            if (before.GetValue(id) == after.GetValue(id)) continue;
            WalkTexts(tag, type, [&](const CZuCvSxfFigureTag* item, const CString&, CString* write) {
                const int line = ItemLine(item);
                *write = line >= 0 && line < after.GetCount(id) ? after.GetValue(id, line) : CString(" ");
                return true;
            });
            continue;
        }
        // Types with a single value give the same text to the items walked, whatever their line.
        WalkTexts(tag, type, [&](const CZuCvSxfFigureTag*, const CString&, CString* write) {
            *write = text;
            return true;
        });
    }
}

// Uses the same walk as the rewriting, but the step answers false on every path, so only m_Info
// changes. Empty drawn texts are passed over and leave the stored value alone.
int CZuCvSxfStdTitleFeature::AdjustFeatureStr(CZuCvSxfAttrStdTitleTag& tag) {
    int changed = 0;
    for (int type = 0; type < CZuCvSxfAttrStdTitleTag::kTypeCount; ++type) {
        WalkTexts(tag, type, [&](const CZuCvSxfFigureTag* item, const CString& drawn, CString*) {
            if (drawn.IsEmpty()) return false;
            if (type == kTypeZumenBango || type == kTypeZumenSosu) {
                CString stored;
                const int has = type == kTypeZumenBango ? m_Info.GetZumenBango(&stored) : m_Info.GetZumenSosu(&stored);
                if (has != 0 && stored == drawn) return false;
                if (type == kTypeZumenBango) {
                    m_Info.SetZumenBango(drawn);
                } else {
                    m_Info.SetZumenSosu(drawn);
                }
                ++changed;
            } else if (type == kTypeDate) {
                const std::uint32_t width = GetZuCvDateStrFullHalf(drawn) != 0 ? LCMAP_FULLWIDTH : LCMAP_HALFWIDTH;
                // The drawn date is brought to one width and stripped of blanks before the
                // comparison, so spacing alone does not count as a change.
                const CString plain = WithoutBlanks(ConvStr(drawn, width));
                CString formatted;
                if (GetDateValue(&formatted) != 0 && formatted == plain) return false;
                // A drawn text that is no valid date leaves the stored date and the change count
                // as they were.
                if (SetDateValue(drawn) != 0) ++changed;
            } else {
                const int line = ItemLine(item);
                if (line < 0) return false;
                if (line < GetMultiLineCount(type)) {
                    CString stored;
                    GetMultiValue(type, line, &stored);
                    if (stored == drawn) return false;
                    if (SetMultiValue(type, line, drawn) != 0) ++changed;
                } else if (InsertMultiValue(type, line, drawn) != 0) {
                    ++changed;
                }
            }
            return false;  // the drawn text stays as it is
        });
    }
    return changed > 0 ? 1 : 0;
}

int CZuCvSxfStdTitleFeature::DeleteNoUseLine(CZuCvSxfAttrStdTitleTag& tag) {
    bool removed = false;
    for (int type = 0; type < CZuCvSxfAttrStdTitleTag::kTypeCount; ++type) {
        // A type without any drawn line is skipped, so its stored values survive although nothing
        // shows them.
        if (!IsMultiLine(type) || tag.GetLineCount(type) < 1) continue;
        // Runs from the last line down, because a deletion shifts the lines after it and must not
        // change the numbers still to be visited.
        for (int line = GetMultiLineCount(type) - 1; line >= 0; --line) {
            if (tag.Find(type, line, nullptr) != nullptr) continue;
            DeleteMultiValue(type, line);
            // The tag drops the same line number as the record, so items and values keep matching
            // by line. The attribute records are updated once, after the last removal.
            tag.RemoveLine(type, line, 1);
            removed = true;
        }
    }
    if (!removed) return 0;
    tag.UpdateAttrRecords();
    return 1;
}

int CZuCvSxfStdTitleFeature::AdjustZumenInfo(CZuCvSxfAttrStdTitleTag& tag) {
    auto part = [&](int type) {
        if (tag.Find(type, 0, nullptr) != nullptr) return DrawnText(tag, type, 0);
        CString stored;
        if (type == kTypeZumenBango) {
            m_Info.GetZumenBango(&stored);
        } else {
            m_Info.GetZumenSosu(&stored);
        }
        return stored == " " ? CString() : stored;
    };
    const CString number = part(kTypeZumenBango);
    const CString count = part(kTypeZumenSosu);
    CString combined;
    if (number.IsEmpty() && count.IsEmpty()) {
        combined = " ";
    } else if (count.IsEmpty()) {
        combined = number;
    } else if (number.IsEmpty()) {
        // The blank keeps the number's place in front of the separator: no number and a count of
        // 12 give " $$12". A number without a count has no separator at all.
        combined = " $$" + count;
    } else {
        combined = number + "$$" + count;
    }
    CString stored;
    m_Info.GetZumenStr(&stored);
    if (stored == combined) return 0;
    m_Info.SetZumenStr(combined);
    return 1;
}

// Only m_Info is brought up to date; the drawing's own record stays as it is until UpdateFeature
// is called.
int CZuCvSxfStdTitleFeature::LoadModifyFeature() {
    CZuCvSxfAttrStdTitleTag tag;
    BuildTag(tag, -1);
    return AdjustFeatureStr(tag);
}

int CZuCvSxfStdTitleFeature::SaveModifyFeature() {
    CZuCvSxfAttrStdTitleTag tag;
    BuildTag(tag, -1);
    // The drawn texts must be read first, as the next two steps work on the lines and values this
    // one puts into m_Info.
    const int a = AdjustFeatureStr(tag);
    const int b = DeleteNoUseLine(tag);
    const int c = AdjustZumenInfo(tag);
    // The values came from the drawn texts, so the update does not rewrite them. A change in the
    // combined number alone is stored too, but is not reported in the result.
    if (a != 0 || b != 0 || c != 0) UpdateFeature(0, 0);
    return a != 0 || b != 0 ? 1 : 0;
}
