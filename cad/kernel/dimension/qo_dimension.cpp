/*
 * Keeps a dimension as a tree: a node record whose list owns its parts, some of which may be nodes
 * themselves. Read loads the node's record, makes a part from each child record and descends into
 * child nodes; AfterReadProc runs once a node's children are in. Write stores the node first and
 * then its parts between NodeBegin and NodeEnd, while Update changes, adds or deletes them one by
 * one. Both finish with ReadBack, so that the objects hold the records as stored. The setting is
 * looked up at the topmost node through the Parent links.
 */
#include "cad/kernel/dimension/qo_dimension.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "cad/kernel/calc/rounding.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dimension/qo_dim_entity_proc.h"
#include "cad/kernel/dimension/qo_dim_part_maker.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/geom/point_array.h"

VT_IMPLEMENT_DYNCREATE(CQoDimension, CQoDimEntity)

namespace {

// Child walk flags: the full record of each child, no descent.
constexpr std::uint32_t kChildWalkFull = 0x400;

}  // namespace

// During construction a virtual call reaches this class's GetKindWord, not a derived one. A kind
// class therefore needs SetNodeName again from its own constructor or later, which InitKindNode
// provides.
CQoDimension::CQoDimension() { SetNodeName(); }

CQoDimension::CQoDimension(CQoFig* fig) : CQoDimEntity(fig) { SetNodeName(); }

// Leaves the setting and the parts to the assignment, which expects Info and the list to be in a
// valid empty state at this point.
CQoDimension::CQoDimension(const CQoDimension& other) : CQoDimEntity(other) {
    SetNodeName();
    *this = other;
}

CQoDimension& CQoDimension::operator=(const CQoDimension& other) {
    // Needed because RemoveAllEnt below would delete the very parts that are about to be cloned.
    if (this == &other) return *this;
    CQoDimEntity::operator=(other);
    BuildEntCount = other.BuildEntCount;
    // Info is copied by value, so each object frees its own. When the other has none, a setting
    // already held here stays.
    if (other.Info != nullptr) {
        if (Info == nullptr) Info = new DimInfo{};
        *Info = *other.Info;
    }
    Scale = other.Scale;
    RemoveAllEnt();
    POSITION pos = other.EntList.GetHeadPosition();
    while (pos != nullptr) {
        CQoDimEntity* part = other.EntList.GetNext(pos);
        // Clones are added with apply 0, so they keep the attributes of their originals instead of
        // taking the setting anew.
        if (part != nullptr) AddEntTail(part->Clone(), 0);
    }
    return *this;
}

CQoDimension::~CQoDimension() {
    RemoveAllEnt();
    delete Info;
}

// The qualified call bypasses a derived Init, so an overriding Init can call this without
// recursing into itself.
void CQoDimension::InitKindNode(CQoFig* fig, unsigned long kind) {
    CQoDimension::Init(fig);
    DimAttr = kind;
    Modified = 1;
    SetNodeName();
}

// Returns 0, the builders' failure value, so that a builder can mark the node and fail in one
// return statement.
int CQoDimension::MarkInvalid() {
    DimAttr |= DIMATTR_INVALID;
    Modified = 1;
    return 0;
}

void CQoDimension::SetNodeName() {
    CString name(kDimNodePrefix);
    name += GetKindWord();
    DtbRecord->SetEtype(kEtypeNode);
    DtbRecord->SetDtNode(name);
}

CQoDimEntity* CQoDimension::Clone() {
    // The record is brought up to date with the members before the copy constructor runs.
    SetExAttrDataToRec();
    return new CQoDimension(*this);
}

// Returns the node to an unbuilt state, deleting its parts. Info is not touched here, so a setting
// outlives the call.
void CQoDimension::Init(CQoFig* fig) {
    CQoDimEntity::Init(fig);
    RemoveAllEnt();
    Scale = {1.0, 1.0};
    BuildEntCount = 0;
    SetNodeName();
}

// --- the setting ----------------------------------------------------------------------------

const DimInfo* CQoDimension::GetDimInfo() const {
    // Bounded by the depth a node chain can have in memory.
    const CQoDimension* node = this;
    while (node->Parent != nullptr) node = node->Parent;
    // The Info of a node below the top is never consulted, even if it has one.
    return node->Info;
}

// Gives 0 and leaves out unchanged when the topmost node has no setting.
int CQoDimension::GetDimInfo(DimInfo* out) const {
    if (out == nullptr) return 0;
    if (Parent != nullptr) return Parent->GetDimInfo(out);
    if (Info == nullptr) return 0;
    *out = *Info;
    return 1;
}

// Whatever node it is called on, the setting lands at the top, so the whole tree shares it.
// Existing parts are not altered; they take it only through ApplyDimInfo.
void CQoDimension::SetDimInfo(const DimInfo* info) {
    if (info == nullptr) return;
    CQoDimension* top = this;
    while (top->Parent != nullptr) top = top->Parent;
    if (top->Info == nullptr) top->Info = new DimInfo{};
    *top->Info = *info;
    // With this flag the caller's TextGapL is replaced: height 2.5 and line space 1 give a gap of
    // 3.5.
    if ((top->Info->Attr & DIMINFO_GAPFROMHEIGHT) != 0)
        top->Info->TextGapL = top->Info->CharInfo.Height + top->Info->CharInfo.LineSpace;
}

// --- the list -------------------------------------------------------------------------------

namespace {

// A part takes the setting when it is new or came from another node.
bool TakesSetting(const CQoDimEntity* entity, const CQoDimension* node) {
    // A stored part that already belongs to this node is the one case left out: it keeps the
    // attributes it was stored with.
    return entity->GetElemNo() == 0 || entity->GetParent() != node;
}

}  // namespace

void CQoDimension::Adopt(CQoDimEntity* entity, int apply) {
    // Must be worked out before SetParent: afterwards the parent is this node, and a stored part
    // coming from another node would no longer be recognised. ApplyDimInfo in turn needs the new
    // parent link in place, because the setting is found through it.
    const bool take = apply != 0 && TakesSetting(entity, this);
    entity->SetParent(this);
    if (take) entity->ApplyDimInfo();
}

// The node takes ownership of the entity and deletes it in RemoveAllEnt. A null entity is refused
// with a null position; the other adding methods keep the same rules.
POSITION CQoDimension::AddEntHead(CQoDimEntity* entity, int apply) {
    if (entity == nullptr) return nullptr;
    Adopt(entity, apply);
    return EntList.AddHead(entity);
}

POSITION CQoDimension::AddEntTail(CQoDimEntity* entity, int apply) {
    if (entity == nullptr) return nullptr;
    Adopt(entity, apply);
    return EntList.AddTail(entity);
}

namespace {

// One maker serves all nodes. While it is null, a record without a kernel process yields no part.
QoDimPartMaker partMaker = nullptr;

// The object of a part: its kernel process makes it, else the maker set for processes of
// other libraries.
CQoDimEntity* MakePart(const CQoDtbRecord& rec) {
    // The kernel process has priority; the maker is asked only when there is none and the record
    // names a process that the registry knows.
    if (CQoDimEntityProc* proc = CQoDimEntityProc::GetDimEntityProc(&rec)) return proc->CreateDimObject(&rec);
    const char* name = rec.GetEntityProcName();
    if (partMaker == nullptr || name == nullptr || *name == 0) return nullptr;
    CQoEntityProc* other = qoGetEntityProcRegistry().GetEntityProc(name);
    return other != nullptr ? partMaker(other, &rec) : nullptr;
}

}  // namespace

void qoSetDimPartMaker(QoDimPartMaker maker) { partMaker = maker; }
QoDimPartMaker qoGetDimPartMaker() { return partMaker; }

// Null means that no object could be made for the record, which ReadOneChild turns into a failed
// read of the whole node.
POSITION CQoDimension::AddEntTail(const CQoDtbRecord& rec, int apply) {
    CQoDimEntity* entity = MakePart(rec);
    if (entity == nullptr) return nullptr;
    return AddEntTail(entity, apply);
}

POSITION CQoDimension::InsertEntBefore(POSITION pos, CQoDimEntity* entity, int apply) {
    if (entity == nullptr) return nullptr;
    Adopt(entity, apply);
    return EntList.InsertBefore(pos, entity);
}

POSITION CQoDimension::InsertEntAfter(POSITION pos, CQoDimEntity* entity, int apply) {
    if (entity == nullptr) return nullptr;
    Adopt(entity, apply);
    return EntList.InsertAfter(pos, entity);
}

void CQoDimension::RemoveAllEnt() {
    while (!EntList.IsEmpty()) delete EntList.RemoveHead();
}

// Ownership goes back to the caller, who must delete the entity or add it elsewhere. Its parent
// link still names this node.
CQoDimEntity* CQoDimension::RemoveEnt(POSITION pos) {
    CQoDimEntity* entity = EntList.GetAt(pos);
    EntList.RemoveAt(pos);
    return entity;
}

// pos is a copy, so the caller's position does not move; the result is null after the last part.
POSITION CQoDimension::GetEntNextPosition(POSITION pos) const {
    if (EntList.GetAt(pos) == nullptr) return nullptr;
    EntList.GetNext(pos);
    return pos;
}

POSITION CQoDimension::GetEntPrevPosition(POSITION pos) const {
    if (EntList.GetAt(pos) == nullptr) return nullptr;
    EntList.GetPrev(pos);
    return pos;
}

POSITION CQoDimension::GetEntNextPosition(const CQoDimEntity* entity) const {
    POSITION pos = FindEnt(entity, nullptr);
    return pos != nullptr ? GetEntNextPosition(pos) : nullptr;
}

POSITION CQoDimension::GetEntPrevPosition(const CQoDimEntity* entity) const {
    POSITION pos = FindEnt(entity, nullptr);
    return pos != nullptr ? GetEntPrevPosition(pos) : nullptr;
}

// Compares pointers, not contents. The search starts behind after, or at the head when after is
// null.
POSITION CQoDimension::FindEnt(const CQoDimEntity* entity, POSITION after) const {
    return EntList.Find(const_cast<CQoDimEntity*>(entity), after);
}

POSITION CQoDimension::FindEntIndex(int index) const { return EntList.FindIndex(index); }

CQoDimEntity* CQoDimension::GetEntNext(POSITION& pos) const { return EntList.GetNext(pos); }
CQoDimEntity* CQoDimension::GetEntPrev(POSITION& pos) const { return EntList.GetPrev(pos); }
CQoDimEntity* CQoDimension::GetEntAt(POSITION pos) const { return EntList.GetAt(pos); }
// The list's GetHead and GetTail may not be called on an empty list, hence the test that turns
// this case into null.
CQoDimEntity* CQoDimension::GetEntHead() const { return EntList.IsEmpty() ? nullptr : EntList.GetHead(); }
CQoDimEntity* CQoDimension::GetEntTail() const { return EntList.IsEmpty() ? nullptr : EntList.GetTail(); }

namespace {

// Every bit of attr has to be set, so adding bits narrows the search: extension line plus second
// skips the first extension line. With attr 0 any part matches, and validity 0 leaves out the
// validity test.
bool Matches(const CQoDimEntity* e, unsigned long attr, int validity) {
    return e != nullptr && (e->GetDimAttr() & attr) == attr && (validity == 0 || e->IsValid(validity) != 0);
}

}  // namespace

POSITION CQoDimension::FindEnt(unsigned long attr, POSITION after, int validity) const {
    POSITION pos = after == nullptr ? EntList.GetHeadPosition() : after;
    // Steps over after itself, so passing the last hit back in finds the next one instead of the
    // same one again.
    if (after != nullptr) EntList.GetNext(pos);
    while (pos != nullptr) {
        // GetNext moves pos on before the part is tested, so the position to return has to be kept
        // first.
        POSITION here = pos;
        if (Matches(EntList.GetNext(pos), attr, validity)) return here;
    }
    return nullptr;
}

POSITION CQoDimension::GetEntHeadPosition(unsigned long attr, int validity) const {
    return FindEnt(attr, nullptr, validity);
}

POSITION CQoDimension::GetEntTailPosition(unsigned long attr, int validity) const {
    POSITION pos = EntList.GetTailPosition();
    while (pos != nullptr) {
        POSITION here = pos;
        if (Matches(EntList.GetPrev(pos), attr, validity)) return here;
    }
    return nullptr;
}

CQoDimEntity* CQoDimension::GetEntHead(unsigned long attr, int validity) const {
    POSITION pos = GetEntHeadPosition(attr, validity);
    return pos != nullptr ? EntList.GetAt(pos) : nullptr;
}

CQoDimEntity* CQoDimension::GetEntTail(unsigned long attr, int validity) const {
    POSITION pos = GetEntTailPosition(attr, validity);
    return pos != nullptr ? EntList.GetAt(pos) : nullptr;
}

// Returns the part at pos untested and moves pos to the next match. A loop must therefore start
// from GetEntHeadPosition with the same attr and validity; pos becomes null after the last match.
CQoDimEntity* CQoDimension::GetEntNext(POSITION& pos, unsigned long attr, int validity) const {
    CQoDimEntity* here = EntList.GetAt(pos);
    pos = FindEnt(attr, pos, validity);
    return here;
}

// The mirror of GetEntNext: the first GetPrev takes the current part, and the loop then looks for
// the match before it. If there is none, pos has run to null and ends the caller's loop.
CQoDimEntity* CQoDimension::GetEntPrev(POSITION& pos, unsigned long attr, int validity) const {
    CQoDimEntity* here = EntList.GetPrev(pos);
    while (pos != nullptr) {
        POSITION at = pos;
        if (Matches(EntList.GetPrev(pos), attr, validity)) {
            pos = at;
            return here;
        }
    }
    return here;
}

// Looks at this level only, without entering child nodes. Parts not yet stored all have number 0,
// so asking for 0 gives the first of them.
CQoDimEntity* CQoDimension::FindEntNo(unsigned long elemNo) const {
    POSITION pos = EntList.GetHeadPosition();
    while (pos != nullptr) {
        CQoDimEntity* e = EntList.GetNext(pos);
        if (e != nullptr && e->GetElemNo() == elemNo) return e;
    }
    return nullptr;
}

// --- finders --------------------------------------------------------------------------------

CQoDimEntity* CQoDimension::FindDimEntity(unsigned long attr) { return GetEntHead(attr, 3); }
CQoDimEntity* CQoDimension::FindDimensionLine() { return FindDimEntity(DIMATTR_DIM); }
CQoDimEntity* CQoDimension::FindExtLine(int side) {
    return FindDimEntity(DIMATTR_EXTLINE | (side != 0 ? DIMATTR_SECOND : DIMATTR_FIRST));
}
// Sides 0 and 1 choose an end, and any other value takes the first such line of either end.
// FindExtLine differs: there every nonzero side means the second.
CQoDimEntity* CQoDimension::FindExtDimensionLine(int side) {
    if (side == 0) return FindDimEntity(DIMATTR_EXTDLINE | DIMATTR_FIRST);
    if (side == 1) return FindDimEntity(DIMATTR_EXTDLINE | DIMATTR_SECOND);
    return FindDimEntity(DIMATTR_EXTDLINE);
}
CQoDimEntity* CQoDimension::FindDimText() { return FindDimEntity(DIMATTR_TEXT); }
CQoDimEntity* CQoDimension::FindLeader() { return FindDimEntity(DIMATTR_LEADER); }
CQoDimEntity* CQoDimension::FindLeader2() { return FindDimEntity(DIMATTR_LEADER2); }
CQoDimEntity* CQoDimension::FindLeader3() { return FindDimEntity(DIMATTR_LEADER3); }
CQoDimEntity* CQoDimension::FindArcMark() { return FindDimEntity(DIMATTR_ARCMARK); }
CQoDimEntity* CQoDimension::FindBalloon() { return FindDimEntity(DIMATTR_BALLOON); }

// Counts by the same test as FindDimension, so the indexes accepted there run from 0 to this count
// less one.
int CQoDimension::GetDimensionCount() {
    int count = 0;
    POSITION pos = EntList.GetHeadPosition();
    while (pos != nullptr) {
        CQoDimEntity* e = EntList.GetNext(pos);
        if (Matches(e, DIMATTR_DIMENSION, 3) && dynamic_cast<CQoDimension*>(e) != nullptr) ++count;
    }
    return count;
}

CQoDimension* CQoDimension::FindDimension(int index) {
    POSITION pos = EntList.GetHeadPosition();
    while (pos != nullptr) {
        CQoDimEntity* e = EntList.GetNext(pos);
        auto* node = Matches(e, DIMATTR_DIMENSION, 3) ? dynamic_cast<CQoDimension*>(e) : nullptr;
        // The index is lowered only for a part that is a dimension node, so lines and texts in
        // between do not use it up: index 1 is the second node, wherever it stands.
        if (node != nullptr && index-- == 0) return node;
    }
    return nullptr;
}

// --- other operations -----------------------------------------------------------------------

int CQoDimension::GetLayNo() const {
    if (DtbRecord->GetDtbRecordPtr() == nullptr || DtbRecord->GetElemNo() == 0) return -1;
    // A node is placed on a layer through its parts: the first stored one answers, and a child
    // node passes the question down. -1 means that nothing stored was found.
    if (DtbRecord->GetEtype() != kEtypeNode) return static_cast<int>(DtbRecord->GetLayNo());
    POSITION pos = EntList.GetHeadPosition();
    while (pos != nullptr) {
        const CQoDimEntity* e = EntList.GetNext(pos);
        if (e != nullptr && e->GetElemNo() != 0) return e->GetLayNo();
    }
    return -1;
}

int CQoDimension::GetTextRect(DRect* rect, double* angle, CQoFontStyleCtrl* fonts) {
    // Validity 0 lets an invalid text give its rectangle too, unlike FindDimText, which asks for a
    // valid one.
    CQoDimEntity* text = GetEntHead(DIMATTR_TEXT, 0);
    return text != nullptr ? text->GetTextRect(rect, angle, fonts) : 0;
}

// With recurse 0 only this node's own flag changes. ReadOneChild relies on that, as a child node's
// parts get theirs when they are read themselves.
void CQoDimension::SetModifiedFlag(int modified, int recurse) {
    Modified = modified;
    if (recurse == 0) return;
    POSITION pos = EntList.GetHeadPosition();
    while (pos != nullptr) {
        CQoDimEntity* e = EntList.GetNext(pos);
        if (e != nullptr) e->SetModifiedFlag(modified, recurse);
    }
}

int CQoDimension::SetScaleTipAll(double scale, int flag) {
    // A scale of zero is refused before any part is touched.
    if (ZERO(scale)) return 0;
    int result = 0;
    POSITION pos = EntList.GetHeadPosition();
    while (pos != nullptr) {
        CQoDimEntity* e = EntList.GetNext(pos);
        if (e == nullptr || e->IsValid(3) == 0) continue;
        // One part that accepts the scale is enough for a result of 1; null and invalid parts are
        // passed over.
        if (e->SetScaleTipAll(scale, flag) != 0) result = 1;
    }
    return result;
}

int CQoDimension::GetExAttrDataFromRec() { return CQoDimEntity::GetExAttrDataFromRec(); }
int CQoDimension::SetExAttrDataToRec() { return CQoDimEntity::SetExAttrDataToRec(); }

// --- numbers --------------------------------------------------------------------------------

CString CQoDimension::DimValueToString(double value, const DimInfo* info) {
    // Without a setting three decimals are used; a negative count is raised to 0, so the format
    // built below is always well formed.
    int decimals = info != nullptr ? info->Fpunder : 3;
    if (decimals < 0) decimals = 0;
    // The value is rounded to the last shown decimal first, so the digits follow the kernel's
    // rounding and not that of the formatting.
    qoCalRoundPow10(&value, -decimals);
    CString format;
    format.Format("%%.%dlf", decimals);
    CString text;
    text.Format(format, value);
    const bool cutAll = info != nullptr && (info->Attr & DIMINFO_CUTZERO) != 0;
    const int point = text.Find('.');
    if (point >= 0) {
        // DigitsZero is the least number of decimals that stay when zeros are cut. With three
        // decimals and DigitsZero 1, 12.500 becomes 12.5 and 12.000 becomes 12.0; with the
        // cut-zero flag nothing has to stay and 12.000 ends as 12.
        const int keep = cutAll ? 0 : (info != nullptr ? info->DigitsZero : 0);
        if (keep < decimals && keep >= 0 && text[text.GetLength() - 1] == '0') {
            while (text.GetLength() - point - 1 > keep && text[text.GetLength() - 1] == '0')
                text.Delete(text.GetLength() - 1);
        }
    }
    // Cutting all zeros can leave a bare decimal point at the end, which goes too.
    if (cutAll && !text.IsEmpty() && text[text.GetLength() - 1] == '.') text.Delete(text.GetLength() - 1);
    return text;
}

int CQoDimension::DimValueToString(double value, CString* out) const {
    if (out == nullptr) return 0;
    *out = DimValueToString(value, GetDimInfo());
    return 1;
}

// --- the database ---------------------------------------------------------------------------

int CQoDimension::Read(CQoDtbCtrl* ctrl, int dtbNo, unsigned long elemNo) {
    RemoveAllEnt();
    if (ctrl != nullptr) {
        if (CQoDtb* dtb = ctrl->GetPtr(dtbNo)) {
            const ArrangeParam* arrange = dtb->GetArrangeParam();
            // A zoom of zero in either direction is ignored and Scale keeps its value.
            if (arrange != nullptr && !ZERO(arrange->Zoom.x) && !ZERO(arrange->Zoom.y))
                Scale = arrange->Zoom;
        }
    }
    const int result = CQoDimEntity::Read(ctrl, dtbNo, elemNo);
    if (result < 0) return result;
    // Children come last because they are linked to the record just read and take over the Scale
    // set above.
    return ReadChild();
}

// Reads any node, then checks that it is of this kind. On a mismatch the result is -1 and either
// the whole object is reset or, with reset 0, just its record is cleared.
int CQoDimension::ReadKindNode(CQoDtbCtrl* ctrl, int dtbNo, unsigned long elemNo, int reset) {
    const int result = CQoDimension::Read(ctrl, dtbNo, elemNo);
    if (result < 0 || qoDimIsNodeOf(*this, GetKindWord()) != 0) return result;
    if (reset != 0) Init(Fig);
    else DtbRecord->Clear();
    return -1;
}

int qoDimIsNodeOf(const CQoDimEntity& dim, const char* word) {
    CString name;
    const CQoDtbRecord* rec = dim.GetDtbRecord();
    if (rec == nullptr || rec->GetDtNode(name) == 0) return 0;
    const CString expected = CString(kDimNodePrefix) + word;
    const std::size_t n = static_cast<std::size_t>(expected.GetLength());
    // Only the beginning of the name is compared, so a longer name that starts with the prefix and
    // the word also counts as this kind.
    return static_cast<std::size_t>(name.GetLength()) >= n &&
                   std::memcmp(static_cast<const char*>(name), static_cast<const char*>(expected), n) == 0
               ? 1
               : 0;
}


namespace {

struct ChildWalk {
    CQoDimension* Node;
    int Result;
};

// Called for each child record; data carries the ChildWalk. A negative return ends the walk, and
// Result keeps the reason for ReadChild.
int ReadOneChild(std::uint32_t, CQoDtbRecord* rec, long data) {
    auto* walk = reinterpret_cast<ChildWalk*>(data);
    if (rec == nullptr) return 0;
    // Apply is 0 because a stored part must keep its stored attributes rather than take the
    // current setting.
    POSITION pos = walk->Node->AddEntTail(*rec, 0);
    if (pos == nullptr) {
        walk->Result = -1;
        return -1;
    }
    // A part just read stands as stored.
    walk->Node->GetEntAt(pos)->SetModifiedFlag(0, 0);
    if (auto* child = dynamic_cast<CQoDimension*>(walk->Node->GetEntAt(pos))) {
        // The child gets the parent's scale before the parent has multiplied in its own layer
        // scale, since that happens in AfterReadProc after all children. With zoom 2 and a layer
        // scale of 3, parent and child both end at 6, not the child at 18.
        child->SetScale(walk->Node->GetScale());
        const int r = child->ReadChild();
        if (r < 0) {
            walk->Result = r;
            return -1;
        }
    }
    return 0;
}

}  // namespace

int CQoDimension::ReadChild() {
    ChildWalk walk{this, 0};
    const int r = DtbRecord->LoopChildLink(kChildWalkFull, ReadOneChild, reinterpret_cast<long>(&walk));
    // The callback's own error comes before the walk's return value, which may say less about the
    // cause.
    if (walk.Result < 0) return walk.Result;
    if (r < 0) return r;
    return AfterReadProc();
}

int CQoDimension::AfterReadProc() {
    // A node without parts counts as a failed read. For a child node this -1 travels up through
    // ReadOneChild and fails the parent as well.
    if (EntList.IsEmpty()) return -1;
    const int layer = GetLayNo();
    CQoLayerCtrl* layers = Fig != nullptr ? Fig->GetLayerCtrl() : nullptr;
    // The layer scale is multiplied onto Scale, so this may run only once per read; a second call
    // would apply it twice.
    if (layer >= 0 && layers != nullptr && layers->GetLayer(layer) != nullptr) {
        const QoLayerScale s = layers->GetScale(layer);
        Scale.x *= s.x;
        Scale.y *= s.y;
    }
    return 0;
}

int CQoDimension::WritePart(CQoDimEntity* part, CQoDtbCtrl* ctrl, int dtbNo, int layNo) {
    return part->Write(ctrl, dtbNo, layNo);
}

// Reloads the node and its stored parts after a write, because storing later parts changes links
// in records already held in memory. With failOnPart 0 an unreadable part merely ends the loop and
// the result is still 1.
int CQoDimension::ReadBack(CQoDtbCtrl* ctrl, int failOnPart) {
    CQoDtbRecord* rec = DtbRecord;
    if (ctrl->Read(rec->GetDtbNo(), rec->GetElemNo(), rec) < 0) return 0;
    GetExAttrDataFromRec();
    Modified = 0;
    POSITION pos = EntList.GetHeadPosition();
    while (pos != nullptr) {
        CQoDimEntity* part = EntList.GetNext(pos);
        // Parts without a number are not in the database and have nothing to reload.
        if (part == nullptr || part->GetElemNo() == 0) continue;
        CQoDtbRecord* own = part->GetDtbRecord();
        if (ctrl->Read(own->GetDtbNo(), own->GetElemNo(), own) < 0) {
            if (failOnPart != 0) return 0;
            break;
        }
        part->GetExAttrDataFromRec();
        part->SetModifiedFlag(0, 0);
    }
    return 1;
}

int CQoDimension::Write(CQoDtbCtrl* ctrl, int dtbNo, int layNo) {
    if (ctrl == nullptr || DeleteNext != 0) return 0;
    // The node goes first: its new element number is what NodeBegin needs to attach the parts as
    // children.
    const int own = CQoDimEntity::Write(ctrl, dtbNo, layNo);
    if (own < 1) return own;
    const int opened = ctrl->NodeBegin(dtbNo, static_cast<std::uint32_t>(own));
    const bool holdsParts = (DimAttr & DIMATTR_DIMENSION) != 0;
    int result = 1;
    POSITION pos = EntList.GetHeadPosition();
    while (pos != nullptr) {
        POSITION here = pos;
        CQoDimEntity* part = EntList.GetNext(pos);
        if (part == nullptr) {
            result = 0;
            break;
        }
        // A part marked for deletion is dropped from memory instead of being written. here was
        // saved because pos already points past it.
        if (part->IsDeleteNext() != 0) {
            EntList.RemoveAt(here);
            delete part;
            continue;
        }
        // Held back for the second pass below. Other nodes write their parts strictly in list
        // order.
        if (holdsParts && (part->GetDimAttr() & (DIMATTR_TEXT | DIMATTR_ARCMARK)) != 0) continue;
        result = WritePart(part, ctrl, dtbNo, layNo);
        if (result < 1) break;
    }
    if (holdsParts) {
        // Texts and arc marks follow the other parts in the database.
        for (unsigned long role : {DIMATTR_TEXT, DIMATTR_ARCMARK}) {
            // Each role is walked in list order with validity 0, so that invalid texts and arc
            // marks are stored as well.
            POSITION p = GetEntHeadPosition(role, 0);
            while (p != nullptr) {
                CQoDimEntity* part = GetEntNext(p, role, 0);
                const int r = WritePart(part, ctrl, dtbNo, layNo);
                if (r < 1) {
                    result = r;
                    break;
                }
            }
        }
    }
    // Runs after a failed part too, so an opened node is closed on every path from here; the
    // failure is returned only afterwards.
    if (opened > 0) ctrl->NodeEnd(dtbNo, -1);
    if (result < 1) return result;
    if (ReadBack(ctrl, 0) == 0) return 0;
    // The caller gets the node's element number, not the 1 that the parts' loop ends with.
    return own;
}

int CQoDimension::Update(CQoDtbCtrl* ctrl) {
    // A node marked for deletion is removed as a whole; its parts are not looked at one by one.
    if (DeleteNext != 0) return Delete(ctrl, 1);
    if (ctrl == nullptr) return 0;
    // Fetched before the loop, since the stored part that supplies the layer may be deleted there.
    // New parts are written on this layer.
    const int layer = GetLayNo();
    if (CQoDimEntity::Update(ctrl) == 0) return 0;
    const int dtbNo = DtbRecord->GetDtbNo();
    POSITION pos = EntList.GetHeadPosition();
    while (pos != nullptr) {
        POSITION here = pos;
        CQoDimEntity* part = EntList.GetNext(pos);
        if (part == nullptr) return 0;
        if (part->GetElemNo() != 0) {
            if (part->IsDeleteNext() != 0) {
                const int r = part->Delete(ctrl, 1);
                // The object leaves the list whether or not the database deletion worked; a
                // failure is reported after that.
                EntList.RemoveAt(here);
                delete part;
                if (r == 0) return 0;
                continue;
            }
            if (part->Update(ctrl) == 0) return 0;
            continue;
        }
        // Never stored, so there is no record to delete: dropping the object is enough.
        if (part->IsDeleteNext() != 0) {
            EntList.RemoveAt(here);
            delete part;
            continue;
        }
        // Reopens the existing node so that the new part is attached to it and not stored as an
        // element of its own.
        const int opened = ctrl->NodeBegin(dtbNo, DtbRecord->GetElemNo());
        std::uint32_t lastChild = 0;
        if (opened > 0) {
            NodeInfo info;
            // Read before the part is written, because writing makes the new part the last child.
            if (CQoDtb* dtb = ctrl->GetPtr(dtbNo); dtb != nullptr && dtb->GetNodeInfo(-1, &info) != 0)
                lastChild = info.LastChild;
        }
        const int r = part->Write(ctrl, dtbNo, layer);
        if (opened > 0) ctrl->NodeEnd(dtbNo, -1);
        if (r < 1) return 0;
        if (lastChild != 0) {
            // The old last child's next link now names the new part: the object that holds
            // that record takes the stored head.
            CQoDtbRecord stored;
            if (ctrl->Read(dtbNo, lastChild, &stored) >= 0) {
                ctrl->Update(stored);
                // Only parts behind this one matter: their Update is still to come in this loop
                // and would write the outdated link back. Those before it are already stored and
                // are refreshed by ReadBack.
                POSITION later = pos;
                while (later != nullptr) {
                    CQoDimEntity* e = EntList.GetNext(later);
                    if (e != nullptr && e->GetElemNo() == lastChild && e->IsDeleteNext() == 0) {
                        e->GetDtbRecord()->GetDtbRecordPtr()->Rec = stored.GetDtbRecordPtr()->Rec;
                        break;
                    }
                }
            }
        }
    }
    return ReadBack(ctrl, 1);
}

// The parts in memory are deleted after the database has been dealt with, and only when byRecord
// is set.
int CQoDimension::Delete(CQoDtbCtrl* ctrl, int byRecord) {
    const int result = CQoDimEntity::Delete(ctrl, byRecord);
    if (byRecord != 0) RemoveAllEnt();
    return result;
}

// --- transforms and drawing -----------------------------------------------------------------

template <class Fn>
int CQoDimension::TransformParts(int own, Fn fn) {
    // The node's own result counts only when the list is empty; otherwise the last part's result
    // is returned. The first part that gives 0 stops the loop, and the parts before it stay
    // transformed.
    int result = own;
    POSITION pos = EntList.GetHeadPosition();
    while (pos != nullptr) {
        CQoDimEntity* part = EntList.GetNext(pos);
        if (part == nullptr) return 0;
        result = fn(*part);
        if (result == 0) return 0;
    }
    return result;
}

int CQoDimension::Move(double dx, double dy) {
    // The argument is evaluated first, so the node itself is moved before its parts; the other
    // transforms work the same way.
    return TransformParts(CQoDimEntity::Move(dx, dy), [&](CQoDimEntity& p) { return p.Move(dx, dy); });
}

int CQoDimension::Rotate(const DPoint& centre, double angle) {
    return TransformParts(CQoDimEntity::Rotate(centre, angle),
                          [&](CQoDimEntity& p) { return p.Rotate(centre, angle); });
}

int CQoDimension::Mirror(const DPoint& p1, const DPoint& p2) {
    return TransformParts(CQoDimEntity::Mirror(p1, p2), [&](CQoDimEntity& p) { return p.Mirror(p1, p2); });
}

int CQoDimension::Zoom(const DPoint& base, double sx, double sy) {
    return TransformParts(CQoDimEntity::Zoom(base, sx, sy),
                          [&](CQoDimEntity& p) { return p.Zoom(base, sx, sy); });
}

int CQoDimension::Zoom(const DPoint& base, double s) { return Zoom(base, s, s); }

int CQoDimension::Draw(CQoViewCtrl* view) {
    // Having nothing to show is a success, while a visible node without parts gives 0.
    if (IsVisible() == 0 || DeleteNext != 0) return 1;
    if (EntList.IsEmpty()) return 0;
    int result = 0;
    POSITION pos = EntList.GetHeadPosition();
    while (pos != nullptr) {
        CQoDimEntity* part = EntList.GetNext(pos);
        // All parts are tried even if one fails, and a single drawn part makes the result 1.
        if (part != nullptr && part->Draw(view) != 0) result = 1;
    }
    return result;
}

// --- exported helpers -----------------------------------------------------------------------

int qoGetTopLevelDimNode(CQoDtbCtrl* ctrl, int dtbNo, int elemNo) {
    if (ctrl == nullptr || elemNo <= 0) return 0;
    // Each step climbs one father link; a damaged chain cannot climb further than the
    // database has records.
    long steps = ctrl->GetRecordCount(dtbNo) + 1;
    int current = elemNo;
    // Holds the highest dimension node met so far. It is 0 until one is found, and every early
    // return hands it back.
    int found = 0;
    while (steps-- > 0) {
        CQoDtbRecord rec;
        if (ctrl->Read(dtbNo, static_cast<std::uint32_t>(current), &rec) < 0) return found;
        // An element that is no node, such as a line of a dimension, is not an answer itself; the
        // climb goes on from it to its father.
        if (rec.GetEtype() == kEtypeNode) {
            const char* name = rec.GetDtNode();
            // A node of some other sort ends the climb, so a dimension inside another group gives
            // the dimension and not the group.
            if (name == nullptr || std::strncmp(name, kDimNodePrefix, sizeof kDimNodePrefix - 1) != 0)
                return found;
            found = current;
            // Level 0 is the top of the nesting, so there is no father worth reading.
            if (rec.GetLevel() == 0) return found;
        }
        const std::uint32_t father = rec.GetLinkFather();
        if (father == 0) return found;
        current = static_cast<int>(father);
    }
    return found;
}

// Sorts points by their offset along one direction and drops those at the same offset. Returns 0
// for a null or empty source, with dst unchanged.
int qoSortPoint(double angle1, double angle2, const CDPointArray* src, CDPointArray* dst) {
    if (src == nullptr || dst == nullptr || src->GetCount() == 0) return 0;
    // A copy, so that src and dst may be the same array: RemoveAll would otherwise empty the
    // source.
    const CDPointArray points(*src);
    dst->RemoveAll();
    const double phi = (angle1 + angle2) * std::numbers::pi / 180.0;
    const double s = std::sin(phi), c = std::cos(phi);
    // The offset of a point across the direction phi. Angles 0 and 90 give phi 90 degrees, so the
    // key is x and the points are ordered from left to right; with both angles 0 the key is -y and
    // the highest point comes first.
    auto key = [&](const DPoint& p) { return p.x * s - p.y * c; };
    dst->Add(points[0]);
    for (int i = 1; i < points.GetCount(); ++i) {
        const DPoint p = points[i];
        const double k = key(p);
        bool placed = false;
        for (int j = 0; j < dst->GetCount(); ++j) {
            const double kj = key((*dst)[j]);
            // Points with the same key within the tolerance count as one and the first stays. With
            // key x, the points at 5, 1 and 5 give 1, 5.
            if (ZERO(kj - k)) {
                placed = true;
                break;
            }
            // dst is kept in ascending order, so the first greater key marks the place to insert;
            // a point with no greater key is appended below.
            if (kj > k) {
                dst->InsertAt(j, p);
                placed = true;
                break;
            }
        }
        if (!placed) dst->Add(p);
    }
    return 1;
}
