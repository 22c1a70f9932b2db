// The codes and point arrays of the feature records every writer fills.
#include "cad/converters/sxf/conv/sxf_feature_writers.h"

// The four codes every geometric feature begins with.
void SxfSetFeatureCodes(QoSxfFeatureRecord& f, int layer, int colour, int lineType, int width) {
    // The bodies are separate types that share these four field names, so a generic lambda serves
    // them all.
    auto set = [&](auto& body) {
        body.layer = layer;
        body.color = colour;
        body.lineType = lineType;
        body.lineWidth = width;
    };
    // The kind picks the body to fill, so it has to be set before this call. Kinds not listed,
    // such as texts and figure placements, are left unchanged.
    switch (f.kind) {
        case kQoSxfLine:
            set(f.line);
            break;
        case kQoSxfCircle:
            set(f.circle);
            break;
        case kQoSxfArc:
            set(f.arc);
            break;
        case kQoSxfEllipse:
            set(f.ellipse);
            break;
        case kQoSxfEllipseArc:
            set(f.ellipseArc);
            break;
        case kQoSxfPolyline:
            set(f.polyline);
            break;
        case kQoSxfSpline:
            set(f.spline);
            break;
        case kQoSxfClothoid:
            set(f.clothoid);
            break;
        case kQoSxfPointMarker:  // its line type is its marker
            f.pointMarker.layer = layer;
            f.pointMarker.color = colour;
            break;
        default:
            break;
    }
}

// Goes by the kind, so it has to run before the kind is changed or the record reused. The arrays
// must come from new[].
void SxfFreeFeaturePoints(QoSxfFeatureRecord& f) {
    if (f.kind == kQoSxfPolyline) {
        delete[] f.polyline.points;
        // A second call then deletes null, which does nothing.
        f.polyline.points = nullptr;
    } else if (f.kind == kQoSxfSpline) {
        delete[] f.spline.points;
        f.spline.points = nullptr;
    }
}

