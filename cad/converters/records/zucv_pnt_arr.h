// Point-array nodes and the elements bound to them. A point-array node (data type 209)
// keeps a numbered array of points; each child element record carries a 45-byte element
// record ("CZuCvParrElemEntityProc") that names the entries its geometry is bound to, so
// elements sharing an entry stay joined when a point moves. The node drives the binding:
// every child first writes its points into the array, then every child is rebuilt from
// the array. The prototypes of the element kinds are found through a process-wide
// factory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "cad/kernel/calc/records.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"
#include "platform/win/types.h"

class CQoDimension;
class CQoFig;
class CZuCvDtbCtrl;
class CZuCvRecord;

inline constexpr char kZuCvPntNodeEntityProc[] = "CZuCvPntNodeEntityProc";
inline constexpr char kZuCvParrElemEntityProc[] = "CZuCvParrElemEntityProc";

// The node's block: version 10001, the count, then max(count, 1) points.
struct VT_PACKED ZuCvPntArrNodeParam {
    std::uint32_t Version;
    std::int32_t Count;
};
static_assert(sizeof(ZuCvPntArrNodeParam) == 8);

// The element record of a bound element. Words 1 to 9 are kind-specific (indexes into
// the node's array, counts, doubles); the string slots of the text kinds are stored as 0:
// the strings travel beside the record.
struct VT_PACKED ZuCvPntArrElement {
    std::int32_t Kind;
    std::int32_t Word[10];
    std::uint8_t Flag;
};
static_assert(sizeof(ZuCvPntArrElement) == 45 && offsetof(ZuCvPntArrElement, Word) == 4 &&
              offsetof(ZuCvPntArrElement, Flag) == 44);

class CZuCvPntArrNode : public CObject {
public:
    CZuCvPntArrNode() = default;
    ~CZuCvPntArrNode() override;
    CZuCvPntArrNode(const CZuCvPntArrNode&) = delete;
    CZuCvPntArrNode& operator=(const CZuCvPntArrNode&) = delete;

    // 0 when attached already; else loads a point-array node's points or makes the record
    // a fresh one; 1.
    int Attach(CZuCvRecord* rec);
    int Detach();
    CZuCvRecord* GetRecord() const { return Record; }
    static int IsPntArrNode(const CZuCvRecord* rec);

    int GetCount() const { return static_cast<int>(Points.size()); }
    // Indexes must lie inside the array.
    DPoint* GetPoint(int index) { return &Points.at(static_cast<std::size_t>(index)); }
    int GetPoint(int index, DPoint* out) const;
    int SetPoint(int index, const DPoint* p);
    int AddPoint(const DPoint& p);
    void SetPoints(const DPoint* points, int n);
    void InsertPoint(int index, const DPoint& p);
    void DeletePoint(int index);
    void RemovePoints() { Points.clear(); }

    // Every point moved, the block stored and the children rebuilt; 1.
    int PrllRecord(const DPoint& offset);
    // Writes the node (condition bit 31, layer, sheet) into the database and opens it; the
    // node handle, 0 when detached or not written.
    int WriteBegin(CQoFig* fig, int dtbNo, int sheetNo, int layer, long* recNo);
    int WriteBegin(CZuCvDtbCtrl* ctrl, int sheetNo, int layer, long* recNo);
    int WriteEnd(CQoFig* fig, int dtbNo, int handle);
    int WriteEnd(CZuCvDtbCtrl* ctrl, int sheetNo, int handle);
    // Children write their points, then are rebuilt from them; the record is updated (in
    // its own database without a sheet or element number). 0, with no child changed, when
    // a child has no prototype that takes it.
    int Modify(CZuCvDtbCtrl* ctrl, int sheetNo, unsigned long elemNo);

    int StoreBlock();

private:
    void Load();
    void MakeFresh();

    CZuCvRecord* Record = nullptr;
    std::vector<DPoint> Points;
};

class CZuCvCustomParrElem : public CObject {
    VT_DECLARE_DYNAMIC(CZuCvCustomParrElem)

public:
    CZuCvCustomParrElem();
    ~CZuCvCustomParrElem() override;
    CZuCvCustomParrElem(const CZuCvCustomParrElem&) = delete;
    CZuCvCustomParrElem& operator=(const CZuCvCustomParrElem&) = delete;

    virtual const char* GetEntityProcName() const { return nullptr; }
    virtual int GetElemType() const { return 0; }
    virtual int IsAttached() const { return Record != nullptr ? 1 : 0; }
    virtual int Attach(CZuCvRecord* rec, CZuCvPntArrNode* node);
    virtual int AttachDim(CQoDimension* dim, CZuCvPntArrNode* node);
    virtual int Detach();
    virtual int InitZuCvRecord();
    // The element stored (its kind set) and the record rebuilt; the string, when given,
    // becomes the text of the text kinds.
    virtual int SetParrElemParam(const ZuCvPntArrElement* element, const char* text = nullptr);
    // The stored element; the text kinds give their current string beside it.
    virtual int GetParrElemParam(ZuCvPntArrElement* element, CString* text = nullptr) const;
    virtual int ModifyPntArray();
    virtual int ModifyRecord() { return 0; }
    virtual int DtbWrite(CQoFig* fig, int dtbNo, int sheetNo, int layer);
    virtual int DtbWrite(CZuCvDtbCtrl* ctrl, int sheetNo, int layer);
    virtual int DtbUpdate(CZuCvDtbCtrl* ctrl, int dtbNo, unsigned long elemNo);
    virtual int ResolveParrElem() { return 1; }

    // The stored element of the bound record; null when detached or not bound.
    ZuCvPntArrElement* GetParrElement() const;

    static int IsParrElem(const CZuCvRecord* rec);
    static CZuCvCustomParrElem* GetParrElem(CZuCvRecord* rec, int attach, CZuCvPntArrNode* node);
    static int GetParrElemType(CZuCvRecord* rec);
    static int ResolveElem(CZuCvRecord* rec);

protected:
    // The bound record made a fresh record of the kind, then given this element's block;
    // the block's result, 0 when detached.
    template <class Kind>
    int InitZuCvRecordAs();
    // Point i of the node; null for an index outside it.
    const DPoint* NodePoint(int index) const;
    int SetNodePoint(int index, const DPoint& p);

    CZuCvRecord* Record = nullptr;
    CQoDimension* Dim = nullptr;
    CZuCvPntArrNode* Node = nullptr;
    // The view of an attached dimension's own record, which Record names while attached.
    std::unique_ptr<CZuCvRecord> DimRecord;
};

// The kinds: line (0), polyline (1), arc (2), perpendicular line (3); the text at an
// entry with an offset (4), beside a line at a division point (5) and the number text at
// an entry (7), whose strings are handed beside the element and which resolve to plain
// texts.
#define ZUCV_PARR_ELEM(cls, kind, proc, extra)                                   \
    class cls : public CZuCvCustomParrElem {                                     \
        VT_DECLARE_DYNCREATE(cls)                                                \
                                                                                 \
    public:                                                                      \
        const char* GetEntityProcName() const override { return proc; }          \
        int GetElemType() const override { return kind; }                        \
        int InitZuCvRecord() override;                                           \
        int ModifyPntArray() override;                                           \
        int ModifyRecord() override;                                             \
        extra                                                                    \
    };

ZUCV_PARR_ELEM(CZuCvParrLineRec, 0, "CZuCvLineEntityProc", )
ZUCV_PARR_ELEM(CZuCvParrPolyLineRec, 1, "CZuCvPolylineEntityProc", )
ZUCV_PARR_ELEM(CZuCvParrArcRec, 2, "CZuCvArcEntityProc", )
ZUCV_PARR_ELEM(CZuCvParrPerLineRec, 3, "CZuCvLineEntityProc", )
ZUCV_PARR_ELEM(CZuCvParrCharRec, 4, "CZuCvCharEntityProc", int ResolveParrElem() override;)
ZUCV_PARR_ELEM(CZuCvParrOffsetCharRec, 5, "CZuCvCharEntityProc", int ResolveParrElem() override;)
ZUCV_PARR_ELEM(CZuCvParrNumberRec, 7, "CZuCvNumberEntityProc", int ResolveParrElem() override;)
#undef ZUCV_PARR_ELEM

// The serial linear dimension (6): words 0 and 1 the measured points, 2 the dimension
// position, the doubles at words 3 and 5 handed to the builder. Attached, it holds the
// dimension rebuilt from the record.
class CZuCvParrDimLSerialRec : public CZuCvCustomParrElem {
    VT_DECLARE_DYNCREATE(CZuCvParrDimLSerialRec)

public:
    ~CZuCvParrDimLSerialRec() override;
    const char* GetEntityProcName() const override { return "CZuCvDimLSerialEntityProc"; }
    int GetElemType() const override { return 6; }
    // 0 when the dimension cannot be rebuilt from the record.
    int Attach(CZuCvRecord* rec, CZuCvPntArrNode* node) override;
    int Detach() override;
    int ModifyPntArray() override;
    int ModifyRecord() override;
    int DtbWrite(CQoFig* fig, int dtbNo, int sheetNo, int layer) override;
    // The whole dimension written back.
    int DtbUpdate(CZuCvDtbCtrl* ctrl, int dtbNo, unsigned long elemNo) override;
};

class CZuCvParrElemFactory {
public:
    int AddParrElem(CZuCvCustomParrElem* elem);
    void RemoveParrElem(CZuCvCustomParrElem* elem);
    // The first listed object of the kind, or null.
    CZuCvCustomParrElem* GetParrElem(int kind) const;
    // The prototype of a bound converter record's stored kind, or null.
    CZuCvCustomParrElem* GetParrElem(CZuCvRecord* rec) const;
    int GetCount() const { return static_cast<int>(Elems.size()); }

private:
    std::vector<CZuCvCustomParrElem*> Elems;
};

CZuCvParrElemFactory* GetZuCvParrElemFactory();
