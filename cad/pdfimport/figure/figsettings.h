// The document's grid: the pitches shapes snap to.
#pragma once

#include <cstdint>

#include "cad/pdfimport/common/length.h"

class Cfiggrid {
public:
    Cfiggrid() {
        pitchX.SetPoints(10.0);
        pitchY.SetPoints(10.0);
    }
    Cfiggrid(const Cfiggrid&) = delete;
    Cfiggrid& operator=(const Cfiggrid&) = delete;
    virtual ~Cfiggrid() = default;

    std::int32_t showPoints = 1;
    std::int32_t showMajorPoints = 1;
    std::int32_t snap = 1;
    Ccomlength pitchX;
    double pitchFactorX = 1.0;
    std::int32_t majorStepX = 10;
    Ccomlength pitchY;
    std::int32_t majorStepY = 10;
    double pitchFactorY = 1.0;
};
