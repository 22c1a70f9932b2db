// CZuCvDtbInsItem: inserts the whole content of one database (a sheet or a part) of a
// source drawing into a sheet of a target drawing, placed by the two databases' arrange
// parameters, with the target's pens and layers (the target's active layer when the
// target is drawn inside a father figure). The static information classes of the design
// change and the road settings stand beside it.
#pragma once

#include <cstdint>

#include "platform/mfc/object.h"

class CQoDtb;
class CQoFig;

class CZuCvDtbInsItem {
public:
    CZuCvDtbInsItem() = default;
    CZuCvDtbInsItem(const CZuCvDtbInsItem&) = default;
    CZuCvDtbInsItem& operator=(const CZuCvDtbInsItem&) = default;
    virtual ~CZuCvDtbInsItem() = default;

    void SetData(CQoFig* srcFig, CQoDtb* srcDtb, CQoFig* dirFig, CQoDtb* dirDtb) {
        m_pSrcFig = srcFig;
        m_pSrcDtb = srcDtb;
        m_pDirFig = dirFig;
        m_pDirDtb = dirDtb;
    }
    // 1 when the target sheet gained records; 0 for a missing end, a target database
    // that is no sheet of the target, or a copy that added nothing.
    int DoInsert();

private:
    CQoFig* m_pSrcFig = nullptr;
    CQoDtb* m_pSrcDtb = nullptr;
    CQoFig* m_pDirFig = nullptr;
    CQoDtb* m_pDirDtb = nullptr;
};

enum LoadAppCond : std::int32_t { LOADAPP_NONE = -1 };

class CZuCvDesignChgStaticInfo : public CObject {
public:
    static LoadAppCond IsLoadApp() { return g_nLoadAppFlag; }
    static void SetLoadAppFlag(LoadAppCond cond) { g_nLoadAppFlag = cond; }

    static LoadAppCond g_nLoadAppFlag;
};

class CZuCvRoadRegInfo : public CObject {
public:
    CZuCvRoadRegInfo() = default;
};

class CZuCvRoadStaticInfo : public CObject {
public:
    CZuCvRoadStaticInfo() = default;
};
