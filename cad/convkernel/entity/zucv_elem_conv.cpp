#include "cad/convkernel/entity/zucv_elem_conv.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <typeinfo>
#include <vector>

#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/convkernel/model/zucv_sheet_disp_rec.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"

VT_IMPLEMENT_DYNAMIC(CZuCvElemConverter, CObject)
VT_IMPLEMENT_DYNAMIC(CZuCvElemConverterRuntime, CObject)
VT_IMPLEMENT_DYNCREATE(CZuCvElemConvManager, CObject)
VT_IMPLEMENT_DYNCREATE(CZuCvCadElemConverter, CZuCvElemConverter)
VT_IMPLEMENT_DYNCREATE(CZuCvCadNodeConverter, CZuCvCadElemConverter)

int CZuCvElemConverter::DoUpdate(CZuCvRecord&, CQoFig*, int, unsigned long) { return 0; }

int CZuCvElemConverter::DoConvertNoResolveTip(CZuCvRecord& rec) {
    rec.ClearExAttr();
    rec.ClearZuCvSubExAttr();
    CZuCvElemConverter* converter = GetZuCvElemConvManager()->GetZuCvElemConverter(rec);
    return converter != nullptr ? converter->DoConvert(rec) : 0;
}

// --- plain records and nodes -----------------------------------------------------------------

int CZuCvCadElemConverter::IsConvert(const CZuCvRecord& rec) { return rec.IsZuCvRecord() ? 0 : 1; }

namespace {

// The sheet number of the database whose records a walk converts, looked up once for
// them all: converters change records, not the sheets' numbers.
struct WalkSheet;
thread_local WalkSheet* t_pWalkSheet = nullptr;
// Numbers the walks of the process.
std::atomic<std::uint64_t> g_walks{0};
// A walk started inside a converter (a deletion that converts the drawing again) keeps the
// sheets of its own, and a number of its own.
struct WalkSheet {
    CQoDtb* dtb = nullptr;
    int sheetNo = 0;
    std::uint64_t no = ++g_walks;
    WalkSheet* outer = t_pWalkSheet;
    WalkSheet() { t_pWalkSheet = this; }
    ~WalkSheet() { t_pWalkSheet = outer; }
    WalkSheet(const WalkSheet&) = delete;
    WalkSheet& operator=(const WalkSheet&) = delete;
};

int SheetNoOf(WalkSheet& walk, const CQoDtbCtrl* ctrl, CQoDtb* dtb) {
    if (walk.dtb != dtb) {
        walk.dtb = dtb;
        walk.sheetNo = ZuCvSheetNoOfDtb(ctrl, dtb);
    }
    return walk.sheetNo;
}

int SheetNoOf(const CQoDtbCtrl* ctrl, CQoDtb* dtb) {
    WalkSheet* walk = t_pWalkSheet;
    return walk != nullptr ? SheetNoOf(*walk, ctrl, dtb) : ZuCvSheetNoOfDtb(ctrl, dtb);
}

}  // namespace

std::uint64_t ZuCvConvertWalkNo() {
    const WalkSheet* walk = t_pWalkSheet;
    return walk != nullptr ? walk->no : 0;
}

int CZuCvCadElemConverter::DoConvert(CZuCvRecord& rec) {
    CQoDtb* dtb = rec.GetDtb();
    if (!rec.InitZuCvBaseInfo(dtb != nullptr ? SheetNoOf(rec.GetDtbCtrl(), dtb) : 0)) return 0;
    return dtb != nullptr ? 1 : -1;
}

int CZuCvCadElemConverter::DoUpdate(CZuCvRecord& rec, CQoFig* fig, int dtbNo, unsigned long elemNo) {
    if (fig != nullptr) {
        auto* ctrl = ZuCvCast<CZuCvDtbCtrl>(fig->GetDtbCtrl());
        return ctrl != nullptr ? ctrl->ZuCvUpdate(dtbNo, static_cast<std::uint32_t>(elemNo), rec, 0) : 0;
    }
    auto* ctrl = ZuCvCast<CZuCvDtbCtrl>(rec.GetDtbCtrl());
    if (ctrl == nullptr) return 0;
    if (dtbNo < 0 || elemNo == 0) return ctrl->ZuCvUpdate(rec, 0);
    return ctrl->ZuCvUpdate(dtbNo, static_cast<std::uint32_t>(elemNo), rec, 0);
}

int CZuCvCadNodeConverter::IsConvert(const CZuCvRecord& rec) {
    return rec.IsZuCvRecord() ? 1 : (rec.IsNodeType() ? 1 : 0);
}

void ZuCvForEachChild(CQoDtbCtrl* ctrl, const CZuCvRecord& node, const std::function<void(CZuCvRecord&)>& fn) {
    std::uint32_t next = node.GetLinkChild();
    for (long guard = ctrl->GetRecordCount(node.GetDtbNo()); next != 0 && guard-- >= 0;) {
        CZuCvRecord child;
        const std::uint32_t number = next;
        if (ctrl->Read(node.GetDtbNo(), number, &child) < 0) break;
        next = child.GetLinkNext();
        if (child.IsDelete()) continue;
        const CZuCvDtbCtrl::ReadJustNow read(ZuCvCast<CZuCvDtbCtrl>(ctrl), node.GetDtbNo(), number);
        fn(child);
    }
}

int CZuCvCadNodeConverter::ConvertChildren(CZuCvRecord& node, bool resolveTip) {
    CQoDtbCtrl* ctrl = node.GetDtbCtrl();
    if (ctrl == nullptr) return 0;
    int count = 0;
    ZuCvForEachChild(ctrl, node, [&](CZuCvRecord& child) {
        CZuCvElemConverter* converter = GetZuCvElemConvManager()->GetZuCvElemConverter(child);
        if (converter == nullptr) return;
        const int done = resolveTip ? converter->DoConvert(child) : converter->DoConvertNoResolveTip(child);
        if (done > 0 && DoUpdate(child, nullptr, -1, 0) > 0) ++count;
    });
    return count;
}

int CZuCvCadNodeConverter::DoConvert(CZuCvRecord& node) { return ConvertChildren(node, true); }
int CZuCvCadNodeConverter::DoConvertNoResolveTip(CZuCvRecord& node) { return ConvertChildren(node, false); }

CZuCvElemConverterRuntime::CZuCvElemConverterRuntime(const CRuntimeClass* cls, std::uint32_t etypes)
    : m_pClass(cls), m_dwEtypes(etypes) {
    GetZuCvElemConvManager()->AddRuntime(this);
}

CZuCvElemConverterRuntime::~CZuCvElemConverterRuntime() {
    delete m_pConverter;
    GetZuCvElemConvManager()->RemoveRuntime(this);
}

CZuCvElemConverter* CZuCvElemConverterRuntime::Create() {
    if (m_pClass == nullptr) return nullptr;
    m_pConverter = dynamic_cast<CZuCvElemConverter*>(m_pClass->CreateObject());
    return m_pConverter;
}

// --- the manager -------------------------------------------------------------------------

int CZuCvElemConvManager::SetData(CQoFig* fig, CQoDtb* dtb, CQoSyncUI* sync) {
    Reset();
    m_pFig = fig;
    m_pDtb = dtb;
    m_pSync = sync;
    return 1;
}

int CZuCvElemConvManager::SetData(CQoWorkDtb* work, int, CQoSyncUI* sync) {
    return SetData(work != nullptr ? work->GetFig() : nullptr, work != nullptr ? work->GetDtb() : nullptr, sync);
}

void CZuCvElemConvManager::Reset() {
    m_pFig = nullptr;
    m_pDtb = nullptr;
    m_pSync = nullptr;
    m_bArrangeConv = 0;
}

std::vector<const CRuntimeClass*> CZuCvElemConvManager::GetRuntimeClasses() const {
    std::vector<const CRuntimeClass*> out;
    for (POSITION p = m_List.GetHeadPosition(); p != nullptr;) out.push_back(m_List.GetNext(p)->GetClass());
    return out;
}

void CZuCvElemConvManager::RemoveRuntime(CZuCvElemConverterRuntime* entry) {
    if (POSITION p = m_List.Find(entry)) m_List.RemoveAt(p);
    ForgetEntries();
}

const std::vector<CZuCvElemConverterRuntime*>& CZuCvElemConvManager::MakeEntriesFor(std::uint16_t etype) {
    Entries& entries = std::has_single_bit(etype) ? m_ByEtypeBit[std::countr_zero(etype)] : m_ByEtype[etype];
    if (!entries.made) {
        for (POSITION p = m_List.GetHeadPosition(); p != nullptr;) {
            CZuCvElemConverterRuntime* entry = m_List.GetNext(p);
            if (entry->MayTake(etype) != 0) entries.list.push_back(entry);
        }
        entries.made = true;
    }
    return entries.list;
}

CZuCvElemConverter* CZuCvElemConvManager::GetZuCvElemConverter(const CZuCvRecord& rec) {
    // Only the entries that may take the record's kind are asked, in the list's order, so
    // the answer is the first fit's.
    return GetZuCvElemConverter(rec, static_cast<std::uint16_t>(rec.GetEtype()));
}

CZuCvElemConverter* CZuCvElemConvManager::GetZuCvElemConverter(const char* className) {
    if (className == nullptr) return nullptr;
    for (POSITION p = m_List.GetHeadPosition(); p != nullptr;) {
        CZuCvElemConverterRuntime* entry = m_List.GetNext(p);
        if (entry->GetClass() != nullptr && std::strcmp(entry->GetClass()->m_lpszClassName, className) == 0)
            return entry->GetZuCvElemConverter();
    }
    return nullptr;
}

int CZuCvElemConvManager::DoConvert(CZuCvRecord& rec, unsigned mode) {
    CZuCvElemConverter* converter = GetZuCvElemConverter(rec);
    if (converter == nullptr) return 0;
    switch (mode) {
        case 0: return converter->DoConvert(rec);
        case 1: return converter->DoConvertOnly(rec);
        case 2: return converter->DoConvertNoResolveTip(rec);
        default: return 0;
    }
}

namespace {

struct ConvertWalk {
    CZuCvElemConvManager* manager;
    int arrangeDtb;
    int failures;
    long before;
    long total;
    int lastStep;
    // One view object serves every record of the walk.
    CZuCvRecord* view;
    // The figure, control and database the view took with the last record's view; the
    // records of one database share them.
    CQoFig* viewFig;
    CQoDtbCtrl* viewCtrl;
    CQoDtb* viewDtb;
    // The walk's sheets, the innermost between the records.
    WalkSheet* sheets;
    // The sub-entity process under the converter data's name does nothing on an update
    // (it is the converter kernel's own, or none is registered).
    bool dataEntityInert;
    // The process registry, asked for every record whether a process stands in for all.
    const CQoEntityProcRegistry* registry;
};

bool DataEntityInert() {
    CQoSubEntityProc* proc = qoGetEntityProcRegistry().GetSubEntityProc(kCarrowbyDataEntity);
    return proc == nullptr || typeid(*proc) == typeid(CCarrowbyDataEntity);
}

// A record with no process of its own and no sub-entity entries, where no process stands
// in for every record: once it has its converter data, the only process an update would
// call is the converter data's.
bool Bare(const CQoDtbRecord& rec, const CQoEntityProcRegistry& registry) {
    const DtbRecord* r = rec.GetDtbRecordPtr();
    return (r->Rec.Condition & kElemEntityProc) == 0 && (r->SubExAttr.Ptr == nullptr || r->SubExAttr.Length == 0) &&
           registry.GetSuperEntityProc() == nullptr;
}

// The view made a view of the record: where the record has the figure, control and
// database the view took last and still has, it takes only the record's bytes and number,
// which is all the whole view would change.
void ViewNext(ConvertWalk& walk, CQoDtbRecord& rec, CQoDtbCtrl* ctrl) {
    CZuCvRecord& view = *walk.view;
    if (walk.viewCtrl != nullptr && ctrl == walk.viewCtrl && rec.GetFig() == walk.viewFig &&
        ctrl->GetFig() == walk.viewFig && rec.GetDtb() == walk.viewDtb && view.GetFig() == walk.viewFig &&
        view.GetDtbCtrl() == walk.viewCtrl && view.GetDtb() == walk.viewDtb) {
        view.Attach(rec.GetDtbRecordPtr());
        view.SetElemNo(rec.GetElemNo());
        return;
    }
    view.ViewOf(rec);
    // Kept only where the figure is the control's: then viewing a record of the same ones
    // again changes nothing but the bytes and the number.
    const bool settled = ctrl != nullptr && ctrl->GetFig() == rec.GetFig() && view.GetFig() == rec.GetFig();
    walk.viewFig = rec.GetFig();
    walk.viewCtrl = settled ? ctrl : nullptr;
    walk.viewDtb = rec.GetDtb();
}

int ConvertOne(std::uint32_t, CQoDtbRecord* rec, long data) {
    auto& walk = *reinterpret_cast<ConvertWalk*>(data);
    CZuCvRecord& view = *walk.view;
    CQoDtbCtrl* recCtrl = rec->GetDtbCtrl();
    CQoDtb* dtb = rec->GetDtb();
    ViewNext(walk, *rec, recCtrl);
    if (view.IsZuCvRecord()) return 0;
    if (CQoSyncUI* sync = walk.manager->GetSyncUI()) {
        if (sync->IsCancel()) return -1;
        // 20 to 100 over the records: the remaining 80 steps, never past the end even when
        // element numbers run beyond the record count.
        const long total = walk.total > 0 ? walk.total : 1;
        const long done = static_cast<long>(rec->GetElemNo()) + walk.before;
        const int step = static_cast<int>(std::min<long>(100, 20 + 80 * done / total));
        if (step > walk.lastStep) {
            sync->StepProgress(step);
            walk.lastStep = step;
        }
    }
    // The record's database number, as the record itself would answer it.
    const int dtbNo = dtb != nullptr ? dtb->GetDtbNo() : -1;
    if (!walk.manager->IsArrangeConv() && dtbNo == walk.arrangeDtb) return 0;
    ++walk.failures;
    auto* ctrl = ZuCvCast<CZuCvDtbCtrl>(recCtrl);
    CZuCvElemConverter* converter =
        walk.manager->GetZuCvElemConverter(view, static_cast<std::uint16_t>(view.GetEtype()));
    if (converter != nullptr) {
        if (converter->DoConvert(view) <= 0) return 0;
        // The record was read whole just now, and whatever the converter wrote went
        // through the kernel, which keeps it readable: its update need not read it again.
        const CZuCvDtbCtrl::ReadJustNow read(ctrl, dtbNo, rec->GetElemNo());
        if (converter->DoUpdate(view, nullptr, -1, 0) > 0) --walk.failures;
        return 0;
    }
    const bool bare = walk.dataEntityInert && Bare(view, *walk.registry);
    if (view.InitZuCvBaseInfo(SheetNoOf(*walk.sheets, recCtrl, dtb)) == 0) return 0;
    // The record was read from its place just now and only its converter data changed:
    // its links are the stored ones, so it is rewritten where it stands. The processes are
    // not called when none of them would do anything; without them nothing can start a
    // stopped or hidden database's display before the write, so no draw is asked for
    // where none would be made.
    if (ctrl == nullptr || dtbNo < 0) return 0;
    const bool undrawn = bare && (dtb->GetCondition() & (kDtbHidden | kDtbStopDisplay)) != 0;
    if (ctrl->UpdateRecord(view, bare ? 0 : 1, undrawn ? 0 : 1) > 0) --walk.failures;
    return 0;
}

int CollectDtb(CQoDtb* dtb, long data) {
    if (!dtb->IsWorkDtb()) reinterpret_cast<std::vector<CQoDtb*>*>(data)->push_back(dtb);
    return 0;
}

}  // namespace

int CZuCvElemConvManager::DoConvert() {
    CQoDtbCtrl* ctrl = m_pFig != nullptr ? m_pFig->GetDtbCtrl() : nullptr;
    if (ctrl == nullptr) return 0;
    std::vector<CQoDtb*> dtbs;
    if (m_pDtb != nullptr)
        dtbs.push_back(m_pDtb);
    else
        ctrl->DtbLoop(0x2207, &CollectDtb, reinterpret_cast<long>(&dtbs));
    CZuCvRecord view;
    ConvertWalk walk{this, ctrl->FindName(kArrangeDtbName), 0, 0, 0, 0, &view, nullptr, nullptr, nullptr, nullptr,
                     DataEntityInert(), &qoGetEntityProcRegistry()};
    for (CQoDtb* dtb : dtbs) walk.total += static_cast<long>(dtb->GetRecordCount());
    {
        WalkSheet sheets;
        walk.sheets = &sheets;
        for (CQoDtb* dtb : dtbs) {
            ctrl->LoopRead(dtb->GetDtbNo(), 0x500, &ConvertOne, reinterpret_cast<long>(&walk));
            walk.before += static_cast<long>(dtb->GetRecordCount());
        }
    }
    if (m_bArrangeConv != 0 && walk.arrangeDtb >= 0) CQoArrangeCtrl(m_pFig).Pack();
    if (m_pSync != nullptr) m_pSync->StepProgress(100);
    return walk.failures;
}

CZuCvElemConvManager* GetZuCvElemConvManager() {
    static CZuCvElemConvManager manager;
    return &manager;
}
