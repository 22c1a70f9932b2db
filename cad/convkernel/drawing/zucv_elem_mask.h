// Element masks by the converter kernel's data types. The kernel's element mask filters by
// kind, pens, colours and styles; CZuCvElemMask installs a test function in one that lets
// through only the records whose data type (point, number, line, spline, a dimension
// kind, hatching, picture, ...) is in its current list. CZuCvDrawMask is a drawing's
// display mask: it filters the same way, or answers one fixed value for every record
// while it is switched off.
#pragma once

#include "cad/kernel/dtb/elem_mask.h"
#include "platform/mfc/array.h"
#include "platform/mfc/object.h"

class CQoFig;
struct DtbRecord;

class CZuCvElemMask : public CObject {
    VT_DECLARE_DYNCREATE(CZuCvElemMask)

public:
    CZuCvElemMask() = default;
    ~CZuCvElemMask() override = default;

    // Both lists emptied, the common flags 0; the kernel mask (which must be attached)
    // opened wholly but for the common flag and the group, hatching, picture and union
    // nodes.
    void Init();
    // Type 205 is never stored. Adding switches the common flag on.
    virtual void AddDtype(unsigned type, int init);
    virtual void DeleteDtype(unsigned type, int init);
    int TestDtype(const unsigned& type, int init) const;
    // Types 1 to 9.
    virtual void AddDtypeAll(int init);
    virtual void DeleteDtypeAll(int init);
    // The dimension kinds and the node types 201, 202, 203, 204 and 206.
    virtual void AddDtypeNodeAll(int init);
    virtual void DeleteDtypeNodeAll(int init);
    // Types 102 to 108.
    virtual void AddDtypeDimAll(int init);
    virtual void DeleteDtypeDimAll(int init);
    void SetZuCvCommonON(int init);
    void SetZuCvCommonOFF(int init);
    int TestZuCvCommon(int init) const { return init != 0 ? m_nInitCommon : m_nCommon; }
    // The lists from a kernel mask's kinds; 0 (nothing changed) when its initial kind
    // word is 0.
    int ConvFromEtype(CQoElemMask* mask);
    void Assign(const CZuCvElemMask& other, int init);
    void SetQoElemMask(CQoElemMask* mask, int install);
    CQoElemMask* GetQoElemMask() const { return m_pMask; }
    // The element mask registered with the kernel mask's test function.
    static CZuCvElemMask* GetZuCvElemMask(const CQoElemMask* mask);
    void SetFig(CQoFig* fig) { m_pFig = fig; }
    CQoFig* GetFig() const { return m_pFig; }
    int GetInitDtypeCnt() const { return static_cast<int>(m_aInit.GetSize()); }
    // An index outside the list raises the invalid-argument exception.
    unsigned GetInitDtypeAt(int index) const;
    // The data type a record is classified as under the list test; the record passes when
    // every type decided for it is in the current list.
    static int pElemMaskTestFunc(const DtbRecord* rec, long data);

protected:
    // The classification of one record against this mask's current list.
    int TestRecord(const DtbRecord* rec) const;

private:
    static void AddTo(CUIntArray& list, unsigned type);
    static void RemoveFrom(CUIntArray& list, unsigned type);
    void NodeSwitch(unsigned type, bool on, int init);

    CQoElemMask* m_pMask = nullptr;
    CUIntArray m_aInit;
    CUIntArray m_aCurrent;
    int m_nInitCommon = 0;
    int m_nCommon = 0;
    CQoFig* m_pFig = nullptr;
};

class CZuCvDrawMask : public CZuCvElemMask {
    VT_DECLARE_DYNCREATE(CZuCvDrawMask)

public:
    CZuCvDrawMask() = default;
    ~CZuCvDrawMask() override = default;

    // And the drawing-frame lines (10).
    void AddDtypeNodeAll(int init) override;
    void DeleteDtypeNodeAll(int init) override;
    // Attaches; with install, the draw-mask test and every bit of both halves on.
    void SetQoDrawMask(CQoElemMask* mask, int install);
    // Every record then gets the answer; the kernel mask is saved and opened.
    void SetDrawMaskOff(int answer);
    void SetDrawMaskOn();
    int IsDrawMaskOn() const { return m_bOn; }
    int IsDrawMaskOffDrawElem() const { return m_nOffAnswer; }
    static int pElemMaskTestFunc(const DtbRecord* rec, long data);

private:
    int m_bOn = 1;
    int m_nOffAnswer = 1;
    CQoElemMask m_Saved;
};

// The process-wide element mask, made on first use.
CZuCvElemMask* ZuCvGetglElemMask();
