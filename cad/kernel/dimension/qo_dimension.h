// CQoDimension: one dimension as a whole, a node record (kind 0x1000) named
// "BaseModule::Dimension::" + the kind's word whose children in the database are its parts.
// In memory it owns the ordered list of its parts (and, in serial dimensions, of nested
// nodes), the setting DimInfo (only the top-level node holds one) and the scale between
// paper and measured lengths. Every dimension kind derives from it.
#pragma once

#include <cstdint>

#include "cad/kernel/dimension/qo_dim_entity.h"
#include "platform/mfc/list.h"

class CDPointArray;

inline constexpr char kDimNodePrefix[] = "BaseModule::Dimension::";

class CQoDimension : public CQoDimEntity {
    VT_DECLARE_DYNCREATE(CQoDimension)

public:
    CQoDimension();
    explicit CQoDimension(CQoFig* fig);
    CQoDimension(const CQoDimension& other);
    CQoDimension& operator=(const CQoDimension& other);
    ~CQoDimension() override;

    void SetModifiedFlag(int modified, int recurse) override;
    CQoDimEntity* Clone() override;
    void Init(CQoFig* fig) override;
    int GetDimInfo(DimInfo* out) const override;
    int GetLayNo() const override;
    int GetTextRect(DRect* rect, double* angle, CQoFontStyleCtrl* fonts) override;
    int GetExAttrDataFromRec() override;
    int SetExAttrDataToRec() override;
    int Draw(CQoViewCtrl* view) override;
    int Move(double dx, double dy) override;
    int Rotate(const DPoint& centre, double angle) override;
    int Mirror(const DPoint& p1, const DPoint& p2) override;
    int Zoom(const DPoint& base, double sx, double sy) override;
    int Zoom(const DPoint& base, double s) override;
    int Read(CQoDtbCtrl* ctrl, int dtbNo, unsigned long elemNo) override;
    int Write(CQoDtbCtrl* ctrl, int dtbNo, int layNo) override;
    int Update(CQoDtbCtrl* ctrl) override;
    int Delete(CQoDtbCtrl* ctrl, int byRecord) override;

    // The setting of the top-level node (may be null).
    virtual const DimInfo* GetDimInfo() const;
    virtual int GetDimensionCount();
    virtual CQoDimension* FindDimension(int index);
    virtual CQoDimEntity* FindDimEntity(unsigned long attr);
    virtual CQoDimEntity* FindDimensionLine();
    virtual CQoDimEntity* FindExtLine(int side);
    // side 0 first, 1 second, any other either.
    virtual CQoDimEntity* FindExtDimensionLine(int side);
    virtual CQoDimEntity* FindDimText();
    virtual CQoDimEntity* FindLeader();
    virtual CQoDimEntity* FindBalloon();
    virtual CQoDimEntity* FindArcMark();
    virtual CQoDimEntity* FindLeader2();
    virtual CQoDimEntity* FindLeader3();
    virtual int ReadChild();
    virtual int AfterReadProc();
    int SetScaleTipAll(double scale, int flag) override;

    // Stores the setting in the top-level node (allocated when missing).
    void SetDimInfo(const DimInfo* info);
    const DPoint& GetScale() const { return Scale; }
    void SetScale(const DPoint& scale) { Scale = scale; }
    int GetBuildEntCount() const { return BuildEntCount; }

    // The list. apply runs the part's ApplyDimInfo when it is new or came from another node.
    POSITION AddEntHead(CQoDimEntity* entity, int apply);
    POSITION AddEntTail(CQoDimEntity* entity, int apply);
    // The part that the record's process creates; null when any step fails.
    POSITION AddEntTail(const CQoDtbRecord& rec, int apply);
    POSITION InsertEntBefore(POSITION pos, CQoDimEntity* entity, int apply);
    POSITION InsertEntAfter(POSITION pos, CQoDimEntity* entity, int apply);
    void RemoveAllEnt();
    // Unlinks without deleting; the caller owns the entity then.
    CQoDimEntity* RemoveEnt(POSITION pos);
    int GetEntCount() const { return static_cast<int>(EntList.GetCount()); }

    POSITION GetEntHeadPosition() const { return EntList.GetHeadPosition(); }
    POSITION GetEntTailPosition() const { return EntList.GetTailPosition(); }
    POSITION GetEntNextPosition(POSITION pos) const;
    POSITION GetEntPrevPosition(POSITION pos) const;
    POSITION GetEntNextPosition(const CQoDimEntity* entity) const;
    POSITION GetEntPrevPosition(const CQoDimEntity* entity) const;
    POSITION FindEnt(const CQoDimEntity* entity, POSITION after) const;
    POSITION FindEntIndex(int index) const;
    CQoDimEntity* GetEntNext(POSITION& pos) const;
    CQoDimEntity* GetEntPrev(POSITION& pos) const;
    CQoDimEntity* GetEntAt(POSITION pos) const;
    CQoDimEntity* GetEntHead() const;
    CQoDimEntity* GetEntTail() const;

    // Filtered: a part matches when its DimAttr holds every bit of attr and validity is 0
    // or IsValid(validity) holds.
    POSITION FindEnt(unsigned long attr, POSITION after, int validity) const;
    POSITION GetEntHeadPosition(unsigned long attr, int validity) const;
    POSITION GetEntTailPosition(unsigned long attr, int validity) const;
    CQoDimEntity* GetEntHead(unsigned long attr, int validity) const;
    CQoDimEntity* GetEntTail(unsigned long attr, int validity) const;
    CQoDimEntity* GetEntNext(POSITION& pos, unsigned long attr, int validity) const;
    CQoDimEntity* GetEntPrev(POSITION& pos, unsigned long attr, int validity) const;
    CQoDimEntity* FindEntNo(unsigned long elemNo) const;

    // The number rule of dimension texts: Fpunder decimals, trailing zeros cut to
    // DigitsZero (all of them with Attr bit 1).
    int DimValueToString(double value, CString* out) const;
    static CString DimValueToString(double value, const DimInfo* info);

protected:
    const char* GetProcClassName() const override { return "CQoDimensionProc"; }
    // The kind's word after "BaseModule::Dimension::"; empty for the base node. A base
    // constructor cannot reach the kind's word: kinds call SetNodeName in their own
    // constructors (Init sets it again by itself).
    virtual const char* GetKindWord() const { return ""; }
    void SetNodeName();
    // A kind's Init: the node's Init, then the kind bit as DimAttr, Modified and the kind's
    // node name.
    void InitKindNode(CQoFig* fig, unsigned long kind);
    // DIMATTR_INVALID on the node, and Modified; 0, what a recovery after reading gives
    // when the node is incomplete.
    int MarkInvalid();
    // The entity becomes this node's part, taking the setting when apply asks for it.
    void Adopt(CQoDimEntity* entity, int apply);
    // Writes one part under the open node frame; below 1 stops.
    int WritePart(CQoDimEntity* part, CQoDtbCtrl* ctrl, int dtbNo, int layNo);
    // Reads the node record and every part's record back from the database.
    int ReadBack(CQoDtbCtrl* ctrl, int failOnPart);
    // Read, then the record's node name must begin with this kind's node name. On a
    // mismatch the record is cleared (reset 0) or the node set up afresh by Init (reset 1)
    // and the result is -1; a negative read result is passed on.
    int ReadKindNode(CQoDtbCtrl* ctrl, int dtbNo, unsigned long elemNo, int reset);
    template <class Fn>
    int TransformParts(int own, Fn fn);

    int BuildEntCount = 0;
    DimInfo* Info = nullptr;
    DPoint Scale{1.0, 1.0};
    CList<CQoDimEntity*, CQoDimEntity*> EntList;
};

// The node record's name is "BaseModule::Dimension::" + word (compared over its length).
int qoDimIsNodeOf(const CQoDimEntity& dim, const char* word);

// The element number of the outermost dimension node that is or holds the record; 0 none.
int qoGetTopLevelDimNode(CQoDtbCtrl* ctrl, int dtbNo, int elemNo);
// Orders the points along the reference line of direction angle1 + angle2 (degrees) by
// their signed distance from it, dropping equal keys; 0 when src is empty.
int qoSortPoint(double angle1, double angle2, const CDPointArray* src, CDPointArray* dst);
