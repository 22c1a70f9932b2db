// CQoDtbRecord: the object through which the whole kernel reads, builds and changes one
// element. It holds one in-memory DtbRecord (its own, or a caller's after Attach), the
// element's number in the bound database (ElemNo, 0 for none) and the init flags it was
// made with (bit 0 no own text buffer, bit 1 no own extended buffers), which limit what
// SetDtbRecord copies.
//
// Getters of a field that the record's kind lacks give -1 (numbers) or null (pointers);
// setters then give 0 and change nothing. Buffers follow the rules of the flat record
// functions: owned buffers grow and are freed by the object, borrowed ones are never freed.
//
// Archive form (Serialize): a u32 byte count N, then N bytes: the 200-byte record image
// (the 32-bit layout of DtbRecord, pointer slots written as 0), then the text bytes, the
// points, the extended and the sub-extended bytes, each block padded to 4 bytes and present
// only when the record has a buffer for it. N = 0 stands for a record that could not be
// stored and loads as no change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/dtb/qo_dtb_object.h"
#include "platform/mfc/object.h"

class CArchive;
class CDtPolyLine;
class CQoDtb;
class CQoDtbCtrl;
class CQoDtbRecord;
class CQoElem;
class CQoEntityProc;
class CQoSubEntityProc;
class CQoFig;
class CQoLineStyleCtrl;
class CQoTipInfoCtrl;
class CQoCharStyleCtrl;
class CQoFontStyleCtrl;
struct ArrangeParam;
struct StoredNameLookups;
struct StLine;
class CDtArcLine;
class CQoElemArray;
class CQoElemMask;
class CString;
class CStringArray;

// The record image that Serialize writes: offsets of the 32-bit layout of DtbRecord.
namespace dtb_image {
inline constexpr std::size_t kBytes = 200;
inline constexpr std::size_t kKind = 40;  // 74 bytes of kind data
inline constexpr std::size_t kText = 114;
inline constexpr std::size_t kPoints = 128;
inline constexpr std::size_t kExAttrName = 140;
inline constexpr std::size_t kExAttr = 172;
inline constexpr std::size_t kSubExAttr = 186;
// Within the kind data (offsets from the image start).
inline constexpr std::size_t kPolyCount = 80;
inline constexpr std::size_t kPolyPointer = 84;
inline constexpr std::size_t kPolyCondition = 88;
inline constexpr std::size_t kNodeName = 48;
static_assert(kKind + sizeof(DtbRecKind) == kText && kText + 14 == kPoints &&
              kPoints + 12 == kExAttrName && kExAttrName + kExAttrNameBytes == kExAttr &&
              kExAttr + 14 == kSubExAttr && kSubExAttr + 14 == kBytes);
}  // namespace dtb_image

// The record as that image followed by its variable parts (each padded to 4 bytes): 1, or
// 0 without memory. Unpacking fills rec with owned parts and its pointers set again; an
// image whose parts overrun size raises the archive exception endOfFile.
int qoDtbRecordPackImage(const DtbRecord& rec, std::vector<std::uint8_t>& image);
// The bytes of rec's packed image, and the packing into a caller's block of that many
// bytes, which allocates nothing and cannot fail.
std::uint64_t qoDtbRecordImageBytes(const DtbRecord& rec);
void qoDtbRecordPackImageTo(const DtbRecord& rec, std::uint8_t* image);
int qoDtbRecordUnpackImage(DtbRecord* rec, const std::uint8_t* image, std::uint32_t size);

// One entry of the sub-extended block; its data follow directly.
struct VT_PACKED SubExAttrHead {
    char Name[kExAttrNameBytes];
    std::uint32_t Size;
    std::uint32_t Flags;
};
static_assert(sizeof(SubExAttrHead) == 40);

// A point or a line inside a record. The kind data of records and cells lie at 4-byte
// offsets of a packed layout, so the pointers that the typed getters give into a record
// are of these forms, which may stand at any address; they convert to and from the values.
struct VT_PACKED __attribute__((may_alias)) DPointAt {
    double x;
    double y;
    operator DPoint() const { return {x, y}; }
    DPointAt& operator=(const DPoint& p) {
        x = p.x;
        y = p.y;
        return *this;
    }
};
struct VT_PACKED __attribute__((may_alias)) DtLineAt {
    DPointAt Start;
    DPointAt End;
    operator DtLine() const { return {Start, End}; }
    DtLineAt& operator=(const DtLine& l) {
        Start = l.Start;
        End = l.End;
        return *this;
    }
};
static_assert(sizeof(DPointAt) == sizeof(DPoint) && sizeof(DtLineAt) == sizeof(DtLine) &&
              offsetof(DtLineAt, End) == offsetof(DtLine, End));

// Callback of the link walks: (walk flags, the visited record, the caller's value); a
// nonzero result is kept, a negative one ends the walk.
using DtbLinkProc = int (*)(std::uint32_t flags, CQoDtbRecord* rec, long data);

// Link walk flag: visit deleted records too (descending is kLoopDescend, 0x1).
inline constexpr std::uint32_t kLinkDeleted = 0x200;

// Condition bit of a node that may not be ungrouped.
inline constexpr std::uint32_t kElemNoUngroup = 0x1000000;

// SubExAttrHead.Flags: the entry names a sub-entity process.
inline constexpr std::uint32_t kSubExEntityProc = 0x80000000;
// Condition bit cleared together with the extended attribute.
inline constexpr std::uint32_t kElemExAttrState = 0x40;

class CQoDtbRecord : public CQoDtbObject {
    VT_DECLARE_DYNCREATE(CQoDtbRecord)

public:
    // All zeros: what a record object starts from.
    static const DtbRecord kEmptyRecord;

    CQoDtbRecord();
    explicit CQoDtbRecord(std::uint32_t flags);
    explicit CQoDtbRecord(const DtbRecord& record);
    CQoDtbRecord(const CQoDtbRecord& other);
    ~CQoDtbRecord() override;

    CQoDtbRecord& operator=(const DtbRecord& record);
    CQoDtbRecord& operator=(const CQoDtbRecord& other);

    // --- binding -------------------------------------------------------------------
    // The figure and the database come from CQoDtbObject; the controller the record was
    // read through or written by stays bound across Clear.
    int FigClose(CQoFig* fig) override;
    int DtbClose(CQoDtb* dtb) override;
    void SetDtbCtrl(CQoDtbCtrl* ctrl) override;
    // The bound controller; the bound figure's when none was given.
    CQoDtbCtrl* GetDtbCtrl() const;

    // --- the record ----------------------------------------------------------------
    // Copies with the object's copy flags; 1.
    int SetDtbRecord(const DtbRecord* record);
    operator const DtbRecord*() const { return m_pRec; }
    DtbRecord* GetDtbRecordPtr() const { return m_pRec; }
    std::uint32_t GetElemNo() const { return m_dwElemNo; }
    void SetElemNo(std::uint32_t n) { m_dwElemNo = n; }
    std::uint32_t GetCopyFlags() const { return m_dwCopyFlags; }
    // The caller's record becomes current, never copied or freed; ElemNo and flags 0.
    void Attach(DtbRecord* record);
    // Detach, then a full copy of the record into the own one.
    void Attach(const DtbRecord& record);
    void Detach();
    // Unbinds figure and database (the controller stays), ElemNo 0, empties the record.
    void Clear();

    void Serialize(CArchive& ar) override;

    // Full copy of one record into another with copy flags (0: everything): head and kind
    // data, then the buffers the flags do not exclude, then a node's name pointer and a
    // polyline's points. An allocation failure leaves that part empty.
    static void CopyRecord(DtbRecord* to, const DtbRecord* from, std::uint32_t flags);

    // --- head and kind predicates ----------------------------------------------------
    int IsDelete() const { return (m_pRec->Cell.Status & kCellDeleted) != 0; }
    int IsNoDisp() const { return (m_pRec->Rec.Condition & kElemHidden) != 0; }
    int IsTopLevel() const { return m_pRec->Rec.Level == 0; }
    int IsNoLayScale() const { return (m_pRec->Rec.Condition & kElemNoLayerScale) != 0; }
    int IsPrll() const { return (m_pRec->Rec.Condition & kElemNoMove) == 0; }
    int IsRote() const { return (m_pRec->Rec.Condition & kElemNoRotate) == 0; }
    int IsZoom() const { return (m_pRec->Rec.Condition & kElemNoZoom) == 0; }
    int IsMirr() const { return (m_pRec->Rec.Condition & kElemNoMirror) == 0; }
    int IsParm() const { return (m_pRec->Rec.Condition & kElemNoParm) == 0; }
    int IsPointType() const { return (m_pRec->Rec.Etype & kEtypePoint) != 0; }
    int IsLineType() const { return (m_pRec->Rec.Etype & kEtypeLine) != 0; }
    int IsArcType() const { return (m_pRec->Rec.Etype & kEtypeArc) != 0; }
    int IsCharType() const { return (m_pRec->Rec.Etype & kEtypeChar) != 0; }
    int IsEllipseType() const { return (m_pRec->Rec.Etype & kEtypeEllipse) != 0; }
    int IsPolyLineType() const { return (m_pRec->Rec.Etype & kEtypePolyLine) != 0; }
    int IsAttrType() const { return (m_pRec->Rec.Etype & kEtypeAttr) != 0; }
    int IsNodeType() const { return (m_pRec->Rec.Etype & kEtypeNode) != 0; }
    int IsFillElem() const { return CheckFillElem(m_pRec); }
    static int CheckFillElem(const DtbRecord* record);

    // --- head accessors ----------------------------------------------------------------
    std::uint32_t GetCondition() const { return m_pRec->Rec.Condition; }
    void SetCondition(std::uint32_t c) { m_pRec->Rec.Condition = c; }
    void ConditionON(std::uint32_t bits) { m_pRec->Rec.Condition |= bits; }
    void ConditionOFF(std::uint32_t bits) { m_pRec->Rec.Condition &= ~bits; }
    unsigned GetLevel() const { return m_pRec->Rec.Level; }
    unsigned GetLayNo() const { return m_pRec->Rec.LayNo; }
    // Attribute elements always get 0xFFFF; 1.
    int SetLayNo(int layer);
    int GetEtype() const { return m_pRec->Rec.Etype; }
    // A record that becomes a node starts without children, attributes or name.
    void SetEtype(int kind);

    // --- attributes shared by several kinds ----------------------------------------------
    int GetPen() const;
    int SetPen(int pen);
    int GetColorNo() const;
    int SetColorNo(int color);
    int GetPointStyle() const;
    int SetPointStyle(int style);
    int GetLineStyle() const;
    int SetLineStyle(int style);
    int GetTips() const;
    int SetTips(int shape);
    int GetTipe() const;
    int SetTipe(int shape);
    int GetTip(int* start, int* end) const;
    int SetTip(int start, int end);
    int GetFillNo() const;
    int SetFillNo(int fill);
    int GetFillColorNo() const;
    int SetFillColorNo(int color);
    int GetFillStyleNo() const;
    int SetFillStyleNo(int style);

    // The kind's display name from the kernel's string table; null for other kinds.
    static const char* GetName(int kind, int nodeType);
    // The name the record's process gives it (the base process by default); null without
    // a process.
    const char* GetName();

    // The element drawn by its controller (CQoDtbCtrl::DrawElem), or in the colour on the
    // figure's views; 0 without a controller or views.
    int Draw();
    int Draw(int colour);

    // --- extended attribute --------------------------------------------------------------
    // Names are cut at 32 bytes and compared over all 32 (NUL-padded).
    int SetExAttr(const char* name, const void* data, std::uint32_t size);
    int SetExAttr(const char* name, CObject* object);
    int GetExAttr(const char* name, void* destination) const;
    const void* GetExAttr(const char* name, std::uint32_t* size) const;
    int GetExAttr(const char* name, CObject* object) const;
    std::uint32_t GetExAttrSize() const { return m_pRec->ExAttr.Length; }
    int IsExAttrEmpty() const { return m_pRec->ExAttrName[0] == 0; }
    int ExAttrIdNameCompare(const char* name) const;
    int DelExAttr(const char* name);
    void ClearExAttr();

    // --- entity process named by the extended attribute ----------------------------------
    int SetEntityProc(const char* className, const void* data, std::uint32_t size);
    // The same for a name already in its stored form (32 bytes, cut at the name's end and
    // padded with zeros), which a caller storing one name in every record makes once.
    int SetEntityProcStored(const char* storedName, const void* data, std::uint32_t size);
    int DelEntityProc(const char* className);
    int GetEntityProcName(CString& name) const;
    const char* GetEntityProcName() const;
    // Copies at most 32 bytes; a 32-byte name arrives without terminator.
    int GetEntityProcName(char* buffer) const;

    // The record's main process: the registered process that its entity-process name
    // gives (null when that name is not registered or disabled), or the registry's super
    // process when the record names none. With fallback, the registered base process
    // CQoEntityProc when that gives none.
    // With lookups, the names are looked up through the caller's memory of its last ones.
    static CQoEntityProc* GetQoEntityProc(const DtbRecord* record, StoredNameLookups* lookups = nullptr);
    CQoEntityProc* GetQoEntityProc(int fallback) const;
    // The answer of the record's process (the base process by default); 1 without one.
    int IsValid();
    // Whether the record may be stretched: 0 when its Condition forbids a parametric move
    // (kElemNoParm), else its process's answer (the base process by default); 0 without
    // one.
    int CanParm();
    // The sub-entity processes named at the front of the sub-extended block, in order;
    // names without a registered process are passed over.
    int GetSubEntityProcs(std::vector<CQoSubEntityProc*>& out, StoredNameLookups* lookups = nullptr) const;

    // --- sub-extended attributes ---------------------------------------------------------
    SubExAttrHead* FindSubExAttr(const char* name) const;
    int InsertSubExAttr(const char* name, const void* data, std::uint32_t size,
                        std::uint32_t flags);
    void DeleteSubExAttr(SubExAttrHead* entry);
    int DeleteSubExAttr(const char* name);
    int DelSubExAttr(const char* name) { return DeleteSubExAttr(name); }
    int SetSubExAttr(const char* name, const void* data, std::uint32_t size);
    int SetSubExAttr(const char* name, CObject* object);
    int GetSubExAttr(const char* name, void* destination) const;
    const void* GetSubExAttr(const char* name, std::uint32_t* size) const;
    int GetSubExAttr(const char* name, CObject* object) const;
    std::uint32_t GetSubExAttrSize(const char* name) const;
    int IsSubExAttrEmpty() const { return m_pRec->SubExAttr.Length == 0; }
    void ClearSubExAttr();
    int SetSubEntityProc(const char* className, const void* data, std::uint32_t size);
    int DelSubEntityProc(const char* className);
    // The process entries from the front, or every entry when all is nonzero; 0 when the
    // block is empty.
    int GetSubEntityProcName(CStringArray& names, int all) const;

    // --- points, lines, arcs, ellipses ---------------------------------------------------
    void SetDtPoint(const DPoint* p);
    int GetDtPoint(DPoint* p) const;
    const DPointAt* GetDtPoint() const;
    DPointAt* RefDtPoint();
    int SetPointAttr(const PntAttr* a);
    int GetPointAttr(PntAttr* a) const;
    const PntAttr* GetPointAttr() const;
    PntAttr* RefPointAttr();
    void SetDtLine(const DtLine* l);
    int GetDtLine(DtLine* l) const;
    const DtLineAt* GetDtLine() const;
    DtLineAt* RefDtLine();
    void SetDtArc(const DtArc* a);
    int GetDtArc(DtArc* a) const;
    const DtArc* GetDtArc() const;
    DtArc* RefDtArc();
    void SetDtEllipse(const DtEllipse* e);
    int GetDtEllipse(DtEllipse* e) const;
    const DtEllipse* GetDtEllipse() const;
    DtEllipse* RefDtEllipse();
    int SetLineAttr(const LinAttr* a);
    int GetLineAttr(LinAttr* a) const;
    const LinAttr* GetLineAttr() const;
    LinAttr* RefLineAttr();
    int SetElemAttr(const ElemAttr* a);
    int GetElemAttr(ElemAttr* a) const;
    const ElemAttr* GetElemAttr() const;
    ElemAttr* RefElemAttr();

    // --- polylines -----------------------------------------------------------------------
    // Count and condition from the value, its points copied into the own buffer; the
    // rectangle copied when given, else computed from the points.
    int SetDtPolyLine(const DtPolyLine* pl, const DRect* rect = nullptr);
    int SetDtPolyLine(const CDtPolyLine& pl, const DRect* rect = nullptr);
    // The DtPolyLine points at the record's own buffer (no copy).
    int GetDtPolyLine(DtPolyLine* pl, DRect* rect = nullptr) const;
    int GetDtPolyLine(CDtPolyLine* pl, DRect* rect = nullptr) const;
    // Segment i: bit 0 for every segment, 0x10 the first, 0x20 the last; 0 for none.
    int GetDtPolyLine(int index, DtLine* line) const;
    const DtPolyLine* GetDtPolyLine() const;
    DtPolyLine* RefDtPolyLine();
    int GetPolyLineCount() const;
    int SetPolyLineCount(int count);
    int DtPolyLinePointAdd(const DPoint* p);
    int SetPoint(int index, const DPoint* p);

    // --- texts ---------------------------------------------------------------------------
    void SetDtChar(const DPoint* base, const ChrInfo* info, int styleNo);
    int GetDtChar(DPoint* base, ChrInfo* info, int* styleNo) const;
    int SetDtCharString(const char* text);
    int GetDtCharString(CString& text) const;
    // The text; *length gets its length without the NUL.
    const char* GetDtCharString(std::uint32_t* length) const;
    DtbRecChar* RefDtbRecChar();
    // request -1: the text's font code page, else as -2; -2: the figure's code page; any
    // negative request that gives 0 or less: the user's default; 0 or more: -1.
    int GetTextCodePage(int request) const;
    CString ToMBCSString(const char16_t* wide, int codePage, unsigned long flags) const;
    std::u16string ToWideString(const char* text, int codePage, unsigned long flags) const;
    // 1 when the text (null: the record's) holds a special character chosen by flags:
    // 0x001 U+E041..U+E06F, 0x200 U+E0FE/U+E0FF, 0x800 any private-use character (only
    // with 0x001 or 0x200), 0x100 the escape "\U+".
    int IsToleranceText(const char* text, unsigned long flags) const;

    // --- attribute elements and nodes ------------------------------------------------------
    int SetDtAttr(const void* bytes, std::uint32_t size);
    int SetDtAttrString(const char* text);
    // *size gets 0 first; must not be null.
    const void* GetDtAttr(std::uint32_t* size) const;
    int GetDtAttrString(CString& text) const;
    int SetDtNode(const char* name);
    const char* GetDtNode() const;
    int GetDtNode(CString& name) const;
    // 1 group ... 7 union, -1 another name; the record form gives -2 for a non-node.
    static int GetNodeType(const char* name);
    int GetNodeType() const;
    static int IsNodeTypeGrp(const char* name);
    static int IsNodeTypeDim(const char* name);
    static int IsNodeTypeSym(const char* name);
    static int IsNodeTypeHat(const char* name);
    static int IsNodeTypePic(const char* name);
    static int IsNodeTypeFig(const char* name);
    static int IsNodeTypeUni(const char* name);
    int IsNodeTypeGrp() const { return IsNodeType(1); }
    int IsNodeTypeDim() const { return IsNodeType(2); }
    int IsNodeTypeSym() const { return IsNodeType(3); }
    int IsNodeTypeHat() const { return IsNodeType(4); }
    int IsNodeTypePic() const { return IsNodeType(5); }
    int IsNodeTypeFig() const { return IsNodeType(6); }
    int IsNodeTypeUni() const { return IsNodeType(7); }

    // --- links ---------------------------------------------------------------------------
    // Fields of the current record; the child and attribute links are 0 for other kinds.
    std::uint32_t GetLinkFather() const { return m_pRec->Rec.Link.Father; }
    std::uint32_t GetLinkNext() const { return m_pRec->Rec.Link.Next; }
    std::uint32_t GetLinkChild() const;
    std::uint32_t GetLinkAttr() const;
    int CutLinkChild();
    int CutLinkAttr();
    int IsFatherTypeNon() const { return m_pRec->Rec.Link.Father == 0 ? 1 : 0; }
    // Through the bound controller (0 without one). Every climb and chain search is
    // bounded by the record count, so damaged links end it.
    std::uint32_t GetLinkFirst() const;
    std::uint32_t GetLinkLast() const;
    std::uint32_t GetLinkPrevious() const;
    std::uint32_t GetLinkFatherTop() const;
    std::uint32_t GetLinkChildLast() const;
    long GetNextLinkLastNo() const;
    int GetFatherType() const;
    int IsFatherTypeGrp() const { return FatherIs(1); }
    int IsFatherTypeDim() const { return FatherIs(2); }
    int IsFatherTypeSym() const { return FatherIs(3); }
    int IsFatherTypeHat() const { return FatherIs(4); }
    int IsFatherTypePic() const { return FatherIs(5); }
    int IsFatherTypeFig() const { return FatherIs(6); }
    int IsFatherTypeUni() const { return FatherIs(7); }
    // Walks a node's child or attribute chain (-1 for other kinds). The visit count of a
    // walk, descents included, never exceeds the record count.
    int LoopChildLink(std::uint32_t flags, DtbLinkProc fn, long data) const;
    int LoopAttrLink(std::uint32_t flags, DtbLinkProc fn, long data) const;
    int LinkCheckChildLevel();
    // 0 dissolve the subtree, 1 ungroup one level, 2 change to a simple node.
    int LinkRelease(int type);

    // --- single-element values -------------------------------------------------------------
    int GetElem(CQoElem* elem, ElemAttr* attr) const;
    int GetDtElem(CQoElem* elem, ElemAttr* attr) const { return GetElem(elem, attr); }
    // A rectangle element changes nothing; an attribute sets pen, colour and style only.
    int SetElem(const CQoElem* elem, const ElemAttr* attr);
    // A rectangle becomes a closed polyline; an attribute replaces the whole LinAttr.
    int SetDtElem(const CQoElem* elem, const ElemAttr* attr);

    // --- edits (qo_dtb_edit.cpp) ------------------------------------------------------------
    // The record in memory only; storing it is the caller's. A transformation that the
    // record's Condition forbids gives 0 and calls no process. Otherwise the record's own
    // process (or the super process) does the work and gives the result, else the built-in
    // handling does it and the result is 1; every sub-entity process gets the same call.
    int MovePrll(const DPoint* ofs);
    int MoveRote(const DPoint* centre, double angle);
    // A null centre is the origin; flags bit 0 also zooms a text's sizes.
    int MoveZoom(const DPoint* centre, const DPoint* scale, unsigned long flags);
    int MoveMirr(const DtLine* axis, unsigned long flags);
    // Only processes act (the base process when the record names none).
    int MoveParm(const DPoint* p, const DRect* rect, int mode, unsigned long flags);
    int MoveLayer(int layer);
    CQoDtbRecord& operator+=(const DPoint& ofs);
    CQoDtbRecord& operator-=(const DPoint& ofs);
    // About the origin, texts' sizes included; a ZERO factor divides by 1.
    CQoDtbRecord& operator*=(const DPoint& scale);
    CQoDtbRecord& operator/=(const DPoint& scale);
    // Zoom about the origin by the parameter's scales, rotation about the origin, move by
    // Point - Base; with a process through its slots (with m_dwFlags bit 0 set meanwhile).
    // 1, or 0 when a process refused a step.
    static int ArrangeRecord(CQoDtbRecord* rec, const ArrangeParam* param, CQoSubEntityProc* proc);

    int ChangePointAttr(const PntAttr* attr);
    int ChangeLineAttr(const LinAttr* attr);
    // Without a process only a text takes a style: any other kind gives 0, unchanged.
    int ChangeCharStyle(int styleNo, const ChrInfo* info);
    // Marks the styles the element uses as used; 1.
    int SetUseStyle(CQoLineStyleCtrl* ctrl);
    int SetUseStyle(CQoTipInfoCtrl* ctrl);
    int SetUseStyle(CQoCharStyleCtrl* ctrl);
    int SetUseStyle(CQoFontStyleCtrl* ctrl);

    // Lines, arcs, ellipses and polylines: 1; other kinds 0.
    int Turn();
    int SetTipPoint(const DPoint* start, const DPoint* end);
    int Extend(const DPoint* start, const DPoint* end);
    // At a point into the piece from the start and the piece to the end, both with all
    // attributes: 1, or 0 when it cannot be divided there.
    int Divide(const DPoint* p, CQoDtbRecord* first, CQoDtbRecord* second);
    static int DivideRecord(const CQoDtbRecord& rec, const DPoint* p, CQoDtbRecord* first,
                            CQoDtbRecord* second);
    // Cuts the range (a record of the same kind lying on this one) out: the pieces left,
    // 0 to 2; the line-end shapes at the cut are cleared.
    int Divide(const CQoDtbRecord& range, CQoDtbRecord* first, CQoDtbRecord* second);
    static int DivideRecord(const CQoDtbRecord& rec, const CQoDtbRecord& range,
                            CQoDtbRecord* first, CQoDtbRecord* second);
    // Joins first and second into this record; flags nonzero demands equal attributes,
    // mode is the geometry's join mode (nonzero: no reversing). 1 joined, else 0.
    int Bind(const CQoDtbRecord& first, const CQoDtbRecord& second, int mode, int flags);
    static int BindRecord(const CQoDtbRecord& first, const CQoDtbRecord& second,
                          CQoDtbRecord* result, int mode, int flags);
    // Gives the joined record the line-end shapes of the sources at the ends where they
    // were.
    static void BindRecordTipStyleSet(const CQoDtbRecord& first, const CQoDtbRecord& second,
                                      CQoDtbRecord* result);
    // A degenerate element becomes a point or a simpler kind: 1 when repaired.
    int Repair();
    // Normalises angles and points: 1 when the element is valid.
    int Normalize();

    // --- geometry queries (qo_dtb_query.cpp) ----------------------------------------------
    // None changes the record or asks a process.
    int GetTipPoint(DPoint* start, DPoint* end) const;
    int GetMiddlePoint(DPoint* p) const;
    int GetTipVector(DVector* start, DVector* end) const;
    // Crossings with another record: their number, 0 when the other has no geometry, -1
    // when this one has none. kinds may be null.
    int GetCrossPoint(const CQoDtbRecord& other, std::vector<DPoint>& points,
                      std::vector<int>* kinds = nullptr) const;
    int GetCrossPoint(const StLine* line, std::vector<DPoint>& points) const;
    // Point 0; -1 for kinds without geometry.
    double GetLength() const;
    // -1 for kinds without geometry; segment from the record to the point.
    double GetDistance(const DPoint* p, DtLine* segment) const;
    int Perln(const DPoint* p, DPoint* foot, double* dist) const;
    // The point of the given record, which must be a point element (else -1).
    int Perln(const CQoDtbRecord& point, DPoint* foot, double* dist) const;
    int GetTipTangentLine(StLine* start, StLine* end) const;
    // The tangent through p (a point on the element).
    int GetTangentLine(const DPoint* p, StLine* line) const;
    // The contact points of the tangents from p (arcs and ellipses).
    int GetTangentPoint(const DPoint* p, DPoint result[2]) const;
    // Shortest distance between the elements, the segment starting on this record; -1
    // when either has no geometry.
    double GetDistance(const CQoDtbRecord& other, DtLine* segment) const;
    // The turn of a path from prev along this record on to next (points null: the
    // records' meeting ends): 1 or -1, 0 undecided; -1 also without end points.
    int CheckCross(const CQoDtbRecord& prev, const DPoint* p1, const CQoDtbRecord& next,
                   const DPoint* p2) const;
    static int CheckCrossSub(const CQoDtbRecord& rec, const StLine* line,
                             const CQoDtbRecord& other, const StLine* otherLine);
    // The rectangle check of the record (texts with their layer's scale); defined with the
    // search (search/qo_sch_text.cpp), which lays a text out.
    int CheckRect(DRect* rect) const;
    int IsOnLine(const DPoint* p, int mode) const;
    // -1 or 1 for the sides, 0 on the element, for a null point and for other kinds.
    int Position(const DPoint* p) const;
    int IsArea() const;
    // 1 when both have the same geometry.
    int ValueCmp(const CQoDtbRecord& other, int reversed, int closedEqual) const;

    // --- nodes, resolution, extents, layer rules (qo_dtb_resolve.cpp) ---------------------
    // The children's geometry as one chain (ellipses as arcs); 1, or 0 when no child gave
    // any. layer and attr (either may be null) get the first child's layer and the first
    // contributing child's attributes.
    int GetChildElem(CDtArcLine* chain, int recursive, int* layer, LinAttr* attr) const;
    // The children as elements; with attr kElemOwnAttr each element keeps its child's
    // pen, colour and style. 1, or 0 when the array stays empty.
    int GetChildElem(CQoElemArray* elems, int recursive, int* layer, LinAttr* attr) const;
    // Replaces the children of a bound node by records of the elements: the first record
    // number written, or 0 (nothing written) for a node without children.
    long SetChildElem(const CQoElemArray* elems, int layer, const LinAttr* attr);
    // The placement of the record's database, after checking the father chain up to the
    // top: 1, or 0 when a father cannot be read.
    static int GetArrangeParamFather(const CQoDtbRecord* rec, ArrangeParam* param);
    // Explodes the record into plain records of the target (null and -1: its own
    // controller and database, in place); 1 on success.
    int Resolve(CQoDtbCtrl* target, int dtbNo, const ArrangeParam* param);
    int ResolveChildElem(CQoDtbCtrl* target, int dtbNo, const ArrangeParam* param, int withAttr);
    // A resolution walk over record objects (data: a ResolveContext): each record resolves
    // into the target, with the placement given or, without one, its own figure's with the
    // caller's list of processes kept whole; a record that fails is counted. Always 0.
    struct ResolveContext {
        const ArrangeParam* Param;
        CQoDtbCtrl* Target;
        int DtbNo;
        int Failures;
        std::uint32_t Keep = 0;
    };
    static int ResolveFunc(std::uint32_t flags, CQoDtbRecord* rec, long data);
    // Widens rect by the record's extent in world units (scaled: on paper through the
    // layer scale); the record object is placed on the way, so it is meant to be a working
    // copy. 1, or 0 when the record is excluded or has no extent.
    int GetMaxRect(DRect* rect, int level, int scaled, CQoElemMask* mask, const ArrangeParam* param);
    int GetMaxRectChildElem(DRect* rect, int level, int scaled, CQoElemMask* mask,
                            const ArrangeParam* param);
    // Violations of the rules of the record's layer: 0x01 kind, 0x10 pen, 0x20 colour,
    // 0x40 line style.
    unsigned long TemplateCheck(int nodeType, const ArrangeParam* param);
    int MaskTest(const CQoElemMask& mask);

protected:
    // The extended data without touching the name or the condition.
    int SetData(const void* data, std::uint32_t size);
    DPoint* SetPoints(const DPoint* points, std::uint32_t count);
    int SetString(const void* bytes, std::uint32_t size);

private:
    LinAttr* LineAttrOf() const;
    // 1 when the record is a node whose name has the type 1 (group) to 7 (union).
    int IsNodeType(int type) const;
    int PutSubExAttr(const char* name, const void* data, std::uint32_t size, std::uint32_t flags);
    int ReadFather(CQoDtbRecord& father) const;
    std::uint32_t FollowLink(std::uint32_t RecLink::*field, std::uint32_t from) const;
    int FatherIs(int type) const;
    int WalkChain(std::uint32_t first, std::uint32_t flags, DtbLinkProc fn, long data) const;
    int DeleteReleased();

    CQoDtbCtrl* m_pDtbCtrl = nullptr;
    std::uint32_t m_dwElemNo = 0;
    DtbRecord m_Rec = kEmptyRecord;
    DtbRecord* m_pRec = &m_Rec;
    std::uint32_t m_dwCopyFlags = 0;
};
