/*
 * Finds overlapping elements on the sheets of a drawing and inside the definitions of placed
 * symbols, and deletes the surplus ones. A check walks the records, sorts them into cells by a key
 * of place and kind, and lets each cell compare its members. Symbols met on the way are registered
 * during the sheet walk, and their definitions are checked afterwards in the same manner. The
 * result lists stay in the checker, and amending works from them, so a check has to run first.
 * Amending keeps one element of each group and checks again until nothing is left or the passes
 * run out.
 */
#include "cad/convkernel/sxfattr/zucv_sxf_checker.h"

#include <memory>
#include <stdexcept>
#include <vector>

#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/edit/qo_arrange_proc.h"
#include "cad/kernel/geom/sync_ui.h"
#include "cad/kernel/util/num_string.h"

namespace {

constexpr std::uint32_t kWalkFlags = 0x500;  // live top-level records, fully read
// Every pass ends with a full re-check; the limit ends a run in which overlaps keep turning up.
constexpr int kMaxAmendPasses = 5;
const char* const kArrangeDtb = "ARRANGE DTB";

// These nodes become the parent of the records below them, and the parent number is part of the
// cell key.
bool IsParentNode(int type) {
    return type == 166 || type == 201 || type == 202 || type == 209 || type == 500 || type == 1001;
}
// The children of these nodes are visited too, but keep the parent that was valid outside.
bool IsPassThroughNode(int type) { return type == 207 || type == 210 || type == 213; }

}  // namespace

using SymbolResults = CZuCvAutoDelArray<COverlapResultArray*, COverlapResultArray*, unsigned int>;

// State of one walk, handed to the callbacks as a long. It lives on the caller's stack, so it is
// valid only while that loop runs. A walk that only looks for symbols leaves cells and checker
// null.
struct CZuCvSXFChecker::WalkData {
    CZuCvSXFOverlapCheckList* cells;
    SymbolResults* symbols;  // null: placed symbols are not registered
    CZuCvSXFChecker* checker;
    int fatherNo;
    CZuCvFig* fig;
};

CZuCvSXFChecker::CZuCvSXFChecker() {
    // Both arrays receive objects made with new and nothing else here deletes them, so removing an
    // entry must free it.
    m_arySymbolResults.SetAutoDelete(1);
    m_aryItems.SetAutoDelete(1);
}

CZuCvSXFChecker::~CZuCvSXFChecker() = default;

CZuCvSXFChecker* GetZuCvSXFChecker() {
    static CZuCvSXFChecker* checker = new CZuCvSXFChecker();  // lives to the end of the process
    return checker;
}

void CZuCvSXFChecker::SetSxfCheckRuntime(int dataType, const CRuntimeClass* runtime) {
    // The first class registered for a data type stays. GetCheckerItem keeps the item it made from
    // it, so a later class would have no effect on that type anyway.
    if (runtime == nullptr || m_aryItemClasses.GetIndex(dataType) >= 0) return;
    m_aryItemClasses.Add(runtime, dataType);
}

void CZuCvSXFChecker::SetFig(CQoFig* fig) { m_pFig = ZuCvFig(fig); }

void CZuCvSXFChecker::Initiallize() { Notify(CMVCSubject::Initialize); }

// Answers 1 for a completed check even if it found no overlap, and 0 if it was cancelled or could
// not run.
int CZuCvSXFChecker::DoCheck(CQoSyncUI* sync) {
    m_pSync = sync;
    ClearCheckData(0);
    const int found = CheckOverlap();
    Notify(CMVCSubject::Update);
    return found >= 0 ? 1 : 0;
}

// Uses the results of the preceding check without clearing them; with none stored it answers 0.
int CZuCvSXFChecker::DoAllAmend(CQoSyncUI* sync) {
    m_pSync = sync;
    const int result = DoAllAmendOverlap();
    Notify(CMVCSubject::Update);
    return result;
}

void CZuCvSXFChecker::ClearCheckData(int notify) {
    m_aryResults.RemoveAll();
    m_arySymbolResults.RemoveAll();
    if (notify != 0) Notify(CMVCSubject::Update);
}

// Counts groups, not elements: two groups on sheets and three in one symbol give 5.
int CZuCvSXFChecker::GetOverlapCount() const {
    int count = m_aryResults.GetSize();
    for (int i = 0; i < m_arySymbolResults.GetSize(); ++i) count += m_arySymbolResults.GetAt(i)->GetSize();
    return count;
}

const COverlapResultArray* CZuCvSXFChecker::GetArrangeSymbolOverlapCheckData(int index) const {
    return m_arySymbolResults.GetAt(index);
}

// The key is the element number of the symbol's definition, at the same index as its result list.
unsigned int CZuCvSXFChecker::GetArrangeSymbolElemNo(int index) const { return m_arySymbolResults.GetKey(index); }

// The answer is 1 in every case; a failed read shows only as an empty name.
int CZuCvSXFChecker::GetSymbolName(int index, CString& name) {
    name = "";
    CQoDtbCtrl* ctrl = m_pFig != nullptr ? m_pFig->GetDtbCtrl() : nullptr;
    if (ctrl == nullptr) return 1;
    CZuCvRecord def;
    if (ctrl->Read(ctrl->FindName(kArrangeDtb), GetArrangeSymbolElemNo(index), &def) >= 0) def.GetDtNodeName(name);
    return 1;
}

// Items are made on first use and then shared by all cells of that data type. Null means that no
// usable class is registered for the type.
CZuCvSXFCheckerItem* CZuCvSXFChecker::GetCheckerItem(CQoDtbRecord* rec) {
    const int type = CZuCvRecord::View(*rec).GetZuCvDataType();
    const int cls = m_aryItemClasses.GetIndex(type);
    if (cls < 0) return nullptr;
    const int live = m_aryItems.GetIndex(type);
    if (live >= 0) return m_aryItems.GetAt(live);
    CObject* made = m_aryItemClasses.GetAt(cls)->CreateObject();
    // A registered class that is not a checker item is rejected here, and its object is freed.
    auto* item = dynamic_cast<CZuCvSXFCheckerItem*>(made);
    if (item == nullptr) {
        delete made;
        return nullptr;
    }
    m_aryItems.Add(item, type);
    return item;
}

void CZuCvSXFChecker::SendProgress(int pos, int* lastPos, int* progressOn) {
    // Progress only moves forward. After the opening 20, a run of 50 steps stays silent up to step
    // 10 (20) and reports again at step 11 (22). Once StepProgress answers 0, nothing more is sent
    // in this run.
    if (m_pSync == nullptr || *progressOn == 0 || pos <= *lastPos) return;
    *lastPos = pos;
    if (m_pSync->StepProgress(pos) == 0) *progressOn = 0;
}

// Answers 1 also when there is nothing to register, and -1 only when a definition cannot be read
// or walked.
int CZuCvSXFChecker::RegisterSymbol(SymbolResults* symbols, CZuCvFig* fig, CQoDtbRecord* rec, std::uint32_t flags) {
    if (rec->IsNodeTypeFig() == 0) return 1;
    const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(rec);
    if (attr == nullptr || attr->Link == 0 || symbols->GetIndex(attr->Link) >= 0) return 1;
    // Registered before its definition is walked, so a symbol placed many times is walked once and
    // a definition that leads back to itself does not recurse forever.
    symbols->Add(new COverlapResultArray(), attr->Link);
    CQoDtbCtrl* ctrl = fig->GetDtbCtrl();
    CQoDtbRecord def;
    if (ctrl->Read(ctrl->FindName(kArrangeDtb), attr->Link, &def) < 0) return -1;
    // Symbols placed inside the definition are registered too (group nodes are not entered).
    WalkData inner{nullptr, symbols, nullptr, 0, fig};
    return def.LoopChildLink(flags, FindSymbolFunc, reinterpret_cast<long>(&inner)) < 0 ? -1 : 1;
}

int CZuCvSXFChecker::FindSymbolFunc(std::uint32_t flags, CQoDtbRecord* rec, long data) {
    auto* walk = reinterpret_cast<WalkData*>(data);
    if (walk == nullptr || walk->symbols == nullptr) return -1;
    return RegisterSymbol(walk->symbols, walk->fig, rec, flags);
}

int CZuCvSXFChecker::OverlapCheckFunc(std::uint32_t flags, CQoDtbRecord* rec, long data) {
    auto* walk = reinterpret_cast<WalkData*>(data);
    CZuCvSXFChecker* self = walk->checker;
    // Asked for every record, so a cancel takes effect in the middle of a sheet.
    if (self->m_pSync != nullptr && self->m_pSync->IsCancel() != 0) return -1;
    if (rec->IsValid() == 0) return 1;
    const int type = CZuCvRecord::View(*rec).GetZuCvDataType();
    if (IsParentNode(type) || IsPassThroughNode(type)) {
        // The walk data is shared with the records that follow this node. Without the restore
        // below they would be keyed under the wrong parent.
        const int saved = walk->fatherNo;
        if (IsParentNode(type)) walk->fatherNo = static_cast<int>(rec->GetElemNo());
        const int r = rec->LoopChildLink(flags, OverlapCheckFunc, data);
        walk->fatherNo = saved;
        return r < 0 ? -1 : 1;
    }

    OverlapParam param{};
    param.nDtbNo = rec->GetDtbNo();
    param.nElemNo = static_cast<std::int32_t>(rec->GetElemNo());
    param.nDataType = type;
    const DtbRecord* raw = rec->GetDtbRecordPtr();
    param.RecHead = raw->Rec;
    param.Data = raw->Kind;

    const DPoint p = CZuCvSXFOverlapCheck::GetScaledKey(self->m_pFig, param);
    // Records that agree in table, layer, parent, type and rounded scaled position get the same
    // code and so share a cell.
    const std::int64_t code = CZuCvSXFOverlapCheck::GetOverlapCheckerKey(
        param.nDtbNo, static_cast<int>(rec->GetLayNo()), walk->fatherNo, type, CQoNumString::DoubleRounds(p.x, 0),
        CQoNumString::DoubleRounds(p.y, 0));
    CZuCvSXFOverlapCheck* cell = walk->cells->Find(code);
    if (cell == nullptr) {
        cell = walk->cells->Add(code, std::make_unique<CZuCvSXFOverlapCheck>(self->m_pFig, walk->fatherNo));
        // The first record chooses the item for the whole cell, which fits because the data type
        // is part of the key. It may be null for a type without a class.
        cell->SetCheckerItem(self->GetCheckerItem(rec));
    }
    if (walk->symbols != nullptr && RegisterSymbol(walk->symbols, self->m_pFig, rec, flags) < 0) return -1;
    cell->Add(param);
    return 1;
}

// Answers the number of groups, or -1 if there is no figure to read, the user cancelled or a
// comparison failed.
int CZuCvSXFChecker::CheckOverlap() {
    if (m_pFig == nullptr) return -1;
    CZuCvSheetCtrl* sheets = m_pFig->GetZuCvSheetCtrl();
    CQoDtbCtrl* ctrl = m_pFig->GetDtbCtrl();
    if (sheets == nullptr || ctrl == nullptr) return -1;

    // One list serves all sheets, since the table number in the key is what tells them apart. It
    // is dropped at the end; only the results remain.
    CZuCvSXFOverlapCheckList cells;
    WalkData walk{&cells, &m_arySymbolResults, this, 0, m_pFig};
    CPtrArray list;
    sheets->GetSheets(list, 1);
    for (int i = 0; i < list.GetSize(); ++i) {
        auto* sheet = ZuCvCast<CZuCvSheet>(*sheets, static_cast<CQoDtb*>(list.GetAt(i)));
        walk.fatherNo = 0;
        // A negative walk ends the check only on a cancel; otherwise the loop goes on to the next
        // sheet with what was gathered so far.
        if (ctrl->LoopRead(sheet->GetDtbNo(), kWalkFlags, OverlapCheckFunc, reinterpret_cast<long>(&walk)) < 0 &&
            m_pSync != nullptr && m_pSync->IsCancel() != 0) {
            return -1;
        }
        if (m_pSync != nullptr && m_pSync->IsCancel() != 0) return -1;
    }

    int progressOn = 1;
    int lastPos = -1;
    SendProgress(20, &lastPos, &progressOn);
    // Taken before CheckSymbols removes entries. With 30 cells and 10 symbols the last cell
    // reports 75 and the symbols fill the rest. The divisions are reached only with at least one
    // step, so the total is never zero there.
    const int total = cells.GetSize() + m_arySymbolResults.GetSize();
    int done = 0;
    for (int i = 0; i < cells.GetSize(); ++i) {
        ++done;
        SendProgress(done * 100 / total, &lastPos, &progressOn);
        if (cells.GetAt(i)->DoCheck(&m_aryResults, m_pSync, &cells) < 0) return -1;
    }
    if (CheckSymbols(&done, total, &lastPos, &progressOn) < 0) return -1;
    if (m_pSync != nullptr && m_pSync->IsCancel() != 0) return -1;
    return GetOverlapCount();
}

int CZuCvSXFChecker::CheckSymbols(int* stepsDone, int totalSteps, int* lastPos, int* progressOn) {
    CQoDtbCtrl* ctrl = m_pFig->GetDtbCtrl();
    const int arrange = ctrl->FindName(kArrangeDtb);
    // Runs backwards because entries without overlaps are removed on the way; going forward would
    // skip the one after each removal.
    for (int i = m_arySymbolResults.GetSize() - 1; i >= 0; --i) {
        const unsigned int elemNo = m_arySymbolResults.GetKey(i);
        CQoDtbRecord def;
        if (ctrl->Read(arrange, elemNo, &def) < 0) return -1;
        ++*stepsDone;
        SendProgress(*stepsDone * 100 / totalSteps, lastPos, progressOn);
        CZuCvSXFOverlapCheckList cells;
        // No symbol array is passed: nested symbols were registered during the sheet walk, and the
        // array must not grow while it is being indexed here.
        WalkData walk{&cells, nullptr, this, 0, m_pFig};
        if (def.LoopChildLink(kWalkFlags, OverlapCheckFunc, reinterpret_cast<long>(&walk)) < 0) return -1;
        COverlapResultArray* results = m_arySymbolResults.GetAt(i);
        for (int c = 0; c < cells.GetSize(); ++c) {
            if (cells.GetAt(c)->DoCheck(results, m_pSync, &cells) < 0) return -1;
        }
        // Only symbols with overlaps stay listed, so an empty array tells DoAllAmendOverlap that
        // symbols need no work.
        if (results->GetSize() == 0) m_arySymbolResults.RemoveAt(i);
    }
    return 1;
}

// The element at the front survives. If 8 in {5, 8, 9} carries an SXF attribute, the list becomes
// {8, 5, 9}, then 9 and 5 are deleted. Without such an element 5 stays.
int CZuCvSXFChecker::DoAmend(OverlapResultParam* group) {
    if (group == nullptr || group->paryElemNos == nullptr || m_pFig == nullptr) return 1;
    CZuCvDtbCtrl* ctrl = m_pFig->GetZuCvDtbCtrl();
    // A reference, so the swap also reorders the stored group.
    std::vector<unsigned int>& nos = *group->paryElemNos;
    for (std::size_t i = 0; i < nos.size(); ++i) {
        CZuCvRecord rec;
        if (ctrl->Read(group->nDtbNo, nos[i], &rec) < 0) continue;
        if (rec.HasSxfAttr() != 0 || rec.HasFatherSxfAttr() != 0) {
            if (i > 0) std::swap(nos[i], nos[0]);
            break;
        }
    }
    ctrl->StopDisplay(group->nDtbNo);
    // Counts down to index 1 and never reaches 0. A list of one or none deletes nothing.
    for (std::size_t i = nos.size(); i-- > 1;) ctrl->ZuCvDelete(group->nDtbNo, nos[i], 1);
    ctrl->StartDisplay(group->nDtbNo);
    return 1;
}

// Answers 1 only when a re-check finds nothing left. No stored results, a cancel, a failed
// re-check or overlaps after the last pass all give 0.
int CZuCvSXFChecker::DoAllAmendOverlap() {
    if (m_aryResults.GetSize() == 0 && m_arySymbolResults.GetSize() == 0) return 0;
    int progressOn = 1;
    int lastPos = -1;
    SendProgress(20, &lastPos, &progressOn);
    for (int pass = 0; pass < kMaxAmendPasses; ++pass) {
        const int total = m_aryResults.GetSize() + m_arySymbolResults.GetSize();
        for (int g = 0; g < m_aryResults.GetSize(); ++g) {
            // A cancel ends the whole run at once: the re-checks would only amend again.
            if (m_pSync != nullptr && m_pSync->IsCancel() != 0) return 0;
            OverlapResultParam& group = m_aryResults.GetAt(g);
            if (group.paryElemNos == nullptr) return 0;
            SendProgress((g + 1) * 100 / total, &lastPos, &progressOn);
            DoAmend(&group);
        }
        for (int s = 0; s < m_arySymbolResults.GetSize(); ++s) {
            COverlapResultArray* list = m_arySymbolResults.GetAt(s);
            for (int g = 0; g < list->GetSize(); ++g) {
                if (m_pSync != nullptr && m_pSync->IsCancel() != 0) return 0;
                OverlapResultParam& group = list->GetAt(g);
                if (group.paryElemNos == nullptr) return 0;
                // A symbol counts as one step however many groups it has: with 6 sheet groups and
                // 2 symbols, the first symbol reports 7 * 100 / 8 = 87.
                SendProgress((m_aryResults.GetSize() + s + 1) * 100 / total, &lastPos, &progressOn);
                DoAmend(&group);
            }
        }
        // CheckOverlap adds to the stored lists, so without this the groups just amended would be
        // counted and processed again.
        ClearCheckData(0);
        const int left = CheckOverlap();
        if (left == 0) return 1;
        if (left < 0) return 0;
    }
    return 0;
}
