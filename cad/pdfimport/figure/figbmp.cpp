/*
 * Supplies fill-pattern bitmaps at the scale a drawing needs and stores embedded image data as
 * blocks, deflated when that saves space. GetScaled answers with the bitmap itself or its one
 * cached copy, so callers borrow the result. In a data block the flag and both lengths have to
 * describe the stored bytes, so SetData and SetStored clear first and record them with the new
 * bytes. Copies carry blocks over in stored form, without inflating them.
 */
#include "cad/pdfimport/figure/figbmp.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/compress.h"

namespace {

// Made on first use and destroyed at process end; scaled copies are made one at a time.
Ccommemlock& PatternLock() {
    static Ccommemlock lock;
    return lock;
}

}  // namespace

Cfigbmp::~Cfigbmp() { delete m_scaled; }

int Cfigbmp::CopyFrom(const Cfigbmp* source) {
    if (source == nullptr) {
        comerr_set(-11, nullptr, __LINE__);
        comerr_addstr("Parameter", "source");
        return -11;
    }
    // Checked before the cached copy is dropped, so copying onto itself changes nothing. For
    // another source the copy has to go, since GetScaled compares scales and not pixels before
    // reusing it.
    if (source == this) return 0;
    m_scaleX = source->m_scaleX;
    m_scaleY = source->m_scaleY;
    delete m_scaled;
    m_scaled = nullptr;
    return Copy(*source);
}

// 1.5 times 3 is 4.5 and gives 5, while 1.01 times 5 is 5.05 and gives 5.
int fig_scaledsize(double factor, int size) {
    const double v = factor * size;
    // Written as a negated less-than so that NaN also ends here; converting NaN or too large a
    // value to int would be undefined.
    if (!(v < static_cast<double>(std::numeric_limits<int>::max()))) return std::numeric_limits<int>::max();
    double whole = std::floor(v);
    if (v - whole >= 0.1) whole += 1.0;
    return static_cast<int>(whole);
}

Cwbmp* Cfigbmp::GetScaled(int applyScale, double factorX, double factorY, int smoothing) {
    // Held to the end of the method, so checking and rebuilding the cached copy form one step; use
    // of the returned bitmap is outside the lock.
    Ccomlocalmemlock hold(&PatternLock());
    const double ex = m_scaleX * (applyScale ? factorX : 1.0);
    const double ey = (applyScale ? factorY : 1.0) * m_scaleY;
    if (ex == 1.0 && ey == 1.0) {
        delete m_scaled;
        m_scaled = nullptr;
        return this;
    }
    // Exact comparison works because the same inputs give the same products. The copy keeps the
    // effective scales as its own, which makes them the cache key.
    if (m_scaled != nullptr && m_scaled->m_scaleX == ex && m_scaled->m_scaleY == ey) return m_scaled;
    if (m_scaled != nullptr) {
        // The same object is refilled, so a pointer returned earlier then shows the new scales.
        m_scaled->Free();
    } else {
        m_scaled = new (std::nothrow) Cfigbmp;
        if (m_scaled == nullptr) {
            comerr_set(-201, nullptr, __LINE__);
            return nullptr;
        }
    }
    m_scaled->m_scaleX = ex;
    m_scaled->m_scaleY = ey;
    const int w = fig_scaledsize(ex, GetWidth());
    const int h = fig_scaledsize(ey, GetHeight());
    if (smoothing == 0) m_scaled->ResampleAreaAverage(*this, w, h);
    else if (smoothing == 1) m_scaled->ResampleBilinear(*this, w, h);
    return m_scaled;
}

// Replaces only the bytes; flag and lengths are the caller's to set. The old block is freed first,
// so bytes must not point into it.
int Cfiginszdata::Store(const unsigned char* bytes, std::size_t length) {
    m_data.Free();
    if (length == 0) return 0;
    int status = 0;
    void* block = m_data.Alloc(length, &status);
    if (block == nullptr) return status < 0 ? status : -201;
    std::memcpy(block, bytes, length);
    return 0;
}

int Cfiginszdata::SetData(const unsigned char* bytes, std::size_t length) {
    Clear();
    if (length > static_cast<std::size_t>(std::numeric_limits<int>::max()) || (bytes == nullptr && length != 0)) {
        comerr_set(-11, nullptr, __LINE__);
        comerr_addstr("Parameter", "length");
        return -11;
    }
    std::size_t workSize = 0;
    com_compressbuffer(bytes, length, nullptr, &workSize);
    std::unique_ptr<unsigned char[]> work(new (std::nothrow) unsigned char[workSize + 1]);
    if (!work) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    std::size_t packed = workSize;
    // A failed deflate keeps the bytes as they are: the block must never lose its data.
    const int deflated = length != 0 ? com_compressbuffer(bytes, length, work.get(), &packed) : -1;
    int result = 0;
    // 1000 bytes that deflate to 400 are kept as 400 with the flag set; 12 bytes that deflate to
    // 20 are kept raw, with both lengths 12.
    if (deflated >= 0 && packed < length) {
        result = Store(work.get(), packed);
        m_compressed = 1;
        m_storedLength = static_cast<int>(packed);
    } else {
        result = Store(bytes, length);
        m_compressed = 0;
        m_storedLength = static_cast<int>(length);
    }
    if (result < 0) {
        Clear();
        return result;
    }
    m_uncompressedLength = static_cast<int>(length);
    return 0;
}

// Raw data is returned in place and stays valid until this object changes; only deflated data
// needs the caller's block, which must outlive the use of the result.
const unsigned char* Cfiginszdata::GetData(Ccomlocalmem* block, std::size_t* length) const {
    if (length != nullptr) *length = 0;
    if (!m_compressed) {
        if (length != nullptr) *length = static_cast<std::size_t>(m_storedLength);
        return GetStored();
    }
    if (block == nullptr || m_uncompressedLength <= 0) return nullptr;
    int status = 0;
    auto* out = static_cast<unsigned char*>(block->Alloc(static_cast<std::size_t>(m_uncompressedLength), &status));
    if (out == nullptr) return nullptr;
    std::size_t outLength = static_cast<std::size_t>(m_uncompressedLength);
    if (com_uncompress(GetStored(), static_cast<std::size_t>(m_storedLength), out, &outLength) < 0) return nullptr;
    if (length != nullptr) *length = outLength;
    return out;
}

int Cfiginszdata::CopyFrom(const Cfiginszdata& other) {
    if (&other == this) return 0;
    m_data.Free();
    if (other.m_storedLength > 0) {
        const int result = Store(other.GetStored(), static_cast<std::size_t>(other.m_storedLength));
        if (result < 0) {
            Clear();
            comerr_set(-201, nullptr, __LINE__);
            return -201;
        }
    }
    m_compressed = other.m_compressed;
    m_uncompressedLength = other.m_uncompressedLength;
    m_storedLength = other.m_storedLength;
    return 0;
}

int Cfiginszdata::SetStored(const unsigned char* bytes, std::size_t storedLength, int uncompressedLength,
                            int compressed) {
    Clear();
    // Raw bytes must have equal lengths. Whether deflated bytes really unpack is not tested here;
    // GetData returns null if they do not.
    if (uncompressedLength < 0 || storedLength > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
        (bytes == nullptr && storedLength != 0) || (!compressed && storedLength != static_cast<std::size_t>(uncompressedLength))) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    const int result = Store(bytes, storedLength);
    if (result < 0) return result;
    m_compressed = compressed ? 1 : 0;
    m_uncompressedLength = uncompressedLength;
    m_storedLength = static_cast<int>(storedLength);
    return 0;
}

void Cfiginszdata::Clear() {
    m_compressed = 0;
    m_uncompressedLength = 0;
    m_storedLength = 0;
    m_data.Free();
}

int Cfiginternalimage::CopyFrom(const Cfiginternalimage& other) {
    if (&other == this) return 0;
    // Both blocks are tried and the values copied even after a failure, so a caller must drop the
    // target on a negative result, as Clone does.
    int result = pixels.CopyFrom(other.pixels);
    const int second = palette.CopyFrom(other.palette);
    if (result == 0) result = second;
    bitCount = other.bitCount;
    width = other.width;
    height = other.height;
    value4 = other.value4;
    paletteEntries = other.paletteEntries;
    value6 = other.value6;
    return result;
}

Cfiginternalimage* Cfiginternalimage::Clone() const {
    auto* copy = new (std::nothrow) Cfiginternalimage;
    if (copy == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        return nullptr;
    }
    if (copy->CopyFrom(*this) < 0) {
        delete copy;
        return nullptr;
    }
    return copy;
}
