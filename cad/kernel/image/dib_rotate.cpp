/*
 * Turns the rows of a DIB by any angle. The angle is brought into one turn, the bounds of the
 * turned image are worked out, and then each destination pixel is traced back to the source
 * position it came from, so the turned picture has no holes. Positions outside the source get the
 * background. The result goes into the caller's RotateResult and is complete only when the return
 * is true.
 */
#include "cad/kernel/image/dib_rotate.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "cad/kernel/image/dib_channels.h"
#include "platform/imaging/dib_format.h"

namespace cad::image {
namespace {

int RoundHalfAway(double v) {
    return static_cast<int>(v < 0 ? v - 0.5 : v + 0.5);
}

}  // namespace

bool RotateRows(const RotateInput& in, RotateResult* out, bool (*cancelled)(int)) {
    double angle = in.angle - 360.0 * std::floor(in.angle / 360.0);
    // A hair under a full turn, such as 359.99995, counts as no turn and so takes the exact bounds
    // below.
    if (angle > 359.9999) angle = 0;
    int h100 = static_cast<int>(angle * 100 + 0.5);
    double rad = angle * in.pi / 180;
    double s = std::sin(rad), c = std::cos(rad);
    int w = in.width, H = in.rows;
    int minX, maxX, minY, maxY;
    // Quarter turns take whole-number bounds, free of rounding: a 4 by 3 image at 90 degrees spans
    // x -2..0 and y 0..3, so it becomes 3 by 4.
    if (h100 == 0) {
        minX = 0, maxX = w - 1, minY = 0, maxY = H - 1;
    } else if (h100 == 9000) {
        minX = 1 - H, maxX = 0, minY = 0, maxY = w - 1;
    } else if (h100 == 18000) {
        minX = 1 - w, maxX = 0, minY = 1 - H, maxY = 0;
    } else if (h100 == 27000) {
        minX = 0, maxX = H - 1, minY = 1 - w, maxY = 0;
    } else {
        const double corners[4][2] = {{0, 0}, {double(w - 1), 0}, {0, double(H - 1)}, {double(w - 1), double(H - 1)}};
        minX = minY = 1 << 30;
        maxX = maxY = -(1 << 30);
        for (const auto& p : corners) {
            int x = RoundHalfAway(p[0] * c - p[1] * s), y = RoundHalfAway(p[0] * s + p[1] * c);
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    }
    out->width = maxX - minX + 1;
    out->rows = maxY - minY + 1;
    out->lineBytes = platform::imaging::DibLineBytes(out->width, in.bits);
    try {
        out->pixels.assign(std::size_t{out->lineBytes} * out->rows, in.bits <= 8 ? in.fillByte : 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int r = 0; r < out->rows; ++r) {
        if (cancelled && cancelled(static_cast<int>(100LL * r / std::max(H, 1)))) return false;
        std::uint8_t* dst = out->pixels.data() + std::size_t{out->lineBytes} * r;
        int y = minY + r;
        for (int k = 0; k < out->width; ++k) {
            int x = minX + k;
            // The inverse turn, from destination to source: the sine terms have the opposite sign
            // to the corner formula above.
            int sx = RoundHalfAway(x * c + y * s), sy = RoundHalfAway(y * c - x * s);
            if (sx >= 0 && sx < w && sy >= 0 && sy < H)
                SetRawPixel(dst, k, in.bits, GetRawPixel(in.pixels + std::size_t{in.lineBytes} * sy, sx, in.bits));
            else if (in.bits > 8)
                SetRawPixel(dst, k, in.bits, in.backgroundPixel);
        }
    }
    const double turned[4][2] = {{0, 0}, {double(w), 0}, {0, double(-H)}, {double(w), double(-H)}};
    out->minX = out->minY = 1 << 30;
    out->maxY = -(1 << 30);
    for (const auto& p : turned) {
        int x = static_cast<int>(p[0] * c - p[1] * s), y = static_cast<int>(p[0] * s + p[1] * c);
        out->minX = std::min(out->minX, x);
        out->minY = std::min(out->minY, y);
        out->maxY = std::max(out->maxY, y);
    }
    return true;
}

}  // namespace cad::image
