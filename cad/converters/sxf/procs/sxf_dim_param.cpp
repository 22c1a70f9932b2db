/*
 * Converts the SXF dimension blocks between their structs and the packed byte images that are
 * stored. Walk names the fields of each layout once, and a Writer or a Reader passed to it moves
 * the bytes, so packing and unpacking cannot disagree on order. SxfReadDimBlock sits on top: it
 * checks the version word first and unpacks only a version it knows.
 */
#include "cad/converters/sxf/procs/sxf_dim_param.h"

#include <cstring>
#include <type_traits>

namespace {

// One walk over a block's fields serves both directions, so the order of the stored image
// is written down once per layout.
struct Writer {
    std::uint8_t* at;
    template <class V>
    void operator()(const V& value) {
        // The field's type sets how far the position moves, so changing a type in a struct shifts
        // everything behind it in stored images. memcpy is needed because fields lie unaligned:
        // startSize of the arrow-tip block is a double at offset 12.
        std::memcpy(at, &value, sizeof value);
        at += sizeof value;
    }
    // Preferred over the template for points, so a point is always stored as x then y.
    void operator()(const DPoint& p) {
        (*this)(p.x);
        (*this)(p.y);
    }
    // Reserved bytes are written as zero.
    void skip(std::size_t n) {
        std::memset(at, 0, n);
        at += n;
    }
};

struct Reader {
    const std::uint8_t* at;
    template <class V>
    void operator()(V& value) {
        std::memcpy(&value, at, sizeof value);
        at += sizeof value;
    }
    void operator()(DPoint& p) {
        (*this)(p.x);
        (*this)(p.y);
    }
    // Reserved bytes are passed over unread, whatever they hold.
    void skip(std::size_t n) { at += n; }
};

template <class Io, class E>
void Ext(Io& io, E& e) {
    io(e.present);
    io(e.reference);
    io(e.start);
    io(e.end);
}

template <class Io, class A>
void Arrow(Io& io, A& a) {
    io(a.mark);
    io(a.direction);
    io(a.position);
    io(a.size);
}

// When packing, B is a const type; the const is removed so that the comparisons below match in
// both directions.
template <class Io, class B>
void Walk(Io& io, B& b) {
    using T = std::remove_const_t<B>;
    io(b.version);
    io(b.flags);
    if constexpr (std::is_same_v<T, SxfDimEntParam>) {
        io(b.startCode);
        io(b.startSize);
        io(b.endCode);
        io(b.endSize);
        io.skip(8);
    } else if constexpr (std::is_same_v<T, SxfDimLinearParam>) {
        // The sum must equal kBytes: 8 for the head, 32 for two points, 2 x 52 for the extension
        // lines, 2 x 32 for the arrows and 4 for the text give 212.
        io(b.start);
        io(b.end);
        Ext(io, b.ext1);
        Ext(io, b.ext2);
        Arrow(io, b.arrow1);
        Arrow(io, b.arrow2);
        io(b.text);
    } else if constexpr (std::is_same_v<T, SxfDimAngularParam>) {
        io(b.centre);
        io(b.radius);
        io(b.startAngle);
        io(b.endAngle);
        Ext(io, b.ext1);
        Ext(io, b.ext2);
        Arrow(io, b.arrow1);
        Arrow(io, b.arrow2);
        io(b.text);
    } else if constexpr (std::is_same_v<T, SxfDimRadiusParam>) {
        io(b.start);
        io(b.end);
        Arrow(io, b.arrow);
        io(b.text);
    } else if constexpr (std::is_same_v<T, SxfDimDiameterParam>) {
        io(b.start);
        io(b.end);
        Arrow(io, b.arrow1);
        Arrow(io, b.arrow2);
        io(b.text);
    } else if constexpr (std::is_same_v<T, SxfDimLabelParam>) {
        io(b.count);
        io(b.first);
        io(b.second);
        io(b.mark);
        io(b.size);
        io(b.text);
    } else if constexpr (std::is_same_v<T, SxfDimBalloonParam>) {
        io(b.centre);
        io(b.radius);
        io(b.count);
        io(b.first);
        io(b.last);
        io(b.mark);
        io(b.size);
        io(b.text);
    }
}

}  // namespace

// The buffer's length is not checked: the caller provides at least T::kBytes bytes.
template <class T>
void SxfPackDim(const T& block, std::uint8_t* out) {
    Writer w{out};
    Walk(w, block);
}

template <class T>
bool SxfUnpackDim(const std::uint8_t* image, std::size_t size, T* block) {
    if (image == nullptr || block == nullptr || size < T::kBytes) return false;
    Reader r{image};
    Walk(r, *block);
    return true;
}

template <class T>
int SxfReadDimBlock(const void* data, std::uint32_t size, T* block) {
    if (block == nullptr) return 0;
    *block = T{};
    if (data == nullptr || size < sizeof(std::uint32_t)) return 0;
    std::memcpy(&block->version, data, sizeof block->version);
    if (block->version != kSxfDimVersion) return 0;
    // Kept aside because the block is reset when unpacking fails. A version 1 image that is too
    // short thus gives 0 with version 1 and defaults elsewhere.
    const std::uint32_t version = block->version;
    if (!SxfUnpackDim(static_cast<const std::uint8_t*>(data), size, block)) {
        *block = T{};
        block->version = version;
        return 0;
    }
    return 1;
}

// The templates are defined in this source file, so a new block type must be added to the list
// below or its users will not link.
#define SXF_DIM_INSTANTIATE(T) \
    template void SxfPackDim<T>(const T&, std::uint8_t*); \
    template bool SxfUnpackDim<T>(const std::uint8_t*, std::size_t, T*); \
    template int SxfReadDimBlock<T>(const void*, std::uint32_t, T*);

SXF_DIM_INSTANTIATE(SxfDimEntParam)
SXF_DIM_INSTANTIATE(SxfDimLinearParam)
SXF_DIM_INSTANTIATE(SxfDimAngularParam)
SXF_DIM_INSTANTIATE(SxfDimRadiusParam)
SXF_DIM_INSTANTIATE(SxfDimDiameterParam)
SXF_DIM_INSTANTIATE(SxfDimLabelParam)
SXF_DIM_INSTANTIATE(SxfDimBalloonParam)
