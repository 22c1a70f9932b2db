/*
 * Translates the sheets, pens and SXF attribute IDs of a source figure into those of a destination
 * figure. Each translation is worked out on first request and remembered, with -1 marking a sheet
 * or pen not yet asked for, so Reset has to size the tables after the source figure is set. IDs
 * are kept as pairs in two parallel lists with an index beside them. Once the pairs exist, one
 * pass rewrites references to the old IDs and another brings the records of originals and copies
 * into order.
 */
#include "cad/convkernel/process/zucv_fig_attr_conv.h"

#include <cmath>

#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/drawing/zucv_sheet_undo.h"
#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/convkernel/sxfattr/zucv_sxf_attr_tag.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"

VT_IMPLEMENT_DYNCREATE(CZuCvFigAttrConv, CObject)

namespace {

// A sheet name and its numbered candidates are at most as long as a sheet can store.
constexpr int kMaxSheetName = static_cast<int>(sizeof(SheetInfo::Name)) - 1;

// "name(n)", the name shortened (never inside a double-byte character) so that the
// candidate fits; empty when no candidate can be made.
CString NumberedName(const CString& name, int n) {
    CString suffix;
    suffix.Format("(%d)", n);
    const int room = kMaxSheetName - suffix.GetLength();
    // A name that already fills the sheet's storage gets no candidate at all, nor does any name
    // once the suffix alone takes up the room.
    if (name.GetLength() >= kMaxSheetName || room <= 0) return CString();
    const std::string bytes(name.GetString());
    std::size_t keep = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        // These are the lead byte ranges of Shift-JIS; a lead byte and its trail byte are kept or
        // dropped together.
        const std::size_t step = ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && i + 1 < bytes.size() ? 2 : 1;
        if (i + step > static_cast<std::size_t>(room)) break;
        i += step;
        keep = i;
    }
    return CString(bytes.substr(0, keep).c_str()) + suffix;
}

// Gives 0 when there is no figure to ask. The pen number is not checked here; GetPenNoDir lets
// through only 0 to 15.
float PenWidth(CQoFig* fig, int pen) {
    ColorInfo info{};
    if (fig == nullptr || fig->GetFigInt() == nullptr) return 0;
    fig->GetFigInt()->GetSaveColorInfo(&info);
    return info.Pen[pen].PenWidth;
}

}  // namespace

void CZuCvFigAttrConv::Construct() {
    Clear();
    m_pFigSrc = nullptr;
    m_pFigDir = nullptr;
    m_pSxfXMLTag = nullptr;
}

// The two lists, the index and the positions describe the same pairs and must be emptied together.
// Empty sheet and pen tables have a meaning of their own: pens then keep their numbers, and sheets
// are found only when source and destination are the same figure.
void CZuCvFigAttrConv::Clear() {
    m_aSheet.clear();
    m_aPen.clear();
    m_SrcIDs.RemoveAll();
    m_DirIDs.RemoveAll();
    m_SrcIndex.clear();
    m_DirPositions.clear();
}

int CZuCvFigAttrConv::Reset() {
    Clear();
    if (m_pFigSrc != nullptr) {
        CZuCvSheetCtrl* sheets = ZuCvSheetCtrl(m_pFigSrc);
        const int largest = sheets != nullptr ? sheets->GetMaxSheetNo() : -1;
        // One entry for each number from 0 to the largest, so a largest number of 4 gives five. At
        // least one entry is made, because an empty table would switch GetSheetNoDir to its
        // same-figure case.
        m_aSheet.assign(static_cast<std::size_t>(largest + 1 > 0 ? largest + 1 : 1), -1);
    }
    m_aPen.assign(16, -1);
    return 1;
}

CZuCvFigAttrConv& CZuCvFigAttrConv::operator=(const CZuCvFigAttrConv& other) {
    if (this == &other) return *this;
    // The table keeps its own size: entries the other object lacks become -1 and its surplus
    // entries are dropped. A table that is empty here stays empty.
    for (std::size_t i = 0; i < m_aSheet.size(); ++i) m_aSheet[i] = i < other.m_aSheet.size() ? other.m_aSheet[i] : -1;
    if (!m_aPen.empty()) m_aPen = other.m_aPen.empty() ? std::vector<int>(16, -1) : other.m_aPen;
    m_SrcIDs.RemoveAll();
    m_DirIDs.RemoveAll();
    m_SrcIndex.clear();
    m_DirPositions.clear();
    POSITION s = other.m_SrcIDs.GetHeadPosition();
    POSITION d = other.m_DirIDs.GetHeadPosition();
    while (s != nullptr && d != nullptr) {
        const CString src = other.m_SrcIDs.GetNext(s);
        const CString dir = other.m_DirIDs.GetNext(d);
        // Copies of the lists: the pairs were reserved where they were made.
        AppendPair(src, dir);
    }
    m_pFigSrc = other.m_pFigSrc;
    m_pFigDir = other.m_pFigDir;
    return *this;
}

// Const for callers, yet it fills the table and may add a sheet to the destination figure.
CZuCvSheet* CZuCvFigAttrConv::GetSheetNoDir(int srcSheetNo) const {
    CZuCvSheetCtrl* dirSheets = ZuCvSheetCtrl(m_pFigDir);
    if (m_aSheet.empty()) {
        if (m_pFigSrc != nullptr && m_pFigSrc == m_pFigDir && dirSheets != nullptr) return dirSheets->GetSheet(srcSheetNo);
        return nullptr;
    }
    if (srcSheetNo < 0 || static_cast<std::size_t>(srcSheetNo) >= m_aSheet.size() || dirSheets == nullptr) return nullptr;
    // A reference, so the number stored below lands in the table. If no sheet could be made the
    // entry stays -1 and the next call tries again.
    int& entry = m_aSheet[static_cast<std::size_t>(srcSheetNo)];
    if (entry >= 0) return dirSheets->GetSheet(entry);
    CZuCvSheet* made = MakeSheetDir(srcSheetNo);
    if (made != nullptr) entry = made->GetSheetNo();
    return made;
}

// Reuses a destination sheet only if both its name and its sheet info match; otherwise it adds one
// under the first free numbered name. The caller must have checked that the destination has a
// sheet control, as it is used here untested.
CZuCvSheet* CZuCvFigAttrConv::MakeSheetDir(int srcSheetNo) const {
    CZuCvSheetCtrl* srcSheets = ZuCvSheetCtrl(m_pFigSrc);
    CZuCvSheetCtrl* dirSheets = ZuCvSheetCtrl(m_pFigDir);
    CZuCvSheet* source = srcSheets != nullptr ? srcSheets->GetSheet(srcSheetNo) : nullptr;
    if (source == nullptr) return nullptr;
    CString name = source->GetName();
    CZuCvSheet* found = dirSheets->GetSheet(name);
    if (found != nullptr) {
        if (found->EqualSheetInfo(source) != 0) return found;
        const CString base = name;
        // If "Plan" and "Plan(1)" exist with other settings and "Plan(2)" is free, the new sheet
        // becomes "Plan(2)". Had "Plan(1)" matched the source, it would have been returned, so
        // copying again does not pile up sheets.
        for (int n = 1;; ++n) {
            const CString candidate = NumberedName(base, n);
            // No further candidate: the last sheet of the name, whatever its placement.
            if (candidate.IsEmpty()) return found;
            CZuCvSheet* other = dirSheets->GetSheet(candidate);
            if (other == nullptr) {
                name = candidate;
                break;
            }
            found = other;
            if (found->EqualSheetInfo(source) != 0) return found;
        }
    }
    const int number = dirSheets->AddSheetInfo(source, name);
    CZuCvSheet* made = number >= 0 ? dirSheets->GetSheet(number) : nullptr;
    if (made == nullptr) return nullptr;
    CQoUndoCtrl* undo = m_pFigDir->GetUndoCtrl();
    // The new sheet is recorded only while an undo step is open, and after it was added, since the
    // record needs its number.
    if (undo != nullptr && undo->IsStarted() != 0) {
        CZuCvSheetUndo record(m_pFigDir);
        if (record.OperationCreateDtb(made->GetDtbNo()) != 0) record.Write();
    }
    return made;
}

int CZuCvFigAttrConv::GetPenNoDir(int srcPen) const {
    // Without a table, or for a number outside 0 to 15, the pen passes through unchanged.
    if (m_aPen.empty() || srcPen < 0 || srcPen >= 16) return srcPen;
    int& entry = m_aPen[static_cast<std::size_t>(srcPen)];
    if (entry >= 0) return entry;
    const float src = PenWidth(m_pFigSrc, srcPen);
    // The same pen number is preferred when its width agrees in both figures; only otherwise is
    // the destination searched for the pen nearest in width.
    entry = ZERO(PenWidth(m_pFigDir, srcPen) - src) ? srcPen : CZuCvCadUtils::GetPenNoNearWidth(m_pFigDir, src);
    return entry;
}

// An ID asked for again gets the same answer, so elements that shared an ID in the source share
// one in the destination.
CString CZuCvFigAttrConv::GetSxfAttrIDDir(const CString& srcId) {
    const int known = FindSxfAttrIDSrc(srcId);
    if (known >= 0) return GetSxfAttrIDDirAt(known);
    CString chosen = srcId;
    // A new ID is needed when the document already holds this one or when the figures differ.
    // Within one figure an ID the document does not hold is kept, as it is when there is no
    // document.
    if (m_pSxfXMLTag != nullptr && (m_pSxfXMLTag->FindFigureById(srcId) != nullptr || m_pFigSrc != m_pFigDir))
        chosen = m_pSxfXMLTag->CreateNewID();
    return GetSxfAttrIDDirAt(AddSxfAttrIDList(srcId, chosen));
}

int CZuCvFigAttrConv::AddSxfAttrIDList(const CString& srcId, const CString& dirId) {
    // The placeholder makes later new IDs and look-ups of the document see the ID taken.
    if (m_pSxfXMLTag != nullptr) {
        if (CZuCvSxfFigureTag* placeholder = GetZuCvSxfAttrManager()->CreateSxfFigureTag()) {
            placeholder->SetId(dirId);
            placeholder->SetImpType(1);
            placeholder->SetFigureName(ZuCvString(16104));
            placeholder->SetAttrHeader(1, ZuCvString(16104), ZuCvString(16105), ZuCvString(16106), ZuCvString(16107));
            // A return of 0 means the document did not take the placeholder, so it is deleted
            // here.
            if (m_pSxfXMLTag->AddFigure(placeholder) == 0) GetZuCvSxfAttrManager()->DeleteSxfFigureTag(placeholder);
        }
    }
    return AppendPair(srcId, dirId);
}

// The only place that adds a pair, which keeps lists, positions and index in step. The count is
// taken before the destination ID is added, so the first pair gets index 0.
int CZuCvFigAttrConv::AppendPair(const CString& srcId, const CString& dirId) {
    m_SrcIDs.AddTail(srcId);
    const int index = static_cast<int>(m_DirIDs.GetCount());
    m_DirPositions.push_back(m_DirIDs.AddTail(dirId));
    // The first pair of an ID answers, as a search from the head would.
    m_SrcIndex.emplace(std::string(srcId.GetString()), index);
    return index;
}

int CZuCvFigAttrConv::FindSxfAttrIDSrc(const CString& srcId) const {
    const auto it = m_SrcIndex.find(std::string(srcId.GetString()));
    return it != m_SrcIndex.end() ? it->second : -1;
}

// Replaces references to source IDs in the document, pair by pair in the order they were added,
// and returns the number of replacements. It has to run after the IDs are assigned, as it knows
// only the pairs made so far.
int CZuCvFigAttrConv::AdjustTargetSrcID() {
    if (m_pSxfXMLTag == nullptr || m_DirIDs.IsEmpty()) return 0;
    int total = 0;
    POSITION s = m_SrcIDs.GetHeadPosition();
    POSITION d = m_DirIDs.GetHeadPosition();
    while (s != nullptr && d != nullptr) {
        const CString src = m_SrcIDs.GetNext(s);
        const CString dir = m_DirIDs.GetNext(d);
        const int targets = m_pSxfXMLTag->ReplaceTargetId(src, dir);
        const int attrs = m_pSxfXMLTag->ReplaceTargetAttrId(src, dir);
        // A negative result for the targets counts as none, so it cannot lower the total.
        total += attrs + (targets >= 0 ? targets : 0);
    }
    return total;
}

// Builds a temporary document from the source figure's records and looks in it for both the
// original and its copy, so only pairs with both tags there are reordered.
void CZuCvFigAttrConv::AdjustSxfAttrNodeOrder() {
    CQoDtbCtrl* ctrl = m_pFigSrc != nullptr ? m_pFigSrc->GetDtbCtrl() : nullptr;
    CZuCvSxfAttributeXMLTag* document = GetZuCvSxfAttrManager()->CreateSxfAttributeXMLTag();
    if (ctrl != nullptr && document != nullptr && document->BuildFromDtbCtrl(ctrl, 1) != 0 && !m_DirIDs.IsEmpty()) {
        for (int i = document->GetFigureCount() - 1; i >= 0; --i) {
            CZuCvSxfFigureTag* visited = document->GetFigure(i);
            const int at = visited != nullptr ? FindSxfAttrIDSrc(visited->GetId()) : -1;
            if (at < 0) continue;
            if (CZuCvSxfFigureTag* copied = document->FindFigureById(GetSxfAttrIDDirAt(at))) MoveElemOrder(copied, visited);
        }
    }
    // The temporary document belongs to this method and is released whether or not it could be
    // built.
    GetZuCvSxfAttrManager()->DeleteSxfAttributeXMLTag(document);
}

void CZuCvFigAttrConv::MoveElemOrder(CZuCvSxfFigureTag* a, CZuCvSxfFigureTag* b) {
    CQoDtbCtrl* ctrl = m_pFigSrc != nullptr ? m_pFigSrc->GetDtbCtrl() : nullptr;
    // Record numbers count only within one record group, so tags from different ones cannot be
    // ordered against each other.
    if (ctrl == nullptr || a == nullptr || b == nullptr || a->GetDtbNo() != b->GetDtbNo()) return;
    const int na = a->GetElemCount(), nb = b->GetElemCount();
    // Two tags of one record each have nothing to gather.
    if (na < 2 && nb < 2) return;
    if (na < 1 || nb < 1) return;
    const int dtb = a->GetDtbNo();
    CQoDtbRecord lastA, lastB;
    if (ctrl->Read(dtb, a->GetElemNo(na - 1), &lastA) < 0 || ctrl->Read(dtb, b->GetElemNo(nb - 1), &lastB) < 0) return;
    // The last record of each tag decides the case: a shared father other than 0 means both hang
    // in one link chain, where links are moved instead of the records' order.
    const std::uint32_t father = lastA.GetLinkFather();
    if (father != 0 && father == lastB.GetLinkFather()) {
        // The smaller tag's records go one by one directly after the other's last record.
        CZuCvSxfFigureTag* moved = na < nb ? a : b;
        // The anchor is the last record of the tag that stays. With equal counts a stays and b
        // moves.
        const CQoDtbRecord& after = moved == a ? lastB : lastA;
        for (int i = 0; i < moved->GetElemCount(); ++i)
            ctrl->InsertLink(dtb, father, static_cast<long>(after.GetElemNo()), moved->GetElemNo(i));
        return;
    }
    // Without a common father, the tag that starts at the lower record number is drawn together
    // behind its first record: for records 5, 9 and 12, the numbers 9 and 12 are passed on with 5
    // as their anchor.
    CZuCvSxfFigureTag* gathered = a->GetElemNo(0) < b->GetElemNo(0) ? a : b;
    std::vector<std::uint32_t> rest;
    for (int i = 1; i < gathered->GetElemCount(); ++i) rest.push_back(gathered->GetElemNo(i));
    if (!rest.empty())
        ctrl->MoveElemOrder(dtb, static_cast<std::uint32_t>(rest.size()), rest.data(), static_cast<long>(gathered->GetElemNo(0)));
}

CString CZuCvFigAttrConv::GetSxfAttrIDDirAt(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_DirPositions.size()) {
        POSITION none = nullptr;
        return m_DirIDs.GetAt(none);  // the list raises for a missing position
    }
    // The stored position leads straight to the entry, without walking the list from its head.
    return m_DirIDs.GetAt(m_DirPositions[static_cast<std::size_t>(index)]);
}
