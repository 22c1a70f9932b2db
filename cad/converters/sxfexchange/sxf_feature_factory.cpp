/*
 * Turns engine structs and exchange records into feature objects by switching on the kind code.
 * One path maps a type name to its kind and copies an engine struct into a new object; another
 * takes the kind from a record and lets the class convert the record's body first. A third path
 * loads the next struct into an existing object, which spares an allocation per feature, and its
 * switch must list the same kinds as SxfFeatureRefills. New objects come back as raw pointers that
 * the caller has to own, and an unknown kind gives null.
 */
#include <cstring>
#include <typeinfo>

#include "cad/converters/sxfexchange/sxf_dimension_features.h"
#include "cad/converters/sxfexchange/sxf_feature.h"
#include "cad/converters/sxfexchange/sxf_geometry_features.h"
#include "cad/converters/sxfexchange/sxf_hatch_features.h"
#include "cad/converters/sxfexchange/sxf_text_features.h"

using namespace platform::sxf;

namespace {

// The struct arrives as a bare pointer, so nothing checks its type at run time. Class and Struct
// must be the pair that belongs to the kind in the calling switch, or the constructor would read
// the wrong layout.
template <class Class, class Struct>
CQoSxfFeature* Make(const void* data, std::int32_t id, QoSxfAssemblyInfo* info) {
    return new Class(*static_cast<const Struct*>(data), id, info);
}

// Loads the struct into an object that already exists. The typeid is taken through a reference to
// a polymorphic class, so it gives the object's real class and not CQoSxfFeature.
template <class Class, class Struct>
bool Refill(CQoSxfFeature& feature, const void* data, std::int32_t id, QoSxfAssemblyInfo* info) {
    // Only an object of the class itself: a class made from it may hold more.
    if (typeid(feature) != typeid(Class)) return false;
    // The exact type was checked above, so the downcast holds. The member Refill replaces struct,
    // id and info and drops the children; kind and name stay, as the class is the same.
    static_cast<Class&>(feature).Refill(*static_cast<const Struct*>(data), id, info);
    return true;
}

// Needs no Struct argument: FromRecord returns the class's own struct by value, and the
// constructor takes its copy from that temporary.
template <class Class>
CQoSxfFeature* Build(const QoSxfFeatureRecord& record, std::int32_t id, QoSxfAssemblyInfo* info) {
    return new Class(Class::FromRecord(record), id, info);
}

}  // namespace

// The name decides how the data is read, so both must describe the same type. Names match as a
// whole: "ARCH" is no kind, although it begins with "ARC", and ends in the default branch.
CQoSxfFeature* CreateSxfFeature(const char* typeName, const void* data, std::int32_t id, QoSxfAssemblyInfo* info) {
    if (typeName == nullptr || data == nullptr) return nullptr;
    switch (cad::sxfexchange::FeatureKindOf(typeName)) {
        case kQoSxfLine: return Make<CQoSxfLine, LineStruct>(data, id, info);
        case kQoSxfCircle: return Make<CQoSxfCircle, CircleStruct>(data, id, info);
        case kQoSxfArc: return Make<CQoSxfArc, ArcStruct>(data, id, info);
        case kQoSxfEllipse: return Make<CQoSxfEllipse, EllipseStruct>(data, id, info);
        case kQoSxfEllipseArc: return Make<CQoSxfEllipseArc, EllipseArcStruct>(data, id, info);
        case kQoSxfPolyline: return Make<CQoSxfPolyline, PolylineStruct>(data, id, info);
        case kQoSxfText: return Make<CQoSxfText, TextStruct>(data, id, info);
        case kQoSxfPointMarker: return Make<CQoSxfPntMarker, PointMarkerStruct>(data, id, info);
        case kQoSxfSpline: return Make<CQoSxfSpline, SplineStruct>(data, id, info);
        case kQoSxfSymbolDefined: return Make<CQoSxfSymbolDefined, ExternallyDefinedSymbolStruct>(data, id, info);
        case kQoSxfDimLinear: return Make<CQoSxfDimLinear, LinearDimStruct>(data, id, info);
        case kQoSxfDimAngular: return Make<CQoSxfDimAngular, AngularDimStruct>(data, id, info);
        case kQoSxfDimRadius: return Make<CQoSxfDimRadius, RadiusDimStruct>(data, id, info);
        case kQoSxfDimDiameter: return Make<CQoSxfDimDiameter, DiameterDimStruct>(data, id, info);
        case kQoSxfLabel: return Make<CQoSxfLabel, LabelStruct>(data, id, info);
        case kQoSxfBalloon: return Make<CQoSxfBalloon, BalloonStruct>(data, id, info);
        case kQoSxfHatchDefined: return Make<CQoSxfHatchDefined, ExternallyDefinedHatchStruct>(data, id, info);
        case kQoSxfHatchFill: return Make<CQoSxfHatchFill, FillAreaStyleColourStruct>(data, id, info);
        case kQoSxfHatchUser: return Make<CQoSxfHatchUser, FillAreaStyleHatchingStruct>(data, id, info);
        case kQoSxfHatchTiles: return Make<CQoSxfHatchTiles, FillAreaStyleTilesStruct>(data, id, info);
        case kQoSxfFigLocate: return Make<CQoSxfFigLocate, SfigLocateStruct>(data, id, info);
        case kQoSxfTitleAttr: return Make<CQoSxfTitleAttr, AttributeStruct>(data, id, info);
        case kQoSxfClothoid: return Make<CQoSxfClothoid, ClothoidStruct>(data, id, info);
        case kQoSxfDimCurve: return Make<CQoSxfDimCurve, CurveDimStruct>(data, id, info);
        default: return nullptr;
    }
}

// Keep this list equal to the cases of RefillSxfFeature. A kind listed here only would be
// announced as refillable and then refused there.
bool SxfFeatureRefills(std::int32_t kind) {
    switch (kind) {
        case kQoSxfLine:
        case kQoSxfCircle:
        case kQoSxfArc:
        case kQoSxfEllipse:
        case kQoSxfEllipseArc:
        case kQoSxfPolyline:
        case kQoSxfPointMarker:
        case kQoSxfSpline:
        case kQoSxfClothoid: return true;
        default: return false;
    }
}

// The object's own kind selects the struct type, so the data must be a struct of that same kind; a
// circle's struct handed to a line object would be read as a line. On false the object is
// unchanged and the caller still has to make a new one.
bool RefillSxfFeature(CQoSxfFeature& feature, const void* data, std::int32_t id, QoSxfAssemblyInfo* info) {
    if (data == nullptr) return false;
    switch (feature.kind) {
        case kQoSxfLine: return Refill<CQoSxfLine, LineStruct>(feature, data, id, info);
        case kQoSxfCircle: return Refill<CQoSxfCircle, CircleStruct>(feature, data, id, info);
        case kQoSxfArc: return Refill<CQoSxfArc, ArcStruct>(feature, data, id, info);
        case kQoSxfEllipse: return Refill<CQoSxfEllipse, EllipseStruct>(feature, data, id, info);
        case kQoSxfEllipseArc: return Refill<CQoSxfEllipseArc, EllipseArcStruct>(feature, data, id, info);
        case kQoSxfPolyline: return Refill<CQoSxfPolyline, PolylineStruct>(feature, data, id, info);
        case kQoSxfPointMarker: return Refill<CQoSxfPntMarker, PointMarkerStruct>(feature, data, id, info);
        case kQoSxfSpline: return Refill<CQoSxfSpline, SplineStruct>(feature, data, id, info);
        case kQoSxfClothoid: return Refill<CQoSxfClothoid, ClothoidStruct>(feature, data, id, info);
        // Text, symbols, dimensions, hatches and placements end here, untouched.
        default: return false;
    }
}

// The record's kind says which body is valid, so it must be set before the call. A record that is
// still all zero has kind 0 and gives null.
CQoSxfFeature* BuildSxfFeature(const QoSxfFeatureRecord* record, std::int32_t id, QoSxfAssemblyInfo* info) {
    if (record == nullptr) return nullptr;
    const QoSxfFeatureRecord& r = *record;
    switch (r.kind) {
        case kQoSxfLine: return Build<CQoSxfLine>(r, id, info);
        case kQoSxfCircle: return Build<CQoSxfCircle>(r, id, info);
        case kQoSxfArc: return Build<CQoSxfArc>(r, id, info);
        case kQoSxfEllipse: return Build<CQoSxfEllipse>(r, id, info);
        case kQoSxfEllipseArc: return Build<CQoSxfEllipseArc>(r, id, info);
        case kQoSxfPolyline: return Build<CQoSxfPolyline>(r, id, info);
        case kQoSxfText: return Build<CQoSxfText>(r, id, info);
        case kQoSxfPointMarker: return Build<CQoSxfPntMarker>(r, id, info);
        case kQoSxfSpline: return Build<CQoSxfSpline>(r, id, info);
        case kQoSxfSymbolDefined: return Build<CQoSxfSymbolDefined>(r, id, info);
        case kQoSxfDimLinear: return Build<CQoSxfDimLinear>(r, id, info);
        case kQoSxfDimAngular: return Build<CQoSxfDimAngular>(r, id, info);
        case kQoSxfDimRadius: return Build<CQoSxfDimRadius>(r, id, info);
        case kQoSxfDimDiameter: return Build<CQoSxfDimDiameter>(r, id, info);
        case kQoSxfLabel: return Build<CQoSxfLabel>(r, id, info);
        case kQoSxfBalloon: return Build<CQoSxfBalloon>(r, id, info);
        case kQoSxfHatchDefined: return Build<CQoSxfHatchDefined>(r, id, info);
        case kQoSxfHatchFill: return Build<CQoSxfHatchFill>(r, id, info);
        case kQoSxfHatchUser: return Build<CQoSxfHatchUser>(r, id, info);
        case kQoSxfHatchTiles: return Build<CQoSxfHatchTiles>(r, id, info);
        case kQoSxfFigLocate: return Build<CQoSxfFigLocate>(r, id, info);
        case kQoSxfTitleAttr: return Build<CQoSxfTitleAttr>(r, id, info);
        case kQoSxfClothoid: return Build<CQoSxfClothoid>(r, id, info);
        // The curve dimension has the angular dimension's layout.
        case kQoSxfDimCurve: return new CQoSxfDimCurve(CQoSxfDimAngular::FromRecord(r), id, info);
        default: return nullptr;
    }
}
