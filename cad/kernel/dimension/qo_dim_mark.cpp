/*
 * Keeps the base and direction points of dimension marks and carries them to and from the entity's
 * DTB record as one DimMarkEntAttr block. SetExAttrDataToRec gathers the block through
 * GetMarkEntAttr and writes it, and GetExAttrDataFromRec hands a stored block to SetMarkEntAttr.
 * Clone writes the record before copying, so points changed since the last write reach it first.
 * The arc mark shares all this and differs in its role and class.
 */
#include "cad/kernel/dimension/qo_dim_mark.h"

#include "cad/kernel/dimension/qo_dim_block.h"
#include "cad/kernel/dimension/qo_dim_mark_proc.h"
#include "cad/kernel/dtb/dtb_record_object.h"

VT_IMPLEMENT_DYNCREATE(CQoDimMarkEnt, CQoDimEntity)
VT_IMPLEMENT_DYNCREATE(CQoDimArcMarkEnt, CQoDimMarkEnt)

CQoDimMarkEnt::CQoDimMarkEnt() {
    DimAttr = DIMATTR_MARK;
    Modified = 1;
}

CQoDimMarkEnt::CQoDimMarkEnt(CQoFig* fig) : CQoDimEntity(fig) {
    DimAttr = DIMATTR_MARK;
    Modified = 1;
}

CQoDimMarkEnt::CQoDimMarkEnt(const CQoDimMarkEnt& other) : CQoDimEntity(other) { *this = other; }

CQoDimMarkEnt& CQoDimMarkEnt::operator=(const CQoDimMarkEnt& other) {
    if (this == &other) return *this;
    CQoDimEntity::operator=(other);
    BasePoint = other.BasePoint;
    DirPoint = other.DirPoint;
    return *this;
}

CQoDimEntity* CQoDimMarkEnt::Clone() {
    SetExAttrDataToRec();
    return new CQoDimMarkEnt(*this);
}

void CQoDimMarkEnt::Init(CQoFig* fig) {
    CQoDimEntity::Init(fig);
    DimAttr = DefaultRole();
    Modified = 1;
    BasePoint = DirPoint = DPoint{};
}

void CQoDimMarkEnt::SetAttrPoints(const DPoint& base, const DPoint& dir) {
    BasePoint = base;
    DirPoint = dir;
    Modified = 1;
}

void CQoDimMarkEnt::SetBasePoint(const DPoint& base) {
    BasePoint = base;
}

void CQoDimMarkEnt::SetDirPoint(const DPoint& dir) {
    DirPoint = dir;
}

int CQoDimMarkEnt::GetMarkEntAttr(DimMarkEntAttr* out) const {
    if (out == nullptr) return 0;
    *out = DimMarkEntAttr{};
    GetExAttrData(&out->Head);
    out->Version = kBlockVersion;
    // An entity that fails this check still yields a block with head and version, but its points
    // stay zero.
    if (IsValid(1) != 0) {
        out->BasePoint = BasePoint;
        out->DirPoint = DirPoint;
    }
    return 1;
}

int CQoDimMarkEnt::SetMarkEntAttr(const DimMarkEntAttr& attr) {
    SetExAttrData(attr.Head);
    if (IsValid(1) != 0) {
        BasePoint = attr.BasePoint;
        DirPoint = attr.DirPoint;
    }
    return 1;
}

int CQoDimMarkEnt::GetExAttrDataFromRec() {
    return TakeExAttrBlock<CQoDimMarkEntProc>(&CQoDimMarkEnt::SetMarkEntAttr);
}

int CQoDimMarkEnt::SetExAttrDataToRec() {
    // Without a mark proc nothing is written and the result is 0.
    if (dynamic_cast<CQoDimMarkEntProc*>(EnsureDimEntityProc()) == nullptr) return 0;
    DimMarkEntAttr attr{};
    GetMarkEntAttr(&attr);
    // A mark's condition is set, not added to, and only while it has none.
    if (DtbRecord->GetCondition() == 0) DtbRecord->SetCondition(DIMCOND_FIXEDPART);
    return DtbRecord->SetEntityProc(GetProcClassName(), &attr, sizeof attr);
}

// The base constructor has already stored DIMATTR_MARK; this body runs after it and replaces the
// role.
CQoDimArcMarkEnt::CQoDimArcMarkEnt() { DimAttr = DIMATTR_ARCMARK; }

CQoDimArcMarkEnt::CQoDimArcMarkEnt(CQoFig* fig) : CQoDimMarkEnt(fig) { DimAttr = DIMATTR_ARCMARK; }

// Needed because the inherited Clone would build a plain CQoDimMarkEnt.
CQoDimEntity* CQoDimArcMarkEnt::Clone() {
    SetExAttrDataToRec();
    return new CQoDimArcMarkEnt(*this);
}

void CQoDimArcMarkEnt::Init(CQoFig* fig) { CQoDimMarkEnt::Init(fig); }
