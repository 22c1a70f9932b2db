// The element search as automation objects: the search object runs searches over one
// element database of a figure and keeps the hits, with a text test and an ex-attribute
// test of its own applied to every candidate; the hit and search-point objects are values.
//
// Lifetimes: the search is bound to a figure that the figure manager may delete while a
// client holds the object. The object keeps the figure's identity; once the figure has
// gone its hits are dropped unread and the members give their failure values.
//
// One search runs at a time: the entry test finds the running search object through a
// process-wide slot (user-interface thread only).
#pragma once

#include <cstdint>
#include <string>

#include "cad/kernel/automation/aut_object.h"
#include "cad/kernel/dtb/sch_point.h"

class CQoSch;
class CQoDtb;
struct DtbRecord;

// Dispinterface IAutQoSch.
class CAutQoSch : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutQoSch)

public:
    // Made by name: owns a new search with mode 0x120010, condition 0, command type 0.
    CAutQoSch();
    // Over a search it does not own; null makes a search of its own as by name.
    explicit CAutQoSch(CQoSch* search);

    // The kernel search; its figure binding is dropped first when the figure has gone.
    CQoSch* pGetData();

    std::int32_t GetMode();
    void SetMode(std::int32_t mode);
    std::int32_t GetCondition();
    void SetCondition(std::int32_t condition);
    std::int32_t GetCmdType();
    void SetCmdType(std::int32_t type);
    bool ResetSchElem();
    bool SchElem(std::int32_t layNo, const platform::com::VARIANT& dspRect, double dDist,
                 std::int32_t dwMaxCount);
    bool SchElemAll(std::int32_t layNo);
    std::int32_t GetSchElemCount();
    platform::com::IDispatch* GetSchElem(std::int32_t iIndex);
    void SetElemMask(platform::com::IDispatch* dspElemMask);
    platform::com::IDispatch* GetElemMask();
    bool SetFig(platform::com::IDispatch* dspFig, std::int32_t iDtbNo);
    platform::com::VARIANT GetSchElemArray(std::int32_t iVarType, std::int32_t iDtbNo);
    void SetStringTest(std::int32_t nMode, const platform::com::VARIANT& strFind);
    void SetExAttrTest(std::int32_t nMode, const std::string& strExAttr,
                       const std::string& strSubAttr);

    // The string test: mode 0 the text contains `find`, 1 it does not, 2 it matches
    // `find` as a wildcard pattern, any other mode passes; a missing text fails.
    static bool StringTest(const char* find, const char* text, std::int32_t mode);

protected:
    ~CAutQoSch() override;

private:
    // The entry test the kernel search applies to each candidate.
    static int EntryTest(CQoSch* search, CQoDtb* dtb, std::uint32_t elemNo, const DtbRecord* rec);
    bool Accepts(CQoDtb* dtb, std::uint32_t elemNo, const DtbRecord* rec);
    // Runs one kernel search with the entry test set.
    template <class Run>
    int Running(std::int32_t layNo, Run run);

    CQoSch* m_pSch = nullptr;
    std::int32_t m_nStringMode = 0;
    std::string m_strFind;
    bool m_bOwn = false;
    std::int32_t m_nExAttrMode = 0;
    std::string m_strExAttr;
    std::string m_strSubAttr;
    std::int32_t m_nLayNo = -1;
    CAutQoFigRef m_Fig;
};

// Dispinterface IAutQoSchElem: one hit.
class CAutQoSchElem : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutQoSchElem)

public:
    CAutQoSchElem() = default;
    CAutQoSchElem(std::int32_t dtbNo, std::int32_t elemNo, double dist)
        : m_nDtbNo(dtbNo), m_nElemNo(elemNo), m_dDist(dist) {}

    double GetDist() { return m_dDist; }
    std::int32_t GetDtbNo() { return m_nDtbNo; }
    std::int32_t GetElemNo() { return m_nElemNo; }

private:
    std::int32_t m_nDtbNo = -1;
    std::int32_t m_nElemNo = 0;
    double m_dDist = 0.0;
};

// Dispinterface IAutQoSchPoint: one point-search result.
class CAutQoSchPoint : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutQoSchPoint)

public:
    CAutQoSchPoint() : m_Point{} {}
    explicit CAutQoSchPoint(const SchPoint& point) : m_Point(point) {}

    std::string rGetObjTypeName() { return GetObjTypeName(); }
    std::int32_t rGetKind() { return m_Point.Kind; }
    std::int32_t rGetLayNo() { return m_Point.LayNo; }
    platform::com::IDispatch* rGetPoint();
    double rGetDist(std::int32_t nIndex);
    std::int32_t rGetDtbNo(std::int32_t nIndex);
    std::int32_t rGetElemNo(std::int32_t nIndex);

private:
    SchPoint m_Point;
};
