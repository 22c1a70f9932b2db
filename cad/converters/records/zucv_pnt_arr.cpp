/*
 * Keeps drawing elements joined through a shared, numbered list of points: a node record holds the
 * list, and each child record holds the entry numbers its geometry uses. The node's Modify is the
 * centre: it reads the children from the database, gathers their points, rebuilds and updates
 * them, then stores the list. One prototype object per kind serves the records of that kind in
 * turn, so its bound record, node and dimension are shared state that must be released after each
 * use. Prototypes register themselves in a process-wide factory and are found by the kind number
 * stored in the record.
 */
#include "cad/converters/records/zucv_pnt_arr.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "cad/converters/records/zucv_char_rec.h"
#include "cad/converters/records/zucv_dim_proc.h"
#include "cad/converters/records/zucv_dim_rec.h"
#include "cad/converters/records/zucv_dim_rule.h"
#include "cad/converters/records/zucv_element_rec.h"
#include "cad/converters/records/zucv_number_rec.h"
#include "cad/convkernel/base/scale_layout.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/kernel/calc/arcs.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_polyline.h"

VT_IMPLEMENT_DYNAMIC(CZuCvCustomParrElem, CObject)
VT_IMPLEMENT_DYNCREATE(CZuCvParrLineRec, CZuCvCustomParrElem)
VT_IMPLEMENT_DYNCREATE(CZuCvParrPolyLineRec, CZuCvCustomParrElem)
VT_IMPLEMENT_DYNCREATE(CZuCvParrArcRec, CZuCvCustomParrElem)
VT_IMPLEMENT_DYNCREATE(CZuCvParrPerLineRec, CZuCvCustomParrElem)
VT_IMPLEMENT_DYNCREATE(CZuCvParrCharRec, CZuCvCustomParrElem)
VT_IMPLEMENT_DYNCREATE(CZuCvParrOffsetCharRec, CZuCvCustomParrElem)
VT_IMPLEMENT_DYNCREATE(CZuCvParrNumberRec, CZuCvCustomParrElem)
VT_IMPLEMENT_DYNCREATE(CZuCvParrDimLSerialRec, CZuCvCustomParrElem)

namespace {

constexpr std::uint32_t kPntArrVersion = 10001;
constexpr int kPntArrDataType = 209;
// The count in word 0 and five indexes fill words 0 to 5 of the element.
constexpr int kMaxParrPolyPoints = 5;

// The live children of a node in link order.
std::vector<CZuCvRecord> Children(CZuCvRecord& node) {
    std::vector<CZuCvRecord> out;
    CQoDtbCtrl* ctrl = node.GetDtbCtrl();
    // A record that is no node, or is not yet in a database, has no children to read and gives an
    // empty list.
    if (ctrl == nullptr || !node.IsNodeType() || node.GetDtbNo() < 0) return out;
    // Limits the walk to 16777216 links, so that a chain that loops back on itself ends instead of
    // running forever.
    std::uint32_t guard = 1u << 24;
    for (std::uint32_t n = node.GetDtbRecordPtr()->Kind.Node.LinkChild; n != 0 && guard-- > 0;) {
        CZuCvRecord child;
        if (ctrl->Read(node.GetDtbNo(), n, &child) < 0) break;
        // The next link is taken before the deleted test, because a deleted child is left out of
        // the result but still leads on to the records behind it.
        n = child.GetDtbRecordPtr()->Rec.Link.Next;
        if (!child.IsDelete()) out.push_back(child);
    }
    return out;
}

// The prototype bound to the child and the node, detached again at the end of the scope.
class BoundElem {
public:
    BoundElem(CZuCvRecord* rec, CZuCvPntArrNode* node) : Elem(CZuCvCustomParrElem::GetParrElem(rec, 1, node)) {}
    ~BoundElem() {
        // The prototype outlives this scope and the record usually does not, so a binding left in
        // place would point to a dead record.
        if (Elem != nullptr) Elem->Detach();
    }
    BoundElem(const BoundElem&) = delete;
    BoundElem& operator=(const BoundElem&) = delete;
    CZuCvCustomParrElem* operator->() const { return Elem; }
    // Both tests are needed: GetParrElem returns the prototype even when its Attach refused the
    // record, as the serial dimension's does when no dimension can be built.
    explicit operator bool() const { return Elem != nullptr && Elem->IsAttached() != 0; }

private:
    CZuCvCustomParrElem* Elem;
};

}  // namespace

// --- the node ---------------------------------------------------------------------------

CZuCvPntArrNode::~CZuCvPntArrNode() { Detach(); }

int CZuCvPntArrNode::IsPntArrNode(const CZuCvRecord* rec) {
    return rec != nullptr && rec->IsZuCvRecord() && rec->GetZuCvDataType() == kPntArrDataType ? 1 : 0;
}

// Attaching can change the record: one that is not of the node type is turned into a fresh, empty
// node. A second Attach without a Detach between them returns 0 and keeps the first binding.
int CZuCvPntArrNode::Attach(CZuCvRecord* rec) {
    if (Record != nullptr || rec == nullptr) return 0;
    Record = rec;
    if (IsPntArrNode(rec) != 0)
        Load();
    else
        MakeFresh();
    return 1;
}

// Stores nothing, so changed points must go through StoreBlock, Modify or WriteBegin first. The
// list itself stays in memory until the next Attach clears it.
int CZuCvPntArrNode::Detach() {
    Record = nullptr;
    return 1;
}

void CZuCvPntArrNode::Load() {
    Points.clear();
    std::uint32_t size = 0;
    const auto* block = static_cast<const std::uint8_t*>(Record->GetExAttr(kZuCvPntNodeEntityProc, &size));
    // A missing or too short block leaves the node attached with no points; it is not reported as
    // a failure.
    if (block == nullptr || size < sizeof(ZuCvPntArrNodeParam)) return;
    ZuCvPntArrNodeParam head{};
    std::memcpy(&head, block, sizeof head);
    // The count is bounded by the stored block.
    const std::size_t room = (size - sizeof head) / sizeof(DPoint);
    // With 16-byte points, a block of 40 bytes has room for (40 - 8) / 16 = 2 points: a stored
    // count of 5 is cut to 2, and a count of -1 gives none.
    const std::size_t n = head.Count < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(head.Count), room);
    Points.resize(n);
    if (n > 0) std::memcpy(Points.data(), block + sizeof head, n * sizeof(DPoint));
}

void CZuCvPntArrNode::MakeFresh() {
    Record->InitZuCvRecord();
    Record->ConditionON(0x40);
    Record->SetEtype(0x1000);
    Record->SetLayNo(0xffff);
    Record->SetColorNo(0);
    Points.clear();
    // The type is set only once the block is in the record, since the type alone makes
    // IsPntArrNode accept a record and Load then looks for the block.
    if (StoreBlock() != 0) Record->SetZuCvDataType(kPntArrDataType);
}

int CZuCvPntArrNode::StoreBlock() {
    if (Record == nullptr) return 0;
    const std::size_t n = Points.size();
    // Space for one zeroed point is kept even when the list is empty: with 16-byte points, none
    // give 8 + 16 = 24 bytes and three give 8 + 48 = 56. The count in the head stays 0 for the
    // empty list, so Load does not take the filler for a point.
    std::vector<std::uint8_t> block(sizeof(ZuCvPntArrNodeParam) + sizeof(DPoint) * std::max<std::size_t>(n, 1), 0);
    const ZuCvPntArrNodeParam head{kPntArrVersion, static_cast<std::int32_t>(n)};
    std::memcpy(block.data(), &head, sizeof head);
    if (n > 0) std::memcpy(block.data() + sizeof head, Points.data(), n * sizeof(DPoint));
    return Record->SetZuCvEntityProc(kZuCvPntNodeEntityProc, block.data(), static_cast<unsigned long>(block.size()));
}

// Reports a bad index with 0 and leaves the output alone, while the overload that returns a
// pointer throws through vector::at.
int CZuCvPntArrNode::GetPoint(int index, DPoint* out) const {
    if (out == nullptr || index < 0 || index >= GetCount()) return 0;
    *out = Points[static_cast<std::size_t>(index)];
    return 1;
}

int CZuCvPntArrNode::SetPoint(int index, const DPoint* p) {
    if (p == nullptr || index < 0 || index >= GetCount()) return 0;
    Points[static_cast<std::size_t>(index)] = *p;
    return 1;
}

// Returns the index of the new entry, which is the number a child's element has to store. Adding
// may move the list in memory, so pointers from GetPoint must not be kept across it.
int CZuCvPntArrNode::AddPoint(const DPoint& p) {
    Points.push_back(p);
    return GetCount() - 1;
}

// Appends to the points already present; call RemovePoints first to replace them. A null pointer
// or a count of 0 or less adds nothing.
void CZuCvPntArrNode::SetPoints(const DPoint* points, int n) {
    for (int i = 0; points != nullptr && i < n; ++i) Points.push_back(points[i]);
}

// The index is clamped: in a list of 3 points, 9 appends and -2 inserts at the front. The entries
// behind it move up by one, while the indexes stored in child records are not renumbered here.
void CZuCvPntArrNode::InsertPoint(int index, const DPoint& p) {
    Points.insert(Points.begin() + std::clamp(index, 0, GetCount()), p);
}

// An index outside the list is ignored. The entries behind the removed one move down by one, again
// without touching the indexes in child records.
void CZuCvPntArrNode::DeletePoint(int index) {
    if (index >= 0 && index < GetCount()) Points.erase(Points.begin() + index);
}

int CZuCvPntArrNode::PrllRecord(const DPoint& offset) {
    for (DPoint& p : Points) p = DPoint{p.x + offset.x, p.y + offset.y};
    StoreBlock();
    Modify(nullptr, -1, 0);
    return 1;
}

// Opens the node for its children: write them after this call, then pass the returned handle to
// WriteEnd.
int CZuCvPntArrNode::WriteBegin(CQoFig* fig, int dtbNo, int sheetNo, int layer, long* recNo) {
    CQoDtbCtrl* ctrl = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
    if (Record == nullptr || ctrl == nullptr) return 0;
    // The block is stored before the write so that the database gets the current points and not
    // those of the last store.
    StoreBlock();
    Record->SetCondition(0x80000000u);
    Record->SetEtype(0x1000);
    Record->SetLayNo(layer);
    Record->SetSheetNo(sheetNo);
    const long no = ctrl->Write(dtbNo, Record);
    // The caller gets the result of Write even when it is 0 or negative and the node is not
    // opened.
    if (recNo != nullptr) *recNo = no;
    if (no <= 0) return 0;
    return ctrl->NodeBegin(dtbNo, static_cast<std::uint32_t>(no));
}

int CZuCvPntArrNode::WriteBegin(CZuCvDtbCtrl* ctrl, int sheetNo, int layer, long* recNo) {
    auto* sheets = ZuCvCast<CZuCvSheetCtrl>(ctrl);
    // The sheet number is turned into a database number first; a controller that does not cast to
    // a sheet controller leaves -1 and ends in 0.
    const int dtbNo = sheets != nullptr ? sheets->SheetNoToDtbNo(sheetNo) : -1;
    if (dtbNo < 0) return 0;
    return WriteBegin(ctrl->GetFig(), dtbNo, sheetNo, layer, recNo);
}

int CZuCvPntArrNode::WriteEnd(CQoFig* fig, int dtbNo, int handle) {
    CQoDtbCtrl* ctrl = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
    return ctrl != nullptr ? ctrl->NodeEnd(dtbNo, handle) : 0;
}

int CZuCvPntArrNode::WriteEnd(CZuCvDtbCtrl* ctrl, int sheetNo, int handle) {
    auto* sheets = ZuCvCast<CZuCvSheetCtrl>(ctrl);
    const int dtbNo = sheets != nullptr ? sheets->SheetNoToDtbNo(sheetNo) : -1;
    // A database number of 0 or more can only come from a successful cast, so ctrl is used here
    // only after that check.
    return dtbNo >= 0 ? ctrl->NodeEnd(dtbNo, handle) : 0;
}

int CZuCvPntArrNode::Modify(CZuCvDtbCtrl* ctrl, int sheetNo, unsigned long elemNo) {
    if (Record == nullptr) return 0;
    // These are copies read from the database. All passes work on the same copies, and a change
    // reaches the database only through DtbUpdate.
    std::vector<CZuCvRecord> children = Children(*Record);
    // All children write before any is rebuilt, and the last writer of an entry wins. If two lines
    // share entry 1 and the first writes (10, 0) and the second (12, 0), both are rebuilt to end
    // at (12, 0).
    for (CZuCvRecord& child : children) {
        BoundElem elem(&child, this);
        // The result is not tested, as a child may have nothing to give: a serial dimension with
        // fewer than two measured points leaves the entries as they are.
        if (elem) elem->ModifyPntArray();
    }
    // Every child must have a prototype that takes it before any is rebuilt: a child found
    // wanting half way would leave the others rebuilt from points it never wrote.
    for (CZuCvRecord& child : children) {
        BoundElem elem(&child, this);
        if (!elem) return 0;
    }
    for (CZuCvRecord& child : children) {
        BoundElem elem(&child, this);
        // With no controller and no numbers given, DtbUpdate falls back to the controller the
        // child itself belongs to.
        if (!elem || elem->ModifyRecord() == 0 || elem->DtbUpdate(nullptr, -1, 0) <= 0) return 0;
    }
    // Stored after the rebuild, because a rebuild can still change the list: the perpendicular
    // line writes its new foot there.
    StoreBlock();
    if (sheetNo < 0 || elemNo == 0 || ctrl == nullptr) {
        CQoDtbCtrl* own = Record->GetDtbCtrl();
        return own != nullptr ? own->Update(*Record) : 0;
    }
    auto* sheets = ZuCvCast<CZuCvSheetCtrl>(ctrl);
    const int dtbNo = sheets != nullptr ? sheets->SheetNoToDtbNo(sheetNo) : -1;
    return dtbNo >= 0 ? ctrl->Update(dtbNo, static_cast<std::uint32_t>(elemNo), *Record) : 0;
}

// --- the prototypes -----------------------------------------------------------------------

CZuCvParrElemFactory* GetZuCvParrElemFactory() {
    // Built on the first call, so it exists when the first global prototype registers itself,
    // whatever the order of static initialisation. As it is complete before that prototype is, it
    // is also destroyed after it, and the prototypes' destructors can still remove themselves.
    static CZuCvParrElemFactory factory;
    return &factory;
}

// The list borrows the pointer and does not own it; the object takes itself out again in its
// destructor.
int CZuCvParrElemFactory::AddParrElem(CZuCvCustomParrElem* elem) {
    Elems.push_back(elem);
    return GetCount() - 1;
}

void CZuCvParrElemFactory::RemoveParrElem(CZuCvCustomParrElem* elem) {
    const auto it = std::find(Elems.begin(), Elems.end(), elem);
    if (it != Elems.end()) Elems.erase(it);
}

// A second object of a kind is listed too, but it is found only after the earlier one has gone.
CZuCvCustomParrElem* CZuCvParrElemFactory::GetParrElem(int kind) const {
    for (CZuCvCustomParrElem* elem : Elems)
        if (elem != nullptr && elem->GetElemType() == kind) return elem;
    return nullptr;
}

CZuCvCustomParrElem* CZuCvParrElemFactory::GetParrElem(CZuCvRecord* rec) const {
    if (rec == nullptr || !rec->IsZuCvRecord() || CZuCvCustomParrElem::IsParrElem(rec) == 0) return nullptr;
    ZuCvPntArrElement element{};
    // The size must match exactly before the block is copied into the local element, so a block of
    // another length is refused and cannot overrun it.
    if (rec->GetCarrowbyDataSize(kZuCvParrElemEntityProc) != sizeof element ||
        rec->GetCarrowbyData(kZuCvParrElemEntityProc, &element) == 0)
        return nullptr;
    return GetParrElem(element.Kind);
}

// Each object, also one made outside the globals below, enters the lookup here. The class cannot
// be copied, so no object exists that skipped the registration.
CZuCvCustomParrElem::CZuCvCustomParrElem() { GetZuCvParrElemFactory()->AddParrElem(this); }
CZuCvCustomParrElem::~CZuCvCustomParrElem() { GetZuCvParrElemFactory()->RemoveParrElem(this); }

// Tests only that the block is present. Its length is checked where the content is used, in
// StoredElement and in the factory.
int CZuCvCustomParrElem::IsParrElem(const CZuCvRecord* rec) {
    std::uint32_t size = 0;
    return rec != nullptr && rec->GetSubExAttr(kZuCvParrElemEntityProc, &size) != nullptr ? 1 : 0;
}

// The result does not tell whether the binding worked; callers check IsAttached, as BoundElem
// does. With attach 0 the prototype's present binding is left alone.
CZuCvCustomParrElem* CZuCvCustomParrElem::GetParrElem(CZuCvRecord* rec, int attach, CZuCvPntArrNode* node) {
    CZuCvCustomParrElem* elem = GetZuCvParrElemFactory()->GetParrElem(rec);
    if (elem != nullptr && attach != 0) elem->Attach(rec, node);
    return elem;
}

// Binds the shared prototype and releases it again, so a binding of the same kind that was still
// in use is lost. Gives -1 when no prototype fits the record.
int CZuCvCustomParrElem::GetParrElemType(CZuCvRecord* rec) {
    CZuCvCustomParrElem* elem = GetParrElem(rec, 1, nullptr);
    if (elem == nullptr) return -1;
    const int kind = elem->GetElemType();
    elem->Detach();
    return kind;
}

// Binds without a node, so a ResolveParrElem must work from the record alone. The 1 means that a
// prototype was found, whatever the resolving itself returned.
int CZuCvCustomParrElem::ResolveElem(CZuCvRecord* rec) {
    CZuCvCustomParrElem* elem = GetParrElem(rec, 1, nullptr);
    if (elem == nullptr) return 0;
    elem->ResolveParrElem();
    elem->Detach();
    return 1;
}

int CZuCvCustomParrElem::Attach(CZuCvRecord* rec, CZuCvPntArrNode* node) {
    Record = rec;
    Node = node;
    Dim = nullptr;
    // A record without an element block is made anew through the virtual InitZuCvRecord, which in
    // most kinds also resets it as a record of that kind. Records found through the factory
    // already have the block and keep their content.
    if (rec != nullptr && IsParrElem(rec) == 0) InitZuCvRecord();
    return 1;
}

int CZuCvCustomParrElem::AttachDim(CQoDimension* dim, CZuCvPntArrNode* node) {
    if (dim == nullptr || dim->GetDtbRecord() == nullptr) return 0;
    // Must come before Record and Dim are replaced: the serial dimension decides from their old
    // values whether it has a dimension to free.
    Detach();
    // The dimension's own record is bound, in place, as a record attached on its own is.
    if (!DimRecord) DimRecord = std::make_unique<CZuCvRecord>();
    DimRecord->ViewOf(*dim->GetDtbRecord());
    // Record pointing at DimRecord is also the mark by which the serial dimension later knows that
    // the dimension belongs to the caller.
    Record = DimRecord.get();
    Node = node;
    Dim = dim;
    if (IsParrElem(Record) == 0) InitZuCvRecord();
    return 1;
}

int CZuCvCustomParrElem::Detach() {
    Record = nullptr;
    Dim = nullptr;
    Node = nullptr;
    return 1;
}

int CZuCvCustomParrElem::InitZuCvRecord() {
    if (Record == nullptr) return 0;
    // The kind is 0 too, which is the line's number, so the record can be looked up by its true
    // kind only after SetParrElemParam has stored it.
    const ZuCvPntArrElement zero{};
    return Record->SetZuCvSubEntityProc(kZuCvParrElemEntityProc, &zero, sizeof zero);
}

template <class Kind>
int CZuCvCustomParrElem::InitZuCvRecordAs() {
    if (Record == nullptr) return 0;
    CZuCvRecord::KindView<Kind>(*Record).InitZuCvRecord();
    // The call names the base class on purpose: a virtual call would come back to the override
    // that called this helper and never end.
    return CZuCvCustomParrElem::InitZuCvRecord();
}

namespace {

// Returns a pointer into the record's own storage, so writing through it changes the record. A
// block of the wrong size counts as none.
ZuCvPntArrElement* StoredElement(CZuCvRecord* rec) {
    if (rec == nullptr || rec->GetCarrowbyDataSize(kZuCvParrElemEntityProc) != sizeof(ZuCvPntArrElement))
        return nullptr;
    return static_cast<ZuCvPntArrElement*>(rec->GetCarrowbyData(kZuCvParrElemEntityProc));
}

// Overwritten in place when the record holds one, else stored.
void StoreElement(CZuCvRecord& rec, const ZuCvPntArrElement& element) {
    if (ZuCvPntArrElement* stored = StoredElement(&rec))
        std::memcpy(stored, &element, sizeof element);
    else
        rec.SetCarrowbyData(kZuCvParrElemEntityProc, &element, sizeof element);
}

}  // namespace

ZuCvPntArrElement* CZuCvCustomParrElem::GetParrElement() const { return StoredElement(Record); }

int CZuCvCustomParrElem::SetParrElemParam(const ZuCvPntArrElement* element, const char* text) {
    if (Record == nullptr || element == nullptr) return 0;
    if (text != nullptr && Record->IsCharType()) Record->SetDtCharString(text);
    ZuCvPntArrElement copy = *element;
    // The kind comes from the prototype, so whatever the caller put there is ignored.
    copy.Kind = GetElemType();
    // The string slot of the text kinds holds no address in the stored record.
    const int slot = copy.Kind == 4 ? 5 : copy.Kind == 5 ? 6 : copy.Kind == 7 ? 1 : -1;
    // The slot lies behind the data each kind reads: for kind 4 the index in word 0 and the offset
    // in words 1 to 4, so word 5; for kind 5 two indexes and the offset in words 2 to 5, so word
    // 6; for kind 7 one index, so word 1. The other kinds have no slot and keep all their words.
    if (slot >= 0) copy.Word[slot] = 0;
    StoreElement(*Record, copy);
    // The rebuild reads the points, so a node holding the named entries must be attached. If it
    // returns 0, the element has been stored all the same.
    return ModifyRecord();
}

int CZuCvCustomParrElem::GetParrElemParam(ZuCvPntArrElement* element, CString* text) const {
    const ZuCvPntArrElement* stored = GetParrElement();
    if (stored == nullptr || element == nullptr) return 0;
    std::memcpy(element, stored, sizeof *element);
    if (text != nullptr && Record->IsCharType()) Record->GetDtCharString(*text);
    return 1;
}

// A kind that takes part in the node's Modify must override this: Modify calls it for each child,
// and this version would start Modify again without end.
int CZuCvCustomParrElem::ModifyPntArray() { return Node != nullptr ? Node->Modify(nullptr, -1, 0) : 0; }

int CZuCvCustomParrElem::DtbWrite(CQoFig* fig, int dtbNo, int sheetNo, int layer) {
    CQoDtbCtrl* ctrl = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
    if (Record == nullptr || ctrl == nullptr) return 0;
    Record->SetLayNo(layer);
    Record->SetSheetNo(sheetNo);
    return static_cast<int>(ctrl->Write(dtbNo, Record));
}

int CZuCvCustomParrElem::DtbWrite(CZuCvDtbCtrl* ctrl, int sheetNo, int layer) {
    auto* sheets = ZuCvCast<CZuCvSheetCtrl>(ctrl);
    const int dtbNo = sheets != nullptr ? sheets->SheetNoToDtbNo(sheetNo) : -1;
    return dtbNo >= 0 ? DtbWrite(ctrl->GetFig(), dtbNo, sheetNo, layer) : 0;
}

int CZuCvCustomParrElem::DtbUpdate(CZuCvDtbCtrl* ctrl, int dtbNo, unsigned long elemNo) {
    if (Record == nullptr) return 0;
    CQoDtbCtrl* target = ctrl != nullptr ? ctrl : Record->GetDtbCtrl();
    if (target == nullptr) return 0;
    // An explicit place is used only when both numbers are given; otherwise the record's own place
    // decides.
    if (dtbNo >= 0 && elemNo != 0) return target->Update(dtbNo, static_cast<std::uint32_t>(elemNo), *Record);
    return target->Update(*Record);
}

const DPoint* CZuCvCustomParrElem::NodePoint(int index) const {
    // The range is tested first because GetPoint throws on a bad index. The pointer goes into the
    // node's list and holds only until points are added or removed.
    if (Node == nullptr || index < 0 || index >= Node->GetCount()) return nullptr;
    return Node->GetPoint(index);
}

// An index outside the list is refused with 0, so an element can never make the list grow.
int CZuCvCustomParrElem::SetNodePoint(int index, const DPoint& p) { return Node != nullptr ? Node->SetPoint(index, &p) : 0; }

// Line: words 0 and 1 the start and end index.
int CZuCvParrLineRec::InitZuCvRecord() { return InitZuCvRecordAs<CZuCvLineRec>(); }

int CZuCvParrLineRec::ModifyPntArray() {
    const ZuCvPntArrElement* e = GetParrElement();
    DtLine line{};
    // The element is null when no record is bound, so testing it first also protects the use of
    // Record behind it. The other kinds rely on the same order.
    if (e == nullptr || Record->GetDtLine(&line) == 0) return 0;
    SetNodePoint(e->Word[0], line.Start);
    SetNodePoint(e->Word[1], line.End);
    return 1;
}

int CZuCvParrLineRec::ModifyRecord() {
    const ZuCvPntArrElement* e = GetParrElement();
    if (e == nullptr) return 0;
    const DPoint* s = NodePoint(e->Word[0]);
    const DPoint* t = NodePoint(e->Word[1]);
    // A missing entry leaves the old line in the record.
    if (s == nullptr || t == nullptr) return 0;
    const DtLine line{*s, *t};
    Record->SetDtLine(&line);
    return 1;
}

// Polyline: word 0 the count (at most 5), words 1 to 5 the indexes.
int CZuCvParrPolyLineRec::InitZuCvRecord() { return InitZuCvRecordAs<CZuCvPolylineRec>(); }

int CZuCvParrPolyLineRec::ModifyPntArray() {
    const ZuCvPntArrElement* e = GetParrElement();
    CDtPolyLine poly;
    if (e == nullptr || Record->GetDtPolyLine(&poly) == 0) return 0;
    // Three limits hold at once: a count of 4 on a polyline with 3 points writes the first 3
    // entries only, and the index words are never read beyond the fifth.
    for (int i = 0; i < e->Word[0] && i < kMaxParrPolyPoints && i < poly.GetCount(); ++i) {
        DPoint p{};
        poly.GetPoint(i, &p);
        SetNodePoint(e->Word[1 + i], p);
    }
    return 1;
}

int CZuCvParrPolyLineRec::ModifyRecord() {
    const ZuCvPntArrElement* e = GetParrElement();
    // A count out of range is refused here instead of being cut, since a shortened polyline would
    // replace the stored one.
    if (e == nullptr || e->Word[0] > kMaxParrPolyPoints || e->Word[0] < 0) return 0;
    std::vector<DPoint> points;
    for (int i = 0; i < e->Word[0]; ++i) {
        const DPoint* p = NodePoint(e->Word[1 + i]);
        if (p == nullptr) return 0;
        points.push_back(*p);
    }
    CDtPolyLine poly;
    Record->GetDtPolyLine(&poly);
    // The points do not say whether the polyline is closed, so the flag is carried over from the
    // old one; the rebuilt polyline is created with 0 for it.
    const int closed = poly.IsClose();
    CDtPolyLine rebuilt(points.data(), static_cast<int>(points.size()), 0);
    rebuilt.SetClose(closed);
    Record->SetDtPolyLine(rebuilt);
    return 1;
}

// Arc: words 0, 1 and 2 the start, end and middle index.
int CZuCvParrArcRec::InitZuCvRecord() {
    if (Record == nullptr) return 0;
    static_cast<CZuCvArcRec*>(Record)->InitZuCvRecord();
    return CZuCvCustomParrElem::InitZuCvRecord();
}

int CZuCvParrArcRec::ModifyPntArray() {
    const ZuCvPntArrElement* e = GetParrElement();
    DtArc arc{};
    if (e == nullptr || Record->GetDtArc(&arc) == 0) return 0;
    const CDtArc a(arc);
    DPoint s{}, t{};
    if (a.GetTipPoint(&s, &t) == 0) return 0;
    SetNodePoint(e->Word[0], s);
    SetNodePoint(e->Word[1], t);
    SetNodePoint(e->Word[2], a.GetMiddlePoint());
    return 1;
}

int CZuCvParrArcRec::ModifyRecord() {
    const ZuCvPntArrElement* e = GetParrElement();
    if (e == nullptr) return 0;
    const DPoint* s = NodePoint(e->Word[0]);
    const DPoint* t = NodePoint(e->Word[1]);
    const DPoint* m = NodePoint(e->Word[2]);
    DtArc old{};
    if (s == nullptr || t == nullptr || m == nullptr) return 0;
    Record->GetDtArc(&old);
    DtArc arc{};
    // The middle point goes between start and end here, although its index is stored last. When no
    // arc is found, the record keeps its old one.
    if (qoCalArc3p(s, m, t, &arc) == 0) return 0;
    // Bit 0x10 cannot be derived from three points, so it is carried over: an old condition of
    // 0x13 and a new one of 0x01 give 0x11.
    arc.Condition = static_cast<std::uint16_t>(arc.Condition | (old.Condition & 0x10));
    Record->SetDtArc(&arc);
    return 1;
}

// Perpendicular line: words 0 and 1 the base line, 2 the line's start, 3 its foot.
int CZuCvParrPerLineRec::InitZuCvRecord() { return InitZuCvRecordAs<CZuCvLineRec>(); }

int CZuCvParrPerLineRec::ModifyPntArray() {
    const ZuCvPntArrElement* e = GetParrElement();
    DtLine line{};
    if (e == nullptr || Record->GetDtLine(&line) == 0) return 0;
    SetNodePoint(e->Word[2], line.Start);
    const DPoint* a = NodePoint(e->Word[0]);
    const DPoint* b = NodePoint(e->Word[1]);
    DPoint foot{};
    double dist = 0;
    // The foot is computed from the base line's entries and not taken from the line's stored end,
    // so the entry stays on the base line.
    if (a != nullptr && b != nullptr && CDtLine(a, b).Perln(&line.Start, &foot, &dist) != 0) SetNodePoint(e->Word[3], foot);
    return 1;
}

int CZuCvParrPerLineRec::ModifyRecord() {
    const ZuCvPntArrElement* e = GetParrElement();
    if (e == nullptr) return 0;
    const DPoint* a = NodePoint(e->Word[0]);
    const DPoint* b = NodePoint(e->Word[1]);
    const DPoint* s = NodePoint(e->Word[2]);
    if (a == nullptr || b == nullptr || s == nullptr) return 0;
    DPoint foot{};
    double dist = 0;
    // For a base line from (0, 0) to (10, 0) and a start at (4, 3), the foot (4, 0) goes into the
    // list and the line runs from (4, 3) to (4, 0). If no foot is found, the entry's present value
    // is used.
    if (CDtLine(a, b).Perln(s, &foot, &dist) != 0) SetNodePoint(e->Word[3], foot);
    const DPoint* f = NodePoint(e->Word[3]);
    if (f == nullptr) return 0;
    const DtLine line{*s, *f};
    Record->SetDtLine(&line);
    return 1;
}

namespace {

// Two doubles stored from word index on.
DPoint StoredVector(const ZuCvPntArrElement& e, int index) {
    DPoint v{};
    // Copied as bytes because the words of the packed element need not be aligned for doubles. The
    // pair takes four words, so index 1 covers words 1 to 4, and an index above 6 would run past
    // the ten words.
    std::memcpy(&v, &e.Word[index], sizeof v);
    return v;
}

// The placement of the record's sheet: its own database's, or, for a record not yet
// written, that of the sheet its sheet number names in its figure; null without either.
const ArrangeParam* SheetPlacement(const CZuCvRecord& rec) {
    CQoDtbCtrl* ctrl = rec.GetDtbCtrl();
    CQoDtb* dtb = ctrl != nullptr && rec.GetDtbNo() >= 0 ? ctrl->GetPtr(rec.GetDtbNo()) : nullptr;
    if (dtb == nullptr) {
        CZuCvSheetCtrl* sheets = rec.GetFig() != nullptr ? ZuCvSheetCtrl(rec.GetFig()) : nullptr;
        dtb = sheets != nullptr ? sheets->GetSheet(rec.GetSheetNo()) : nullptr;
    }
    return dtb != nullptr ? dtb->GetArrangeParam() : nullptr;
}

void SetTextBase(CZuCvRecord& rec, const DPoint& base) {
    DPoint old{};
    ChrInfo info{};
    int style = 0;
    // The character settings are read first and handed back, so that only their place changes.
    rec.GetDtChar(&old, &info, &style);
    rec.SetDtChar(&base, &info, 0);
}

// The bound text rewritten as a plain converter text in its place.
int ResolveText(CZuCvRecord* bound) {
    CQoDtbCtrl* ctrl = bound != nullptr ? bound->GetDtbCtrl() : nullptr;
    if (bound == nullptr) return 0;
    CZuCvCharRec plain;
    plain.InitZuCvRecord();
    DPoint base{};
    ChrInfo info{};
    int style = 0;
    bound->GetDtChar(&base, &info, &style);
    plain.SetDtChar(&base, &info, style);
    CString text;
    bound->GetDtCharString(text);
    plain.SetDtCharString(text);
    plain.SetLayNo(bound->GetLayNo());
    plain.SetSheetNo(bound->GetSheetNo());
    // A text that is in no database has nothing to replace and still counts as resolved.
    if (ctrl == nullptr || bound->GetDtbNo() < 0) return 1;
    const int dtbNo = bound->GetDtbNo();
    // The plain text is complete and the database number taken before the bound record is deleted.
    // The element block is not copied, which is what ends the binding.
    ctrl->Delete(*bound);
    ctrl->Write(dtbNo, &plain);
    return 1;
}

}  // namespace

int CZuCvParrCharRec::InitZuCvRecord() { return InitZuCvRecordAs<CZuCvCharRec>(); }
// The text follows its entry but does not move it, so only the presence of the element is
// reported.
int CZuCvParrCharRec::ModifyPntArray() { return GetParrElement() != nullptr ? 1 : 0; }
int CZuCvParrCharRec::ModifyRecord() {
    const ZuCvPntArrElement* e = GetParrElement();
    const DPoint* p = e != nullptr ? NodePoint(e->Word[0]) : nullptr;
    if (p == nullptr) return 0;
    // The text is set on the point first, so that it still follows the entry when the sheet has no
    // placement or a zero zoom, by which the offset could not be divided.
    SetTextBase(*Record, *p);
    const ArrangeParam* place = SheetPlacement(*Record);
    if (place == nullptr || place->Zoom.x == 0 || place->Zoom.y == 0) return 1;
    const DPoint offset = StoredVector(*e, 1);
    // The offset is in layout units, so its size on the sheet does not depend on the scale. With
    // the point at (100, 50), an offset of (5, 0) and a zoom of 0.5, the text goes to (110, 50).
    SetTextBase(*Record, DPoint{p->x + offset.x / place->Zoom.x, p->y + offset.y / place->Zoom.y});
    return 1;
}
int CZuCvParrCharRec::ResolveParrElem() { return ResolveText(Record); }

int CZuCvParrOffsetCharRec::InitZuCvRecord() { return InitZuCvRecordAs<CZuCvCharRec>(); }
int CZuCvParrOffsetCharRec::ModifyPntArray() { return GetParrElement() != nullptr ? 1 : 0; }
int CZuCvParrOffsetCharRec::ModifyRecord() {
    const ZuCvPntArrElement* e = GetParrElement();
    if (e == nullptr) return 0;
    const DPoint* s = NodePoint(e->Word[0]);
    const DPoint* t = NodePoint(e->Word[1]);
    if (s == nullptr || t == nullptr) return 0;
    const CDtLine line(s, t);
    const int n = e->Word[7];
    const int d = e->Word[8];
    // The middle is the default and also stands when both parts are 0.
    DPoint r = line.GetMiddlePoint();
    if (n < 0 || d < 0) {
        // a negative part names no division: the middle
    } else if (n == 0 && d != 0) {
        r = *s;
    } else if (n > 0 && d == 0) {
        r = *t;
    } else if (n > 0 && d > 0) {
        // The parts divide the line as n to d: on a line from (0, 0) to (8, 0), parts 1 and 3 give
        // 8 * 1 / 4 = 2, so the point (2, 0). The length is a double and is multiplied first, so
        // no integer division cuts the result.
        const double at = line.GetLength() * n / (n + d);
        const double angle = line.GetAngle();
        r = DPoint{s->x + at * cosd(angle), s->y + at * sind(angle)};
    }
    const ArrangeParam* place = SheetPlacement(*Record);
    if (place == nullptr) return 1;
    const DPoint zoom = place->Zoom;
    const DPoint pos = place->Pos;
    const DPoint layout = GetScaleToLayoutPoint(r, zoom, pos, place->Angle);
    // Unequal zoom factors change a slope: a zoom of (1, 2) turns a 45 degree line into one of
    // about 63.4 degrees. The text has to follow the line as it lies on the layout.
    const double a = CDtLine::ScaleAngle(line.GetAngle(), zoom, 0);
    // The offset is already in layout units, hence the zoom of 1. It is turned with the line and
    // the sheet and set off from the division point, and the result is then taken back to the
    // record's own coordinates.
    const DPoint at = GetScaleToLayoutPoint(StoredVector(*e, 2), DPoint{1, 1}, layout, a + place->Angle);
    const DPoint back = GetLayoutToScalePoint(at, zoom, pos, place->Angle);
    DPoint old{};
    ChrInfo info{};
    int style = 0;
    Record->GetDtChar(&old, &info, &style);
    // The slope leaves out the sheet's own angle, which is added above only to place the offset.
    info.Slope = a;
    Record->SetDtChar(&back, &info, 0);
    return 1;
}
int CZuCvParrOffsetCharRec::ResolveParrElem() { return ResolveText(Record); }

int CZuCvParrNumberRec::InitZuCvRecord() {
    if (Record == nullptr) return 0;
    static_cast<CZuCvNumberRec*>(Record)->InitZuCvRecord();
    return CZuCvCustomParrElem::InitZuCvRecord();
}
int CZuCvParrNumberRec::ModifyPntArray() {
    const ZuCvPntArrElement* e = GetParrElement();
    DPoint base{};
    ChrInfo info{};
    int style = 0;
    if (e == nullptr || Record->GetDtChar(&base, &info, &style) == 0) return 0;
    // Unlike the two other text kinds, the number writes its base point back, so a moved number
    // takes its entry and everything joined to it along.
    SetNodePoint(e->Word[0], base);
    return 1;
}
int CZuCvParrNumberRec::ModifyRecord() {
    const ZuCvPntArrElement* e = GetParrElement();
    const DPoint* p = e != nullptr ? NodePoint(e->Word[0]) : nullptr;
    if (p == nullptr) return 0;
    SetTextBase(*Record, *p);
    return 1;
}
int CZuCvParrNumberRec::ResolveParrElem() { return 1; }

// Frees a dimension that is still held; the base destructor only removes the object from the
// factory.
CZuCvParrDimLSerialRec::~CZuCvParrDimLSerialRec() { Detach(); }

int CZuCvParrDimLSerialRec::Attach(CZuCvRecord* rec, CZuCvPntArrNode* node) {
    Detach();
    std::unique_ptr<CQoDimension> dim(CreateDimTop(rec));
    // The prototype is then left detached, which IsAttached shows to the caller.
    if (!dim) return 0;
    Record = rec;
    Node = node;
    if (IsParrElem(rec) == 0) CZuCvCustomParrElem::InitZuCvRecord();
    // Ownership passes from the smart pointer to this object, and Detach deletes the dimension.
    Dim = dim.release();
    return 1;
}

// The ownership test compares Record with DimRecord, so it must run before the base Detach clears
// Record.
int CZuCvParrDimLSerialRec::Detach() {
    // Only the dimension built by Attach is this object's; one handed to AttachDim stays
    // the caller's.
    if (Record == nullptr || Record != DimRecord.get()) delete Dim;
    Dim = nullptr;
    return CZuCvCustomParrElem::Detach();
}

int CZuCvParrDimLSerialRec::ModifyPntArray() {
    const ZuCvPntArrElement* e = GetParrElement();
    auto* serial = dynamic_cast<CZuCvDimLSerialRec*>(Dim);
    if (e == nullptr || serial == nullptr) return 0;
    std::vector<DPoint> targets;
    for (int i = 0; i < serial->GetElemCount(); ++i) {
        const DtElement target = serial->GetElem(i);
        // Only measured elements that are points count; others are passed over and do not take one
        // of the two entries.
        if (target.Kind == kDtElemPoint) targets.push_back(target.Elem.Point);
    }
    // Fewer than two measured points leave the array as it is.
    if (targets.size() < 2) return 0;
    DPoint position = serial->GetDrawPoint();
    // The draw point is only the fallback. Each arrow line that yields its geometry replaces it
    // with its middle, and the last one wins: a line from (0, 20) to (50, 20) gives (25, 20).
    ForEachZuCvSpanLine<CQoDimTipArrow>(serial, [&](CQoDimTipArrow* tip) {
        DtLine line{};
        if (tip->GetLine(&line) != 0) position = CDtLine(line).GetMiddlePoint();
    });
    SetNodePoint(e->Word[0], targets[0]);
    SetNodePoint(e->Word[1], targets[1]);
    SetNodePoint(e->Word[2], position);
    return 1;
}

int CZuCvParrDimLSerialRec::ModifyRecord() {
    const ZuCvPntArrElement* e = GetParrElement();
    auto* serial = dynamic_cast<CZuCvDimLSerialRec*>(Dim);
    if (e == nullptr || serial == nullptr) return 0;
    const DPoint* a = NodePoint(e->Word[0]);
    const DPoint* b = NodePoint(e->Word[1]);
    const DPoint* at = NodePoint(e->Word[2]);
    if (a == nullptr || b == nullptr || at == nullptr) return 0;
    // The pair starts at word 3, so x lies in words 3 and 4 and y in words 5 and 6.
    const DPoint angles = StoredVector(*e, 3);
    // The stored parts, replaced by the rebuilt ones: they go once the rebuild succeeded, or
    // the database would hold both.
    std::vector<CZuCvRecord> stale;
    for (CZuCvRecord& part : Children(*Record)) {
        // The records inside a nested node are listed before the node itself, so the deletion
        // below goes from the inside out.
        if (part.IsNodeType())
            for (CZuCvRecord& inner : Children(part)) stale.push_back(inner);
        stale.push_back(part);
    }
    // The old measured points must go first, or the two new ones would be added behind them.
    serial->RemoveAllElem();
    serial->AddElem(*a);
    serial->AddElem(*b);
    const int result = serial->ZuCvMakeDimension(*at, angles.x, angles.y, 2, nullptr);
    // Returns before anything is deleted, so the stored parts survive a failed rebuild.
    if (result == 0) return 0;
    if (CQoDtbCtrl* ctrl = Record->GetDtbCtrl())
        for (CZuCvRecord& part : stale) ctrl->Delete(part);
    for (POSITION pos = serial->GetEntHeadPosition(); pos != nullptr;) {
        auto* span = dynamic_cast<CQoDimension*>(serial->GetEntNext(pos));
        CQoDimEntity* text = span != nullptr ? GetZuCvDimElemRule()->FindZuCvDimText(span) : nullptr;
        // Done after the rebuild because it works on the new spans: each text found gets a single
        // blank as its string.
        if (text != nullptr && text->GetDtbRecord() != nullptr) text->GetDtbRecord()->SetDtCharString(" ");
    }
    return result;
}

int CZuCvParrDimLSerialRec::DtbWrite(CQoFig* fig, int dtbNo, int sheetNo, int layer) {
    CQoDtbCtrl* ctrl = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
    if (Dim == nullptr || ctrl == nullptr) return 0;
    // Writes the dimension as a whole and not just the bound record. The layer comes before the
    // sheet here, the reverse of this method's own order.
    return CZuCvDimension::ZuCvWrite(Dim, ctrl, dtbNo, layer, sheetNo);
}

// The database and element numbers are ignored, as the dimension knows where its parts are stored.
int CZuCvParrDimLSerialRec::DtbUpdate(CZuCvDtbCtrl* ctrl, int, unsigned long) {
    if (Dim == nullptr) return 0;
    // The dimension writes its own copy of the top record: the binding stored on the
    // attached record goes with it, or the written dimension would leave the node.
    if (const ZuCvPntArrElement* e = GetParrElement(); e != nullptr && Dim->GetDtbRecord() != nullptr) {
        CZuCvRecord own = CZuCvRecord::View(*Dim->GetDtbRecord());
        // After AttachDim both are views of the same storage, so there is nothing to copy.
        if (Record != nullptr && Record->GetDtbRecordPtr() != own.GetDtbRecordPtr()) {
            StoreElement(own, *e);
            // The copied block changed the record without the dimension's knowledge, so it is
            // marked as modified before the update.
            Dim->SetModifiedFlag(1, 0);
        }
    }
    CQoDtbCtrl* target = ctrl != nullptr ? ctrl : Dim->GetDtbRecord()->GetDtbCtrl();
    return target != nullptr ? Dim->Update(target) : 0;
}

namespace {

// The prototypes, made when the library loads, in their fixed order.
CZuCvParrArcRec g_parrArc;
// Lookup goes by kind and not by position, so the order decides only the numbers AddParrElem
// returns. Since there is one object per kind, only one record of a kind can be bound at a time.
CZuCvParrCharRec g_parrChar;
CZuCvParrDimLSerialRec g_parrDimLSerial;
CZuCvParrLineRec g_parrLine;
CZuCvParrNumberRec g_parrNumber;
CZuCvParrOffsetCharRec g_parrOffsetChar;
CZuCvParrPerLineRec g_parrPerLine;
CZuCvParrPolyLineRec g_parrPolyLine;

}  // namespace
