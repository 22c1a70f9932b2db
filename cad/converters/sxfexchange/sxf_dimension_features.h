// Dimensions, labels and balloons. Asked for their pieces, all but the curve dimension
// break themselves into LINE, ARC, CIRCLE and TEXT children (sxf_decompose.h) and report
// those after their own record.
#pragma once

#include "cad/converters/sxfexchange/sxf_feature.h"
#include "platform/sxf/sxf_structs.h"

class CQoSxfDimLinear : public CQoSxfFeatureOf<platform::sxf::LinearDimStruct> {
    VT_SXF_FEATURE_MEMBERS(CQoSxfDimLinear, platform::sxf::LinearDimStruct)
    int Move(double dx, double dy) override;
    int Rotate(double cx, double cy, double angle) override;
    int Scale(double sx, double sy, double cx, double cy) override;
    int Emit(QoSxfFeatureCallback callback, void* user, const cad::sxfexchange::AssemblyList* assemblies,
             const cad::sxfexchange::LocateStack* locates) override;
    const void* GetWriteStruct() override;
};

class CQoSxfDimAngular : public CQoSxfFeatureOf<platform::sxf::AngularDimStruct> {
    VT_SXF_FEATURE_MEMBERS(CQoSxfDimAngular, platform::sxf::AngularDimStruct)
    int Move(double dx, double dy) override;
    int Rotate(double cx, double cy, double angle) override;
    int Scale(double sx, double sy, double cx, double cy) override;
    int Emit(QoSxfFeatureCallback callback, void* user, const cad::sxfexchange::AssemblyList* assemblies,
             const cad::sxfexchange::LocateStack* locates) override;
    const void* GetWriteStruct() override;

protected:
    CQoSxfDimAngular(const platform::sxf::AngularDimStruct& data, std::int32_t kindCode,
                     std::int32_t featureId, QoSxfAssemblyInfo* info);
    // The report of Emit; decomposing only when asked to.
    int EmitAngular(QoSxfFeatureCallback callback, void* user, const cad::sxfexchange::LocateStack* locates,
                    bool decompose);
};

// One layout with the angular dimension; never decomposes.
class CQoSxfDimCurve : public CQoSxfDimAngular {
    VT_DECLARE_DYNCREATE(CQoSxfDimCurve)
    CQoSxfDimCurve() = default;
    CQoSxfDimCurve(const platform::sxf::CurveDimStruct& data, std::int32_t featureId,
                   QoSxfAssemblyInfo* info);
    CQoSxfFeature* Clone() const override { return new CQoSxfDimCurve(*this); }
    int Emit(QoSxfFeatureCallback callback, void* user, const cad::sxfexchange::AssemblyList* assemblies,
             const cad::sxfexchange::LocateStack* locates) override;
};

class CQoSxfDimRadius : public CQoSxfFeatureOf<platform::sxf::RadiusDimStruct> {
    VT_SXF_FEATURE_MEMBERS(CQoSxfDimRadius, platform::sxf::RadiusDimStruct)
    int Move(double dx, double dy) override;
    int Rotate(double cx, double cy, double angle) override;
    int Scale(double sx, double sy, double cx, double cy) override;
    int Emit(QoSxfFeatureCallback callback, void* user, const cad::sxfexchange::AssemblyList* assemblies,
             const cad::sxfexchange::LocateStack* locates) override;
    const void* GetWriteStruct() override;
};

class CQoSxfDimDiameter : public CQoSxfFeatureOf<platform::sxf::DiameterDimStruct> {
    VT_SXF_FEATURE_MEMBERS(CQoSxfDimDiameter, platform::sxf::DiameterDimStruct)
    int Move(double dx, double dy) override;
    int Rotate(double cx, double cy, double angle) override;
    int Scale(double sx, double sy, double cx, double cy) override;
    int Emit(QoSxfFeatureCallback callback, void* user, const cad::sxfexchange::AssemblyList* assemblies,
             const cad::sxfexchange::LocateStack* locates) override;
    const void* GetWriteStruct() override;
};

class CQoSxfLabel : public CQoSxfFeatureOf<platform::sxf::LabelStruct> {
    VT_SXF_FEATURE_MEMBERS(CQoSxfLabel, platform::sxf::LabelStruct)
    int Move(double dx, double dy) override;
    int Rotate(double cx, double cy, double angle) override;
    int Scale(double sx, double sy, double cx, double cy) override;
    int Emit(QoSxfFeatureCallback callback, void* user, const cad::sxfexchange::AssemblyList* assemblies,
             const cad::sxfexchange::LocateStack* locates) override;
    void FreeRecord(QoSxfFeatureRecord* record) override;
    const void* GetWriteStruct() override;
};

class CQoSxfBalloon : public CQoSxfFeatureOf<platform::sxf::BalloonStruct> {
    VT_SXF_FEATURE_MEMBERS(CQoSxfBalloon, platform::sxf::BalloonStruct)
    int Move(double dx, double dy) override;
    int Rotate(double cx, double cy, double angle) override;
    int Scale(double sx, double sy, double cx, double cy) override;
    int Emit(QoSxfFeatureCallback callback, void* user, const cad::sxfexchange::AssemblyList* assemblies,
             const cad::sxfexchange::LocateStack* locates) override;
    void FreeRecord(QoSxfFeatureRecord* record) override;
    const void* GetWriteStruct() override;
};

namespace cad::sxfexchange {

// Vertex i of a label or balloon: checked against the vertex count and both coordinate
// arrays (CInvalidArgException).
QoSxfPoint LeaderVertex(const platform::sxf::LabelFixed& fixed, const platform::sxf::DoubleArray& x,
                        const platform::sxf::DoubleArray& y, std::int32_t i);

}  // namespace cad::sxfexchange
