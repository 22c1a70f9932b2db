// CQoDimMarkText: a dimension text that also carries a number (ID) and a base point of its
// own. Its block DimMarkTextAttr (a whole DimTextAttr, then its own version, the base point
// and the number) is stored under "CQoDimMarkTextProc".
#pragma once

#include <cstdint>

#include "cad/kernel/dimension/qo_dim_text.h"

class CQoDimMarkText : public CQoDimText {
    VT_DECLARE_DYNCREATE(CQoDimMarkText)

public:
    static constexpr std::uint32_t kBlockVersion = 20;

    CQoDimMarkText() = default;
    explicit CQoDimMarkText(CQoFig* fig) : CQoDimText(fig) {}
    CQoDimMarkText(const CQoDimMarkText& other) = default;
    CQoDimMarkText& operator=(const CQoDimMarkText& other) = default;
    ~CQoDimMarkText() override = default;

    CQoDimEntity* Clone() override;
    void Init(CQoFig* fig) override;
    int GetExAttrDataFromRec() override;
    int SetExAttrDataToRec() override;

    void SetID(int id) {
        ID = id;
        Modified = 1;
    }
    int GetID() const { return ID; }
    void SetBasePoint(const DPoint& base) {
        BasePoint = base;
        Modified = 1;
    }
    const DPoint& GetBasePoint() const { return BasePoint; }

    // 0 when the text's own block cannot be built.
    int GetMarkTextAttr(DimMarkTextAttr* out) const;
    int SetMarkTextAttr(const DimMarkTextAttr& attr);

protected:
    const char* GetProcClassName() const override { return "CQoDimMarkTextProc"; }

private:
    std::int32_t ID = 0;
    DPoint BasePoint{};
};
