// The region elements: the closed boundary of a filled area, hatch or land lot as an
// ordered list of vertices, arcs and, alone, a circle. A list owns its elements.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "cad/wexformat/model/wex_types.h"
#include "platform/vcl/rtl/streams.h"

namespace tallis {

class TWexRegion {
public:
    explicit TWexRegion(std::uint8_t Kind) : ElementKind(Kind) {}
    virtual ~TWexRegion() = default;
    TWexRegion(const TWexRegion&) = default;
    TWexRegion& operator=(const TWexRegion&) = default;

    // A new element of the same class with the same fields.
    virtual std::unique_ptr<TWexRegion> Clone() const = 0;
    // The element's stream record: a code byte (0 vertex, 1 circle, 2 arc) and its fields.
    virtual void WriteToStream(platform::vcl::TStream* Stream) const = 0;

    std::uint8_t ElementKind;  // 1 vertex, 4 circle, 5 arc
};

inline constexpr std::uint8_t kRegionVertex = 1;
inline constexpr std::uint8_t kRegionCircle = 4;
inline constexpr std::uint8_t kRegionArc = 5;

class TWexRegionPt : public TWexRegion {
public:
    explicit TWexRegionPt(const TCood& P) : TWexRegion(kRegionVertex), Point(P) {}
    std::unique_ptr<TWexRegion> Clone() const override;
    void WriteToStream(platform::vcl::TStream* Stream) const override;

    TCood Point;
};

// A whole closed boundary by itself.
class TWexRegionCircle : public TWexRegion {
public:
    TWexRegionCircle(const TCood& C, double R) : TWexRegion(kRegionCircle), Centre(C), Radius(R) {}
    std::unique_ptr<TWexRegion> Clone() const override;
    void WriteToStream(platform::vcl::TStream* Stream) const override;

    TCood Centre;
    double Radius;
};

// The boundary runs from StartPoint to EndPoint, counter-clockwise for Direction 0 and
// clockwise for any other value (the model writes 2).
class TWexRegionArc : public TWexRegion {
public:
    TWexRegionArc(const TCood& C, const TCood& Start, const TCood& End, double R,
                  std::uint8_t Dir)
        : TWexRegion(kRegionArc), Centre(C), Radius(R), StartPoint(Start), EndPoint(End),
          Direction(Dir) {}
    std::unique_ptr<TWexRegion> Clone() const override;
    void WriteToStream(platform::vcl::TStream* Stream) const override;

    // Which 1: the direction from the centre to the counter-clockwise start of the arc;
    // any other value: to its counter-clockwise end.
    double AngleAt(int Which) const;
    // The same arc run the other way: the points exchanged, Direction 0 <-> 2.
    void Reverse();
    // Whether P comes after Q along the arc in its own direction, angles measured from the
    // counter-clockwise start.
    bool IsAfter(const TCood& P, const TCood& Q) const;

    TCood Centre;
    double Radius;
    TCood StartPoint;
    TCood EndPoint;
    std::uint8_t Direction;
};

using TWexRegionList = std::vector<std::unique_ptr<TWexRegion>>;

// A deep copy of a list.
TWexRegionList CloneRegionList(const TWexRegionList& List);

}  // namespace tallis
