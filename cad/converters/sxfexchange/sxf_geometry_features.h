// The geometric feature classes: lines, circles, arcs, ellipses, elliptic arcs,
// polylines, point markers, splines and clothoids. A circle or arc placed with unequal
// scales reports itself as an ellipse or elliptic arc; polylines, splines and the
// ellipse kinds report lines (and arcs) as their pieces on request.
#pragma once

#include "cad/converters/sxfexchange/sxf_feature.h"
#include "platform/sxf/sxf_structs.h"

class CQoSxfLine : public CQoSxfFeatureOf<platform::sxf::LineStruct> {
    VT_SXF_FEATURE_MEMBERS(CQoSxfLine, platform::sxf::LineStruct)
    void Transform(const cad::sxfexchange::PlaneTransform& t) override;
    // The body FillRecord writes for the struct.
    static void FillBody(const platform::sxf::LineStruct& s, QoSxfLineBody& body);
};

class CQoSxfCircle : public CQoSxfFeatureOf<platform::sxf::CircleStruct> {
    VT_SXF_FEATURE_MEMBERS(CQoSxfCircle, platform::sxf::CircleStruct)
    void Transform(const cad::sxfexchange::PlaneTransform& t) override;
    int Emit(QoSxfFeatureCallback callback, void* user, const cad::sxfexchange::AssemblyList* assemblies,
             const cad::sxfexchange::LocateStack* locates) override;
};

class CQoSxfArc : public CQoSxfFeatureOf<platform::sxf::ArcStruct> {
    VT_SXF_FEATURE_MEMBERS(CQoSxfArc, platform::sxf::ArcStruct)
    void Transform(const cad::sxfexchange::PlaneTransform& t) override;
    int Emit(QoSxfFeatureCallback callback, void* user, const cad::sxfexchange::AssemblyList* assemblies,
             const cad::sxfexchange::LocateStack* locates) override;
};

class CQoSxfEllipse : public CQoSxfFeatureOf<platform::sxf::EllipseStruct> {
    VT_SXF_FEATURE_MEMBERS(CQoSxfEllipse, platform::sxf::EllipseStruct)
    void Transform(const cad::sxfexchange::PlaneTransform& t) override;
    int Emit(QoSxfFeatureCallback callback, void* user, const cad::sxfexchange::AssemblyList* assemblies,
             const cad::sxfexchange::LocateStack* locates) override;
};

class CQoSxfEllipseArc : public CQoSxfFeatureOf<platform::sxf::EllipseArcStruct> {
    VT_SXF_FEATURE_MEMBERS(CQoSxfEllipseArc, platform::sxf::EllipseArcStruct)
    void Transform(const cad::sxfexchange::PlaneTransform& t) override;
    int Emit(QoSxfFeatureCallback callback, void* user, const cad::sxfexchange::AssemblyList* assemblies,
             const cad::sxfexchange::LocateStack* locates) override;
};

class CQoSxfPolyline : public CQoSxfFeatureOf<platform::sxf::PolylineStruct> {
    VT_SXF_FEATURE_MEMBERS(CQoSxfPolyline, platform::sxf::PolylineStruct)
    void Transform(const cad::sxfexchange::PlaneTransform& t) override;
    int Emit(QoSxfFeatureCallback callback, void* user, const cad::sxfexchange::AssemblyList* assemblies,
             const cad::sxfexchange::LocateStack* locates) override;
    void FreeRecord(QoSxfFeatureRecord* record) override;
};

class CQoSxfPntMarker : public CQoSxfFeatureOf<platform::sxf::PointMarkerStruct> {
    VT_SXF_FEATURE_MEMBERS(CQoSxfPntMarker, platform::sxf::PointMarkerStruct)
    void Transform(const cad::sxfexchange::PlaneTransform& t) override;
};

class CQoSxfSpline : public CQoSxfFeatureOf<platform::sxf::SplineStruct> {
    VT_SXF_FEATURE_MEMBERS(CQoSxfSpline, platform::sxf::SplineStruct)
    void Transform(const cad::sxfexchange::PlaneTransform& t) override;
    int Emit(QoSxfFeatureCallback callback, void* user, const cad::sxfexchange::AssemblyList* assemblies,
             const cad::sxfexchange::LocateStack* locates) override;
    void FreeRecord(QoSxfFeatureRecord* record) override;
};

class CQoSxfClothoid : public CQoSxfFeatureOf<platform::sxf::ClothoidStruct> {
    VT_SXF_FEATURE_MEMBERS(CQoSxfClothoid, platform::sxf::ClothoidStruct)
    void Transform(const cad::sxfexchange::PlaneTransform& t) override;
};

namespace cad::sxfexchange {

// Per-axis scale about the origin of an ellipse's axes, rotation and centre (and the
// start and end angles of an elliptic arc, which are angles of the ellipse's parameter).
void ScaleEllipseStruct(platform::sxf::EllipseStruct& s, double sx, double sy);
void ScaleEllipseArcStruct(platform::sxf::EllipseArcStruct& s, double sx, double sy);

// The spline's cubic Bezier segments sampled within the chord tolerance: a polyline with
// the spline's attributes (no points for fewer than four control points).
platform::sxf::PolylineStruct SplineToPolyline(const platform::sxf::SplineStruct& spline,
                                               double tolerance);

}  // namespace cad::sxfexchange
