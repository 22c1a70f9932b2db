// The options of one drawing pass: what it is for, the engine's globals and dimension,
// the raster settings handed to the shapes' attributes, and the filters.
#pragma once

#include <cstdint>

class Cwdgbl;
class Cwddim;
class Cdrawopt;
class Cfigcom;

// A veto over the shapes of a drawing pass.
class Cfigshapefilter {
public:
    virtual ~Cfigshapefilter() = default;
    // 0 keeps the shape from being drawn.
    virtual int Test(const Cdrawopt* options, const Cfigcom* shape) = 0;
};

class Cdrawopt {
public:
    // Purposes: 1001 and 1004 printer output, 1003 an off-screen bitmap, 1002 draws every
    // kind.
    Cdrawopt(int purpose_, int layerFilter_, Cwdgbl* globals_, Cwddim* dimension_, int rop2_ = 13,
             int secondRop2_ = 13, double scale_ = 1.0, int value1_ = 0, int value2_ = 0)
        : purpose(purpose_), layerFilter(layerFilter_), globals(globals_), dimension(dimension_), rop2(rop2_),
          secondRop2(secondRop2_), scale(scale_ == 0.0 ? 1.0 : scale_), value1(value1_), value2(value2_) {}
    Cdrawopt(const Cdrawopt&) = delete;
    Cdrawopt& operator=(const Cdrawopt&) = delete;
    virtual ~Cdrawopt() = default;

    void* user = nullptr;
    std::int32_t purpose;
    // Nonzero: only shapes on layer 0 or this layer are drawn.
    std::int32_t layerFilter;
    Cwdgbl* globals;
    Cwddim* dimension;
    std::int32_t rop2;
    std::int32_t secondRop2;
    double scale;
    std::int32_t value1;
    std::int32_t value2;
    std::int32_t skipTextLike = 0;
    std::int32_t lineWidthMode = 1;
    std::int32_t edgeGrips = 0;
    void* document = nullptr;
    std::int32_t devicePattern = 0;
    std::int32_t printing = 0;
    Cfigshapefilter* shapeFilter = nullptr;
    std::int32_t penMode = 88;
    std::int32_t textWidthMode = 2;
    std::int32_t patternScaled = 1;
    // 0 area-average, 1 bilinear scaling of fill patterns.
    std::int32_t smoothing = 0;
};
