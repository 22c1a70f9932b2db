// Automation objects of the SXF attribute model: an attribute of an attribute file
// ("AutQoSxfAttr"), a figure tag ("AutQoSxfFigure") and a point marker ("AutQoSxfMarker").
// Dispatch ids are the members' 1-based positions; ObjTypeName cannot be written.
//
// An attribute handed out by FindAttr, and a record object handed out by an unattached
// Detach, refer into the data of the object that made them and keep that object alive
// while they live, so they stay valid after their maker's last reference is released.
#pragma once

#include <cstdint>
#include <string>

#include "cad/converters/sxf/attr/sxf_attr_tags.h"
#include "cad/converters/sxf/procs/sxf_marker.h"
#include "cad/kernel/automation/aut_object.h"

class CAutQoSxfAttr : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutQoSxfAttr)

public:
    CAutQoSxfAttr() : m_pTag(&m_Own) {}
    // Works on an attribute kept by another object, which the caller keeps alive.
    explicit CAutQoSxfAttr(CQoSxfAttrTag* tag) : m_pTag(tag) {}

    std::int32_t GetImpType();
    void SetImpType(std::int32_t type);
    std::string GetName();
    void SetName(const std::string& s);
    std::string GetType();
    void SetType(const std::string& s);
    std::string GetUnit();
    void SetUnit(const std::string& s);
    std::string GetValue();
    void SetValue(const std::string& s);

    CQoSxfAttrTag* GetTag() const { return m_pTag; }

private:
    CQoSxfAttrTag m_Own;
    CQoSxfAttrTag* m_pTag;
};

class CAutQoSxfFigure : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutQoSxfFigure)

public:
    CAutQoSxfFigure() = default;

    std::int32_t GetImpType();
    void SetImpType(std::int32_t kind);
    std::string GetID();
    void SetID(const std::string& s);
    std::string GetName();
    void SetName(const std::string& s);
    bool GetRecordSubExAttr(platform::com::IDispatch* record);
    bool SetRecordSubExAttr(platform::com::IDispatch* record);
    platform::com::IDispatch* FindAttr(const std::string& name, const std::string& setName);
    bool SetContourAttr(const std::string& value, const std::string& unit);

    CQoSxfFigureTag& GetTag() { return m_Tag; }

private:
    CQoSxfFigureTag m_Tag;
};

class CAutQoSxfMarker : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutQoSxfMarker)

public:
    CAutQoSxfMarker() = default;
    ~CAutQoSxfMarker() override;

    std::int32_t GetType();
    void SetType(std::int32_t kind);
    double GetScale();
    void SetScale(double scale);
    double GetAngle();
    void SetAngle(double angle);
    double GetX();
    void SetX(double x);
    double GetY();
    void SetY(double y);
    std::int32_t GetLayNo();
    void SetLayNo(std::int32_t layer);
    std::int32_t GetPen();
    void SetPen(std::int32_t pen);
    std::int32_t GetColorNo();
    void SetColorNo(std::int32_t colour);
    bool Attach(platform::com::IDispatch* record);
    platform::com::IDispatch* Detach();
    bool InitMarker();
    bool IsMarker();

    CQoDtbRecord* GetWorkingRecord() const { return m_pRecord; }

private:
    CQoSxfMarkerRec::_MParam* Block();

    CQoSxfMarkerRec m_Own;
    // The attached record object (a reference of ours), or null.
    platform::com::IDispatch* m_pAttached = nullptr;
    bool m_bAttachedRecord = false;  // a record object itself was attached
    CQoDtbRecord* m_pRecord = &m_Own;
};

// The record behind an automation argument: a record automation object's working
// record, or a record object itself; null for anything else.
CQoDtbRecord* SxfRecordOfArgument(platform::com::IDispatch* argument);
