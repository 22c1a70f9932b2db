// The stored blocks of SXF dimensions: the arrow-tip block of a dimension line, leader or
// extension line ("CQoSxfDimEntProc", 40 bytes) and the six node layouts (linear 212,
// angular 220, radius 76, diameter 108, label 60, balloon 84 bytes). They are saved with
// the figure, so each is a packed little-endian image: the structs below are the values in
// memory, and Pack / Unpack copy them field by field (memcpy at fixed offsets) into and out
// of those images, never through a cast of the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cad/kernel/calc/records.h"

class CQoDtbRecord;

inline constexpr std::uint32_t kSxfDimVersion = 1;
// Flags of a node block or a sub-entity layout: the stored geometry no longer follows the
// record.
inline constexpr std::uint32_t kSxfDimDetached = 0x08000000;

// Roles of an arrow-tip block (the kernel's part-class bits).
inline constexpr std::uint32_t kSxfRoleDimLine = 0x1;
inline constexpr std::uint32_t kSxfRoleExtLine = 0x4;
inline constexpr std::uint32_t kSxfRoleHalfLine = 0x8;
inline constexpr std::uint32_t kSxfRoleLeader = 0x10;
inline constexpr std::uint32_t kSxfRoleFirstSide = 0x100000;
inline constexpr std::uint32_t kSxfRoleSecondSide = 0x200000;

struct SxfDimEntParam {
    static constexpr std::size_t kBytes = 40;
    std::uint32_t version = 0;
    std::uint32_t flags = 0;
    std::int32_t startCode = 0;  // 2: the start tip is drawn reversed
    double startSize = 0.0;
    std::int32_t endCode = 0;
    double endSize = 0.0;
};

struct SxfDimExtLine {
    std::uint32_t present = 0;  // 1 present
    DPoint reference{}, start{}, end{};
};

struct SxfDimArrow {
    std::uint32_t mark = 0;
    std::uint32_t direction = 0;  // 0 no arrow
    DPoint position{};
    double size = 0.0;
};

struct SxfDimLinearParam {
    static constexpr std::size_t kBytes = 212;
    std::uint32_t version = 0, flags = 0;
    DPoint start{}, end{};
    SxfDimExtLine ext1, ext2;
    SxfDimArrow arrow1, arrow2;
    std::uint32_t text = 0;
};

// Also the layout of the arc-length (curve) dimension.
struct SxfDimAngularParam {
    static constexpr std::size_t kBytes = 220;
    std::uint32_t version = 0, flags = 0;
    DPoint centre{};
    double radius = 0.0, startAngle = 0.0, endAngle = 0.0;
    SxfDimExtLine ext1, ext2;
    SxfDimArrow arrow1, arrow2;
    std::uint32_t text = 0;
};

struct SxfDimRadiusParam {
    static constexpr std::size_t kBytes = 76;
    std::uint32_t version = 0, flags = 0;
    DPoint start{}, end{};
    SxfDimArrow arrow;
    std::uint32_t text = 0;
};

struct SxfDimDiameterParam {
    static constexpr std::size_t kBytes = 108;
    std::uint32_t version = 0, flags = 0;
    DPoint start{}, end{};
    SxfDimArrow arrow1, arrow2;
    std::uint32_t text = 0;
};

struct SxfDimLabelParam {
    static constexpr std::size_t kBytes = 60;
    std::uint32_t version = 0, flags = 0;
    std::uint32_t count = 0;
    DPoint first{}, second{};
    std::uint32_t mark = 0;
    double size = 0.0;
    std::uint32_t text = 0;
};

struct SxfDimBalloonParam {
    static constexpr std::size_t kBytes = 84;
    std::uint32_t version = 0, flags = 0;
    DPoint centre{};
    double radius = 0.0;
    std::uint32_t count = 0;
    DPoint first{}, last{};
    std::uint32_t mark = 0;
    double size = 0.0;
    std::uint32_t text = 0;
};

// The image of a block (exactly T::kBytes bytes) and the block of an image: false when the
// image is shorter than the layout. The version word is not judged here.
template <class T>
void SxfPackDim(const T& block, std::uint8_t* out);
template <class T>
bool SxfUnpackDim(const std::uint8_t* image, std::size_t size, T* block);
template <class T>
std::vector<std::uint8_t> SxfDimImage(const T& block) {
    std::vector<std::uint8_t> bytes(T::kBytes);
    SxfPackDim(block, bytes.data());
    return bytes;
}

// The block of a record's extended attribute or sub-entity entry under a name, read as
// the accessors of the processes read it: 0 for a null block, a missing entry or a
// version other than 1 (then only the version word is filled), 1 with the whole block.
template <class T>
int SxfReadDimBlock(const void* data, std::uint32_t size, T* block);
