/*
 * Copies, serialises and orients the elements of a region boundary. Lists hold the elements
 * through the base class, so Clone and WriteToStream are virtual and each class emits its own
 * record. The arc's angle and order queries share one counter-clockwise view of its end points and
 * so work for either Direction.
 */
#include "cad/wexformat/model/wex_region.h"

#include <utility>

#include "cad/wexformat/model/wex_geometry.h"
#include "cad/wexformat/model/wex_stream.h"

namespace tallis {

std::unique_ptr<TWexRegion> TWexRegionPt::Clone() const {
    return std::make_unique<TWexRegionPt>(*this);
}

void TWexRegionPt::WriteToStream(platform::vcl::TStream* Stream) const {
    // The stream code is not ElementKind: a vertex is 0 here but 1 in memory.
    WriteByte(Stream, 0);
    WriteCood(Stream, Point);
}

std::unique_ptr<TWexRegion> TWexRegionCircle::Clone() const {
    return std::make_unique<TWexRegionCircle>(*this);
}

void TWexRegionCircle::WriteToStream(platform::vcl::TStream* Stream) const {
    WriteByte(Stream, 1);
    WriteCood(Stream, Centre);
    WriteDouble(Stream, Radius);
}

std::unique_ptr<TWexRegion> TWexRegionArc::Clone() const {
    return std::make_unique<TWexRegionArc>(*this);
}

void TWexRegionArc::WriteToStream(platform::vcl::TStream* Stream) const {
    WriteByte(Stream, 2);
    WriteCood(Stream, Centre);
    WriteCood(Stream, StartPoint);
    WriteCood(Stream, EndPoint);
    WriteDouble(Stream, Radius);
    // The model writes 2 for clockwise but the stream holds 1, so any non-zero value is folded to
    // 1.
    WriteByte(Stream, Direction == 0 ? 0 : 1);
}

double TWexRegionArc::AngleAt(int Which) const {
    const TCood& start = Direction == 0 ? StartPoint : EndPoint;
    const TCood& end = Direction == 0 ? EndPoint : StartPoint;
    return CoodAngle(Centre, Which == 1 ? start : end);
}

// AngleAt answers the same before and after, because the exchanged points and the flipped
// Direction cancel out.
void TWexRegionArc::Reverse() {
    std::swap(StartPoint, EndPoint);
    Direction = Direction == 0 ? 2 : 0;
}

bool TWexRegionArc::IsAfter(const TCood& P, const TCood& Q) const {
    const double start = AngleAt(1);
    const double p = NormalizeRadians(CoodAngle(Centre, P) - start);
    const double q = NormalizeRadians(CoodAngle(Centre, Q) - start);
    // Clockwise travel meets the larger angles first, which turns the test round; equal angles
    // give false both ways.
    return Direction == 0 ? p > q : p < q;
}

TWexRegionList CloneRegionList(const TWexRegionList& List) {
    TWexRegionList copy;
    copy.reserve(List.size());
    for (const auto& element : List) copy.push_back(element->Clone());
    return copy;
}

}  // namespace tallis
