// The SXF feature object model: one class per SXF feature type, derived from
// CQoSxfFeature. An object keeps the SXF engine's struct of its type unchanged (the
// feature struct), transforms it for symbol placements, translates it into a
// QoSxfFeatureRecord and back, and reports itself, and on request its plain pieces, to
// a callback.
//
// Ownership: an assembly owns its member features; a feature owns its children (the
// pieces of a decomposed dimension). The assembly info a feature points at belongs to
// the assembly being reported. Vertex and boundary indexes beyond the arrays of a feature
// struct raise CInvalidArgException; the read and write loops catch it per feature.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cad/converters/sxfexchange/sxf_exchange.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/object.h"
#include "platform/sxf/sxf_library.h"

class CQoSxfAssembly;

namespace cad::sxfexchange {

using LocateStack = std::vector<QoSxfLocate>;
using AssemblyList = std::vector<std::unique_ptr<CQoSxfAssembly>>;

constexpr double kPi = 3.141592653589793;

// The angle brought into [0, 360): k = trunc(angle / 360), one less for a negative angle.
double AngleInto360(double angle);
// The angle expressed in (-180, 180].
double AngleInto180(double angle);
double DegreesOf(double radians);
double RadiansOf(double degrees);
// atan2 in degrees, in (-180, 180].
double Atan2Deg(double y, double x);

// The SXF names of the kinds; null for an unused code.
const char* FeatureTypeName(std::int32_t kind);
std::int32_t FeatureKindOf(const char* typeName);
inline constexpr char kLineTypeName[] = "LINE";
// FeatureKindOf for a name in the library's name buffer.
std::int32_t FeatureKindOfRead(const char (&typeName)[platform::sxf::kFeatureNameSize]);

// One of the three ways a feature is placed: a move by (a, b), a rotation about (a, b) by
// c degrees counter-clockwise, or a scale by (a, b) per axis about (c, d).
struct PlaneTransform {
    enum Kind { kMove, kRotate, kScale } kind;
    double a, b, c, d;

    void Point(double& x, double& y) const;
    // The point of a circle (centre, radius) at an angle, placed.
    void PointAt(double cx, double cy, double r, double angle, double& x, double& y) const;
    // A direction angle taken along with a point: the point 100 away in that direction is
    // placed as well, and the angle is read back from the two (in (-180, 180]).
    double Angle(double x, double y, double angle) const;
};

}  // namespace cad::sxfexchange

// r = p rotated about c by the angle a (degrees); r may be p.
void RotatePointDeg(const double c[2], const double p[2], double r[2], double a);

class CQoSxfFeature : public CObject {
    VT_DECLARE_DYNCREATE(CQoSxfFeature)

public:
    CQoSxfFeature() = default;
    // Base fields and clones of the children.
    CQoSxfFeature(const CQoSxfFeature& other);
    CQoSxfFeature& operator=(const CQoSxfFeature&) = delete;
    ~CQoSxfFeature() override;

    // A new object of the same class made by the copy constructor; null in the base.
    virtual CQoSxfFeature* Clone() const;
    virtual void* GetFeatureStruct();
    const void* GetFeatureStruct() const { return const_cast<CQoSxfFeature*>(this)->GetFeatureStruct(); }
    // Each places the struct through Transform.
    virtual int Move(double dx, double dy);
    virtual int Rotate(double cx, double cy, double angle);
    virtual int Scale(double sx, double sy, double cx, double cy);
    // For each placement from the innermost (last) out: Scale about the origin, Rotate
    // about the origin, Move.
    virtual int ApplyLocates(const cad::sxfexchange::LocateStack* locates);
    // Reports the feature (and its pieces on request) to the callback; 0 when a callback
    // answered 0.
    virtual int Emit(QoSxfFeatureCallback callback, void* user,
                     const cad::sxfexchange::AssemblyList* assemblies,
                     const cad::sxfexchange::LocateStack* locates);
    // Zeroes the record and fills it; 0 for a null record.
    virtual int FillRecord(QoSxfFeatureRecord* record);
    // Releases the arrays FillRecord allocated into the record.
    virtual void FreeRecord(QoSxfFeatureRecord* record);
    // The struct handed to the library's write.
    virtual const void* GetWriteStruct();
    // Replaces colour, line type and line width where the struct has them (members of a
    // composite curve take the curve's).
    virtual void SetLineAttributes(std::int32_t color, std::int32_t lineType, std::int32_t lineWidth);
    // The layer, where the struct has one (the first field of every feature struct).
    virtual void SetLayer(std::int32_t layer);
    virtual std::int32_t GetLayer() const;

    void AddChild(CQoSxfFeature* child) { children.emplace_back(child); }
    void ClearChildren() { children.clear(); }

    std::int32_t kind = 0;
    std::string name;
    std::int32_t id = 0;
    std::vector<std::unique_ptr<CQoSxfFeature>> children;
    QoSxfAssemblyInfo* assemblyInfo = nullptr;

protected:
    // The one transform of a feature kind; the base leaves the feature as it is.
    virtual void Transform(const cad::sxfexchange::PlaneTransform& t);
    // The plain report: apply the locates, fill, call, free; the callback's result.
    int EmitPlain(QoSxfFeatureCallback callback, void* user,
                  const cad::sxfexchange::LocateStack* locates);
};

// A feature class over one engine struct type: holds the struct (owning) and gives the
// struct-level operations every class shares.
template <class Struct>
class CQoSxfFeatureOf : public CQoSxfFeature {
public:
    CQoSxfFeatureOf() = default;
    CQoSxfFeatureOf(const Struct& data, std::int32_t kindCode, std::int32_t featureId,
                    QoSxfAssemblyInfo* info)
        : data_(std::make_unique<Struct>(data)) {
        kind = kindCode;
        name = cad::sxfexchange::FeatureTypeName(kindCode);
        id = featureId;
        assemblyInfo = info;
    }
    CQoSxfFeatureOf(const CQoSxfFeatureOf& other)
        : CQoSxfFeature(other), data_(other.data_ ? std::make_unique<Struct>(*other.data_) : nullptr) {}

    void* GetFeatureStruct() override { return data_.get(); }
    const void* GetWriteStruct() override { return data_.get(); }
    // The plain report; the kinds with pieces override it.
    int Emit(QoSxfFeatureCallback callback, void* user, const cad::sxfexchange::AssemblyList*,
             const cad::sxfexchange::LocateStack* locates) override {
        return EmitPlain(callback, user, locates);
    }
    void SetLineAttributes(std::int32_t color, std::int32_t lineType, std::int32_t lineWidth) override {
        if constexpr (requires(Struct& s) { s.color; s.type; s.line_width; }) {
            if (data_) {
                data_->color = color;
                data_->type = lineType;
                data_->line_width = lineWidth;
            }
        }
    }
    void SetLayer(std::int32_t layer) override {
        if constexpr (requires(Struct& s) { s.layer; }) {
            if (data_) data_->layer = layer;
        }
    }
    std::int32_t GetLayer() const override {
        if constexpr (requires(const Struct& s) { s.layer; }) {
            if (data_) return data_->layer;
        }
        return 0;
    }

    Struct* Data() { return data_.get(); }
    const Struct* Data() const { return data_.get(); }
    // Takes another struct of its type with its id and assembly info, as an object made
    // from them has them (no children): for a read that keeps one object per kind.
    void Refill(const Struct& data, std::int32_t featureId, QoSxfAssemblyInfo* info) {
        if (data_) *data_ = data;
        else data_ = std::make_unique<Struct>(data);
        id = featureId;
        assemblyInfo = info;
        children.clear();
    }

protected:
    std::unique_ptr<Struct> data_;
};

// The declarations every feature class has, at the top of its body.
#define VT_SXF_FEATURE_MEMBERS(cls, Struct)                                   \
    VT_DECLARE_DYNCREATE(cls)                                                 \
    cls() = default;                                                          \
    cls(const Struct& data, std::int32_t featureId, QoSxfAssemblyInfo* info); \
    CQoSxfFeature* Clone() const override { return new cls(*this); }          \
    int FillRecord(QoSxfFeatureRecord* record) override;                      \
    static Struct FromRecord(const QoSxfFeatureRecord& record);

// A feature of the named type made from the engine's struct; null for a null name, a
// null struct or an unknown name.
CQoSxfFeature* CreateSxfFeature(const char* typeName, const void* featureStruct, std::int32_t id,
                                QoSxfAssemblyInfo* info);
// Refills a feature that CreateSxfFeature made with the struct, id and info of the next
// feature of its kind, for the kinds whose objects hold nothing else (the plain curves and
// the point marker); false for the others, which are made anew.
bool RefillSxfFeature(CQoSxfFeature& feature, const void* featureStruct, std::int32_t id, QoSxfAssemblyInfo* info);
// Whether RefillSxfFeature takes features of the kind.
bool SxfFeatureRefills(std::int32_t kind);
// A feature built from a record's body; null for a null record or an unknown kind.
CQoSxfFeature* BuildSxfFeature(const QoSxfFeatureRecord* record, std::int32_t id,
                               QoSxfAssemblyInfo* info);

namespace cad::sxfexchange {

// Zeroes the record and fills its head (kind, id, assembly info) for a FillRecord.
void BeginRecord(QoSxfFeatureRecord* record, const CQoSxfFeature& feature);
// The head of a record that is zero.
inline void SetRecordHead(QoSxfFeatureRecord* record, std::int32_t kind, std::int32_t id, QoSxfAssemblyInfo* info) {
    record->kind = kind;
    record->id = id;
    record->assemblyInfo = info;
}

// The record through which one feature is reported, taken from the exchange's records
// that are zero in every byte: filling it zeroes nothing, and handing it back clears the
// head, the body of the feature's kind and the tail, which is all that a fill and the
// reports of the record write (a callback may change the record's body, never another
// kind's bytes). This spares every report the zeroing of the whole record, whose largest
// body (the title block) is 2.3 KB. Reports run on the reading thread, as the exchange does.
class ReportRecord {
public:
    ReportRecord();
    ~ReportRecord();
    ReportRecord(const ReportRecord&) = delete;
    ReportRecord& operator=(const ReportRecord&) = delete;

    // The feature's FillRecord into the record: its result.
    int Fill(CQoSxfFeature& feature);
    // The record of a feature of the kind with the id and info whose body `fillBody`
    // writes as the kind's FillRecord does: for a feature reported without an object.
    template <class FillBody>
    void FillAs(std::int32_t kind, std::int32_t id, QoSxfAssemblyInfo* info, FillBody fillBody) {
        filled_ = true;
        kind_ = kind;
        SetRecordHead(record_, kind, id, info);
        fillBody(*record_);
    }
    QoSxfFeatureRecord* get() const { return record_; }
    QoSxfFeatureRecord& operator*() const { return *record_; }
    QoSxfFeatureRecord* operator->() const { return record_; }

private:
    QoSxfFeatureRecord* record_;
    bool filled_ = false;
    std::int32_t kind_ = 0;
};

// Copies a 257-byte text field through qoCopyString (size 257, terminated).
void CopyText(char* dst, const char* src);

}  // namespace cad::sxfexchange
