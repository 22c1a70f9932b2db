// The JBIG2 decoder's front: decodes a complete JBIG2 file (or a bare segment stream)
// held in memory, then hands a page back as a one-bit bitmap. The caller keeps the data
// alive until the page has been fetched.
#pragma once

#include <cstdint>

#include "cad/pdfimport/jbig2/jb2segment.h"

class Cwbmp;

class Cwjbig2 {
public:
    Cwjbig2() = default;
    virtual ~Cwjbig2() = default;

    // 0 or a negative error (-23 malformed or truncated data, -201 memory).
    int Decode(const unsigned char* data, int length) { return m_decoder.Decode(data, length); }
    // Segments that begin at this offset were appended by the caller: data that run into
    // them were cut short (-23).
    void SetTrailerStart(int offset) { m_decoder.m_trailerstart = offset; }
    // A page of more pixels than this is malformed (-23) and never made.
    void SetMaxPagePixels(std::int64_t pixels) { m_decoder.m_maxpagepixels = pixels; }
    // Bottom-up rows padded to 4 bytes, a set JBIG2 pixel a 1 bit, monochrome palette;
    // -11 without bitmap or page, -23 when the page has no bitmap.
    int GetPageBitmap(int page, Cwbmp* bitmap);

    Cwjb2decoder m_decoder;
};
