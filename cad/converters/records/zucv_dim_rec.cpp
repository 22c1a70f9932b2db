/*
 * Carries the state of the dimension kinds between the kernel objects and their database records.
 * On storing, a kind makes sure of its converter process, sets its condition bits, asks the kernel
 * for its attribute and writes that under the process name; its extra converter data, where it has
 * any, goes beside it. Reading goes the other way and accepts an attribute only if name and size
 * fit, before anything reaches the kernel object. The templates near the top hold these steps
 * once, and the methods of the kinds mostly choose the table entry, the accessors and the accepted
 * sizes. Helpers for angles, placement, processes and sheet numbers are shared with the editing
 * code.
 */
#include "cad/converters/records/zucv_dim_rec.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>

#include "cad/converters/records/zucv_rec_block.h"
#include "cad/convkernel/drawing/zucv_fig_int.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/geom/dt_line.h"

VT_IMPLEMENT_DYNCREATE(CZuCvDimLSerialRec, CQoDimLSerial)
VT_IMPLEMENT_DYNCREATE(CZuCvDimASerialRec, CQoDimASerial)
VT_IMPLEMENT_DYNCREATE(CZuCvDimRadiusRec, CQoDimRadius)
VT_IMPLEMENT_DYNCREATE(CZuCvDimDiameterRec, CQoDimDiameter)
VT_IMPLEMENT_DYNCREATE(CZuCvDimLeaderRec, CQoDimLeader)
VT_IMPLEMENT_DYNCREATE(CZuCvDimBalloonRec, CQoDimBalloon)
VT_IMPLEMENT_DYNCREATE(CZuCvDimALSerialRec, CQoDimALSerial)
VT_IMPLEMENT_DYNCREATE(CZuCvDimArcLenRec, CQoDimArcLen)

namespace {

// One kind's storage.
struct DimKind {
    // Serves both as the data type written to the record and as the key that Ensure turns into a
    // process.
    int DataType;
    // The attribute is stored under this name but looked up by the runtime class name of the held
    // process, so the two must be spelled alike or stored records are no longer found.
    const char* ProcName;
    // The number of attribute bytes written. Readers compare the stored size with it, so changing
    // it makes existing records unreadable unless the old size stays in their list.
    std::uint32_t Bytes;
};
constexpr DimKind kLSerial{102, "CZuCvDimLSerialEntityProc", 130};
constexpr DimKind kASerial{103, "CZuCvDimASerialEntityProc", 130};
constexpr DimKind kRadius{104, "CZuCvDimRadiusEntityProc", 86};
constexpr DimKind kDiameter{105, "CZuCvDimDiameterEntityProc", 86};
constexpr DimKind kLeader{106, "CZuCvDimLeaderEntityProc", 94};
constexpr DimKind kBalloon{107, "CZuCvDimBalloonEntityProc", 94};
constexpr DimKind kALSerial{108, "CZuCvDimALSerialEntityProc", 130};
constexpr DimKind kArcLen{132, "CZuCvDimArcLenEntityProc", 58};
// The attribute structs are copied to and from records byte by byte. A changed field or packing
// therefore has to stop the build here instead of shifting the stored data.
static_assert(kLSerial.Bytes == sizeof(DimLSerialAttr) && kASerial.Bytes == sizeof(DimASerialAttr) &&
              kRadius.Bytes == sizeof(DimRadiusAttr) && kDiameter.Bytes == sizeof(DimDiameterAttr) &&
              kLeader.Bytes == sizeof(DimLeaderAttr) && kBalloon.Bytes == sizeof(DimLeaderAttr) &&
              kALSerial.Bytes == sizeof(DimASerialAttr) && kArcLen.Bytes == sizeof(DimArcLenAttr));
// The number format's fields in the attributes: decimals, flags, rounding kind.
static_assert(offsetof(DimLSerialAttr, Settings.Fpunder) == 70 && offsetof(DimLSerialAttr, Settings.Attr) == 80 &&
              offsetof(DimLSerialAttr, DigitsZero) == 128 && offsetof(DimRadiusAttr, DigitsZero) == 84);

// The kind's attribute read from the record: the process must be the converter process
// of the kind and the record's entry must be named after it; the stored size must be one
// the kind writes (the rest of attr then zero).
template <class Attr>
int ReadKindAttr(ZuCvDimProcHolder& holder, const DimKind& kind, const CQoDtbRecord* rec, Attr* attr,
                 std::initializer_list<std::uint32_t> sizes) {
    CZuCvEntityProc* proc = holder.Ensure(kind.DataType);
    if (proc == nullptr || rec == nullptr) return 0;
    const char* name = proc->GetRuntimeClass()->m_lpszClassName;
    // The entry is compared with the name of the held process, so a record written by another kind
    // is refused before its bytes are looked at.
    if (!rec->ExAttrIdNameCompare(name)) return 0;
    std::uint32_t size = 0;
    const void* data = rec->GetExAttr(name, &size);
    if (data == nullptr) return 0;
    bool known = false;
    for (std::uint32_t s : sizes) known = known || s == size;
    // The second test keeps the copy below inside attr even if a size larger than the struct is
    // ever put in the list.
    if (!known || size > sizeof(Attr)) return 0;
    std::memset(attr, 0, sizeof(Attr));
    std::memcpy(attr, data, size);
    return 1;
}

// Steps 1 and 3 to 5 of writing a kind's state: the condition, the base information with
// the data type and sheet, the attribute under the converter process name.
template <class Attr>
int StoreKindAttr(CQoDimEntity& dim, const DimKind& kind, const Attr& attr, std::uint32_t bytes) {
    CQoDtbRecord* raw = dim.GetDtbRecord();
    if (raw == nullptr) return 0;
    CZuCvRecord rec = CZuCvRecord::View(*raw);
    // The old attribute is cleared and the base information set up before the type, sheet and new
    // attribute go in; in another order the set-up could undo them.
    rec.ClearExAttr();
    rec.InitZuCvBaseInfo();
    rec.SetZuCvDataType(kind.DataType);
    // A record not yet in a database has a negative number and no sheet to look up. ZuCvWrite
    // gives it a sheet number once it is written.
    if (raw->GetDtbNo() >= 0) {
        const int sheet = carrowby::SheetNoOfDtb(raw->GetDtbCtrl(), raw->GetDtbNo());
        if (sheet >= 0) rec.SetSheetNo(sheet);
    }
    return rec.SetZuCvEntityProc(kind.ProcName, &attr, bytes);
}

void OrCondition(CQoDimEntity& dim, std::uint32_t bits) {
    if (dim.GetDtbRecord() != nullptr) dim.GetDtbRecord()->ConditionON(bits);
}

template <class Data>
void StoreNodeData(CQoDimEntity& dim, const Data& data) {
    // The node starts out as zeros, so when Data is shorter than the node the remaining bytes are
    // stored as zeros and not as leftovers. The size limit is checked when the code is compiled.
    ZuCvNodeData node{};
    static_assert(sizeof(Data) <= 12);
    std::memcpy(node.Bytes, &data, sizeof(Data));
    if (dim.GetDtbRecord() != nullptr) CZuCvRecord::View(*dim.GetDtbRecord()).SetNodeData(&node);
}

// The kind's attribute stored, then its converter data in the node data; the attribute's
// result.
template <class Attr, class Data>
int StoreKindState(CQoDimEntity& dim, const DimKind& kind, const Attr& attr, std::uint32_t bytes, const Data& data) {
    // The node data is written after the attribute step, which clears and sets up the record. It
    // is written even if that step failed, and the result speaks for the attribute alone.
    const int result = StoreKindAttr(dim, kind, attr, bytes);
    StoreNodeData(dim, data);
    return result;
}

template <class Data>
int ReadNodeData(const CQoDimEntity& dim, Data* data) {
    // On 0 the caller's data is untouched; a missing record and missing node data look the same.
    ZuCvNodeData node{};
    if (dim.GetDtbRecord() == nullptr || CZuCvRecord::View(*dim.GetDtbRecord()).GetNodeData(&node) == 0) return 0;
    std::memcpy(data, node.Bytes, sizeof(Data));
    return 1;
}

// A source without node data leaves the target's own in place.
void CopyNodeData(const CQoDimEntity& from, CQoDimEntity& to) {
    ZuCvNodeData node{};
    if (from.GetDtbRecord() == nullptr || to.GetDtbRecord() == nullptr) return;
    if (CZuCvRecord::View(*from.GetDtbRecord()).GetNodeData(&node) != 0)
        CZuCvRecord::View(*to.GetDtbRecord()).SetNodeData(&node);
}

// A kernel object's state taken over by a record of its kind and stored as the record's;
// node: the kind keeps its converter data in the node data, which comes along.
template <class Rec, class Kernel>
Rec& AssignKernel(Rec& rec, const Kernel& other, bool node) {
    // The order counts: the kernel state is copied first, SetInitRecData then stores it with the
    // record's present Data, and the node data of the source goes over that last. The member Data
    // is not changed here; it is filled when GetExAttrDataFromRec reads the record.
    rec.Kernel::operator=(other);
    rec.SetInitRecData();
    if (node) CopyNodeData(other, rec);
    return rec;
}

// The kind's attribute and its converter data in the node data, both read or neither.
template <class Attr, class Data>
int ReadKindState(ZuCvDimProcHolder& holder, const DimKind& kind, const CQoDimEntity& dim, Attr* attr, Data* data,
                  std::initializer_list<std::uint32_t> sizes) {
    // The node data is read into a local first, so the caller's Data changes only if both reads
    // succeed. The attribute may already be filled on failure, which is why callers pass a local
    // and ignore it on 0.
    Data read{};
    if (ReadKindAttr(holder, kind, dim.GetDtbRecord(), attr, sizes) == 0 || ReadNodeData(dim, &read) == 0) return 0;
    *data = read;
    return 1;
}

// A kind that keeps its whole attribute, and its converter data in the node data, read and
// stored through the kernel's accessors of the attribute (radius, diameter, leader).
template <class Attr, class Rec, class Data, class Set>
int ReadPlainKind(Rec& rec, ZuCvDimProcHolder& holder, const DimKind& kind, Data* data, Set set) {
    Attr attr{};
    // One size is accepted, since these kinds have no shorter form for children. The kernel object
    // gets the attribute only after both reads have succeeded.
    if (ReadKindState(holder, kind, rec, &attr, data, {kind.Bytes}) == 0) return 0;
    std::invoke(set, rec, attr);
    return 1;
}

template <class Attr, class Rec, class Data, class Get>
int StorePlainKind(Rec& rec, const DimKind& kind, const Data& data, Get get) {
    // The condition bits are added even if the kernel then gives no attribute; in that case
    // nothing else in the record changes.
    OrCondition(rec, kZuCvDimCondition);
    Attr attr{};
    if (std::invoke(get, rec, &attr) == 0) return 0;
    return StoreKindState(rec, kind, attr, kind.Bytes, data);
}

// The flag is cleared as well as set, because the attribute comes from the kernel object and may
// still carry it from a time when the dimension had no parent.
void SetTopFlag(DimLSerialAttr& attr, bool top) {
    if (top)
        attr.Settings.Head.DimAttr |= kZuCvDimTopFlag;
    else
        attr.Settings.Head.DimAttr &= ~kZuCvDimTopFlag;
}

// The -1 stands for a figure without converter settings, and callers then leave the tip setting
// alone. It has to stay apart from 0, which is a real setting.
int FigureCustomNarrowTip(CQoFig* fig) {
    auto* zfig = ZuCvFig(fig);
    CZuCvFigInt* settings = zfig != nullptr ? zfig->GetZuCvFigInt() : nullptr;
    return settings != nullptr ? settings->IsCustomNarrowTip() : -1;
}

// The unit index of a unit length: 1, 10 and 1000 give 0, 1 and 2; others 0.
int UnitIndexOf(double unit) {
    const double units[3] = {1.0, 10.0, 1000.0};
    for (int i = 0; i < 3; ++i)
        if (ZERO(unit - units[i])) return i;
    return 0;
}

// The number format of a kind with a unit and separators, from its data and attribute.
template <class Data, class Attr>
int FormatFrom(const Data* data, const Attr* attr, _ZuNumStrFormat* format) {
    if (data == nullptr || attr == nullptr || format == nullptr) return 0;
    format->DecimalPlaces = attr->Settings.Fpunder;
    // Fixed is the opposite of bit 2: an Attr of 0 gives 1, an Attr of 2 gives 0.
    format->Fixed = (attr->Settings.Attr & 2) == 0 ? 1 : 0;
    format->MinDecimals = attr->DigitsZero;
    format->UnitIndex = UnitIndexOf(data->Unit);
    format->UnitText = 0;
    // Only the lowest bit counts, so a Separate of 3 gives 1 and a Separate of 2 gives 0.
    format->Separator = data->Separate & 1;
    return 1;
}

}  // namespace

// --- shared pieces ------------------------------------------------------------------------

double ZuCvDimTurnAngle(double angle) {
    // Brings an angle in degrees into the range 0 to 360 by taking off whole turns. 450 has k = 1
    // and gives 90. For negative angles one more turn is taken, because trunc rounds towards zero:
    // -90 has k = -1 and gives 270.
    const double k = angle >= 0 ? std::trunc(angle / 360.0) : std::trunc(angle / 360.0) - 1.0;
    return angle - 360.0 * k;
}

// The zoom is copied and Given is set only if there is an arrangement, so having none stays
// distinct from any zoom value.
ZuCvDimScaleArg::ZuCvDimScaleArg(const ArrangeParam* arrange) {
    if (arrange == nullptr) return;
    Value = arrange->Zoom;
    Given = true;
}

// Finds the arrangement of the database the record lies in. Null means that the record is missing,
// is not in a database or has a number that leads nowhere; callers take this as no placement and
// skip the steps that need one. The caller does not own the result.
const ArrangeParam* ZuCvDimDtbArrange(const CQoDimEntity& dim) {
    const CQoDtbRecord* rec = dim.GetDtbRecord();
    CQoDtbCtrl* ctrl = rec != nullptr ? rec->GetDtbCtrl() : nullptr;
    if (ctrl == nullptr || rec->GetDtbNo() < 0) return nullptr;
    CQoDtb* dtb = ctrl->GetPtr(rec->GetDtbNo());
    return dtb != nullptr ? dtb->GetArrangeParam() : nullptr;
}

namespace {

// The converter processes of the record data types, by name: the parts' processes answer
// the codes of their bases (the dimension line and the extension line share 130, the text
// and the tip arrow 100), so a part's data type does not find its process.
const char* DimProcName(int dataType) {
    switch (dataType) {
    case 102: return kLSerial.ProcName;
    case 103: return kASerial.ProcName;
    case 104: return kRadius.ProcName;
    case 105: return kDiameter.ProcName;
    case 106: return kLeader.ProcName;
    case 107: return kBalloon.ProcName;
    case 108: return kALSerial.ProcName;
    case 132: return kArcLen.ProcName;
    case 130: return "CZuCvDimLineEntityProc";
    case 160: return "CZuCvDimTipArrowEntityProc";
    case 161: return "CZuCvDimExtLineEntityProc";
    case 162: return "CZuCvDimTextEntityProc";
    // Null is no error here: Ensure then looks for the process by its data type instead of its
    // name.
    default: return nullptr;
    }
}

}  // namespace

// Makes the process on first use and keeps it for later calls. The holder owns the result, so
// callers must not delete it, and they have to be ready for null when the type is not registered
// or does not fit the one held.
CZuCvEntityProc* ZuCvDimProcHolder::Ensure(int dataType) {
    const char* name = DimProcName(dataType);
    if (Proc) {
        // A held process of another data type is refused, never replaced.
        const bool same = name != nullptr ? std::strcmp(Proc->GetRuntimeClass()->m_lpszClassName, name) == 0
                                          : Proc->GetZuCvDType() == dataType;
        return same ? Proc.get() : nullptr;
    }
    CZuCvFigManager& manager = GetZuCvFigManager();
    CZuCvEntityProc* registered =
        name != nullptr ? manager.GetZuCvEntityProc(name) : manager.GetZuCvEntityProc(dataType);
    if (registered == nullptr) return nullptr;
    // A separate object of the registered class is made, so the holder can own and free it without
    // touching the one in the manager.
    CObject* made = registered->GetRuntimeClass()->CreateObject();
    Proc.reset(dynamic_cast<CZuCvEntityProc*>(made));
    // An object that is not an entity process is not taken by the holder and has to be freed here.
    // Deleting null does nothing.
    if (!Proc) delete made;
    return Proc.get();
}

// Works out the sheet number for the other form: that of the target if it is a sheet, otherwise 0.
int CZuCvDimension::ZuCvWrite(CQoDimEntity* dim, CQoDtbCtrl* ctrl, int dtbNo, int flag) {
    int sheet = 0;
    auto* target = ctrl != nullptr ? ZuCvCast<CZuCvSheet>(*ctrl, ctrl->GetPtr(dtbNo)) : nullptr;
    if (target != nullptr && target->IsSheetDtb(1)) sheet = target->GetSheetNo();
    return ZuCvWrite(dim, ctrl, dtbNo, flag, sheet);
}

int CZuCvDimension::ZuCvWrite(CQoDimEntity* dim, CQoDtbCtrl* ctrl, int dtbNo, int flag, int sheetNo) {
    if (dim == nullptr || ctrl == nullptr) return 0;
    const int no = dim->Write(ctrl, dtbNo, flag);
    // Write gives the number of the new record; a value below 1 means there is no record to put a
    // sheet number on and is passed back as it is.
    if (no < 1) return no;
    CZuCvRecord written;
    // The sheet number goes into the stored record, which is read back for this and updated. If
    // that fails, the result is still the record number, since the dimension itself has been
    // written.
    if (ctrl->Read(dtbNo, static_cast<std::uint32_t>(no), &written) >= 0) SetZuCvDimSheetNo(ctrl, &written, sheetNo);
    return no;
}

int CZuCvDimension::SetZuCvDimSheetNo(CQoDtbCtrl* ctrl, CQoDtbRecord* rec, int sheetNo) {
    if (ctrl == nullptr || rec == nullptr) return 0;
    CZuCvRecord::View(*rec).SetSheetNo(sheetNo);
    return ctrl->Update(*rec);
}

int CZuCvDimension::SetZuCvUserData(CQoDimEntity* dim, const void* data, unsigned long length) {
    CQoDtbRecord* rec = dim != nullptr ? dim->GetDtbRecord() : nullptr;
    return rec != nullptr ? CZuCvRecord::View(*rec).SetZuCvUserData(data, length) : 0;
}

int CZuCvDimension::GetZuCvUserData(CQoDimEntity* dim, void* data, unsigned long* length) {
    CQoDtbRecord* rec = dim != nullptr ? dim->GetDtbRecord() : nullptr;
    return rec != nullptr ? CZuCvRecord::View(*rec).GetZuCvUserData(data, length) : 0;
}

// Gives the readable angle of a text under a scale and an extra turn, without that turn in the
// result. The scaled direction is judged twice, before and after adding the offset, and flipped
// reports whether the two judgements differ. With an offset of 0 both calls see the same
// direction, so flipped stays 0.
double CZuCvDimEntity::GetTextScaleAngle(double angle, const DPoint* scale, double offset, int* flipped) {
    if (flipped != nullptr) *flipped = 0;
    const double a = scale != nullptr ? CDtLine::ScaleAngle(angle, *scale, 0) : angle;
    int k1 = 0;
    CQoDimEntity::GetTextAngle(a, &k1);
    const double b = ZuCvDimTurnAngle(a + offset);
    int k2 = 0;
    const double t = CQoDimEntity::GetTextAngle(b, &k2);
    if (flipped != nullptr) *flipped = k1 != k2 ? 1 : 0;
    return t - offset;
}

// --- linear serial -------------------------------------------------------------------------

CZuCvDimLSerialRec& CZuCvDimLSerialRec::operator=(const CQoDimLSerial& other) {
    return AssignKernel(*this, other, true);
}

void CZuCvDimLSerialRec::Init(CQoFig* fig) {
    // The converter data starts at zero; a unit of 0 is read as 1 where the text is made.
    Data = ZuCv_DimLSerialData{0.0, 0, 0};
    const int custom = FigureCustomNarrowTip(fig);
    // A negative value means that the figure has no setting to pass on, so the dimension keeps its
    // own.
    if (custom >= 0) SetCustomNarrowTip(custom);
    CQoDimLSerial::Init(fig);
}

int CZuCvDimLSerialRec::GetExAttrDataFromRec() {
    DimLSerialAttr attr{};
    // Two sizes are accepted: the full attribute and the shorter form of a child. For the shorter
    // one the fields it lacks are zero.
    if (ReadKindState(Proc, kLSerial, *this, &attr, &Data, {kLSerial.Bytes, kDimSerialChildAttrBytes}) == 0) return 0;
    SetLSerialAttr(attr);
    return 1;
}

// Stores only if a process of this kind can be held. SetInitRecData has no such check, which lets
// AssignKernel store a copy without one.
int CZuCvDimLSerialRec::SetExAttrDataToRec() { return Proc.Ensure(kLSerial.DataType) != nullptr ? SetInitRecData() : 0; }

// Condition bits and top flag both depend on the parent, so the parent has to be set before the
// state is stored; a dimension that gains or loses its parent must be stored again.
int CZuCvDimLSerialRec::SetInitRecData() {
    OrCondition(*this, GetParent() != nullptr ? kZuCvDimChildCondition : kZuCvDimCondition);
    DimLSerialAttr attr{};
    if (GetLSerialAttr(&attr) == 0) return 0;
    SetTopFlag(attr, GetParent() == nullptr);
    return StoreKindState(*this, kLSerial, attr, kLSerial.Bytes, Data);
}

void CZuCvDimLSerialRec::GetScaleTip(double* start, double* end) const {
    if (start != nullptr) *start = ScaleTips;
    if (end != nullptr) *end = ScaleTipe;
}

int CZuCvDimLSerialRec::GetDimNumStrFormat(const ZuCv_DimLSerialData* data, const DimLSerialAttr* attr,
                                           _ZuNumStrFormat* format) {
    return FormatFrom(data, attr, format);
}

int CZuCvDimLSerialRec::ZuCvUpdate(CQoDtbCtrl* ctrl) {
    SetExAttrDataToRec();
    // The record goes to the database before the kernel's update, and a failure here ends the
    // call, so the kernel does not update its parts around a record that was not saved.
    if (ctrl == nullptr || ctrl->Update(*DtbRecord) <= 0) return 0;
    return CQoDimLSerial::Update(ctrl);
}

int CZuCvDimLSerialRec::ZuCvWrite(CQoDtbCtrl* ctrl, int dtbNo, int flag) {
    // A dimension marked for deletion is not written; the 0 tells the caller that there is no
    // record number.
    if (IsDeleteNext() != 0) return 0;
    const int no = CZuCvDimension::ZuCvWrite(this, ctrl, dtbNo, flag);
    // Sets the linear serial type on the object's own record after the write, whatever the result
    // of the write was.
    CZuCvRecord::View(*DtbRecord).SetZuCvDataType(kLSerial.DataType);
    return no;
}

// --- angular serial ------------------------------------------------------------------------

CZuCvDimASerialRec& CZuCvDimASerialRec::operator=(const CQoDimASerial& other) {
    return AssignKernel(*this, other, true);
}

void CZuCvDimASerialRec::Init(CQoFig* fig) {
    const int custom = FigureCustomNarrowTip(fig);
    // As for the linear kind, a figure without converter settings leaves the dimension's own value
    // in place.
    if (custom >= 0) SetCustomNarrowTip(custom);
    CQoDimASerial::Init(fig);
}

int CZuCvDimASerialRec::GetExAttrDataFromRec() {
    DimASerialAttr attr{};
    // Accepts the full and the shorter child form; the kernel object is set only if the attribute
    // and the node data were both read.
    if (ReadKindState(Proc, kASerial, *this, &attr, &Data, {kASerial.Bytes, kDimSerialChildAttrBytes}) == 0) return 0;
    SetASerialAttr(attr);
    return 1;
}

int CZuCvDimASerialRec::SetExAttrDataToRec() { return Proc.Ensure(kASerial.DataType) != nullptr ? SetInitRecData() : 0; }

int CZuCvDimASerialRec::SetInitRecData() {
    // Children of this kind get the arc child condition, where the linear kind uses its own child
    // bits.
    OrCondition(*this, GetParent() != nullptr ? kZuCvDimArcChildCondition : kZuCvDimCondition);
    DimASerialAttr attr{};
    if (GetASerialAttr(&attr) == 0) return 0;
    SetTopFlag(attr, GetParent() == nullptr);
    return StoreKindState(*this, kASerial, attr, kASerial.Bytes, Data);
}

void CZuCvDimASerialRec::SetScaleTip(double start, double end) {
    // Each end is checked on its own, so passing 0 for one of them changes only the other.
    if (ZEROGR(start)) ScaleTips = start;
    if (ZEROGR(end)) ScaleTipe = end;
}

void CZuCvDimASerialRec::GetScaleTip(double* start, double* end) const {
    if (start != nullptr) *start = ScaleTips;
    if (end != nullptr) *end = ScaleTipe;
}

int CZuCvDimASerialRec::ZuCvWrite(CQoDtbCtrl* ctrl, int dtbNo, int flag) {
    if (IsDeleteNext() != 0) return 0;
    return CZuCvDimension::ZuCvWrite(this, ctrl, dtbNo, flag);
}

// --- radius and diameter --------------------------------------------------------------------

CZuCvDimRadiusRec& CZuCvDimRadiusRec::operator=(const CQoDimRadius& other) { return AssignKernel(*this, other, true); }

void CZuCvDimRadiusRec::Init(CQoFig* fig) { CQoDimRadius::Init(fig); }

int CZuCvDimRadiusRec::GetExAttrDataFromRec() {
    return ReadPlainKind<DimRadiusAttr>(*this, Proc, kRadius, &Data, &CZuCvDimRadiusRec::SetRadiusAttr);
}

int CZuCvDimRadiusRec::SetExAttrDataToRec() { return Proc.Ensure(kRadius.DataType) != nullptr ? SetInitRecData() : 0; }

// A radius has no child form: condition, size and flags do not depend on a parent.
int CZuCvDimRadiusRec::SetInitRecData() {
    return StorePlainKind<DimRadiusAttr>(*this, kRadius, Data, &CZuCvDimRadiusRec::GetRadiusAttr);
}

int CZuCvDimRadiusRec::GetDimNumStrFormat(const ZuCv_DimRadiusData* data, const DimRadiusAttr* attr,
                                          _ZuNumStrFormat* format) {
    return FormatFrom(data, attr, format);
}

CZuCvDimDiameterRec& CZuCvDimDiameterRec::operator=(const CQoDimDiameter& other) {
    return AssignKernel(*this, other, true);
}

void CZuCvDimDiameterRec::Init(CQoFig* fig) { CQoDimDiameter::Init(fig); }

int CZuCvDimDiameterRec::GetExAttrDataFromRec() {
    return ReadPlainKind<DimDiameterAttr>(*this, Proc, kDiameter, &Data, &CZuCvDimDiameterRec::SetDiameterAttr);
}

int CZuCvDimDiameterRec::SetExAttrDataToRec() {
    return Proc.Ensure(kDiameter.DataType) != nullptr ? SetInitRecData() : 0;
}

// Stores the diameter as the radius is stored, with its own table entry and kernel accessor.
int CZuCvDimDiameterRec::SetInitRecData() {
    return StorePlainKind<DimDiameterAttr>(*this, kDiameter, Data, &CZuCvDimDiameterRec::GetDiameterAttr);
}

int CZuCvDimDiameterRec::GetDimNumStrFormat(const ZuCv_DimDiameterData* data, const DimDiameterAttr* attr,
                                            _ZuNumStrFormat* format) {
    return FormatFrom(data, attr, format);
}

// --- leader and balloon -----------------------------------------------------------------------

CZuCvDimLeaderRec& CZuCvDimLeaderRec::operator=(const CQoDimLeader& other) { return AssignKernel(*this, other, true); }

void CZuCvDimLeaderRec::Init(CQoFig* fig) { CQoDimLeader::Init(fig); }

int CZuCvDimLeaderRec::GetExAttrDataFromRec() {
    return ReadPlainKind<DimLeaderAttr>(*this, Proc, kLeader, &Data, &CZuCvDimLeaderRec::SetLeaderAttr);
}

int CZuCvDimLeaderRec::SetExAttrDataToRec() { return Proc.Ensure(kLeader.DataType) != nullptr ? SetInitRecData() : 0; }

int CZuCvDimLeaderRec::SetInitRecData() {
    return StorePlainKind<DimLeaderAttr>(*this, kLeader, Data, &CZuCvDimLeaderRec::GetLeaderAttr);
}

void CZuCvDimLeaderRec::SetScaleTip(double scale) {
    // Zero or a negative scale keeps the former value.
    if (ZEROGR(scale)) ScaleTip = scale;
}

CZuCvDimBalloonRec& CZuCvDimBalloonRec::operator=(const CQoDimBalloon& other) {
    // False, because a balloon keeps no converter data in the node data and there is nothing to
    // bring along.
    return AssignKernel(*this, other, false);
}

void CZuCvDimBalloonRec::Init(CQoFig* fig) { CQoDimBalloon::Init(fig); }

int CZuCvDimBalloonRec::GetExAttrDataFromRec() {
    DimLeaderAttr attr{};
    // Only the attribute is read. It has the same layout as a leader's, so the process name is
    // what keeps the two kinds apart.
    if (ReadKindAttr(Proc, kBalloon, DtbRecord, &attr, {kBalloon.Bytes}) == 0) return 0;
    SetLeaderAttr(attr);
    return 1;
}

int CZuCvDimBalloonRec::SetExAttrDataToRec() {
    return Proc.Ensure(kBalloon.DataType) != nullptr ? SetInitRecData() : 0;
}

int CZuCvDimBalloonRec::SetInitRecData() {
    OrCondition(*this, kZuCvDimCondition);
    DimLeaderAttr attr{};
    if (GetLeaderAttr(&attr) == 0) return 0;
    return StoreKindAttr(*this, kBalloon, attr, kBalloon.Bytes);
}

void CZuCvDimBalloonRec::SetScaleTip(double scale) {
    if (ZEROGR(scale)) ScaleTip = scale;
}

// --- arc length ----------------------------------------------------------------------------

CZuCvDimALSerialRec& CZuCvDimALSerialRec::operator=(const CQoDimALSerial& other) {
    return AssignKernel(*this, other, true);
}

void CZuCvDimALSerialRec::Init(CQoFig* fig) { CQoDimALSerial::Init(fig); }

int CZuCvDimALSerialRec::GetExAttrDataFromRec() {
    DimASerialAttr attr{};
    // Both sizes are needed here, since SetInitRecData writes the shorter one for a child.
    if (ReadKindState(Proc, kALSerial, *this, &attr, &Data, {kALSerial.Bytes, kDimSerialChildAttrBytes}) == 0) return 0;
    SetASerialAttr(attr);
    return 1;
}

int CZuCvDimALSerialRec::SetExAttrDataToRec() {
    return Proc.Ensure(kALSerial.DataType) != nullptr ? SetInitRecData() : 0;
}

int CZuCvDimALSerialRec::SetInitRecData() {
    const bool top = GetParent() == nullptr;
    OrCondition(*this, top ? kZuCvDimCondition : kZuCvDimArcChildCondition);
    DimASerialAttr attr{};
    if (GetASerialAttr(&attr) == 0) return 0;
    SetTopFlag(attr, top);
    // A child stores only the leading bytes of the attribute, a top dimension all of them. The top
    // flag is set beforehand so that it is part of what is written.
    return StoreKindState(*this, kALSerial, attr, top ? kALSerial.Bytes : kDimSerialChildAttrBytes, Data);
}

void CZuCvDimALSerialRec::SetScaleTip(double start, double end) {
    if (ZEROGR(start)) ScaleTips = start;
    if (ZEROGR(end)) ScaleTipe = end;
}

void CZuCvDimALSerialRec::GetScaleTip(double* start, double* end) const {
    if (start != nullptr) *start = ScaleTips;
    if (end != nullptr) *end = ScaleTipe;
}

int CZuCvDimALSerialRec::GetDimNumStrFormat(const ZuCv_DimALSerialData* data, const DimASerialAttr* attr,
                                            _ZuNumStrFormat* format) {
    return FormatFrom(data, attr, format);
}

CZuCvDimArcLenRec& CZuCvDimArcLenRec::operator=(const CQoDimArcLen& other) { return AssignKernel(*this, other, false); }

void CZuCvDimArcLenRec::Init(CQoFig* fig) { CQoDimArcLen::Init(fig); }

int CZuCvDimArcLenRec::GetExAttrDataFromRec() {
    DimArcLenAttr attr{};
    if (ReadKindAttr(Proc, kArcLen, DtbRecord, &attr, {kArcLen.Bytes}) == 0) return 0;
    CZuCvRecord rec = CZuCvRecord::View(*DtbRecord);
    // This kind keeps its data in a sub-entity instead of the node data. Its size has to match
    // exactly, so the read below cannot run past data.
    if (rec.GetCarrowbyDataSize(kZuCvDimArcLenSubEntity) != sizeof(ZuCv_DimArcLenData)) return 0;
    ZuCv_DimArcLenData data{};
    if (rec.GetCarrowbyData(kZuCvDimArcLenSubEntity, &data) == 0) return 0;
    // Data and the kernel object change only after every read has succeeded, so a refused record
    // leaves both as they were.
    Data = data;
    SetDimArcLenAttr(attr);
    return 1;
}

int CZuCvDimArcLenRec::SetExAttrDataToRec() { return Proc.Ensure(kArcLen.DataType) != nullptr ? SetInitRecData() : 0; }

int CZuCvDimArcLenRec::SetInitRecData() {
    OrCondition(*this, kZuCvDimCondition);
    DimArcLenAttr attr{};
    if (GetDimArcLenAttr(&attr) == 0) return 0;
    // All three writes are tried even if an earlier one fails, and the result is 1 only if each of
    // them succeeded.
    const int stored = StoreKindAttr(*this, kArcLen, attr, kArcLen.Bytes);
    CZuCvRecord rec = CZuCvRecord::View(*DtbRecord);
    const int data = rec.SetZuCvSubEntityProc(kZuCvDimArcLenSubEntity, &Data, sizeof Data);
    // Stored without any bytes: the entry itself is the mark, and it has to be written along with
    // the data for the result to be 1.
    const int check = rec.SetZuCvSubEntityProc(kZuCvDimArcLenStdCheck, nullptr, 0);
    return stored != 0 && data != 0 && check != 0 ? 1 : 0;
}
