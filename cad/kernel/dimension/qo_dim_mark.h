// CQoDimMarkEnt: a mark part of a dimension (a small symbol), defined by a base point (its
// position) and a direction point. Its block DimMarkEntAttr is stored under
// "CQoDimMarkEntProc".
//
// CQoDimArcMarkEnt: the mark of an arc dimension; it stays readable when rotated or
// mirrored. Its block is stored under "CQoDimArcMarkEntProc".
#pragma once

#include <cstdint>

#include "cad/kernel/dimension/qo_dim_entity.h"

class CQoDimMarkEnt : public CQoDimEntity {
    VT_DECLARE_DYNCREATE(CQoDimMarkEnt)

public:
    static constexpr std::uint32_t kBlockVersion = 10;

    CQoDimMarkEnt();
    explicit CQoDimMarkEnt(CQoFig* fig);
    CQoDimMarkEnt(const CQoDimMarkEnt& other);
    CQoDimMarkEnt& operator=(const CQoDimMarkEnt& other);
    ~CQoDimMarkEnt() override = default;

    CQoDimEntity* Clone() override;
    void Init(CQoFig* fig) override;
    int GetExAttrDataFromRec() override;
    int SetExAttrDataToRec() override;

    void SetAttrPoints(const DPoint& base, const DPoint& dir);
    // The part is not marked modified.
    void SetBasePoint(const DPoint& base);
    void SetDirPoint(const DPoint& dir);
    const DPoint& GetBasePoint() const { return BasePoint; }
    const DPoint& GetDirPoint() const { return DirPoint; }

    int GetMarkEntAttr(DimMarkEntAttr* out) const;
    int SetMarkEntAttr(const DimMarkEntAttr& attr);

protected:
    const char* GetProcClassName() const override { return "CQoDimMarkEntProc"; }
    virtual unsigned long DefaultRole() const { return DIMATTR_MARK; }

    DPoint BasePoint{};
    DPoint DirPoint{};
};

class CQoDimArcMarkEnt : public CQoDimMarkEnt {
    VT_DECLARE_DYNCREATE(CQoDimArcMarkEnt)

public:
    CQoDimArcMarkEnt();
    explicit CQoDimArcMarkEnt(CQoFig* fig);
    CQoDimArcMarkEnt(const CQoDimArcMarkEnt& other) = default;
    CQoDimArcMarkEnt& operator=(const CQoDimArcMarkEnt& other) = default;
    ~CQoDimArcMarkEnt() override = default;

    CQoDimEntity* Clone() override;
    void Init(CQoFig* fig) override;

protected:
    const char* GetProcClassName() const override { return "CQoDimArcMarkEntProc"; }
    unsigned long DefaultRole() const override { return DIMATTR_ARCMARK; }
};
