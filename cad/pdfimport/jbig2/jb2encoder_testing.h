// For tests, fuzz seeds and the benchmark: a small JBIG2 encoder that writes the streams
// the decoder is checked with (against jbig2dec as well). It shares the decoder's
// probability table, standard Huffman tables and refinement contexts, and forms the
// generic contexts pixel by pixel, independently of the decoder's incremental windows.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "cad/pdfimport/jbig2/jb2segment.h"

class Jb2TestMqEncoder {
public:
    Jb2TestMqEncoder() { Init(); }
    void Init() {
        m_a = 0x8000;
        m_c = 0;
        m_ct = 12;
        m_b = 0;  // the byte before the data, which takes no carry and is not written
        m_started = false;
        m_out.clear();
    }
    void Encode(int cx, int d, Cwjb2arithdecoderstats* stats) {
        int state = stats->GetState(cx);
        const Cwjb2qerow& row = kJb2QeTable[state >> 1];
        std::uint32_t qe = row.qe >> 16;
        int mps = state & 1;
        if (d == mps) {
            m_a -= qe;
            if ((m_a & 0x8000) == 0) {
                if (m_a < qe)
                    m_a = qe;
                else
                    m_c += qe;
                stats->SetState(cx, (row.nmps << 1) | mps);
                Renormalise();
            } else {
                m_c += qe;
            }
        } else {
            m_a -= qe;
            if (m_a < qe)
                m_c += qe;
            else
                m_a = qe;
            stats->SetState(cx, (row.nlps << 1) | (row.switchMps ? 1 - mps : mps));
            Renormalise();
        }
    }
    // Ends the coded data with the 0xFF 0xAC marker.
    std::vector<unsigned char> Flush() {
        std::uint32_t temp = m_c + m_a;
        m_c |= 0xFFFF;
        if (m_c >= temp) m_c -= 0x8000;
        m_c <<= m_ct;
        ByteOut();
        m_c <<= m_ct;
        ByteOut();
        Emit();
        if (m_b != 0xFF) m_b = 0xFF, Emit();
        m_b = 0xAC;
        Emit();
        return m_out;
    }

    // The integer procedure (out of band when oob is set) and the symbol-ID procedure.
    void EncodeInt(Cwjb2arithdecoderstats* stats, std::int64_t value, bool oob = false) {
        int prev = 1;
        auto bit = [&](int d) {
            Encode(prev, d, stats);
            prev = prev < 256 ? (prev << 1) | d : (((prev << 1) | d) & 0xFF) | 0x100;
        };
        auto bits = [&](std::int64_t v, int n) {
            for (int i = n - 1; i >= 0; --i) bit(static_cast<int>((v >> i) & 1));
        };
        if (oob) {
            bit(1);
            bit(0);
            bits(0, 2);
            return;
        }
        std::int64_t v = value < 0 ? -value : value;
        bit(value < 0 ? 1 : 0);
        if (v < 4) bit(0), bits(v, 2);
        else if (v < 20) bit(1), bit(0), bits(v - 4, 4);
        else if (v < 84) bit(1), bit(1), bit(0), bits(v - 20, 6);
        else if (v < 340) bit(1), bit(1), bit(1), bit(0), bits(v - 84, 8);
        else if (v < 4436) bit(1), bit(1), bit(1), bit(1), bit(0), bits(v - 340, 12);
        else bit(1), bit(1), bit(1), bit(1), bit(1), bits(v - 4436, 32);
    }
    void EncodeIaid(Cwjb2arithdecoderstats* stats, int codeLength, int id) {
        int prev = 1;
        for (int i = codeLength - 1; i >= 0; --i) {
            int d = (id >> i) & 1;
            Encode(prev, d, stats);
            prev = (prev << 1) | d;
        }
    }

private:
    void Emit() {
        if (m_started) m_out.push_back(static_cast<unsigned char>(m_b));
        m_started = true;
    }
    void Renormalise() {
        do {
            m_a <<= 1;
            m_c <<= 1;
            if (--m_ct == 0) ByteOut();
        } while ((m_a & 0x8000) == 0);
    }
    void ByteOut() {
        if (m_b == 0xFF) {
            Emit();
            m_b = static_cast<int>(m_c >> 20);
            m_c &= 0xFFFFF;
            m_ct = 7;
        } else if (m_c < 0x8000000) {
            Emit();
            m_b = static_cast<int>(m_c >> 19);
            m_c &= 0x7FFFF;
            m_ct = 8;
        } else {
            ++m_b;
            if (m_b == 0xFF) {
                m_c &= 0x7FFFFFF;
                Emit();
                m_b = static_cast<int>(m_c >> 20);
                m_c &= 0xFFFFF;
                m_ct = 7;
            } else {
                Emit();
                m_b = static_cast<int>(m_c >> 19);
                m_c &= 0x7FFFF;
                m_ct = 8;
            }
        }
    }

    std::uint32_t m_a = 0;
    std::uint32_t m_c = 0;
    int m_ct = 0;
    int m_b = 0;
    bool m_started = false;
    std::vector<unsigned char> m_out;
};

// The generic context of pixel (x, y), formed directly from the pixels.
inline unsigned Jb2TestGenericContext(const Cwjb2bmp& b, int gbTemplate, int x, int y, const short* atx,
                                      const short* aty) {
    auto p = [&](int i, int j) { return static_cast<unsigned>(b.GetPixel(x + i, y + j)); };
    auto run = [&](int from, int to, int j) {
        unsigned v = 0;
        for (int i = from; i <= to; ++i) v = (v << 1) | p(i, j);
        return v;
    };
    switch (gbTemplate) {
        case 0:
            return (run(-1, 1, -2) << 13) | (run(-2, 2, -1) << 8) | (run(-4, -1, 0) << 4) | (p(atx[0], aty[0]) << 3) |
                   (p(atx[1], aty[1]) << 2) | (p(atx[2], aty[2]) << 1) | p(atx[3], aty[3]);
        case 1:
            return (run(-1, 2, -2) << 9) | (run(-2, 2, -1) << 4) | (run(-3, -1, 0) << 1) | p(atx[0], aty[0]);
        case 2:
            return (run(-1, 1, -2) << 7) | (run(-2, 1, -1) << 3) | (run(-2, -1, 0) << 1) | p(atx[0], aty[0]);
        default:
            return (run(-3, 1, -1) << 5) | (run(-4, -1, 0) << 1) | p(atx[0], aty[0]);
    }
}

// Encodes a bitmap as a generic region into the coder with the given statistics.
inline void Jb2TestEncodeGeneric(Jb2TestMqEncoder* mq, Cwjb2arithdecoderstats* stats, const Cwjb2bmp& b,
                                 int gbTemplate, int tpgdon, const short* atx, const short* aty,
                                 const Cwjb2bmp* skip = nullptr) {
    static const int typical[4] = {0x3953, 0x079A, 0x00E3, 0x018A};
    int ltp = 0;
    for (int y = 0; y < b.GetHeight(); ++y) {
        if (tpgdon) {
            bool same = true;
            for (int x = 0; x < b.GetWidth() && same; ++x) same = b.GetPixel(x, y) == b.GetPixel(x, y - 1);
            int sltp = (same ? 1 : 0) != ltp ? 1 : 0;
            mq->Encode(typical[gbTemplate], sltp, stats);
            ltp ^= sltp;
            if (ltp) continue;
        }
        for (int x = 0; x < b.GetWidth(); ++x) {
            if (skip != nullptr && skip->GetPixel(x, y)) continue;
            mq->Encode(static_cast<int>(Jb2TestGenericContext(b, gbTemplate, x, y, atx, aty)), b.GetPixel(x, y), stats);
        }
    }
}

inline void Jb2TestEncodeRefinement(Jb2TestMqEncoder* mq, Cwjb2arithdecoderstats* stats, const Cwjb2bmp& target,
                                    const Cwjb2bmp& reference, int grTemplate, int dx, int dy, const short* atx,
                                    const short* aty) {
    // The context reads only pixels above and left of (x, y) in the target, which the
    // decoder has already decoded.
    for (int y = 0; y < target.GetHeight(); ++y)
        for (int x = 0; x < target.GetWidth(); ++x)
            mq->Encode(static_cast<int>(Jb2RefinementContext(grTemplate, target, reference, x, y, dx, dy, atx, aty)),
                       target.GetPixel(x, y), stats);
}

// Big-endian byte writer of segment streams.
struct Jb2TestBytes {
    std::vector<unsigned char> bytes;
    void U8(int v) { bytes.push_back(static_cast<unsigned char>(v)); }
    void U16(int v) { U8(v >> 8), U8(v); }
    void U32(std::uint32_t v) { U8(static_cast<int>(v >> 24)), U8(static_cast<int>(v >> 16)), U8(static_cast<int>(v >> 8)), U8(static_cast<int>(v)); }
    void Append(const std::vector<unsigned char>& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }
};

// A segment stream with the file header (sequential, one page) or without it.
class Jb2TestStream {
public:
    explicit Jb2TestStream(bool fileHeader = true) {
        if (fileHeader) {
            const unsigned char id[] = {0x97, 0x4A, 0x42, 0x32, 0x0D, 0x0A, 0x1A, 0x0A, 0x01, 0, 0, 0, 1};
            m_out.bytes.assign(id, id + sizeof id);
        }
    }
    void Segment(int number, int type, const std::vector<int>& referred, int page, const std::vector<unsigned char>& data,
                 bool unknownLength = false) {
        m_out.U32(static_cast<std::uint32_t>(number));
        m_out.U8(type);
        m_out.U8(static_cast<int>(referred.size()) << 5);
        for (int r : referred) {
            if (number <= 256) m_out.U8(r);
            else if (number <= 65536) m_out.U16(r);
            else m_out.U32(static_cast<std::uint32_t>(r));
        }
        m_out.U8(page);
        if (type != 51) m_out.U32(unknownLength ? 0xFFFFFFFFu : static_cast<std::uint32_t>(data.size()));
        m_out.Append(data);
    }
    void PageInfo(int number, int width, int height, int flags = 0, int striping = 0) {
        Jb2TestBytes d;
        d.U32(static_cast<std::uint32_t>(width));
        d.U32(static_cast<std::uint32_t>(height));
        d.U32(0);
        d.U32(0);
        d.U8(flags);
        d.U16(striping);
        Segment(number, 48, {}, 1, d.bytes);
    }
    void End(int number) {
        Segment(number, 49, {}, 1, {});
        Segment(number + 1, 51, {}, 1, {});
    }
    const std::vector<unsigned char>& Bytes() const { return m_out.bytes; }

private:
    Jb2TestBytes m_out;
};

// The region segment information field.
inline void Jb2TestRegionInfo(Jb2TestBytes* d, int w, int h, int x, int y, int op) {
    d->U32(static_cast<std::uint32_t>(w));
    d->U32(static_cast<std::uint32_t>(h));
    d->U32(static_cast<std::uint32_t>(x));
    d->U32(static_cast<std::uint32_t>(y));
    d->U8(op);
}

// An immediate generic region segment's data, arithmetic coded.
inline std::vector<unsigned char> Jb2TestGenericRegion(const Cwjb2bmp& b, int x, int y, int op, int gbTemplate,
                                                       int tpgdon, const short* atx, const short* aty) {
    Jb2TestBytes d;
    Jb2TestRegionInfo(&d, b.GetWidth(), b.GetHeight(), x, y, op);
    d.U8((gbTemplate << 1) | (tpgdon << 3));
    for (int i = 0; i < (gbTemplate == 0 ? 4 : 1); ++i) d.U8(atx[i] & 0xFF), d.U8(aty[i] & 0xFF);
    Jb2TestMqEncoder mq;
    Cwjb2arithdecoderstats stats(1 << 16);
    Jb2TestEncodeGeneric(&mq, &stats, b, gbTemplate, tpgdon, atx, aty);
    d.Append(mq.Flush());
    return d.bytes;
}

// An immediate generic region segment's data that end after the adaptive pixels: a
// region of the size given whose coded data are missing.
inline std::vector<unsigned char> Jb2TestGenericRegionWithoutData(int w, int h, int gbTemplate, const short* atx,
                                                                  const short* aty) {
    Jb2TestBytes d;
    Jb2TestRegionInfo(&d, w, h, 0, 0, 0);
    d.U8(gbTemplate << 1);
    for (int i = 0; i < (gbTemplate == 0 ? 4 : 1); ++i) d.U8(atx[i] & 0xFF), d.U8(aty[i] & 0xFF);
    return d.bytes;
}

// A deterministic test picture: filled and hollow shapes, a few repeated rows and noise.
inline void Jb2TestPicture(Cwjb2bmp* b, unsigned seed) {
    int w = b->GetWidth(), h = b->GetHeight();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int cx = x - w / 3, cy = y - h / 2;
            bool disc = cx * cx + cy * cy < (h / 3) * (h / 3);
            bool ring = std::abs(cx * cx + cy * cy - (h / 2) * (h / 2)) < h;
            bool bars = ((x / 7) % 3 == 0) && (y > h / 4) && (y < h / 4 + 9);
            seed = seed * 1103515245u + 12345u;
            bool noise = ((seed >> 16) & 0xFF) < 6;
            b->SetPixel(x, y, (disc || ring || bars || noise) ? 1 : 0);
        }
}

// The page as jbig2dec decodes the file: empty when the program fails or is missing.
inline std::vector<std::string> Jb2TestJbig2dec(const std::string& path, int* width, int* height) {
    std::string out = path + ".pbm";
    std::ifstream file(path, std::ios::binary);
    bool header = file.get() == 0x97;
    std::string command = std::string("jbig2dec -q ") + (header ? "" : "-e ") + "-t pbm -o '" + out + "' '" + path +
                          "' 2>/dev/null";
    std::vector<std::string> rows;
    if (std::system(command.c_str()) != 0) return rows;
    std::ifstream in(out, std::ios::binary);
    std::string magic;
    in >> magic >> *width >> *height;
    in.get();
    int stride = (*width + 7) / 8;
    for (int y = 0; y < *height; ++y) {
        std::string row(static_cast<std::size_t>(stride), '\0');
        in.read(row.data(), stride);
        // Bits past the width are whatever the page held there.
        if (*width % 8) row.back() = static_cast<char>(row.back() & (0xFF00 >> (*width % 8)));
        rows.push_back(row);
    }
    return rows;
}

// A bitmap's rows in the PBM packing (top row first, MSB first, 1 black).
inline std::vector<std::string> Jb2TestRows(const Cwjb2bmp& b) {
    std::vector<std::string> rows;
    int stride = (b.GetWidth() + 7) / 8;
    for (int y = 0; y < b.GetHeight(); ++y) {
        std::string row(static_cast<std::size_t>(stride), '\0');
        for (int x = 0; x < b.GetWidth(); ++x)
            if (b.GetPixel(x, y)) row[static_cast<std::size_t>(x >> 3)] |= static_cast<char>(0x80 >> (x & 7));
        rows.push_back(row);
    }
    return rows;
}

// The arithmetic statistics of one coded segment, as the decoder keeps them.
struct Jb2TestStats {
    Cwjb2arithdecoderstats generic{1 << 16};
    Cwjb2arithdecoderstats refinement{1 << 13};
    std::vector<Cwjb2arithdecoderstats> ints = std::vector<Cwjb2arithdecoderstats>(kIntStatsCount, Cwjb2arithdecoderstats(512));
    Cwjb2arithdecoderstats iaid{2};
    explicit Jb2TestStats(int codeLength = 0) : iaid(1 << (codeLength + 1)) {}
};

// A symbol dictionary segment's data, arithmetic coded without refinement: symbols in
// height classes (they must come sorted by height), every symbol exported.
// With generic given, its statistics are where the coding starts (the dictionary uses a
// retained context) and what it leaves there (the dictionary retains its context).
inline std::vector<unsigned char> Jb2TestSymbolDictionary(const std::vector<const Cwjb2bmp*>& symbols, int sdTemplate,
                                                          const short* atx, const short* aty,
                                                          std::vector<std::int64_t> exportRuns = {},
                                                          Cwjb2arithdecoderstats* generic = nullptr, int used = 0) {
    Jb2TestBytes d;
    d.U16((sdTemplate << 10) | (generic != nullptr ? 1 << 9 : 0) | (used ? 1 << 8 : 0));
    for (int i = 0; i < (sdTemplate == 0 ? 4 : 1); ++i) d.U8(atx[i] & 0xFF), d.U8(aty[i] & 0xFF);
    d.U32(static_cast<std::uint32_t>(symbols.size()));
    d.U32(static_cast<std::uint32_t>(symbols.size()));
    Jb2TestMqEncoder mq;
    Jb2TestStats stats;
    if (generic != nullptr && used) stats.generic.CopyFrom(*generic);
    int height = 0;
    std::size_t i = 0;
    while (i < symbols.size()) {
        int classHeight = symbols[i]->GetHeight();
        mq.EncodeInt(&stats.ints[kIADH], classHeight - height);
        height = classHeight;
        int width = 0;
        for (; i < symbols.size() && symbols[i]->GetHeight() == classHeight; ++i) {
            mq.EncodeInt(&stats.ints[kIADW], symbols[i]->GetWidth() - width);
            width = symbols[i]->GetWidth();
            Jb2TestEncodeGeneric(&mq, &stats.generic, *symbols[i], sdTemplate, 0, atx, aty);
        }
        mq.EncodeInt(&stats.ints[kIADW], 0, true);
    }
    // Export runs: by default none not exported, then all.
    if (exportRuns.empty()) exportRuns = {0, static_cast<std::int64_t>(symbols.size())};
    for (std::int64_t run : exportRuns) mq.EncodeInt(&stats.ints[kIAEX], run);
    if (generic != nullptr) generic->CopyFrom(stats.generic);
    d.Append(mq.Flush());
    return d.bytes;
}

// One symbol instance of a text region: its symbol, where it goes (S along the strip,
// T across), and a refinement when refined is given.
struct Jb2TestInstance {
    int id;
    int s;
    int t;
    const Cwjb2bmp* refined = nullptr;
    int rdw = 0, rdh = 0, rdx = 0, rdy = 0;
};

// An immediate text region's data, arithmetic coded, strips of size 1; instances of one
// strip share their T and come in increasing S. The corner (0 bottom left, 1 top left, 2
// bottom right, 3 top right) and transposition only change how the decoder places them.
inline std::vector<unsigned char> Jb2TestTextRegion(int w, int h, int x, int y, int op, int symbolCount,
                                                    const std::vector<const Cwjb2bmp*>& symbols,
                                                    const std::vector<Jb2TestInstance>& instances, int refine,
                                                    int grTemplate, const short* ratx, const short* raty,
                                                    int corner = 1, int transposed = 0) {
    Jb2TestBytes d;
    Jb2TestRegionInfo(&d, w, h, x, y, op);
    // Corner at bits 4-5, transposition at bit 6, refinement at bit 1, its template at
    // bit 15.
    d.U16((corner << 4) | (transposed << 6) | (refine << 1) | (grTemplate << 15));
    if (refine && grTemplate == 0) d.U8(ratx[0] & 0xFF), d.U8(raty[0] & 0xFF), d.U8(ratx[1] & 0xFF), d.U8(raty[1] & 0xFF);
    d.U32(static_cast<std::uint32_t>(instances.size()));
    int codeLength = Jb2CodeLength(symbolCount);
    Jb2TestMqEncoder mq;
    Jb2TestStats stats(codeLength);
    mq.EncodeInt(&stats.ints[kIADT], 0);
    std::int64_t stripT = 0, firstS = 0;
    std::size_t i = 0;
    while (i < instances.size()) {
        int t = instances[i].t;
        mq.EncodeInt(&stats.ints[kIADT], t - stripT);
        stripT = t;
        mq.EncodeInt(&stats.ints[kIAFS], instances[i].s - firstS);
        firstS = instances[i].s;
        std::int64_t curS = instances[i].s;
        for (;;) {
            const Jb2TestInstance& in = instances[i];
            mq.EncodeIaid(&stats.iaid, codeLength, in.id);
            const Cwjb2bmp* shown = symbols[static_cast<std::size_t>(in.id)];
            if (refine) {
                mq.EncodeInt(&stats.ints[kIARI], in.refined != nullptr ? 1 : 0);
                if (in.refined != nullptr) {
                    mq.EncodeInt(&stats.ints[kIARDW], in.rdw);
                    mq.EncodeInt(&stats.ints[kIARDH], in.rdh);
                    mq.EncodeInt(&stats.ints[kIARDX], in.rdx);
                    mq.EncodeInt(&stats.ints[kIARDY], in.rdy);
                    Cwjb2arithdecoderstats* rs = &stats.refinement;
                    Jb2TestEncodeRefinement(&mq, rs, *in.refined, *shown, grTemplate, (in.rdw >> 1) + in.rdx,
                                            (in.rdh >> 1) + in.rdy, ratx, raty);
                    shown = in.refined;
                }
            }
            curS += (transposed ? shown->GetHeight() : shown->GetWidth()) - 1;
            ++i;
            if (i == instances.size() || instances[i].t != t) {
                mq.EncodeInt(&stats.ints[kIADS], 0, true);
                break;
            }
            mq.EncodeInt(&stats.ints[kIADS], instances[i].s - curS);
            curS = instances[i].s;
        }
    }
    d.Append(mq.Flush());
    return d.bytes;
}

// A pattern dictionary's data: the patterns side by side in one generic bitmap.
inline std::vector<unsigned char> Jb2TestPatternDictionary(const std::vector<const Cwjb2bmp*>& patterns) {
    int pw = patterns[0]->GetWidth(), ph = patterns[0]->GetHeight();
    Jb2TestBytes d;
    d.U8(0);  // arithmetic, template 0
    d.U8(pw);
    d.U8(ph);
    d.U32(static_cast<std::uint32_t>(patterns.size() - 1));
    std::unique_ptr<Cwjb2bmp> collective(
        Cwjb2bmp::Make(pw * static_cast<int>(patterns.size()), ph, nullptr, nullptr, nullptr));
    for (std::size_t i = 0; i < patterns.size(); ++i) collective->Combine(patterns[i], static_cast<int>(i) * pw, 0, 4);
    const short atx[4] = {static_cast<short>(-pw), -3, 2, -2};
    const short aty[4] = {0, -1, -2, -2};
    Jb2TestMqEncoder mq;
    Cwjb2arithdecoderstats stats(1 << 16);
    Jb2TestEncodeGeneric(&mq, &stats, *collective, 0, 0, atx, aty);
    d.Append(mq.Flush());
    return d.bytes;
}

// An immediate halftone region's data: the gray values (row-major, grid width gw) as
// Gray-coded bit planes, arithmetic coded with the template; skipping enabled with skip.
inline std::vector<unsigned char> Jb2TestHalftoneRegion(int w, int h, int x, int y, int op, int htTemplate,
                                                        int skipFlag, int htOp, int defaultPixel, int gw, int gh,
                                                        int gx, int gy, int rx, int ry,
                                                        const std::vector<int>& gray, int patternCount,
                                                        int patternWidth, int patternHeight) {
    Jb2TestBytes d;
    Jb2TestRegionInfo(&d, w, h, x, y, op);
    d.U8((htTemplate << 1) | (skipFlag << 3) | (htOp << 4) | (defaultPixel << 7));
    d.U32(static_cast<std::uint32_t>(gw));
    d.U32(static_cast<std::uint32_t>(gh));
    d.U32(static_cast<std::uint32_t>(gx));
    d.U32(static_cast<std::uint32_t>(gy));
    d.U16(rx & 0xFFFF);
    d.U16(ry & 0xFFFF);
    std::unique_ptr<Cwjb2bmp> skip;
    if (skipFlag) {
        skip.reset(Cwjb2bmp::Make(gw, gh, nullptr, nullptr, nullptr));
        for (int mg = 0; mg < gh; ++mg)
            for (int ng = 0; ng < gw; ++ng) {
                std::int64_t px = (static_cast<std::int64_t>(gx) + mg * ry + ng * rx) >> 8;
                std::int64_t py = (static_cast<std::int64_t>(gy) + mg * rx - ng * ry) >> 8;
                if (px + patternWidth <= 0 || px >= w || py + patternHeight <= 0 || py >= h) skip->SetPixel(ng, mg, 1);
            }
    }
    int bpp = Jb2CodeLength(patternCount);
    const short atx[4] = {static_cast<short>(htTemplate <= 1 ? 3 : 2), -3, 2, -2};
    const short aty[4] = {-1, -1, -2, -2};
    Jb2TestMqEncoder mq;
    Cwjb2arithdecoderstats stats(1 << 16);
    std::unique_ptr<Cwjb2bmp> plane(Cwjb2bmp::Make(gw, gh, nullptr, nullptr, nullptr));
    for (int j = bpp - 1; j >= 0; --j) {
        for (int mg = 0; mg < gh; ++mg)
            for (int ng = 0; ng < gw; ++ng) {
                int v = gray[static_cast<std::size_t>(mg) * gw + ng];
                int bit = ((v >> j) & 1) ^ (j + 1 < bpp ? (v >> (j + 1)) & 1 : 0);
                // Skipped cells code nothing; the decoder sees them as 0.
                if (skip != nullptr && skip->GetPixel(ng, mg)) bit = 0;
                plane->SetPixel(ng, mg, bit);
            }
        Jb2TestEncodeGeneric(&mq, &stats, *plane, htTemplate, 0, atx, aty, skip.get());
    }
    d.Append(mq.Flush());
    return d.bytes;
}

// Bits most significant first, for the Huffman-coded segments.
struct Jb2TestBits {
    std::vector<unsigned char> bytes;
    int used = 8;  // bits taken in the last byte
    void Bit(int b) {
        if (used == 8) bytes.push_back(0), used = 0;
        if (b) bytes.back() = static_cast<unsigned char>(bytes.back() | (0x80 >> used));
        ++used;
    }
    void Bits(std::uint32_t v, int n) {
        for (int i = n - 1; i >= 0; --i) Bit(static_cast<int>((v >> i) & 1));
    }
    void Align() { used = 8; }
    void Append(const std::vector<unsigned char>& more) {
        Align();
        bytes.insert(bytes.end(), more.begin(), more.end());
    }
};

// A value (or out of band) in a Huffman table of the decoder's row form.
inline void Jb2TestHuffman(Jb2TestBits* out, const Cwjb2huffmanrow* table, std::int64_t value, bool oob = false) {
    const Cwjb2huffmanrow* upper = nullptr;
    const Cwjb2huffmanrow* lower = nullptr;
    for (const Cwjb2huffmanrow* row = table; row->rangeLength != kHuffEnd; ++row) {
        if (row->prefixLength == 0) continue;
        if (oob) {
            if (row->rangeLength == kHuffOob) return out->Bits(static_cast<std::uint32_t>(row->code), row->prefixLength);
            continue;
        }
        if (row->rangeLength == kHuffLower) {
            lower = row;
        } else if (row->rangeLength == 32) {
            upper = row;
        } else if (row->rangeLength >= 0 && value >= row->rangeLow &&
                   value < row->rangeLow + (std::int64_t{1} << row->rangeLength)) {
            out->Bits(static_cast<std::uint32_t>(row->code), row->prefixLength);
            out->Bits(static_cast<std::uint32_t>(value - row->rangeLow), row->rangeLength);
            return;
        }
    }
    if (upper != nullptr && value >= upper->rangeLow) {
        out->Bits(static_cast<std::uint32_t>(upper->code), upper->prefixLength);
        out->Bits(static_cast<std::uint32_t>(value - upper->rangeLow), 32);
    } else if (lower != nullptr) {
        out->Bits(static_cast<std::uint32_t>(lower->code), lower->prefixLength);
        out->Bits(static_cast<std::uint32_t>(lower->rangeLow - value), 32);
    }
}

// A Huffman-coded symbol dictionary: each height class as one collective bitmap, stored
// uncompressed; every symbol exported.
inline std::vector<unsigned char> Jb2TestHuffmanDictionary(const std::vector<const Cwjb2bmp*>& symbols) {
    Jb2TestBytes d;
    d.U16(1 | (1 << 4));  // Huffman; tables B.4, B.3 (widths may shrink), B.1, B.1
    d.U32(static_cast<std::uint32_t>(symbols.size()));
    d.U32(static_cast<std::uint32_t>(symbols.size()));
    Jb2TestBits bits;
    int height = 0;
    std::size_t i = 0;
    while (i < symbols.size()) {
        int classHeight = symbols[i]->GetHeight();
        Jb2TestHuffman(&bits, Jb2StandardTable(4), classHeight - height);
        height = classHeight;
        int width = 0, total = 0;
        std::size_t first = i;
        for (; i < symbols.size() && symbols[i]->GetHeight() == classHeight; ++i) {
            Jb2TestHuffman(&bits, Jb2StandardTable(3), symbols[i]->GetWidth() - width);
            width = symbols[i]->GetWidth();
            total += width;
        }
        Jb2TestHuffman(&bits, Jb2StandardTable(3), 0, true);
        Jb2TestHuffman(&bits, Jb2StandardTable(1), 0);  // BMSIZE 0: rows stored as they are
        bits.Align();
        for (int y = 0; y < classHeight; ++y) {
            int x0 = 0;
            std::vector<int> row(static_cast<std::size_t>(total), 0);
            for (std::size_t k = first; k < i; ++k) {
                for (int x = 0; x < symbols[k]->GetWidth(); ++x) row[static_cast<std::size_t>(x0 + x)] = symbols[k]->GetPixel(x, y);
                x0 += symbols[k]->GetWidth();
            }
            for (int v : row) bits.Bit(v);
            bits.Align();
        }
    }
    Jb2TestHuffman(&bits, Jb2StandardTable(1), 0);
    Jb2TestHuffman(&bits, Jb2StandardTable(1), static_cast<std::int64_t>(symbols.size()));
    bits.Align();
    d.Append(bits.bytes);
    return d.bytes;
}

// A Huffman-coded immediate text region (tables B.6, B.8, B.11, B.15 for refinements,
// B.1 for their sizes), every symbol given the same code length through the run codes.
inline std::vector<unsigned char> Jb2TestHuffmanTextRegion(int w, int h, int symbolCount,
                                                           const std::vector<const Cwjb2bmp*>& symbols,
                                                           const std::vector<Jb2TestInstance>& instances, int refine,
                                                           int grTemplate, const short* ratx, const short* raty) {
    Jb2TestBytes d;
    Jb2TestRegionInfo(&d, w, h, 0, 0, 0);
    // Huffman, refinement, top-left corner, the refinement template.
    d.U16(1 | (refine << 1) | (1 << 4) | (grTemplate << 15));
    // FS B.6, DS B.8, DT B.11; refinement values B.15; sizes B.1.
    d.U16(refine ? (1 << 6) | (1 << 8) | (1 << 10) | (1 << 12) : 0);
    if (refine && grTemplate == 0) d.U8(ratx[0] & 0xFF), d.U8(raty[0] & 0xFF), d.U8(ratx[1] & 0xFF), d.U8(raty[1] & 0xFF);
    d.U32(static_cast<std::uint32_t>(instances.size()));
    Jb2TestBits bits;
    int length = Jb2CodeLength(symbolCount);
    if (length == 0) length = 1;
    // Run codes: value `length` and the repeat code 259-262 get one bit each.
    Cwjb2huffmanrow runs[36];
    for (int i = 0; i < 35; ++i) {
        int prefix = (i == length || i == 32) ? 1 : 0;
        bits.Bits(static_cast<std::uint32_t>(prefix), 4);
        runs[i] = {i < 32 ? i : i == 32 ? 259 : i == 33 ? 515 : 523, prefix, i < 32 ? 0 : i == 32 ? 2 : i == 33 ? 3 : 7, 0};
    }
    runs[35] = {0, 0, kHuffEnd, 0};
    Cwjb2huffmandecoder::AssignCodes(runs, 35);
    int left = symbolCount;
    Jb2TestHuffman(&bits, runs, length);
    --left;
    while (left > 0) {
        if (left >= 3) {
            int n = left > 6 ? 6 : left;
            Jb2TestHuffman(&bits, runs, 256 + n);
            left -= n;
        } else {
            Jb2TestHuffman(&bits, runs, length);
            --left;
        }
    }
    bits.Align();
    Jb2TestHuffman(&bits, Jb2StandardTable(11), 1);
    std::int64_t stripT = -1, firstS = 0;
    std::size_t i = 0;
    while (i < instances.size()) {
        int t = instances[i].t;
        Jb2TestHuffman(&bits, Jb2StandardTable(11), t - stripT);
        stripT = t;
        Jb2TestHuffman(&bits, Jb2StandardTable(6), instances[i].s - firstS);
        firstS = instances[i].s;
        std::int64_t curS = instances[i].s;
        for (;;) {
            const Jb2TestInstance& in = instances[i];
            bits.Bits(static_cast<std::uint32_t>(in.id), length);
            const Cwjb2bmp* shown = symbols[static_cast<std::size_t>(in.id)];
            if (refine) {
                bits.Bit(in.refined != nullptr ? 1 : 0);
                if (in.refined != nullptr) {
                    for (int v : {in.rdw, in.rdh, in.rdx, in.rdy}) Jb2TestHuffman(&bits, Jb2StandardTable(15), v);
                    Jb2TestMqEncoder mq;
                    Cwjb2arithdecoderstats stats(grTemplate ? 1 << 10 : 1 << 13);
                    Jb2TestEncodeRefinement(&mq, &stats, *in.refined, *shown, grTemplate, (in.rdw >> 1) + in.rdx,
                                            (in.rdh >> 1) + in.rdy, ratx, raty);
                    std::vector<unsigned char> coded = mq.Flush();
                    Jb2TestHuffman(&bits, Jb2StandardTable(1), static_cast<std::int64_t>(coded.size()));
                    bits.Append(coded);
                    shown = in.refined;
                }
            }
            curS += shown->GetWidth() - 1;
            ++i;
            if (i == instances.size() || instances[i].t != t) {
                Jb2TestHuffman(&bits, Jb2StandardTable(8), 0, true);
                break;
            }
            Jb2TestHuffman(&bits, Jb2StandardTable(8), instances[i].s - curS);
            curS = instances[i].s;
        }
    }
    bits.Align();
    d.Append(bits.bytes);
    return d.bytes;
}

// A refinement/aggregate symbol dictionary (arithmetic, refinement template 1) over the
// input symbols: `refined` is a refinement of input `refinedFrom` at no offset; `built`
// is the aggregate of `parts` (ID and S of each, one strip at T 0, top-left corner).
// Both new symbols have the height of `refined`; both are exported.
inline std::vector<unsigned char> Jb2TestAggregateDictionary(int inputCount, const std::vector<const Cwjb2bmp*>& inputs,
                                                             const Cwjb2bmp& refined, int refinedFrom,
                                                             const Cwjb2bmp& built,
                                                             const std::vector<std::pair<int, int>>& parts) {
    Jb2TestBytes d;
    d.U16(2 | (1 << 12));  // refinement/aggregation, refinement template 1
    // Generic adaptive pixels of template 0, unused by a refining dictionary.
    const short atx[4] = {3, -3, 2, -2}, aty[4] = {-1, -1, -2, -2};
    for (int i = 0; i < 4; ++i) d.U8(atx[i] & 0xFF), d.U8(aty[i] & 0xFF);
    d.U32(2);
    d.U32(2);
    int codeLength = Jb2CodeLength(inputCount + 2);
    Jb2TestMqEncoder mq;
    Jb2TestStats stats(codeLength);
    Cwjb2arithdecoderstats refinement(1 << 10);
    mq.EncodeInt(&stats.ints[kIADH], refined.GetHeight());
    mq.EncodeInt(&stats.ints[kIADW], refined.GetWidth());
    mq.EncodeInt(&stats.ints[kIAAI], 1);
    mq.EncodeIaid(&stats.iaid, codeLength, refinedFrom);
    mq.EncodeInt(&stats.ints[kIARDX], 0);
    mq.EncodeInt(&stats.ints[kIARDY], 0);
    // An ID past the inputs refines the first one (for streams that must fail).
    const Cwjb2bmp* reference = inputs[static_cast<std::size_t>(refinedFrom) < inputs.size() ? refinedFrom : 0];
    Jb2TestEncodeRefinement(&mq, &refinement, refined, *reference, 1, 0, 0, nullptr, nullptr);
    mq.EncodeInt(&stats.ints[kIADW], built.GetWidth() - refined.GetWidth());
    mq.EncodeInt(&stats.ints[kIAAI], static_cast<std::int64_t>(parts.size()));
    // The text region procedure inside the dictionary: one strip at T 0.
    std::vector<const Cwjb2bmp*> all = inputs;
    all.push_back(&refined);
    mq.EncodeInt(&stats.ints[kIADT], 0);
    mq.EncodeInt(&stats.ints[kIADT], 0);
    mq.EncodeInt(&stats.ints[kIAFS], parts[0].second);
    std::int64_t curS = parts[0].second;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        mq.EncodeIaid(&stats.iaid, codeLength, parts[i].first);
        mq.EncodeInt(&stats.ints[kIARI], 0);
        curS += all[static_cast<std::size_t>(parts[i].first)]->GetWidth() - 1;
        if (i + 1 == parts.size()) {
            mq.EncodeInt(&stats.ints[kIADS], 0, true);
        } else {
            mq.EncodeInt(&stats.ints[kIADS], parts[i + 1].second - curS);
            curS = parts[i + 1].second;
        }
    }
    mq.EncodeInt(&stats.ints[kIADW], 0, true);
    mq.EncodeInt(&stats.ints[kIAEX], inputCount);
    mq.EncodeInt(&stats.ints[kIAEX], 2);
    d.Append(mq.Flush());
    return d.bytes;
}

// The same dictionary Huffman-coded (tables B.4, B.2, B.1 and B.15): the refined symbol
// with its refinement data behind their size, and the aggregate through the Huffman text
// region procedure (B.6, B.8, B.11).
inline std::vector<unsigned char> Jb2TestHuffmanAggregateDictionary(int inputCount,
                                                                    const std::vector<const Cwjb2bmp*>& inputs,
                                                                    const Cwjb2bmp& refined, int refinedFrom,
                                                                    const Cwjb2bmp& built,
                                                                    const std::vector<std::pair<int, int>>& parts) {
    Jb2TestBytes d;
    d.U16(1 | 2 | (1 << 12));  // Huffman, refinement/aggregation, refinement template 1
    d.U32(2);
    d.U32(2);
    int codeLength = Jb2CodeLength(inputCount + 2);
    Jb2TestBits bits;
    Jb2TestHuffman(&bits, Jb2StandardTable(4), refined.GetHeight());
    Jb2TestHuffman(&bits, Jb2StandardTable(2), refined.GetWidth());
    Jb2TestHuffman(&bits, Jb2StandardTable(1), 1);
    bits.Bits(static_cast<std::uint32_t>(refinedFrom), codeLength);
    Jb2TestHuffman(&bits, Jb2StandardTable(15), 0);
    Jb2TestHuffman(&bits, Jb2StandardTable(15), 0);
    Jb2TestMqEncoder mq;
    Cwjb2arithdecoderstats refinement(1 << 10);
    Jb2TestEncodeRefinement(&mq, &refinement, refined, *inputs[static_cast<std::size_t>(refinedFrom)], 1, 0, 0, nullptr,
                            nullptr);
    std::vector<unsigned char> coded = mq.Flush();
    Jb2TestHuffman(&bits, Jb2StandardTable(1), static_cast<std::int64_t>(coded.size()));
    bits.Append(coded);
    Jb2TestHuffman(&bits, Jb2StandardTable(2), built.GetWidth() - refined.GetWidth());
    Jb2TestHuffman(&bits, Jb2StandardTable(1), static_cast<std::int64_t>(parts.size()));
    std::vector<const Cwjb2bmp*> all = inputs;
    all.push_back(&refined);
    Jb2TestHuffman(&bits, Jb2StandardTable(11), 1);  // STRIPT = -1
    Jb2TestHuffman(&bits, Jb2StandardTable(11), 1);  // the strip at T 0
    Jb2TestHuffman(&bits, Jb2StandardTable(6), parts[0].second);
    std::int64_t curS = parts[0].second;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        bits.Bits(static_cast<std::uint32_t>(parts[i].first), codeLength);
        bits.Bit(0);  // not refined
        curS += all[static_cast<std::size_t>(parts[i].first)]->GetWidth() - 1;
        if (i + 1 == parts.size()) {
            Jb2TestHuffman(&bits, Jb2StandardTable(8), 0, true);
        } else {
            Jb2TestHuffman(&bits, Jb2StandardTable(8), parts[i + 1].second - curS);
            curS = parts[i + 1].second;
        }
    }
    Jb2TestHuffman(&bits, Jb2StandardTable(2), 0, true);
    Jb2TestHuffman(&bits, Jb2StandardTable(1), inputCount);
    Jb2TestHuffman(&bits, Jb2StandardTable(1), 2);
    bits.Align();
    d.Append(bits.bytes);
    return d.bytes;
}
