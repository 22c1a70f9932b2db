// Dimensions, labels and balloons. Asked for their pieces, all but the curve dimension
// break themselves into LINE, ARC, CIRCLE and TEXT children (sxf_decompose.h) and report
// those after their own record.
#pragma once

#include "cad/converters/sxfexchange/sxf_feature.h"
#include "platform/sxf/sxf_structs.h"

namespace cad::sxfexchange {
// The text defaults of a dimension written without text (flag 0): font 1, height and
// width 1.0, base point 1, direction 1.
void WriteTextDefaults(platform::sxf::TextBlock& text);
}  // namespace cad::sxfexchange

// The dimension, label and balloon features: written, a text-free one takes the text
// defaults, which stay in its struct.
template <class Struct>
class CQoSxfAnnotationOf : public CQoSxfFeatureOf<Struct> {
public:
    using CQoSxfFeatureOf<Struct>::CQoSxfFeatureOf;
    const void* GetWriteStruct() override {
        Struct* s = this->data_.get();
        if (s == nullptr) return nullptr;
        if constexpr (requires { s->block.text; }) {
            cad::sxfexchange::WriteTextDefaults(s->block.text);
        } else {
            cad::sxfexchange::WriteTextDefaults(s->text);
        }
        return s;
    }
};

class CQoSxfDimLinear : public CQoSxfAnnotationOf<platform::sxf::LinearDimStruct> {
    VT_SXF_FEATURE_MEMBERS(CQoSxfDimLinear, platform::sxf::LinearDimStruct)
    void Transform(const cad::sxfexchange::PlaneTransform& t) override;
    int Emit(QoSxfFeatureCallback callback, void* user, const cad::sxfexchange::AssemblyList* assemblies,
             const cad::sxfexchange::LocateStack* locates) override;
};

class CQoSxfDimAngular : public CQoSxfAnnotationOf<platform::sxf::AngularDimStruct> {
    VT_SXF_FEATURE_MEMBERS(CQoSxfDimAngular, platform::sxf::AngularDimStruct)
    void Transform(const cad::sxfexchange::PlaneTransform& t) override;
    int Emit(QoSxfFeatureCallback callback, void* user, const cad::sxfexchange::AssemblyList* assemblies,
             const cad::sxfexchange::LocateStack* locates) override;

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

class CQoSxfDimRadius : public CQoSxfAnnotationOf<platform::sxf::RadiusDimStruct> {
    VT_SXF_FEATURE_MEMBERS(CQoSxfDimRadius, platform::sxf::RadiusDimStruct)
    void Transform(const cad::sxfexchange::PlaneTransform& t) override;
    int Emit(QoSxfFeatureCallback callback, void* user, const cad::sxfexchange::AssemblyList* assemblies,
             const cad::sxfexchange::LocateStack* locates) override;
};

class CQoSxfDimDiameter : public CQoSxfAnnotationOf<platform::sxf::DiameterDimStruct> {
    VT_SXF_FEATURE_MEMBERS(CQoSxfDimDiameter, platform::sxf::DiameterDimStruct)
    void Transform(const cad::sxfexchange::PlaneTransform& t) override;
    int Emit(QoSxfFeatureCallback callback, void* user, const cad::sxfexchange::AssemblyList* assemblies,
             const cad::sxfexchange::LocateStack* locates) override;
};

class CQoSxfLabel : public CQoSxfAnnotationOf<platform::sxf::LabelStruct> {
    VT_SXF_FEATURE_MEMBERS(CQoSxfLabel, platform::sxf::LabelStruct)
    void Transform(const cad::sxfexchange::PlaneTransform& t) override;
    int Emit(QoSxfFeatureCallback callback, void* user, const cad::sxfexchange::AssemblyList* assemblies,
             const cad::sxfexchange::LocateStack* locates) override;
    void FreeRecord(QoSxfFeatureRecord* record) override;
};

class CQoSxfBalloon : public CQoSxfAnnotationOf<platform::sxf::BalloonStruct> {
    VT_SXF_FEATURE_MEMBERS(CQoSxfBalloon, platform::sxf::BalloonStruct)
    void Transform(const cad::sxfexchange::PlaneTransform& t) override;
    int Emit(QoSxfFeatureCallback callback, void* user, const cad::sxfexchange::AssemblyList* assemblies,
             const cad::sxfexchange::LocateStack* locates) override;
    void FreeRecord(QoSxfFeatureRecord* record) override;
};

namespace cad::sxfexchange {

// Vertex i of a label or balloon: checked against the vertex count and both coordinate
// arrays (CInvalidArgException).
QoSxfPoint LeaderVertex(const platform::sxf::LabelFixed& fixed, const platform::sxf::DoubleArray& x,
                        const platform::sxf::DoubleArray& y, std::int32_t i);

}  // namespace cad::sxfexchange
