// CQoDimEntity: one element record that belongs to a dimension, in memory. Every part of a
// dimension (dimension line, extension line, text, arrowhead, mark, leader) is one, and so
// is the dimension node (CQoDimension). The entity owns a working copy of its record and
// its entity process; it moves its data between itself and the record's extended attribute,
// named after the class of its process, and writes, updates, reads and deletes the record.
//
// Results: 1 success, 0 failure (null arguments give 0, Read gives -10); angles in
// degrees. Setters set Modified; a successful read, write or update clears it.
#pragma once

#include <cstdint>

#include "cad/kernel/calc/records.h"
#include "cad/kernel/dimension/qo_dim_records.h"
#include "cad/kernel/figure/qo_dim_info.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"

class CDtPolyLine;
class CQoDimension;
class CQoDimEntityProc;
class CQoDtbCtrl;
class CQoDtbRecord;
class CQoFig;
class CQoFontStyleCtrl;
class CQoViewCtrl;

// DimAttr: role, kind and state bits of every dimension entity, and the first word of every
// dimension attribute record.
inline constexpr std::uint32_t DIMATTR_DIM = 0x00000001;        // role: dimension line
inline constexpr std::uint32_t DIMATTR_TEXT = 0x00000002;       // role: dimension text
inline constexpr std::uint32_t DIMATTR_EXTLINE = 0x00000004;    // role: extension line
inline constexpr std::uint32_t DIMATTR_EXTDLINE = 0x00000008;   // role: dimension-line extension
inline constexpr std::uint32_t DIMATTR_LEADER = 0x00000010;     // role: leader line
inline constexpr std::uint32_t DIMATTR_LEADER2 = 0x00000020;    // role: second leader (landing)
inline constexpr std::uint32_t DIMATTR_LEADER3 = 0x00000040;    // role: third leader
inline constexpr std::uint32_t DIMATTR_ARCMARK = 0x00000080;    // role: arc mark
inline constexpr std::uint32_t DIMATTR_BALLOON = 0x00000100;    // role: balloon
inline constexpr std::uint32_t DIMATTR_MARK = 0x00000200;       // role: mark entity
inline constexpr std::uint32_t DIMATTR_SARROW = 0x00000400;     // kind: single-arrow dimension
inline constexpr std::uint32_t DIMATTR_DIMENSION = 0x00001000;  // kind: node holding its parts
inline constexpr std::uint32_t DIMATTR_SERIAL = 0x00002000;     // kind: serial node
inline constexpr std::uint32_t DIMATTR_PROGRESSIVE = 0x00004000;  // kind: progressive node
inline constexpr std::uint32_t DIMATTR_TOPLEVEL = 0x00010000;   // state: stored head of a top node
inline constexpr std::uint32_t DIMATTR_FIRST = 0x00100000;      // role: first (start) side
inline constexpr std::uint32_t DIMATTR_SECOND = 0x00200000;     // role: second (end) side
inline constexpr std::uint32_t DIMATTR_TEXTLINE = 0x00400000;   // role: the line the text sits on
inline constexpr std::uint32_t DIMATTR_NARROW = 0x00800000;     // state: text wider than its line
inline constexpr std::uint32_t DIMATTR_MADE = 0x04000000;       // state: built, carries base geometry
inline constexpr std::uint32_t DIMATTR_INVALID = 0x08000000;    // state: data no longer readable
inline constexpr std::uint32_t DIMATTR_OLDFORMAT = 0x10000000;  // state: older progressive layout
// Parts passed over when a node recovers its data after reading: invalid, or the bit
// 0x02000000 that no writer of ours sets.
inline constexpr std::uint32_t DIMATTR_SKIPMASK = 0x0A000000;

// Values that dimension writers OR into the record's condition word.
inline constexpr std::uint32_t DIMCOND_NODE = 0x20400000;        // bits 22, 29
inline constexpr std::uint32_t DIMCOND_PART = 0x21400000;        // bits 22, 24, 29
inline constexpr std::uint32_t DIMCOND_PARTSIDE = 0x21500000;    // bits 20, 22, 24, 29
inline constexpr std::uint32_t DIMCOND_FIXEDNODE = 0x23400000;   // bits 22, 24, 25, 29
inline constexpr std::uint32_t DIMCOND_FIXEDPART = 0x23500000;   // bits 20, 22, 24, 25, 29
// Condition bits of the record that the dimension code tests.
inline constexpr std::uint32_t DIMCOND_HIDDEN = 0x00000002;
inline constexpr std::uint32_t DIMCOND_NOPARM = 0x02000000;      // no parametric edit or tip extension
inline constexpr std::uint32_t DIMCOND_PROCESS = 0x80000000;     // carries an entity-process entry
// Exploding keeps bit 31 and bits 0 to 15.
inline constexpr std::uint32_t DIMCOND_RESOLVEMASK = 0x8000FFFF;

class CQoDimEntity : public CObject {
    VT_DECLARE_DYNCREATE(CQoDimEntity)

public:
    CQoDimEntity();
    explicit CQoDimEntity(CQoFig* fig);
    CQoDimEntity(const CQoDimEntity& other);
    CQoDimEntity& operator=(const CQoDimEntity& other);
    ~CQoDimEntity() override;

    virtual void SetModifiedFlag(int modified, int recurse);
    virtual void SetParent(CQoDimension* parent);
    virtual CQoDimEntity* Clone();
    virtual void Init(CQoFig* fig);
    virtual int IsModified() const { return Modified; }
    virtual int GetDimInfo(DimInfo* out) const;
    virtual int ApplyDimInfo();
    virtual int GetLayNo() const;
    virtual int GetTextRect(DRect* rect, double* angle, CQoFontStyleCtrl* fonts);
    virtual int GetExAttrDataFromRec();
    virtual int SetExAttrDataToRec();
    virtual int Draw(CQoViewCtrl* view);
    virtual int Move(double dx, double dy);
    virtual int Rotate(const DPoint& centre, double angle);
    virtual int Mirror(const DPoint& p1, const DPoint& p2);
    virtual int Zoom(const DPoint& base, double sx, double sy);
    virtual int Zoom(const DPoint& base, double s);
    virtual int Read(CQoDtbCtrl* ctrl, int dtbNo, unsigned long elemNo);
    virtual int Write(CQoDtbCtrl* ctrl, int dtbNo, int layNo);
    virtual int Update(CQoDtbCtrl* ctrl);
    virtual int Delete(CQoDtbCtrl* ctrl, int byRecord);

    // Record binding: Init, copy, then read the attribute data; that result.
    int SetDtbRecord(const CQoDtbRecord& rec);
    int GetDtbRecord(CQoDtbRecord* out) const;
    CQoDtbRecord* GetDtbRecord() const { return DtbRecord; }
    int GetDtbNo() const;
    int GetEtype() const;
    unsigned long GetElemNo() const;

    CQoFig* GetFig() const { return Fig; }
    CQoDimension* GetParent() const { return Parent; }
    CQoDimEntityProc* GetDimEntityProc() const { return DimEntityProc; }
    unsigned long GetDimAttr() const { return DimAttr; }
    void SetDimAttr(unsigned long bits);
    int IsDeleteNext() const { return DeleteNext; }
    void SetDeleteNext(int flag);
    const char* GetClassString();
    // mask bit 0: not invalid; bit 1: not to be deleted; bit 2: visible.
    int IsValid(int mask) const;
    int IsVisible() const;
    void SetInvisible(int flag);

    // Geometry setters; a non-zero attr replaces DimAttr.
    int SetLine(const DtLine* line, unsigned long attr);
    int SetLine(const DPoint& p1, const DPoint& p2, unsigned long attr);
    int SetArc(const DtArc* arc, unsigned long attr);
    int SetArc(const DPoint& centre, double r, double as, double ae, unsigned long attr);
    int SetCircle(const DPoint& centre, double r, unsigned long attr);
    int SetPolyLine(const DtPolyLine* pl, unsigned long attr);
    int SetPolyLine(CDtPolyLine& pl, unsigned long attr);
    int SetPolyLineCount(int n);
    int SetPointPolyLine(int index, const DPoint* p);
    int AddPointPolyLine(const DPoint* p);
    int SetText(const DPoint& base, unsigned char hbase, unsigned char vbase, double angle,
                const char* text, unsigned long attr);
    int SetTextBasePoint(const DPoint& base);
    int SetTextBase(unsigned char hbase, unsigned char vbase);
    int SetTextHBase(unsigned char hbase);
    int SetTextVBase(unsigned char vbase);
    int SetTip(int tips, int tipe);
    int SetTips(int tips);
    int SetTipe(int tipe);

    // Geometry getters; 0 for another record kind.
    int GetLine(DPoint* p1, DPoint* p2) const;
    int GetLine(DtLine* line) const;
    int GetArc(DPoint* centre, double* r, double* as, double* ae,
               unsigned short* condition) const;
    int GetArc(DtArc* arc) const;
    int GetPolyLine(DtPolyLine* pl) const;
    int GetPolyLine(CDtPolyLine* pl) const;
    int GetPolyLineCount() const;
    int GetPolyLineArea(DRect* box) const;
    int GetTip(int* tips, int* tipe) const;
    int GetTips() const;
    int GetTipe() const;
    // The string of a text record (empty for other kinds); base, codes and angle filled
    // when a base or an angle output is given.
    CString GetText(DPoint* base, unsigned char* hbase, unsigned char* vbase,
                    double* angle) const;
    int GetTextBase(unsigned char* hbase, unsigned char* vbase) const;
    int GetTextHBase() const;
    int GetTextVBase() const;

    // A text part follows a parametric move of its dimension's driving line (step 0) or of
    // its leader's last segment (step 1), writing itself back; 0 when the part takes no part.
    virtual int FollowParmMove(const DimParmParam&, int) { return 0; }

    // Scales the arrowheads of the entity (nodes: of their parts); 0 when it has none.
    virtual int SetScaleTipAll(double, int) { return 0; }

    // The head exchange.
    virtual int GetExAttrData(DimExAttr* out) const;
    virtual int SetExAttrData(const DimExAttr& head);
    int RemoveExAttr();

    // The readable direction of a text: the result lies in (-90, 90] (mode 1: (-60, 120]);
    // flipped tells whether the direction was turned over.
    static double GetTextAngle(double angle, int* flipped);
    static double GetTextAngle(int mode, double angle, int* flipped);

protected:
    // The class name of the process that the entity reads and writes its block under;
    // kinds override it ("CQoDimensionProc", "CQoDimLineProc", ...).
    virtual const char* GetProcClassName() const { return "CQoDimEntityProc"; }
    // The process, created by that class name on first use; null when the class is not
    // registered or an existing process is of another class.
    CQoDimEntityProc* EnsureDimEntityProc();
    // The block exchange of the kinds whose process is a Proc (defined in qo_dim_block.h).
    // TakeExAttrBlock hands the record's block, read by the process as an Attr, to set;
    // 0 when the process is of another class, the record's process entry is named otherwise
    // or the process cannot read the block. StoreExAttrBlock ORs condition into the
    // record's condition word and stores the first bytes (0: all) of the block that get
    // fills under the process name; that store's result, 0 when the process is of another
    // class.
    template <class Proc, class Kind, class Attr>
    int TakeExAttrBlock(int (Kind::*set)(const Attr&));
    template <class Proc, class Attr, class Take>
    int TakeExAttrBlock(Take take);
    template <class Proc, class Kind, class Attr>
    int StoreExAttrBlock(std::uint32_t condition, int (Kind::*get)(Attr*) const, std::uint32_t bytes = 0);
    int CopyFrom(const CQoDimEntity& other);

    CQoFig* Fig = nullptr;
    CQoDimEntityProc* DimEntityProc = nullptr;
    CQoDtbRecord* DtbRecord = nullptr;
    int Modified = 0;
    int DeleteNext = 0;
    unsigned long DimAttr = 0;
    CQoDimension* Parent = nullptr;
    CString ClassString;
};
