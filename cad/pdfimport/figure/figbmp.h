// Raster data of the figure model: the fill-pattern bitmap with its one scaled copy, and
// the embedded image held as compressed pixel and palette blocks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cad/pdfimport/common/bitmap.h"
#include "cad/pdfimport/common/tables.h"

class Cfigbmp : public Cwbmp {
public:
    Cfigbmp() = default;
    ~Cfigbmp() override;

    // Both scales and the bitmap; the scaled copy is dropped. -11 for a null source.
    int CopyFrom(const Cfigbmp* source);
    // The bitmap to draw with at the effective scales (x scale times the x factor when
    // applyScale is set, likewise y): the bitmap itself at 1 by 1, else the scaled copy,
    // made again only when the scales change. Owned by this bitmap; null with -201 when
    // memory runs out. Made under one process-wide lock.
    Cwbmp* GetScaled(int applyScale, double factorX, double factorY, int smoothing);

    double GetScaleX() const { return m_scaleX; }
    double GetScaleY() const { return m_scaleY; }
    void SetScale(double x, double y) {
        m_scaleX = x;
        m_scaleY = y;
    }
    const Cfigbmp* GetScaledCopy() const { return m_scaled; }

private:
    Cfigbmp* m_scaled = nullptr;
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;
};

// The pixel size of a side scaled by a factor: rounded down, then up by one when the
// fraction is at least 0.1.
int fig_scaledsize(double factor, int size);

// One block of embedded data, stored deflated when that makes it smaller.
class Cfiginszdata {
public:
    Cfiginszdata() = default;
    Cfiginszdata(const Cfiginszdata&) = delete;
    Cfiginszdata& operator=(const Cfiginszdata&) = delete;
    virtual ~Cfiginszdata() = default;

    // Stores the bytes, deflated when smaller; 0, or -201 when no buffer can be had.
    int SetData(const unsigned char* bytes, std::size_t length);
    // The bytes as given to SetData and their length; inflated ones live in block. Null
    // when no buffer can be had or inflating fails.
    const unsigned char* GetData(Ccomlocalmem* block, std::size_t* length) const;
    int CopyFrom(const Cfiginszdata& other);
    // Takes bytes already in their stored form (deflated when compressed is set) that
    // unpack to uncompressedLength bytes; 0, -11 or -201.
    int SetStored(const unsigned char* bytes, std::size_t storedLength, int uncompressedLength, int compressed);
    void Clear();

    int IsCompressed() const { return m_compressed; }
    int GetUncompressedLength() const { return m_uncompressedLength; }
    int GetStoredLength() const { return m_storedLength; }
    const unsigned char* GetStored() const { return static_cast<const unsigned char*>(m_data.GetData()); }

private:
    int Store(const unsigned char* bytes, std::size_t length);

    int m_compressed = 0;
    int m_uncompressedLength = 0;
    int m_storedLength = 0;
    Ccomlocalmem m_data;
};

class Cfiginternalimage {
public:
    Cfiginternalimage() = default;
    Cfiginternalimage(const Cfiginternalimage&) = delete;
    Cfiginternalimage& operator=(const Cfiginternalimage&) = delete;
    virtual ~Cfiginternalimage() = default;

    // Both blocks and the six values; the first failing block copy's code.
    int CopyFrom(const Cfiginternalimage& other);
    // Null when memory runs out or a copy fails.
    Cfiginternalimage* Clone() const;

    Cfiginszdata pixels;
    std::int32_t bitCount = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Carried with the image (copied and written) and not read by the model.
    std::int32_t value4 = 0;
    std::int32_t paletteEntries = 0;
    std::int32_t value6 = 0;
    // Red, green, blue byte triples.
    Cfiginszdata palette;
};
