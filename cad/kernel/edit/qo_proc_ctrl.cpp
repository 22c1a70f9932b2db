/*
 * Runs bulk edits over a chosen set of element records: each operation stores its destination and
 * counters in the controller, then sends a static callback through a database walk, and the
 * callback casts its data argument back to the controller. SetData chooses the source, and the Set
 * functions fill m_Param and its flag bits before Copy, Move or Parm is called. In the copy and
 * move steps a record is transformed in memory first, then exchanged, then written. Node records
 * repeat the step for their child and attribute links, with m_dwElemCondition carrying the
 * ancestors' condition bits down. Pointers travel as long, so long must be wide enough to hold
 * one.
 */
#include "cad/kernel/edit/qo_proc_ctrl.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/dtb/qo_entity_proc_base.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/util/debug_output.h"
#include "cad/kernel/view/sch_host.h"
#include "cad/kernel/view/qo_view_ctrl.h"

VT_IMPLEMENT_DYNCREATE(CQoProcCtrl, CObject)

namespace {

constexpr std::uint32_t kMoveOps = CQoProcCtrl::kPrll | CQoProcCtrl::kRote |
                                   CQoProcCtrl::kZoom | CQoProcCtrl::kMirr;

// Only a temporary database has base links.
CQoDtbTemp* TempOf(CQoDtb* dtb) {
    return dtb != nullptr && dtb->IsKindOf(VT_RUNTIME_CLASS(CQoDtbTemp))
               ? static_cast<CQoDtbTemp*>(dtb)
               : nullptr;
}

// Lookup keys for the attributes ParmProc reads, the first through GetExAttr and the second
// through GetSubExAttr. The text has to match the name under which the attribute was stored.
constexpr const char* kHitPointName = "CQoGroupSch::SCHPOINT";
constexpr const char* kMoveTipName = "QoPrm::Rec::Proc::MoveTip";
// The hit point of a search point record: two doubles at byte 8.
constexpr std::size_t kHitPointOffset = 8;

// A figure or layer controller that is null gives 1 and 1, so dividing by the result leaves a
// point unchanged.
DPoint LayerScale(CQoFig* fig, int layer) {
    if (fig == nullptr || fig->GetLayerCtrl() == nullptr) return {1.0, 1.0};
    const QoLayerScale s = fig->GetLayerCtrl()->GetScale(layer);
    return {s.x, s.y};
}

// Turns a parameter point into the coordinates of a layer with this scale: (100, 50) with scale
// (2, 2) gives (50, 25). Both factors have to be nonzero.
DPoint Divided(const DPoint& p, const DPoint& scale) { return {p.x / scale.x, p.y / scale.y}; }

// The figure a record was read from: its own binding, else its controller's.
CQoFig* FigOf(const CQoDtbRecord* rec) {
    if (rec->GetFig() != nullptr) return rec->GetFig();
    return rec->GetDtbCtrl() != nullptr ? rec->GetDtbCtrl()->GetFig() : nullptr;
}


// Restarts a display that a step stopped and draws the record written there.
void Redisplay(CQoDtbCtrl* ctrl, int stopped, int no, long n) {
    // With 0 this step did not stop the display itself, so neither the restart nor the drawing is
    // its job.
    if (stopped == 0) return;
    ctrl->StartDisplay(no);
    ctrl->DrawElem(no, static_cast<std::uint32_t>(n), 1);
}

CQoProcCtrl* Ctrl(long data) { return reinterpret_cast<CQoProcCtrl*>(data); }

// The condition word of the record being walked, put back when the step ends.
class ElemConditionScope {
public:
    ElemConditionScope(std::uint32_t& word, const CQoDtbRecord& rec) : m_word(word) {
        // A top-level record has no ancestors in the walk, so bits left from an earlier record are
        // dropped before its own are added.
        if (rec.IsTopLevel() != 0) m_word = 0;
        // Saved after the clearing and before the record's bits go in. With a top-level node of
        // 0x20000 and a child of 0x10000, the word is 0x30000 during the child's step, 0x20000
        // after it and 0 after the node's.
        m_old = m_word;
        m_word |= rec.GetCondition();
    }
    // Runs on every return path of a step, so an early failure does not leave the record's bits to
    // its siblings.
    ~ElemConditionScope() { m_word = m_old; }
    ElemConditionScope(const ElemConditionScope&) = delete;
    ElemConditionScope& operator=(const ElemConditionScope&) = delete;

private:
    std::uint32_t& m_word;
    std::uint32_t m_old = 0;
};

}  // namespace

// --- construction ------------------------------------------------------------------------

CQoProcCtrl::CQoProcCtrl() { Reset(); }

// m_pFigAttrConv keeps its default initializer here and points at the new object's own converter;
// copying the pointer would tie this object to the lifetime of the other one.
CQoProcCtrl::CQoProcCtrl(const CQoProcCtrl& other) : CObject() {
    Reset();
    *this = other;
}

// Takes over the parameters, the source, the converter's state and the record count. The
// destination, the copy counters and the list of stopped displays are not copied.
CQoProcCtrl& CQoProcCtrl::operator=(const CQoProcCtrl& other) {
    // Without this test SetData would clear m_aRecords and then read the numbers from the list it
    // had just emptied.
    if (this == &other) return *this;
    m_Param = other.m_Param;
    if (other.m_pSch != nullptr) {
        SetData(other.m_pSch);
    } else {
        SetData(other.m_pFigSrc, other.m_pDtbSrc,
                other.m_aRecords.empty() ? nullptr : other.m_aRecords.data(),
                static_cast<int>(other.m_aRecords.size()), other.m_iBaseLinkMode);
    }
    m_FigAttrConv = other.m_FigAttrConv;
    m_dwRecordCount = other.m_dwRecordCount;
    return *this;
}

CQoProcCtrl::~CQoProcCtrl() = default;

// The zeroed Flags word switches off the transforms and exchanges. The exchange values then get
// marks meaning no change, because zero initialization alone would leave 0 in them, which is not
// such a mark.
void CQoProcCtrl::ClearParam() {
    m_Param = PROCPARAM{};
    m_Param.ZoomFactors = {1.0, 1.0};
    m_Param.PointPen = m_Param.PointColor = m_Param.PointStyle = -2;
    // Element and dimension exchanges are separate sets with the same layout, so both need the
    // same marks.
    for (PROCPARAM_ECHGLINE* set : {&m_Param.Elem, &m_Param.Dim}) {
        set->Pen = set->ColorNo = set->LineStyle = set->Tips = set->Tipe = -2;
        set->FillColor = set->FillStyle = -2;
        PROCPARAM_ECHGCHAR& c = set->Char;
        c.Style = -2;
        c.Height = c.Width = c.Space = c.LineSpace = -1.0;
        // Outside the accepted ranges, so never taken.
        c.Slope = c.Slant = 1000.0;
        c.Pen = c.ColorNo = c.Vbase = c.Hbase = c.Hline = c.FontNo = -2;
        c.Option[0] = c.Option[1] = 0;
    }
}

void CQoProcCtrl::Reset() {
    m_aRecords.clear();
    ClearParam();
    // This is the controller's own converter; one placed in m_pFigAttrConv from outside is not
    // touched.
    m_FigAttrConv.SetFigSrc(nullptr);
    m_FigAttrConv.SetFigDir(nullptr);
    m_FigAttrConv.Reset();
}

// --- the records ------------------------------------------------------------------------

int CQoProcCtrl::SetData(SchHost* search) {
    // A search and a figure source exclude each other. GetFigSrc and LoopData test m_pSch first,
    // so each SetData clears what the other one set. The pointers are kept without ownership, and
    // the source has to live as long as the controller uses it.
    m_pSch = search;
    m_pFigSrc = nullptr;
    m_pDtbSrc = nullptr;
    m_iBaseLinkMode = 0;
    m_aRecords.clear();
    return 1;
}

int CQoProcCtrl::SetData(CQoFig* fig, CQoDtb* dtb, const int* numbers, int count,
                         int baseLinkMode) {
    m_pSch = nullptr;
    m_pFigSrc = fig;
    m_pDtbSrc = dtb;
    m_iBaseLinkMode = baseLinkMode;
    m_aRecords.clear();
    // The numbers are copied, so the caller's array may go after the call. An empty list stands
    // for every record in LoopData, which makes null numbers or a count of 0 select the whole
    // database.
    if (numbers != nullptr && count > 0) m_aRecords.assign(numbers, numbers + count);
    return 1;
}

CQoFig* CQoProcCtrl::GetFigSrc() const {
    return m_pSch != nullptr ? m_pSch->GetSchFig() : m_pFigSrc;
}

// A null destination means editing within the source figure. Steps compare a record's figure with
// this result to tell an edit in place from a transfer.
CQoFig* CQoProcCtrl::GetFigDir() const {
    return m_pFigDir != nullptr ? m_pFigDir : GetFigSrc();
}

CQoDtb* CQoProcCtrl::GetDtbDir(int srcDtbNo) const {
    if (m_pDtbDir != nullptr) return m_pDtbDir;
    return m_pFigAttrConv->GetDtbDir(srcDtbNo);
}

ArrangeParam& CQoProcCtrl::DirDtbArrange() {
    // One value shared by all controllers, which is why Copy and Move save it first and put it
    // back at the end. The four 0xFF bytes mark it as not yet initialized.
    static ArrangeParam param = [] {
        ArrangeParam p{};
        std::memset(&p, 0xFF, 4);
        return p;
    }();
    // Cond with all bits set is that mark. The default values are built on the first call that
    // finds it, and later calls skip this unless someone stores the mark again.
    if (param.Cond == 0xFFFFFFFFu) {
        CQoArrangeParam init;
        init.Init(nullptr, nullptr, nullptr);
        param = init;
    }
    return param;
}

// --- transform parameters ----------------------------------------------------------------

int CQoProcCtrl::SetPrll(const DPoint& from, const DPoint& to) {
    m_Param.PrllFrom = from;
    m_Param.PrllTo = to;
    m_Param.Flags |= kPrll;
    return 1;
}

// While Copy runs, this returns the values of the current repeat, since ParamCountChange rewrites
// m_Param for each one.
int CQoProcCtrl::GetPrll(DPoint* from, DPoint* to) const {
    if ((m_Param.Flags & kPrll) == 0) return 0;
    if (from != nullptr) *from = m_Param.PrllFrom;
    if (to != nullptr) *to = m_Param.PrllTo;
    return 1;
}

int CQoProcCtrl::SetRote(const DPoint& centre, double angle) {
    m_Param.RoteCenter = centre;
    m_Param.RoteAngle = angle;
    m_Param.Flags |= kRote;
    return 1;
}

int CQoProcCtrl::GetRote(DPoint* centre, double* angle) const {
    if ((m_Param.Flags & kRote) == 0) return 0;
    if (centre != nullptr) *centre = m_Param.RoteCenter;
    if (angle != nullptr) *angle = m_Param.RoteAngle;
    return 1;
}

int CQoProcCtrl::SetZoom(const DPoint& base, const DPoint* factors, unsigned long flags) {
    m_Param.ZoomBase = base;
    m_Param.ZoomFactors = factors != nullptr ? *factors : DPoint{1.0, 1.0};
    m_Param.ZoomFlags = static_cast<std::uint32_t>(flags);
    m_Param.Flags |= kZoom;
    return 1;
}

int CQoProcCtrl::GetZoom(DPoint* base, DPoint* factors, unsigned long* flags) const {
    if ((m_Param.Flags & kZoom) == 0) return 0;
    if (base != nullptr) *base = m_Param.ZoomBase;
    if (factors != nullptr) *factors = m_Param.ZoomFactors;
    if (flags != nullptr) *flags = m_Param.ZoomFlags;
    return 1;
}

int CQoProcCtrl::SetMirr(const DtLine& axis, unsigned long flags) {
    m_Param.MirrAxis = axis;
    m_Param.MirrFlags = static_cast<std::uint32_t>(flags);
    m_Param.Flags |= kMirr;
    return 1;
}

int CQoProcCtrl::GetMirr(DtLine* axis, unsigned long* flags) const {
    if ((m_Param.Flags & kMirr) == 0) return 0;
    if (axis != nullptr) *axis = m_Param.MirrAxis;
    if (flags != nullptr) *flags = m_Param.MirrFlags;
    return 1;
}

int CQoProcCtrl::SetParm(const DPoint& base, const DRect& area, unsigned long flags) {
    m_Param.ParmBase = base;
    m_Param.ParmArea = area;
    m_Param.ParmFlags = static_cast<std::uint32_t>(flags);
    m_Param.Flags |= kParm;
    // The parallel move is for records without a picked vertex, which ParmProc sends through
    // pMoveRecord. With base (5, 0) they shift by 5 in x while picked ones are stretched. A later
    // SetPrll would replace this shift.
    return SetPrll({0.0, 0.0}, base);
}

int CQoProcCtrl::GetParm(DPoint* base, DRect* area, unsigned long* flags) const {
    if ((m_Param.Flags & kParm) == 0) return 0;
    if (base != nullptr) *base = m_Param.ParmBase;
    if (area != nullptr) *area = m_Param.ParmArea;
    if (flags != nullptr) *flags = m_Param.ParmFlags;
    return 1;
}

// --- the walk ----------------------------------------------------------------------------

int CQoProcCtrl::LoopData(ReadProc fn, long data) {
    if (m_pSch != nullptr) {
        m_dwRecordCount = static_cast<std::uint32_t>(m_pSch->GetSchElemCount());
        return m_pSch->SchElemLoopRead(kLoopFullRead, fn, data);
    }
    CQoFig* fig = GetFigSrc();
    CQoDtbCtrl* ctrl = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
    if (ctrl == nullptr) return -1;
    if (m_pDtbSrc == nullptr) {
        // The walk has no total for a whole figure, so it sets a value above the limit of 1000 in
        // EraseDtbDispStop, and the size test there passes.
        m_dwRecordCount = 1001;
        return ctrl->DtbLoopRead(769, 1280, fn, data);
    }
    const int no = m_pDtbSrc->GetDtbNo();
    // A negative read or step ends the list at once. Otherwise the last nonzero result is kept, so
    // steps returning 0, 2, 0 give 2. m_dwRecordCount is not set on this path and keeps its
    // earlier value.
    if (!m_aRecords.empty()) {
        int result = 0;
        for (const int n : m_aRecords) {
            CQoDtbRecord rec;
            const int read = ctrl->Read(no, static_cast<std::uint32_t>(n), &rec);
            if (read < 0) return read;
            const int r = fn(1024, &rec, data);
            if (r < 0) return r;
            if (r != 0) result = r;
        }
        return result;
    }
    m_dwRecordCount = m_pDtbSrc->GetRecordCount();
    // A temporary database reaches the plain read below only with mode 0, and it stays 0 there, so
    // MoveProc updates its nodes in place without entering their children.
    CQoDtbTemp* temp = TempOf(m_pDtbSrc);
    if (m_iBaseLinkMode != 0 && temp != nullptr) return temp->LoopBaseLinkRead(1024, fn, data, 1);
    // The mode tells the steps of this walk that nodes move with their children; it is
    // the walk's own, so a second walk of the same controller reads the database again
    // instead of asking a plain database for base links it does not have.
    const int callerMode = m_iBaseLinkMode;
    m_iBaseLinkMode = temp != nullptr ? 0 : 1;
    const int result = ctrl->LoopRead(no, 1280, fn, data);
    // Put back after a failed walk too, since LoopRead's result is returned only after this line.
    m_iBaseLinkMode = callerMode;
    return result;
}

// Call this after m_pFigDir and m_pDtbDir are set, because both decide what is bound. A given
// destination database clears bit 0 of the use mask. A layer table clears kUseLayer, as DirLayer
// then takes layers from the table.
int CQoProcCtrl::BindConverter() {
    std::uint32_t use = m_pDtbDir == nullptr ? 0x7F : 0x7E;
    if ((m_Param.Flags & kLayerTable) != 0) use &= ~CQoFigAttrConv::kUseLayer;
    m_pFigAttrConv->SetFigSrc(GetFigSrc());
    m_pFigAttrConv->SetFigDir(GetFigDir());
    m_pFigAttrConv->SetUse(use);
    return m_pFigAttrConv->Reset();
}

// Works out the total transform of repeat n from the saved parameters, not from the previous
// repeat, since each walk starts from the source records again. The mirror axis, the centres and
// the exchanges are the same for every repeat.
void CQoProcCtrl::ParamCountChange(const PROCPARAM* p, int n) {
    m_Param = *p;
    if ((p->Flags & kPrll) != 0) {
        // The offset grows with n while the start stays: from x 10 to x 15 with n = 3 gives 10 + 3
        // * 5 = 25.
        m_Param.PrllTo = {p->PrllFrom.x + n * (p->PrllTo.x - p->PrllFrom.x),
                          p->PrllFrom.y + n * (p->PrllTo.y - p->PrllFrom.y)};
    }
    if ((p->Flags & kRote) != 0) {
        const double a = n * p->RoteAngle;
        const double turns = std::trunc(a / 360.0);
        // Takes out whole turns and brings a negative angle to the positive side: 3 * 150 = 450
        // becomes 90, and -90 has turns 0, so it becomes -90 + 360 = 270.
        m_Param.RoteAngle = a - 360.0 * (a < 0 ? turns - 1 : turns);
    }
    if ((p->Flags & kZoom) != 0) {
        // Scaling repeats by multiplication, so factor 2 gives 8 for the third copy.
        m_Param.ZoomFactors = {std::pow(p->ZoomFactors.x, n), std::pow(p->ZoomFactors.y, n)};
    }
}

// Runs the whole walk once per repeat, numbered from 1; a count below 1 walks nothing and returns
// 0. The result is that of the last walk run.
int CQoProcCtrl::Copy(CQoFig* dirFig, CQoDtb* dirDtb, int count) {
    if (m_pFigSrc == nullptr && m_pSch == nullptr) return -1;
    m_pFigDir = dirFig;
    m_pDtbDir = dirDtb;
    m_iCopyCount = count;
    BindConverter();
    m_dwElemCondition = 0;
    // A full copy is needed because ParamCountChange overwrites m_Param while reading from the
    // values passed to it.
    const PROCPARAM saved = m_Param;
    const ArrangeParam arrange = DirDtbArrange();
    if (dirDtb != nullptr) dirDtb->GetArrangeParam(&DirDtbArrange());
    // Built after m_pFigDir is set, since the views have to be those of the destination figure.
    CQoAllViewsDrawPass pass(GetFigDir() != nullptr ? GetFigDir()->GetViewCtrl() : nullptr);
    int result = 0;
    for (int n = 1; n <= count; ++n) {
        m_iCopyNo = n;
        ParamCountChange(&saved, n);
        result = LoopData(pCopyProc, reinterpret_cast<long>(this));
        // Leaves the loop instead of the function, so the layer sort and the restoring of the
        // shared arrange parameter and m_Param still happen after a failure.
        if (result < 0) break;
    }
    m_pFigAttrConv->AppendLayerSort();
    DirDtbArrange() = arrange;
    m_Param = saved;
    pass.Close(true);
    return result;
}

// Like one repeat of Copy, but m_Param is used as it stands, so nothing has to be saved or
// multiplied. MoveProc decides for each record between an update in place and a write followed by
// a delete.
int CQoProcCtrl::Move(CQoFig* dirFig, CQoDtb* dirDtb) {
    if (m_pFigSrc == nullptr && m_pSch == nullptr) return -1;
    m_pFigDir = dirFig;
    m_pDtbDir = dirDtb;
    m_iCopyCount = 1;
    m_iCopyNo = 1;
    BindConverter();
    m_dwElemCondition = 0;
    const ArrangeParam arrange = DirDtbArrange();
    if (dirDtb != nullptr) dirDtb->GetArrangeParam(&DirDtbArrange());
    CQoAllViewsDrawPass pass(GetFigDir() != nullptr ? GetFigDir()->GetViewCtrl() : nullptr);
    const int result = LoopData(pMoveProc, reinterpret_cast<long>(this));
    m_pFigAttrConv->AppendLayerSort();
    DirDtbArrange() = arrange;
    return result;
}

int CQoProcCtrl::Delete() {
    m_iCopyCount = 1;
    m_iCopyNo = 1;
    m_dwElemCondition = 0;
    return LoopData(pDeleteProc, reinterpret_cast<long>(this));
}

namespace {

// Only gathers numbers and returns 0 so that the walk goes on. Resolving has to wait until the
// walk is over, because it works on the same database.
int CollectProcessRecords(std::uint32_t, CQoDtbRecord* rec, long data) {
    if ((rec->GetCondition() & kElemEntityProc) != 0)
        reinterpret_cast<std::vector<int>*>(data)->push_back(static_cast<int>(rec->GetElemNo()));
    return 0;
}

}  // namespace

int CQoProcCtrl::Resolve(const ArrangeParam* param, CQoFig* fig, CQoDtb* dtb) {
    m_iCopyCount = 1;
    m_iCopyNo = 1;
    m_dwElemCondition = 0;
    m_pFigDir = fig;
    m_pDtbDir = dtb;
    CQoDtbCtrl* target = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
    if (target == nullptr || dtb == nullptr) return 0;
    // Taken before the walk, because the change in this count is what tells that something was
    // resolved.
    const std::uint32_t before = dtb->GetRecordCount();
    CQoDtbRecord::ResolveContext context{param, target, dtb->GetDtbNo(), 0};
    const int result = LoopData(CQoDtbRecord::ResolveFunc, reinterpret_cast<long>(&context));
    return result >= 0 && dtb->GetRecordCount() != before ? 1 : 0;
}

int CQoProcCtrl::ResolveDtb(const ArrangeParam* param, CQoFig* fig, CQoDtb* dtb) {
    CQoDtbCtrl* ctrl = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
    if (ctrl == nullptr || dtb == nullptr) return 0;
    std::vector<int> numbers;
    if (ctrl->LoopRead(dtb->GetDtbNo(), 1280, CollectProcessRecords,
                       reinterpret_cast<long>(&numbers)) < 0)
        return 0;
    // Has to return here: an empty list given to SetData would select every record of the
    // database.
    if (numbers.empty()) return 1;
    CQoProcCtrl resolver;
    resolver.SetData(fig, dtb, numbers.data(), static_cast<int>(numbers.size()), 0);
    // ResolveKeep is the one member read from param. Without it a plain Resolve is enough, and its
    // result is not passed on, so the return is 1 either way.
    if (param == nullptr || param->ResolveKeep == 0) {
        resolver.Resolve(nullptr, fig, dtb);
        return 1;
    }
    // The records resolve with their own parameters; the caller's list of processes
    // whose records stay whole goes with them.
    resolver.m_iCopyCount = 1;
    resolver.m_iCopyNo = 1;
    resolver.m_dwElemCondition = 0;
    resolver.m_pFigDir = fig;
    resolver.m_pDtbDir = dtb;
    CQoDtbRecord::ResolveContext context{nullptr, ctrl, dtb->GetDtbNo(), 0, param->ResolveKeep};
    resolver.LoopData(CQoDtbRecord::ResolveFunc, reinterpret_cast<long>(&context));
    return 1;
}

// Stretches base records through a work database. The walk runs over the temporary database's
// entries with the source figure's controller, and ParmProc follows each entry to the base record
// that it changes.
int CQoProcCtrl::Parm() {
    const auto start = std::chrono::steady_clock::now();
    m_pFigDir = nullptr;
    m_pDtbDir = nullptr;
    m_iCopyCount = 1;
    m_iCopyNo = 1;
    m_dwElemCondition = 0;
    CQoDtbTemp* temp = TempOf(m_pDtbSrc);
    CQoDtbCtrl* srcCtrl = m_pFigSrc != nullptr ? m_pFigSrc->GetDtbCtrl() : nullptr;
    // Only a work database whose entries link to base records can be stretched.
    if (m_pSch != nullptr || temp == nullptr || m_iBaseLinkMode == 0 || srcCtrl == nullptr) {
        cad::util::DebugOutput("変形ターゲットが無効！");
        return -1;
    }
    m_dwRecordCount = temp->GetRecordCount();
    // The destination is the figure that owns the temporary database, so pMoveRecord takes
    // destination layer scales from there.
    m_pFigDir = temp->GetDtbCtrl() != nullptr ? temp->GetDtbCtrl()->GetFig() : nullptr;
    const int result =
        srcCtrl->LoopRead(temp->GetDtbNo(), 1024, pParmProc, reinterpret_cast<long>(this));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    char trace[64];
    std::snprintf(trace, sizeof trace, "CQoProcCtrl::Move  Time = %.3lf sec\n", seconds);
    cad::util::DebugOutput(trace);
    return result;
}

// Returns 1 only when this call stopped the display. Small walks and databases already in the list
// give 0, so a display is stopped once however many records ask for it.
int CQoProcCtrl::EraseDtbDispStop(int dtbNo) {
    if (m_dwRecordCount < 1000) return 0;
    for (const int n : m_aStoppedDisplays)
        if (n == dtbNo) return 0;
    CQoFig* fig = GetFigDir();
    if (fig == nullptr || fig->GetDtbCtrl() == nullptr) return 0;
    fig->GetDtbCtrl()->StopDisplay(dtbNo);
    m_aStoppedDisplays.push_back(dtbNo);
    return 1;
}

// Call it while the destination figure is still the one the displays were stopped in, as the
// numbers are looked up there. The list is emptied even when there is no figure.
int CQoProcCtrl::EraseDtbDispStart() {
    CQoFig* fig = GetFigDir();
    if (fig != nullptr && fig->GetDtbCtrl() != nullptr) {
        for (const int n : m_aStoppedDisplays) fig->GetDtbCtrl()->StartDisplay(n);
    }
    m_aStoppedDisplays.clear();
    return 1;
}

// --- per-record steps --------------------------------------------------------------------

int CQoProcCtrl::DirLayer(int layer) const {
    if ((m_Param.Flags & kLayerTable) != 0 && !m_Param.LayerTable.empty()) {
        // Entry 0 is for records without a layer, so numbers are shifted by one: layer 3 reads
        // entry 4. A layer past the end of the table keeps its number.
        const std::size_t index = layer == 0xFFFF ? 0 : static_cast<std::size_t>(layer) + 1;
        return index < m_Param.LayerTable.size() ? m_Param.LayerTable[index] : layer;
    }
    if (m_pFigAttrConv->GetLayNoTbl() != nullptr) return m_pFigAttrConv->GetLayNoDir(layer);
    return layer;
}

// Applies zoom, rotation, parallel move and mirror in this fixed order, each to the result of the
// one before. With zoom 2 about 0 and a move of 10, x = 3 becomes 6 and then 16; the other order
// would give 26. A transform is skipped when the record's own condition has its bit.
int CQoProcCtrl::pMoveRecord(CQoDtbRecord* rec, CQoProcCtrl* ctrl) {
    const PROCPARAM& p = ctrl->m_Param;
    const std::uint32_t cond = rec->GetCondition();
    const int layer = static_cast<int>(rec->GetLayNo());
    const DPoint srcScale = LayerScale(ctrl->GetFigSrc(), layer);
    if ((p.Flags & kZoom) != 0 && (cond & kZoom) == 0) {
        const DPoint base = Divided(p.ZoomBase, srcScale);
        rec->MoveZoom(&base, &p.ZoomFactors, p.ZoomFlags);
    }
    if ((p.Flags & kRote) != 0 && (cond & kRote) == 0) {
        const DPoint centre = Divided(p.RoteCenter, srcScale);
        rec->MoveRote(&centre, p.RoteAngle);
    }
    if ((p.Flags & kPrll) != 0 && (cond & kPrll) == 0) {
        // The target point is measured in the layer the record goes to and the start point in the
        // one it comes from. From 0 to 100 with a destination scale of 2 gives an offset of 50.
        const DPoint dirScale = LayerScale(ctrl->GetFigDir(), ctrl->DirLayer(layer));
        const DPoint to = Divided(p.PrllTo, dirScale);
        const DPoint from = Divided(p.PrllFrom, srcScale);
        const DPoint ofs{to.x - from.x, to.y - from.y};
        rec->MovePrll(&ofs);
    }
    if ((p.Flags & kMirr) != 0 && (cond & kMirr) == 0) {
        const DtLine axis{Divided(p.MirrAxis.Start, srcScale), Divided(p.MirrAxis.End, srcScale)};
        rec->MoveMirr(&axis, p.MirrFlags);
    }
    return 0;
}

int CQoProcCtrl::WalkLinks(CQoDtbRecord* node, std::uint32_t flags, ReadProc fn) {
    const long self = reinterpret_cast<long>(this);
    int result = node->LoopChildLink(flags, fn, self);
    if (result >= 0) {
        const int attrs = node->LoopAttrLink(flags, fn, self);
        if (attrs != 0) result = attrs;
    }
    return result;
}

// Changes only the record in memory, so the source record stays as it was, and writes it under a
// new number in the destination. A failed write ends the walk with -1.
int CQoProcCtrl::CopyProc(std::uint32_t flags, CQoDtbRecord* rec, CQoProcCtrl* ctrl) {
    ElemConditionScope scope(ctrl->m_dwElemCondition, *rec);
    ctrl->pMoveRecord(rec, ctrl);
    ctrl->pEchgRecord(rec, ctrl);
    CQoDtb* dirDtb = ctrl->GetDtbDir(rec->GetDtbNo());
    const int dirNo = dirDtb != nullptr ? dirDtb->GetDtbNo() : rec->GetDtbNo();
    CQoFig* dirFig = ctrl->GetFigDir();
    // In another figure the entity processes get the converter before the record is written. A
    // nonzero result from the record's own process ends the step with 0, and this step writes
    // nothing for that record.
    if (FigOf(rec) != dirFig) {
        CQoEntityProc* own = rec->GetQoEntityProc(0);
        if (own != nullptr && own->CopyFigRecord(rec, ctrl->m_pFigAttrConv) != 0) return 0;
        std::vector<CQoSubEntityProc*> subs;
        rec->GetSubEntityProcs(subs);
        for (CQoSubEntityProc* sub : subs) sub->CopyFigRecord(rec, ctrl->m_pFigAttrConv);
    }
    CQoDtbCtrl* dirCtrl = dirFig != nullptr ? dirFig->GetDtbCtrl() : nullptr;
    if (dirCtrl == nullptr) return -1;
    const long n = dirCtrl->Write(dirNo, *rec);
    if (n < 1) return -1;
    int result = 0;
    if (rec->IsNodeType() != 0) {
        const std::uint32_t ops = ctrl->m_Param.Flags;
        // True when every bit in Flags is also set in the conditions of the record and its
        // ancestors and no layer number table is in use. With flags 0x30000, condition 0x10000
        // still walks the links, while 0x30000 skips them.
        const bool whole = ops != 0 && (ctrl->m_dwElemCondition & ops) == ops &&
                           ctrl->m_pFigAttrConv->GetLayNoTbl() == nullptr;
        if (!whole) {
            const int stopped = dirCtrl->StopDisplay(dirNo);
            CQoDtb* dtb = dirCtrl->GetPtr(dirNo);
            // Children written before EndNode belong to the new node n. The returned level has to
            // go back to EndNode, which is reached even when the link walk fails.
            const int level = dtb->BeginNode(static_cast<std::uint32_t>(n));
            result = ctrl->WalkLinks(rec, flags, pCopyProc);
            dtb->EndNode(level);
            // Undo erases the copied node and redo draws it whole.
            if (rec->GetQoEntityProc(0) != nullptr && level <= 1) {
                if (CQoViewCtrl* views = dirFig->GetViewCtrl()) {
                    views->PutUndoRec(0, dirNo, static_cast<int>(n), 0x10000);
                    views->PutUndoRec(1, dirNo, static_cast<int>(n), -1);
                }
            }
            Redisplay(dirCtrl, stopped, dirNo, n);
        }
    }
    return result;
}

// Within the same figure and database the record is updated and keeps its number. Otherwise it is
// written to the destination first and the source is deleted last, so a failed write leaves the
// source in place.
int CQoProcCtrl::MoveProc(std::uint32_t flags, CQoDtbRecord* rec, CQoProcCtrl* ctrl) {
    ElemConditionScope scope(ctrl->m_dwElemCondition, *rec);
    ctrl->pMoveRecord(rec, ctrl);
    ctrl->pEchgRecord(rec, ctrl);
    CQoDtb* dirDtb = ctrl->GetDtbDir(rec->GetDtbNo());
    const int srcNo = rec->GetDtbNo();
    const int dirNo = dirDtb != nullptr ? dirDtb->GetDtbNo() : srcNo;
    CQoFig* dirFig = ctrl->GetFigDir();
    CQoDtbCtrl* dirCtrl = dirFig != nullptr ? dirFig->GetDtbCtrl() : nullptr;
    if (dirCtrl == nullptr) return -1;
    const bool node = rec->IsNodeType() != 0;

    if (dirNo == srcNo && FigOf(rec) == dirFig) {
        if (dirCtrl->Update(*rec) == 0) return -1;
        // A search source or a nonzero mode means that nodes bring their children along; LoopData
        // sets the mode for a walk over a plain database. In the other case only the node itself
        // is updated here.
        if (!node || (ctrl->m_pSch == nullptr && ctrl->m_iBaseLinkMode == 0)) return 0;
        // The node's old drawing goes before its children move; undo and redo erase
        // the drawing of the other side and draw the node whole again.
        CQoViewCtrl* views = dirFig->GetViewCtrl();
        const int elemNo = static_cast<int>(rec->GetElemNo());
        const bool drawUndo =
            views != nullptr && rec->GetQoEntityProc(0) != nullptr && rec->IsTopLevel() != 0;
        // Has to come before the display is stopped and the children change, while the old drawing
        // still matches the stored records.
        if (views != nullptr) views->Draw(srcNo, elemNo, 0x10000);
        const int stopped = dirCtrl->StopDisplay(srcNo);
        if (drawUndo) views->PutUndoRec(1, srcNo, elemNo, 0x10000);
        int result = rec->LoopChildLink(flags, pMoveProc, reinterpret_cast<long>(ctrl));
        if (result >= 0) {
            const int attrs = rec->LoopAttrLink(flags, pMoveProc, reinterpret_cast<long>(ctrl));
            if (attrs < 0) {
                Redisplay(dirCtrl, stopped, srcNo, rec->GetElemNo());
                return attrs;
            }
            if (attrs != 0) result = attrs;
        }
        if (drawUndo) {
            views->PutUndoRec(0, srcNo, elemNo, 0x10000);
            views->PutUndoRec(1, srcNo, elemNo, -1);
        }
        Redisplay(dirCtrl, stopped, srcNo, rec->GetElemNo());
        return result;
    }

    const int stopped = dirCtrl->StopDisplay(dirNo);
    const long n = dirCtrl->Write(dirNo, *rec);
    if (n < 1) {
        // Nothing was written, so the display is only restarted and no record is drawn.
        if (stopped != 0) dirCtrl->StartDisplay(dirNo);
        return -1;
    }
    int result = 0;
    if (node) {
        const std::uint32_t ops = ctrl->m_Param.Flags;
        if (ops != 0 && (ctrl->m_dwElemCondition & ops) == ops &&
            ctrl->m_pFigAttrConv->GetLayNoTbl() == nullptr) {
            Redisplay(dirCtrl, stopped, dirNo, n);
            return 0;
        }
        CQoDtb* dtb = dirCtrl->GetPtr(dirNo);
        const int level = dtb->BeginNode(static_cast<std::uint32_t>(n));
        result = ctrl->WalkLinks(rec, flags, pMoveProc);
        dtb->EndNode(level);
        if (result < 0) {
            Redisplay(dirCtrl, stopped, dirNo, n);
            return result;
        }
    }
    // Comes after the link walk, which still needs the source node's children. Plain child records
    // are not deleted by their own step, nor is a record whose father is a dimension.
    if ((rec->IsTopLevel() != 0 || node) && rec->IsFatherTypeDim() == 0) {
        CQoDtbCtrl* own = rec->GetDtbCtrl();
        if (own == nullptr || own->Delete(srcNo, rec->GetElemNo()) == 0) {
            Redisplay(dirCtrl, stopped, dirNo, n);
            return -1;
        }
    }
    Redisplay(dirCtrl, stopped, dirNo, n);
    return result;
}

int CQoProcCtrl::DeleteProc(std::uint32_t, CQoDtbRecord* rec, CQoProcCtrl*) {
    // The delete's result is not tested, so one record that cannot be deleted does not stop the
    // others.
    if (CQoDtbCtrl* own = rec->GetDtbCtrl()) own->Delete(rec->GetDtbNo(), rec->GetElemNo());
    return 0;
}

// Stretches one record by the area, unless its condition forbids it or no stretch is set; hit may
// be null.
int CQoProcCtrl::pParmRecord(CQoDtbRecord* rec, const DPoint* hit, CQoProcCtrl* ctrl) {
    const PROCPARAM& p = ctrl->m_Param;
    if ((rec->GetCondition() & kParm) != 0 || (p.Flags & kParm) == 0) return 0;
    const DPoint base =
        Divided(p.ParmBase, LayerScale(ctrl->GetFigSrc(), static_cast<int>(rec->GetLayNo())));
    int tip = 0;
    DPoint start{};
    // tip becomes 1 when the picked point is off the record's start point on either axis. With
    // start (0, 0) and hit (10, 0) the x test alone is enough; a hit on the start point leaves 0.
    if ((rec->GetEtype() & 0x3F) != 0 && hit != nullptr && rec->GetTipPoint(&start, nullptr) != 0 &&
        (ZERO(hit->x - start.x) == 0 || ZERO(hit->y - start.y) == 0))
        tip = 1;
    rec->MoveParm(&base, &p.ParmArea, tip, p.ParmFlags);
    return 0;
}

int CQoProcCtrl::ParmProc(std::uint32_t flags, CQoDtbRecord* rec, CQoProcCtrl* ctrl) {
    // The condition is the record's and its ancestors' for this step only: a record that
    // follows must not inherit it.
    ElemConditionScope scope(ctrl->m_dwElemCondition, *rec);
    CQoDtbCtrl* own = rec->GetDtbCtrl();
    if (own == nullptr) return -1;
    int baseDtb = 0;
    int baseElem = 0;
    // In base-link mode the record is a work entry, and the numbers of its base record are fetched
    // first. An entry without a base link is skipped with 0, so the walk goes on.
    if (ctrl->m_iBaseLinkMode != 0) {
        CQoDtbTemp* temp = TempOf(rec->GetDtb());
        if (temp == nullptr ||
            temp->GetBaseLink(static_cast<int>(rec->GetElemNo()), nullptr, &baseDtb, &baseElem,
                              nullptr) == 0)
            return 0;
    }
    std::uint32_t hitSize = 0;
    const auto* hitData = static_cast<const std::uint8_t*>(rec->GetExAttr(kHitPointName, &hitSize));
    // The point takes bytes 8 to 23, so the attribute needs at least 24 bytes; a shorter one is
    // treated as no picked vertex.
    if (hitData != nullptr && hitSize >= kHitPointOffset + sizeof(DPoint)) {
        // A picked vertex: the base record is stretched at the point the search hit.
        DPoint hit{};
        std::memcpy(&hit, hitData + kHitPointOffset, sizeof hit);
        std::uint32_t tipSize = 0;
        const auto* tip = static_cast<const std::uint8_t*>(rec->GetSubExAttr(kMoveTipName, &tipSize));
        // Copied out before Read below refills the same record object, after which the attribute
        // pointer could no longer be relied on.
        const std::vector<std::uint8_t> tips(tip != nullptr ? tip : nullptr,
                                             tip != nullptr ? tip + tipSize : nullptr);
        if (ctrl->m_iBaseLinkMode != 0 &&
            own->Read(baseDtb, static_cast<std::uint32_t>(baseElem), rec) < 0)
            return 0;
        if (!tips.empty())
            rec->SetSubExAttr(kMoveTipName, tips.data(), static_cast<std::uint32_t>(tips.size()));
        ctrl->pParmRecord(rec, &hit, ctrl);
        // The attribute only helps the stretch, so it is removed before the record is stored.
        rec->DelSubExAttr(kMoveTipName);
    } else {
        if (ctrl->m_iBaseLinkMode != 0) {
            // The contents stay those of the work entry, but the address becomes that of the base
            // record, so the delete or update below reaches the base and not the entry.
            rec->SetDtb(own->GetPtr(baseDtb));
            rec->SetElemNo(static_cast<std::uint32_t>(baseElem));
        }
        ctrl->pMoveRecord(rec, ctrl);
    }
    ctrl->pEchgRecord(rec, ctrl);
    const bool curve = (rec->GetEtype() & 0x16) != 0 && rec->GetQoEntityProc(0) == nullptr;
    // A stretch can shrink a curve to nothing, and such a record is deleted instead of being
    // stored with no length. Records with an entity process are always updated.
    if (curve && ZERO(rec->GetLength()) != 0) {
        if (own->Delete(rec->GetDtbNo(), rec->GetElemNo()) == 0) return -1;
    } else if (own->Update(*rec) == 0) {
        return -1;
    }
    if (rec->IsNodeType() != 0 && ctrl->m_iBaseLinkMode != 0) {
        // The children are base records themselves.
        ctrl->m_iBaseLinkMode = 0;
        const int result = ctrl->WalkLinks(rec, flags | 1, pParmProc);
        ctrl->m_iBaseLinkMode = 1;
        return result;
    }
    return 0;
}

// --- callbacks ---------------------------------------------------------------------------

int CQoProcCtrl::pCopyProc(std::uint32_t flags, CQoDtbRecord* rec, long data) {
    // Goes through the virtual step, so a derived control's override is used for every record,
    // including those reached through links.
    return data == 0 ? -1 : Ctrl(data)->CopyProc(flags, rec, Ctrl(data));
}

int CQoProcCtrl::pMoveProc(std::uint32_t flags, CQoDtbRecord* rec, long data) {
    return data == 0 ? -1 : Ctrl(data)->MoveProc(flags, rec, Ctrl(data));
}

int CQoProcCtrl::pParmProc(std::uint32_t flags, CQoDtbRecord* rec, long data) {
    return data == 0 ? -1 : Ctrl(data)->ParmProc(flags, rec, Ctrl(data));
}

int CQoProcCtrl::pDeleteProc(std::uint32_t flags, CQoDtbRecord* rec, long data) {
    return data == 0 ? -1 : Ctrl(data)->DeleteProc(flags, rec, Ctrl(data));
}

// Copies one whole database of the source figure with the step used for single records; data has
// to be the controller.
int CQoProcCtrl::pCopyDtbProc(CQoDtb* dtb, long data) {
    if (data == 0) return -1;
    CQoFig* fig = Ctrl(data)->GetFigSrc();
    if (fig == nullptr || fig->GetDtbCtrl() == nullptr) return -1;
    return fig->GetDtbCtrl()->LoopRead(dtb->GetDtbNo(), 258, pCopyProc, data);
}

int CQoProcCtrl::pMoveDtbProc(CQoDtb* dtb, long data) {
    if (data == 0) return -1;
    CQoFig* fig = Ctrl(data)->GetFigSrc();
    if (fig == nullptr || fig->GetDtbCtrl() == nullptr) return -1;
    CQoDtbCtrl* ctrl = fig->GetDtbCtrl();
    // The display is stopped once around the whole database, and it is restarted after a failed
    // walk too, but only when this call stopped it.
    const int stopped = ctrl->StopDisplay(dtb->GetDtbNo());
    const int result = ctrl->LoopRead(dtb->GetDtbNo(), 2, pMoveProc, data);
    if (stopped != 0) ctrl->StartDisplay(dtb->GetDtbNo());
    return result;
}
