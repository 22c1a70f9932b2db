// The JBIG2 segment stream: segment headers, the segment kinds with their ReadData, the
// decoder that owns segments, region results and entropy decoders, and the page
// composition. Every failure is recorded (comerr_set) and returned as its code.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/jbig2/jb2arith.h"
#include "cad/pdfimport/jbig2/jb2bitmap.h"
#include "cad/pdfimport/jbig2/jb2flags.h"
#include "cad/pdfimport/jbig2/jb2huffman.h"
#include "cad/pdfimport/jbig2/jb2mmr.h"
#include "cad/pdfimport/jbig2/jb2stream.h"

class Cwjb2decoder;

class Cwjb2segheader {
public:
    virtual ~Cwjb2segheader() = default;
    // 0, or -23 for a referred-to count of 5 or 6 or a header that runs past the data.
    int ReadSegmentHeader(Cwjb2streamreader* reader);

    int m_segmentnumber = 0;
    int m_segmenttype = 0;
    int m_pageassociationsize = 0;
    int m_referredcount = 0;
    std::vector<unsigned char> m_retentionflags;
    std::vector<std::uint32_t> m_referred;
    int m_pageassociation = 0;
    int m_datalength = 0;  // -1: not given
    // Where the segment data begin in the stream.
    int m_datastart = 0;
};

class Cwjb2seg {
public:
    explicit Cwjb2seg(Cwjb2decoder* decoder);
    virtual ~Cwjb2seg() = default;
    virtual int ReadData();

    void AttachHeader(Cwjb2segheader* header) { m_header.reset(header); }
    Cwjb2segheader* GetHeader() const { return m_header.get(); }

    std::unique_ptr<Cwjb2segheader> m_header;
    Cwjb2huffmandecoder* m_huffman;
    Cwjb2arithdecoder* m_arith;
    Cwjb2mmrdecoder* m_mmr;
    Cwjb2decoder* m_decoder;

protected:
    Cwjb2streamreader* Reader() const;
    // The end of this segment's data in the stream, or the end of the stream when the
    // length is not given.
    int DataEnd() const;
    // Records -23 (with the debug hook) and returns it.
    static int Malformed(int line);
};

class Cwjb2pageinfoseg : public Cwjb2seg {
public:
    using Cwjb2seg::Cwjb2seg;
    int ReadData() override;

    int m_pagewidth = 0;
    int m_pageheight = 0;
    int m_xresolution = 0;
    int m_yresolution = 0;
    Cwjb2pageinfoflags m_pageflags;
    short m_striping = 0;
    std::unique_ptr<Cwjb2bmp> m_pagebitmap;
};

class Cwjb2endofstripeseg : public Cwjb2seg {
public:
    using Cwjb2seg::Cwjb2seg;
    int ReadData() override;
};

class Cwjb2regionseg : public Cwjb2seg {
public:
    Cwjb2regionseg(Cwjb2decoder* decoder, int immediate) : Cwjb2seg(decoder), m_immediate(immediate) {}
    // The region segment information field; 0 or -23.
    int ReadData() override;

    int m_regionwidth = 0;
    int m_regionheight = 0;
    int m_regionx = 0;
    int m_regiony = 0;
    Cwjb2regionflags m_regionflags;
    int m_immediate;

protected:
    // A region bitmap of the region's size, within the bounds the page allows.
    Cwjb2bmp* MakeRegionBitmap();
    // Immediate: combines into the page and deletes the bitmap; intermediate: keeps it in
    // the decoder's region list. 0 or -23 when no page takes it.
    int Compose(Cwjb2bmp* bitmap, int extendPage);
};

class Cwjb2genregionseg : public Cwjb2regionseg {
public:
    using Cwjb2regionseg::Cwjb2regionseg;
    int ReadData() override;

    Cwjb2genregionflags m_flags;
    int m_lengthscanned = 0;
};

class Cwjb2symboldicseg : public Cwjb2seg {
public:
    using Cwjb2seg::Cwjb2seg;
    int ReadData() override;

    int m_exportedcount = 0;
    int m_newcount = 0;
    short m_atx[4] = {0, 0, 0, 0};
    short m_aty[4] = {0, 0, 0, 0};
    short m_ratx[2] = {0, 0};
    short m_raty[2] = {0, 0};
    std::vector<Cwjb2bmp*> m_exported;
    Cwjb2symboldicflags m_flags;
    std::unique_ptr<Cwjb2arithdecoderstats> m_retainedgeneric;
    std::unique_ptr<Cwjb2arithdecoderstats> m_retainedrefinement;
    Cwjb2bmptbl m_symbols;
};

class Cwjb2textregionseg : public Cwjb2regionseg {
public:
    using Cwjb2regionseg::Cwjb2regionseg;
    int ReadData() override;

    Cwjb2textregionflags m_flags;
    Cwjb2textregionhuffmanflags m_huffmanflags;
    int m_instancecount = 0;
    short m_ratx[2] = {0, 0};
    short m_raty[2] = {0, 0};
};

class Cwjb2patterndicseg : public Cwjb2seg {
public:
    using Cwjb2seg::Cwjb2seg;
    int ReadData() override;

    Cwjb2patterndicflags m_flags;
    int m_patternwidth = 0;
    int m_patternheight = 0;
    int m_graymax = 0;
    int m_patterncount = 0;
    Cwjb2bmptbl m_patterns;
};

class Cwjb2htoneregionseg : public Cwjb2regionseg {
public:
    using Cwjb2regionseg::Cwjb2regionseg;
    int ReadData() override;

    Cwjb2htoneregionflags m_flags;
};

// The owning table of segments in stream order; entries may be null.
class Cwjb2segtbl : public Cptrtbl {
public:
    Cwjb2segtbl() : Cptrtbl(1) {}
    ~Cwjb2segtbl() override { RemoveAll(); }
    void* CopyItem(void* item) override { return item; }
    void DeleteItem(void* item) override { delete static_cast<Cwjb2seg*>(item); }
    Cwjb2seg* Segment(int i) const { return static_cast<Cwjb2seg*>(ItemAt(i)); }
};

class Cwjb2decoder {
public:
    Cwjb2decoder() = default;
    Cwjb2decoder(const Cwjb2decoder&) = delete;
    Cwjb2decoder& operator=(const Cwjb2decoder&) = delete;
    virtual ~Cwjb2decoder();

    int Decode(const unsigned char* data, int length);
    int ReadSegments();
    Cwjb2pageinfoseg* FindPageInfo(int page) const;
    Cwjb2seg* FindSegment(int number) const;
    void AddRegionBitmap(Cwjb2bmp* bitmap);

    int ReadByte() { return m_reader.ReadByte(); }
    int ReadSignedByte() { return m_reader.ReadSignedByte(); }
    int ReadBytes(unsigned char* buffer, int n) { return m_reader.ReadBytes(buffer, n); }
    int ReadBit() { return m_reader.ReadBit(); }
    std::uint32_t ReadBits(int n) { return m_reader.ReadBits(n); }
    void AlignToByte() { m_reader.AlignToByte(); }
    void Seek(int n) { m_reader.Seek(n); }

    Cwjb2streamreader m_reader;
    int m_pagesknown = 0;
    int m_randomaccess = 0;
    int m_pagecount = -1;
    Cwjb2segtbl m_segments;
    int m_segmentcount = 0;
    Cwjb2bmptbl m_regions;
    int m_regioncount = 0;
    Cwjb2arithdecoder* m_arith = nullptr;
    Cwjb2huffmandecoder* m_huffman = nullptr;
    Cwjb2mmrdecoder* m_mmr = nullptr;
    // Set when the data began with the file header: such a file must close with an
    // end-of-file segment, so data that stop short of it are truncated.
    int m_hasfileheader = 0;
    // Where segments that the caller appended begin (the image reader's end-of-page and
    // end-of-file headers); a segment of the data that runs into them was cut short. -1
    // for none.
    int m_trailerstart = -1;
    // The most pixels a page may have: the caller that knows the picture the page is for
    // holds it to that picture's size, so that a few bytes cannot ask for a page far
    // larger than anything that will be drawn.
    std::int64_t m_maxpagepixels = Cwjb2bmp::kMaxPixels;

private:
    void FreeDecoders();
};

// Least n with 2^n >= count (0 for a count of 1 or less).
int Jb2CodeLength(std::int64_t count);
