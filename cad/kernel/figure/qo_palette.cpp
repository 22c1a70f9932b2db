#include "cad/kernel/figure/qo_palette.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace {

struct Lab {
    double L, a, b;
};

double LabF(double t) { return t > 0.008856 ? std::cbrt(t) : (903.3 * t + 16.0) / 116.0; }

// No gamma correction and no white-point division: the nearest colour must come out as
// stored figures were coloured.
Lab ToLab(std::uint32_t c) {
    const double r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    const double x = 0.412453 * r + 0.357580 * g + 0.180423 * b;
    const double y = 0.212671 * r + 0.715160 * g + 0.072169 * b;
    const double z = 0.019334 * r + 0.119193 * g + 0.950227 * b;
    const double fx = LabF(x / 255.0), fy = LabF(y / 255.0), fz = LabF(z / 255.0);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

// The Lab values of the palette searched last, by entry: figures mostly carry the same
// palette, and each value costs three cube roots.
struct PaletteLabs {
    std::uint32_t colour[256];
    Lab lab[256];
    bool known[256];
};

Lab EntryLab(const std::uint32_t* palette, int i) {
    // On the heap: the library's share of the static thread-local block is small.
    thread_local std::unique_ptr<PaletteLabs> labs;
    const std::uint32_t colour = palette[i];
    if (i >= 256) return ToLab(colour);
    if (labs == nullptr) labs = std::make_unique<PaletteLabs>();
    PaletteLabs& kept = *labs;
    const auto at = static_cast<std::size_t>(i);
    if (!kept.known[at] || kept.colour[at] != colour) {
        kept.lab[at] = ToLab(colour);
        kept.colour[at] = colour;
        kept.known[at] = true;
    }
    return kept.lab[at];
}

constexpr std::uint32_t Rgb(int r, int g, int b) {
    return static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(g) << 8 |
           static_cast<std::uint32_t>(b) << 16;
}

// Entries 0 to 40 as levels of {0, 64, 128, 192, 255} for red, green and blue.
constexpr unsigned char kDefaultRgb[41][3] = {
    {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
    {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
    {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4},
    {0, 0, 2}, {1, 0, 2}, {2, 0, 2}, {2, 0, 1}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0},
    {0, 2, 0}, {0, 2, 1}, {0, 2, 2}, {0, 1, 2}, {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3},
    {4, 4, 4}};
constexpr int kLevel[5] = {0, 64, 128, 192, 255};

constexpr std::int16_t kPenIndex[16] = {16, 20, 40, 4, 0, 32, 34, 26, 30, 39, 16, 20, 40, 4, 0, 39};
constexpr std::int16_t kSysPenIndex[12] = {36, 10, 8, 12, 38, 4, 40, 28, 4, 40, 38, 4};

// Repairs one pen table against the default one; stops at the first default entry that
// names no palette colour.
template <class Pen, class Index>
bool RepairPens(Pen* pens, const Pen* defaults, Index Pen::*index, const ColorInfo& info,
                const ColorInfo& def) {
    bool changed = false;
    for (int i = 0; i < 16; ++i) {
        const auto d = static_cast<std::uint16_t>(defaults[i].*index);
        if (d > 256) break;
        if (static_cast<std::uint16_t>(pens[i].*index) < 256) continue;
        int found = -1;
        std::uint32_t palette[256];
        std::memcpy(palette, info.Palette, sizeof(palette));
        qoFindPaletteIndex(palette, def.Palette[d & 0xFF], &found, 10);
        pens[i].*index = static_cast<std::int16_t>(found);
        changed = true;
    }
    return changed;
}

}  // namespace

extern "C" {

void qoGetDefaultColorInfo(ColorInfo* info) {
    if (info == nullptr) return;
    // Made once: every new figure and every load asks for it.
    static const ColorInfo made = [] {
        ColorInfo c;
        std::memset(&c, 0, sizeof(c));
        for (int i = 41; i < 256; ++i) c.Palette[i] = Rgb(255, 255, 255);
        for (int i = 0; i < 41; ++i)
            c.Palette[i] = Rgb(kLevel[kDefaultRgb[i][0]], kLevel[kDefaultRgb[i][1]], kLevel[kDefaultRgb[i][2]]);
        for (int i = 0; i < 16; ++i) {
            c.Pen[i] = {kPenIndex[i], 0.0f};
            c.SysPen[i] = {i < 12 ? kSysPenIndex[i] : std::int16_t{-1}, 1.0f};
        }
        c.SysPen[4].SysPenWidth = 3.0f;
        return c;
    }();
    std::memcpy(info, &made, sizeof(made));
}

int qoFindPaletteIndex2(const std::uint32_t* palette, int count, std::uint32_t colour,
                        int* index) {
    int best = -1;
    double bestDist = 0.0;
    const Lab want = ToLab(colour);
    for (int i = 0; i < count && palette != nullptr; ++i) {
        if (palette[i] == colour) {
            if (index != nullptr) *index = i;
            return 1;
        }
        const Lab have = EntryLab(palette, i);
        const double dist = std::hypot(want.L - have.L, want.a - have.a, want.b - have.b);
        if (best < 0 || dist < bestDist) {
            best = i;
            bestDist = dist;
        }
    }
    if (index != nullptr) *index = best;
    return 2;
}

int qoFindPaletteIndex(const std::uint32_t* palette, std::uint32_t colour, int* index, int) {
    return qoFindPaletteIndex2(palette, 256, colour, index);
}

int qoCheckPaletteIndex(ColorInfo* info) {
    if (info == nullptr) return 0;
    ColorInfo def;
    qoGetDefaultColorInfo(&def);
    const bool pens = RepairPens(info->Pen, def.Pen, &PenInfo::PenIndex, *info, def);
    const bool sys = RepairPens(info->SysPen, def.SysPen, &SysPenInfo::SysPenIndex, *info, def);
    return pens || sys ? 1 : 0;
}

}  // extern "C"
