// Element value objects: the geometry and node data of single elements as automation
// objects. Each one either owns its value or refers to a value that lives elsewhere (inside
// an element record, inside another value object); while it refers, every member reads
// and writes that value.
//
// Lifetimes: an object that refers into another automation object's data holds a
// reference on that object (KeepAlive), so the data outlives it. Points handed out for
// the points of a polyline or spline, or for a text's base point, find their point again
// by index on every access: when the storage grows they follow it, and when the point is
// gone they fall back to their own copy. An object over an element record is made by the
// record's owner, which keeps itself alive through KeepAlive on the new object.
#pragma once

#include <string>
#include <vector>

#include "cad/kernel/automation/aut_value.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/calc/records.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/edit/qo_curve_proc.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/point_array.h"

// Something whose points a referring point object reaches by index; null when the point
// no longer exists.
class CAutQoPointSource {
public:
    virtual DPointAt* ReferPoint(int index) = 0;

protected:
    ~CAutQoPointSource() = default;
};

// Dispinterface IAutQoDtPoint.
class CAutQoDtPoint : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutQoDtPoint)

public:
    CAutQoDtPoint() = default;
    explicit CAutQoDtPoint(const DPoint& value);
    // Refers to the point, which may lie at any address inside a record.
    explicit CAutQoDtPoint(DPointAt* data);
    explicit CAutQoDtPoint(DPoint* data);
    // Refers to point `index` of `source`, looked up on every access.
    CAutQoDtPoint(CAutQoPointSource* source, int index);

    DPointAt* pGetData() {
        if (m_pSource) return pSourceData();
        return m_pData ? m_pData : &m_Data;
    }
    DPoint GetData() { return *pGetData(); }

    double GetX() { return pGetData()->x; }
    void SetX(double x) { pGetData()->x = x; }
    double GetY() { return pGetData()->y; }
    void SetY(double y) { pGetData()->y = y; }
    platform::com::IDispatch* Duplicate();
    bool Set(platform::com::IDispatch* dspPoint);

protected:
    // Leaves the collection with its last reference already.
    void OnFinalRelease() override;

private:
    DPointAt* pSourceData();

    DPointAt m_Data{};
    DPointAt* m_pData = nullptr;
    CAutQoPointSource* m_pSource = nullptr;
    int m_nIndex = -1;
};

// Dispinterface IAutQoDRect.
class CAutQoDRect : public CAutQoValue<DRect> {
    VT_DECLARE_AUTOMATION(CAutQoDRect)

public:
    CAutQoDRect() = default;
    explicit CAutQoDRect(const DRect& value) : CAutQoValue(value) {}
    explicit CAutQoDRect(DRect* data) : CAutQoValue(data) {}

    platform::com::IDispatch* GetMin();
    platform::com::IDispatch* GetMax();
    platform::com::IDispatch* Duplicate();
};

// Dispinterface IAutQoDtLine.
class CAutQoDtLine : public CAutQoValue<DtLineAt> {
    VT_DECLARE_AUTOMATION(CAutQoDtLine)

public:
    CAutQoDtLine() = default;
    explicit CAutQoDtLine(const DtLine& value);
    explicit CAutQoDtLine(DtLineAt* data) : CAutQoValue(data) {}

    platform::com::IDispatch* GetStart();
    platform::com::IDispatch* GetEnd();
    platform::com::IDispatch* Duplicate();
    double GetLength();
    double GetAngle();
    bool Set(platform::com::IDispatch* dspLine);
    bool Offset(double dDist, std::int32_t Dir);
};

// Dispinterface IAutQoDtArc.
class CAutQoDtArc : public CAutQoValue<DtArc> {
    VT_DECLARE_AUTOMATION(CAutQoDtArc)

public:
    CAutQoDtArc() = default;
    explicit CAutQoDtArc(const DtArc& value) : CAutQoValue(value) {}
    explicit CAutQoDtArc(DtArc* data) : CAutQoValue(data) {}

    platform::com::IDispatch* GetCenter();
    double GetR() { return pGetData()->R; }
    void SetR(double v) { pGetData()->R = v; }
    double GetAs() { return pGetData()->As; }
    void SetAs(double v) { pGetData()->As = v; }
    double GetAe() { return pGetData()->Ae; }
    void SetAe(double v) { pGetData()->Ae = v; }
    std::int32_t GetCondition() { return pGetData()->Condition; }
    void SetCondition(std::int32_t v) { pGetData()->Condition = static_cast<std::uint16_t>(v); }
    platform::com::IDispatch* Duplicate();
    platform::com::IDispatch* GetStart();
    platform::com::IDispatch* GetEnd();
    double GetLength();
    bool Offset(double dDist, std::int32_t Dir);
};

// Dispinterface IAutQoDtEllipse.
class CAutQoDtEllipse : public CAutQoValue<DtEllipse> {
    VT_DECLARE_AUTOMATION(CAutQoDtEllipse)

public:
    CAutQoDtEllipse() = default;
    explicit CAutQoDtEllipse(const DtEllipse& value) : CAutQoValue(value) {}
    explicit CAutQoDtEllipse(DtEllipse* data) : CAutQoValue(data) {}

    platform::com::IDispatch* GetCenter();
    double GetRl() { return pGetData()->Rl; }
    void SetRl(double v) { pGetData()->Rl = v; }
    double GetRs() { return pGetData()->Rs; }
    void SetRs(double v) { pGetData()->Rs = v; }
    double GetAngle() { return pGetData()->Angle; }
    void SetAngle(double v) { pGetData()->Angle = v; }
    double GetAs() { return pGetData()->As; }
    void SetAs(double v) { pGetData()->As = v; }
    double GetAe() { return pGetData()->Ae; }
    void SetAe(double v) { pGetData()->Ae = v; }
    std::int32_t GetCondition() { return pGetData()->Condition; }
    void SetCondition(std::int32_t v) { pGetData()->Condition = static_cast<std::uint16_t>(v); }
    platform::com::IDispatch* Duplicate();
    platform::com::IDispatch* GetStart();
    platform::com::IDispatch* GetEnd();
    double GetLength();
};

// A polyline: the referred record's polyline while it has a record, else its own.
// Dispinterface IAutQoDtPolyline.
class CAutQoDtPolyline : public CAutQoObject, public CAutQoPointSource {
    VT_DECLARE_AUTOMATION(CAutQoDtPolyline)

public:
    CAutQoDtPolyline() = default;
    explicit CAutQoDtPolyline(const CDtPolyLine& value) : m_Own(value) {}
    explicit CAutQoDtPolyline(CQoDtbRecord* record) : m_pRecord(record) {}

    // The polyline in use; its points are the storage itself, valid until they change.
    DtPolyLine GetDtPolyLine();
    CQoDtbRecord* GetRecord() { return m_pRecord; }
    DPointAt* ReferPoint(int index) override;

    std::int32_t GetCount();
    std::int32_t GetCondition();
    void SetCondition(std::int32_t condition);
    std::int32_t Add(double x, double y);
    platform::com::IDispatch* GetAt(std::int32_t nIndex, std::int32_t bRefer);
    std::int32_t SetAt(std::int32_t nIndex, double x, double y);
    platform::com::IDispatch* Duplicate();
    bool RemoveAll();
    double GetLength();
    double GetArea();
    bool Offset(double dDist, std::int32_t Dir);

private:
    CQoDtbRecord* m_pRecord = nullptr;
    CDtPolyLine m_Own;
};

// A curve given by control points. Its head (count, curve type, flags, pitch) is the
// record's "CQoCurveProc" entry while it refers to a record that has one, else its own
// copy; the control points and the generated polyline are always its own.
// Dispinterface IAutQoDtSpline.
class CAutQoDtSpline : public CAutQoObject, public CAutQoPointSource {
    VT_DECLARE_AUTOMATION(CAutQoDtSpline)

public:
    using CurveHead = CQoCurveRec::tDTPOLYLINE_EXCURVEATTR;
    static constexpr const char* kCurveProc = "CQoCurveProc";
    static constexpr std::uint32_t kClose = 0x1;
    static constexpr std::uint32_t kSmooth = 0x2;

    CAutQoDtSpline() = default;
    // Takes the head and the control points from the record's entry. An entry too short
    // for its head or for the points its count names reads as none.
    explicit CAutQoDtSpline(CQoDtbRecord* record);

    DPointAt* ReferPoint(int index) override;
    const CDPointArray& GetPoints() const { return m_Points; }
    const CDtPolyLine& GetGenerated() const { return m_Generated; }
    // Makes the record the curve: its polyline the generated one, its entry the head
    // with the control points. The record's result of storing the entry.
    int WriteTo(CQoDtbRecord* record);

    std::int32_t GetCount();
    std::int32_t GetCurveType();
    void SetCurveType(std::int32_t type);
    bool GetClose() { return (Flags() & kClose) != 0; }
    void SetClose(bool on) { SetFlag(kClose, on); }
    bool GetSmooth() { return (Flags() & kSmooth) != 0; }
    void SetSmooth(bool on) { SetFlag(kSmooth, on); }
    double GetPitch() { return Head()->Pitch; }
    void SetPitch(double pitch) { Head()->Pitch = pitch; }
    platform::com::IDispatch* Duplicate();
    platform::com::IDispatch* GetDtPolyline();
    std::int32_t Add(double x, double y);
    bool RemoveAll();
    platform::com::IDispatch* GetAt(std::int32_t nIndex, std::int32_t bRefer);
    std::int32_t SetAt(std::int32_t nIndex, double x, double y);
    std::int32_t MakePolyline();
    std::int32_t RemoveAt(std::int32_t nIndex);
    std::int32_t InsertAt(std::int32_t nIndex, double x, double y);

private:
    // The record's entry head while there is one that holds it, else the own copy.
    CurveHead* Head();
    std::uint32_t Flags() { return Head()->Flags; }
    void SetFlag(std::uint32_t bit, bool on);
    bool InRange(std::int32_t index) const { return index >= 0 && index < m_Points.GetCount(); }

    CQoDtbRecord* m_pRecord = nullptr;
    struct {
        CurveHead head;
        DPoint first;  // copied with the head, never used
    } m_Head{};
    CDPointArray m_Points;
    CDtPolyLine m_Generated;
    std::vector<unsigned char> m_Entry;  // the entry last built for writing
};

// A text: the referred record's text while it has a record, else its own copy.
// Dispinterface IAutQoDtChar.
class CAutQoDtChar : public CAutQoObject, public CAutQoPointSource {
    VT_DECLARE_AUTOMATION(CAutQoDtChar)

public:
    CAutQoDtChar() = default;
    explicit CAutQoDtChar(CQoDtbRecord* record) : m_pRecord(record) {}

    DtbRecChar* pGetData();
    std::string GetString();
    DPointAt* ReferPoint(int index) override;

    platform::com::IDispatch* GetBase();
    platform::com::IDispatch* GetInfo();
    // Accepted and ignored: the information is set through SetInfo.
    void PutInfo(platform::com::IDispatch*) {}
    std::int32_t GetStyleNo() { return pGetData()->StyleNo; }
    void SetStyleNo(std::int32_t v) { pGetData()->StyleNo = static_cast<std::uint16_t>(v); }
    std::string GetStr() { return GetString(); }
    void SetStr(const std::string& text);
    bool SetInfo(platform::com::IDispatch* CharInfo);
    platform::com::IDispatch* Duplicate();

private:
    CQoDtbRecord* m_pRecord = nullptr;
    DtbRecChar m_Char{};
    std::string m_String;
};

// A node: the referred record while it has one, else its own record.
// Dispinterface IAutQoDtNode.
class CAutQoDtNode : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutQoDtNode)

public:
    CAutQoDtNode();
    explicit CAutQoDtNode(CQoDtbRecord* record) : m_pRecord(record) {}

    CQoDtbRecord* GetRecord() { return m_pRecord ? m_pRecord : &m_Own; }

    std::int32_t GetChildLink();
    void SetChildLink(std::int32_t link);
    std::int32_t GetAttrLink();
    void SetAttrLink(std::int32_t link);
    std::string GetName();
    void SetName(const std::string& name);
    std::int32_t GetType();
    void SetType(std::int32_t type);
    std::int32_t GetPen();
    void SetPen(std::int32_t v);
    std::int32_t GetColorNo();
    void SetColorNo(std::int32_t v);
    std::int32_t GetLineStyle();
    void SetLineStyle(std::int32_t v);

private:
    bool IsNode() { return GetRecord()->IsNodeType() != 0; }

    CQoDtbRecord* m_pRecord = nullptr;
    CQoDtbRecord m_Own;
};
