/*
 * Reads a JBIG2 stream as a run of segments and composes their regions onto page bitmaps. Decode
 * sets up the reader and the arithmetic, Huffman and MMR coders, then ReadSegments parses each
 * header, makes the matching segment object and runs its ReadData, either straight after the
 * header or, in random-access order, once the header loop has ended. Segments share the decoder's
 * reader, coders and segment list, and find their page through that list. A page information
 * segment must therefore have been run before an immediate region can be drawn on its page.
 */
#include "cad/pdfimport/jbig2/jb2segment.h"

#include <new>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/pdf/wlog.h"

namespace {

// Decode compares the first eight bytes of the data with these to tell a stream with a file header
// from a bare run of segments.
const unsigned char kFileId[8] = {0x97, 0x4A, 0x42, 0x32, 0x0D, 0x0A, 0x1A, 0x0A};

// The text goes through "%s", so a percent sign in it would be printed and not taken as a format.
void Trace(const char* line) {
    if (GetTraceLog()->IsEnabled()) GetTraceLog()->Print("%s", line);
}

// A value line: the label's format with one number.
void TraceValue(const char* format, long long value) {
    // The cast matches the argument to the %d in the labels; a long long passed through a variable
    // argument list would not fit it.
    if (GetTraceLog()->IsEnabled()) GetTraceLog()->Print(format, static_cast<int>(value));
}

void TraceValues(const char* format, long long a, long long b) {
    if (GetTraceLog()->IsEnabled()) GetTraceLog()->Print(format, static_cast<int>(a), static_cast<int>(b));
}

}  // namespace

// Gives the smallest n for which 2^n is at least count, the bits needed to tell count values
// apart. For 5 the loop passes 1, 2 and 4 and stops at 8, giving 3; for 0 or 1 it gives 0.
int Jb2CodeLength(std::int64_t count) {
    int n = 0;
    while ((std::int64_t{1} << n) < count) ++n;
    return n;
}

// Fills the header from the reader's position and leaves the reader just after it. Returns 0, or
// -23 with the error recorded; on failure the fields may be partly filled, and ReadSegments then
// deletes the header.
int Cwjb2segheader::ReadSegmentHeader(Cwjb2streamreader* reader) {
    m_segmentnumber = reader->ReadInt32();
    TraceValue("SegmentNumber = %d", m_segmentnumber);
    int flags = reader->ReadByte();
    TraceValue("SegmentHeaderFlags = %d", flags);
    m_segmenttype = flags & 0x3F;
    m_pageassociationsize = (flags >> 6) & 1;
    TraceValue("SegmentType = %d", m_segmenttype);
    TraceValue("pageAssociationSizeSet = %d", m_pageassociationsize);
    int r = reader->ReadByte();
    // The top three bits hold the count of referred-to segments when it is 0 to 4. The value 7
    // announces the long form, and 5 and 6 are refused.
    std::int64_t count = r >> 5;
    std::int64_t retentionBytes = 1;
    if (count == 7) {
        // In the long form the count has 29 bits: the low five bits of r on top of three more
        // bytes. One retention bit per referred segment plus one for this segment is rounded up to
        // bytes, so a count of 10 gives (10 + 8) / 8 = 2.
        count = (static_cast<std::int64_t>(r & 0x1F) << 24) | reader->ReadUnsigned(3);
        retentionBytes = (count + 1 + 7) / 8;
    } else if (count > 4) {
        com_debughook();
        comerr_set(-23, nullptr, __LINE__);
        return -23;
    }
    // The comparison is made unsigned: a number such as 0xFFFFFFFF, held as -1, must select
    // four-byte references, while a signed test would select one byte.
    std::uint32_t number = static_cast<std::uint32_t>(m_segmentnumber);
    int size = number <= 256 ? 1 : number <= 65536 ? 2 : 4;
    // Counts from the data are checked against what remains before anything is made.
    if (reader->HasOverrun() || retentionBytes + count * size > reader->Remaining()) {
        comerr_set(-23, nullptr, __LINE__);
        return -23;
    }
    m_referredcount = static_cast<int>(count);
    TraceValue("referredToSegmentCount = %d", count);
    if (count <= 4) {
        m_retentionflags.assign(1, static_cast<unsigned char>(r & 0x1F));
    } else {
        m_retentionflags.resize(static_cast<std::size_t>(retentionBytes));
        reader->ReadBytes(m_retentionflags.data(), static_cast<int>(retentionBytes));
    }
    TraceValue("retentionFlags = %d", m_retentionflags[0]);
    TraceValue("noOfBytesInField = %d", size);
    m_referred.resize(static_cast<std::size_t>(count));
    for (auto& referred : m_referred) referred = reader->ReadUnsigned(size);
    m_pageassociation = m_pageassociationsize ? reader->ReadInt32() : reader->ReadByte();
    TraceValue("pageAssociation = %d", m_pageassociation);
    // An end-of-file segment (51) has no length field here, so reading one would run past its
    // header.
    m_datalength = m_segmenttype == 51 ? 0 : reader->ReadInt32();
    if (m_segmenttype != 51) TraceValue("dateLength = %d", m_datalength);
    // A length of -1 is let through and means that the length is unknown; other negative values
    // are refused. Later code tests for a length below 0 to recognise the unknown case.
    if (reader->HasOverrun() || m_datalength < -1) {
        comerr_set(-23, nullptr, __LINE__);
        return -23;
    }
    return 0;
}

// The coders are taken from the decoder at construction, so they must exist before any segment is
// made. Decode creates them before it calls ReadSegments.
Cwjb2seg::Cwjb2seg(Cwjb2decoder* decoder)
    : m_huffman(decoder->m_huffman), m_arith(decoder->m_arith), m_mmr(decoder->m_mmr), m_decoder(decoder) {}

// The base version consumes nothing and succeeds; RunSegment still moves the reader past the data
// when the length is known.
int Cwjb2seg::ReadData() {
    com_debughook();
    return 0;
}

Cwjb2streamreader* Cwjb2seg::Reader() const { return &m_decoder->m_reader; }

// With no header or an unknown length, the end of the whole stream serves as the bound. Otherwise
// the result rests on m_datastart, which RunSegment sets just before it calls ReadData.
int Cwjb2seg::DataEnd() const {
    if (m_header == nullptr || m_header->m_datalength < 0) return Reader()->GetLength();
    return m_header->m_datastart + m_header->m_datalength;
}

// Takes the caller's line number so that the recorded error points at the failed check, and
// returns the code so that a check can fail in one statement.
int Cwjb2seg::Malformed(int line) {
    com_debughook();
    comerr_set(-23, nullptr, line);
    return -23;
}

// Reads the page's fields and makes its bitmap. Until this has succeeded m_pagebitmap is null,
// which Compose treats as having no page to draw on.
int Cwjb2pageinfoseg::ReadData() {
    Trace("==== Reading Page Information Dictionary ====");
    Cwjb2streamreader* reader = Reader();
    m_pagewidth = reader->ReadInt32();
    if (m_pagewidth == 0) m_pagewidth = reader->ReadInt32();
    m_pageheight = reader->ReadInt32();
    TraceValues("Bitmap size = %d x %d", m_pagewidth, m_pageheight);
    m_xresolution = reader->ReadInt32();
    m_yresolution = reader->ReadInt32();
    TraceValues("Resolution = %d x %d", m_xresolution, m_yresolution);
    m_pageflags.SetFlags(reader->ReadByte());
    // The page's flags go under the dictionary's label.
    TraceValue("symbolDictionaryFlags = %d", m_pageflags.GetValue());
    m_striping = static_cast<short>(reader->ReadUnsigned(2));
    TraceValue("Page Striping = %d", m_striping);
    if (reader->HasOverrun() || m_pagewidth < 0 || m_pageheight < -1) return Malformed(__LINE__);
    // A height of -1 means unknown. The bitmap then starts with the height in the low 15 bits of
    // the striping field, so 0x8064 gives 100 rows, and Compose extends it as regions arrive.
    // m_pageheight itself stays -1, as that is the mark later code tests.
    int height = m_pageheight == -1 ? (m_striping & 0x7FFF) : m_pageheight;
    // The product is taken in 64 bits and checked before the bitmap is made, so damaged dimensions
    // cannot ask for an oversized allocation.
    if (static_cast<std::int64_t>(m_pagewidth) * height > m_decoder->m_maxpagepixels) return Malformed(__LINE__);
    m_pagebitmap.reset(Cwjb2bmp::Make(m_pagewidth, height, m_arith, m_huffman, m_mmr));
    if (m_pagebitmap == nullptr) return comerr_getno();
    // The bitmap is made all 0: only a page of 1s is filled, so that a blank page's
    // store is never written.
    if (m_pageflags.GetFlag(Cwjb2pageinfoflags::kDefaultPixel) == 1) m_pagebitmap->Fill(1);
    return 0;
}

// The data are skipped unread. That needs a known length within the remaining bytes, so an unknown
// length is refused here.
int Cwjb2endofstripeseg::ReadData() {
    if (m_header == nullptr) {
        com_debughook();
        comerr_set(-200, nullptr, __LINE__);
        return -200;
    }
    if (m_header->m_datalength < 0 || m_header->m_datalength > Reader()->Remaining()) return Malformed(__LINE__);
    Reader()->Seek(m_header->m_datalength);
    return 0;
}

// Reads the fields common to regions and leaves the reader just after the flags byte. Width and
// height may not be negative, while the position is accepted with either sign.
int Cwjb2regionseg::ReadData() {
    Cwjb2streamreader* reader = Reader();
    m_regionwidth = reader->ReadInt32();
    m_regionheight = reader->ReadInt32();
    m_regionx = reader->ReadInt32();
    m_regiony = reader->ReadInt32();
    TraceValues("Bitmap size = %d x %d", m_regionwidth, m_regionheight);
    TraceValues("Bitmap location = %d x %d", m_regionx, m_regiony);
    m_regionflags.SetFlags(reader->ReadByte());
    TraceValue("region Segment flags = %d", m_regionflags.GetValue());
    if (reader->HasOverrun() || m_regionwidth < 0 || m_regionheight < 0) return Malformed(__LINE__);
    return 0;
}

// Returns a bitmap of the region's size, or null; when the size check fails, the error has already
// been recorded through Malformed.
Cwjb2bmp* Cwjb2regionseg::MakeRegionBitmap() {
    // A region larger than its page is damaged data, and so is one larger than any page
    // may be (a page of unknown height, or none yet).
    Cwjb2pageinfoseg* page = m_decoder->FindPageInfo(m_header->m_pageassociation);
    // Widened to 64 bits before multiplying: 65536 x 65536 would otherwise wrap to 0 in 32 bits
    // and pass.
    bool fits = static_cast<std::int64_t>(m_regionwidth) * m_regionheight <= m_decoder->m_maxpagepixels;
    if (page != nullptr && page->m_pagebitmap != nullptr)
        fits = fits && m_regionwidth <= page->m_pagewidth &&
               (page->m_pageheight == -1 || m_regionheight <= page->m_pageheight);
    if (!fits) {
        Malformed(__LINE__);
        return nullptr;
    }
    return Cwjb2bmp::Make(m_regionwidth, m_regionheight, m_arith, m_huffman, m_mmr);
}

// Takes over the bitmap, so the caller must not delete it afterwards, whatever the result. An
// intermediate region is stored under its segment number for later use; an immediate one is
// combined into its page and then freed.
int Cwjb2regionseg::Compose(Cwjb2bmp* bitmap, int extendPage) {
    if (!m_immediate) {
        bitmap->SetSegmentNumber(m_header->m_segmentnumber);
        m_decoder->AddRegionBitmap(bitmap);
        return 0;
    }
    // From here on the bitmap is freed on each way out, including the error returns.
    std::unique_ptr<Cwjb2bmp> owned(bitmap);
    Cwjb2pageinfoseg* page = m_decoder->FindPageInfo(m_header->m_pageassociation);
    if (page == nullptr || page->m_pagebitmap == nullptr) return Malformed(__LINE__);
    // Only a page of unknown height grows. A region at y 100 with height 50 has its bottom at 150,
    // so a bitmap of 100 rows is extended to 150, with the page's default pixel passed for the new
    // rows. A region that ends within the present height changes nothing.
    if (extendPage && page->m_pageheight == -1) {
        std::int64_t bottom = static_cast<std::int64_t>(m_regiony) + m_regionheight;
        if (bottom > page->m_pagebitmap->GetHeight()) {
            // The first test keeps the later cast to int in range, and the second holds a growing
            // page to the same pixel limit as one of known height.
            if (bottom > 0x7FFFFFFF || bottom * page->m_pagebitmap->GetWidth() > m_decoder->m_maxpagepixels)
                return Malformed(__LINE__);
            int result = page->m_pagebitmap->Extend(static_cast<int>(bottom),
                                                    page->m_pageflags.GetFlag(Cwjb2pageinfoflags::kDefaultPixel));
            if (result < 0) return result;
        }
    }
    page->m_pagebitmap->Combine(bitmap, m_regionx, m_regiony,
                                m_regionflags.GetFlag(Cwjb2regionflags::kExternalOperator));
    return 0;
}

Cwjb2decoder::~Cwjb2decoder() { FreeDecoders(); }

// The pointers are cleared after deletion, so Decode and later the destructor can both call this.
// Segments keep the coders they were built with, which is why Decode empties the segment list
// first.
void Cwjb2decoder::FreeDecoders() {
    delete m_arith;
    delete m_huffman;
    delete m_mmr;
    m_arith = nullptr;
    m_huffman = nullptr;
    m_mmr = nullptr;
}

// Starts a fresh decode: results of an earlier call are dropped before anything is read. Returns 0
// or a negative code, with the error recorded for the failures found here.
int Cwjb2decoder::Decode(const unsigned char* data, int length) {
    m_reader.Init(data, length);
    m_pagesknown = 0;
    m_randomaccess = 0;
    m_pagecount = -1;
    m_hasfileheader = 0;
    m_segments.RemoveAll();
    m_segmentcount = 0;
    m_regions.RemoveAll();
    m_regioncount = 0;

    if (m_reader.GetLength() == 0) {
        // No segments, no page.
        comerr_set(-23, nullptr, __LINE__);
        return -23;
    }
    unsigned char id[8];
    m_reader.ReadBytes(id, 8);
    // Data shorter than eight bytes overrun the reader and so count as having no file header,
    // instead of failing at once.
    bool valid = !m_reader.HasOverrun() && std::equal(id, id + 8, kFileId);
    if (GetTraceLog()->IsEnabled()) GetTraceLog()->Print("validFile = %d", valid ? 1 : 0);
    if (valid) {
        Trace("==== File Header ====");
        m_hasfileheader = 1;
        int flags = m_reader.ReadByte();
        if (flags & 0xFC) {
            Trace("Warning, reserved bits (2-7) of file header flags are not zero");
            comerr_set(-23, nullptr, __LINE__);
            return -23;
        }
        // Both flag bits are inverted: bit 0 set means sequential order, and bit 1 set means the
        // page count is unknown. Flags of 1 thus give sequential order with a four-byte page count
        // next; flags of 2 give random access and no count.
        m_randomaccess = (flags & 1) == 0 ? 1 : 0;
        m_pagesknown = (flags & 2) == 0 ? 1 : 0;
        TraceValue("randomAccessOrganisation = %d", m_randomaccess);
        TraceValue("noOfPagesKnown = %d", m_pagesknown);
        if (m_pagesknown) {
            m_pagecount = m_reader.ReadInt32();
            TraceValue("noOfPages = %d", m_pagecount);
        }
        if (m_reader.HasOverrun()) {
            comerr_set(-23, nullptr, __LINE__);
            return -23;
        }
    } else {
        // Without the file id the data are taken as bare segments in sequential order for one
        // page. The reader is started over because the eight bytes just tested belong to the first
        // segment header.
        m_pagesknown = 1;
        m_pagecount = 1;
        m_randomaccess = 0;
        m_reader.Init(data, length);
    }

    FreeDecoders();
    // The three coders are given the decoder's own reader, and all must exist before ReadSegments,
    // since segments pick them up when constructed and RunSegment sets limits on two of them.
    m_huffman = new (std::nothrow) Cwjb2huffmandecoder(&m_reader);
    m_mmr = new (std::nothrow) Cwjb2mmrdecoder(&m_reader);
    m_arith = new (std::nothrow) Cwjb2arithdecoder(&m_reader);
    if (m_huffman == nullptr || m_mmr == nullptr || m_arith == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    return ReadSegments();
}

namespace {

// Runs one segment's data and leaves the reader at the end of its data when the length
// is known, whatever the segment's own reading consumed.
int RunSegment(Cwjb2decoder* decoder, Cwjb2seg* segment) {
    Cwjb2segheader* header = segment->GetHeader();
    Cwjb2streamreader& reader = decoder->m_reader;
    // Recorded before ReadData because DataEnd computes from it. In random-access order the start
    // is known only now, as the place where the previous segment's data ended.
    header->m_datastart = reader.GetPosition();
    // An unknown length of -1 passes these tests. When m_trailerstart is set, data that start at
    // or before it may not reach beyond it: with a trailer at 500, data at 480 may be at most 20
    // bytes long.
    if (header->m_datalength > reader.Remaining() ||
        (decoder->m_trailerstart >= 0 && header->m_datastart <= decoder->m_trailerstart &&
         static_cast<std::int64_t>(header->m_datastart) + header->m_datalength > decoder->m_trailerstart)) {
        comerr_set(-23, nullptr, __LINE__);
        return -23;
    }
    int end = header->m_datalength >= 0 ? header->m_datastart + header->m_datalength : -1;
    // The arithmetic and MMR coders are held to this segment's data, with -1 standing for no
    // limit. The limits are lifted again before the result is tested, so a failed segment leaves
    // none behind.
    decoder->m_arith->SetLimit(end);
    decoder->m_mmr->SetLimit(end);
    int result = segment->ReadData();
    decoder->m_arith->SetLimit(-1);
    decoder->m_mmr->SetLimit(-1);
    if (result < 0) return result;
    if (reader.HasOverrun()) {
        comerr_set(-23, nullptr, __LINE__);
        return -23;
    }
    if (header->m_datalength >= 0) reader.SetPosition(header->m_datastart + header->m_datalength);
    return 0;
}

// The segment types that make a segment object: trace line, immediate flag, maker.
struct SegmentKind {
    int type;
    const char* trace;
    int immediate;
    Cwjb2seg* (*make)(Cwjb2decoder*, int immediate);
};

// The unused int gives this the same signature as MakeRegion, so both fit the table's make
// pointer. Either returns null when memory runs out.
template <typename T>
Cwjb2seg* MakePlain(Cwjb2decoder* decoder, int) {
    return new (std::nothrow) T(decoder);
}

template <typename T>
Cwjb2seg* MakeRegion(Cwjb2decoder* decoder, int immediate) {
    return new (std::nothrow) T(decoder, immediate);
}

// A type listed here gets an object and is kept in the segment list; other types are dealt with by
// the switch in ReadSegments. The row for 48 must go on making a Cwjb2pageinfoseg, because
// FindPageInfo casts on that number alone.
const SegmentKind kKinds[] = {
    {0, "==== Segment Symbol Dictionary ====", 0, MakePlain<Cwjb2symboldicseg>},
    {4, "==== Intermediate Text Region ====", 0, MakeRegion<Cwjb2textregionseg>},
    {6, "==== Immediate Text Region ====", 1, MakeRegion<Cwjb2textregionseg>},
    {7, "==== Immediate Lossless Text Region ====", 1, MakeRegion<Cwjb2textregionseg>},
    {16, "==== Segment Pattern Dictionary ====", 0, MakePlain<Cwjb2patterndicseg>},
    {20, "==== Intermediate Halftone Region ====", 0, MakeRegion<Cwjb2htoneregionseg>},
    {22, "==== Immediate Halftone Region ====", 1, MakeRegion<Cwjb2htoneregionseg>},
    {23, "==== Immediate Lossless Halftone Region ====", 1, MakeRegion<Cwjb2htoneregionseg>},
    {36, "==== Intermediate Generic Region ====", 0, MakeRegion<Cwjb2genregionseg>},
    {38, "==== Immediate Generic Region ====", 1, MakeRegion<Cwjb2genregionseg>},
    {39, "==== Immediate Lossless Generic Region ====", 1, MakeRegion<Cwjb2genregionseg>},
    {48, "==== Page Information Dictionary ====", 0, MakePlain<Cwjb2pageinfoseg>},
    {50, "==== End of Stripes ====", 0, MakePlain<Cwjb2endofstripeseg>},
};

const SegmentKind* FindKind(int type) {
    for (const SegmentKind& kind : kKinds)
        if (kind.type == type) return &kind;
    return nullptr;
}

}  // namespace

// In sequential order each header is followed by its data, which are run at once. In random-access
// order the loop gathers the headers first, and a second loop runs the data in the same order.
int Cwjb2decoder::ReadSegments() {
    Trace("==== Segments ====");
    m_segmentcount = 0;
    bool endOfFile = false;
    while (!m_reader.AtEnd() && !endOfFile) {
        auto* header = new (std::nothrow) Cwjb2segheader;
        if (header == nullptr) {
            comerr_set(-201, nullptr, __LINE__);
            return -201;
        }
        Trace("==== Segment Header ====");
        int headerStart = m_reader.GetPosition();
        int result = header->ReadSegmentHeader(&m_reader);
        // A header that begins before the trailer must also end by it; otherwise trailer bytes
        // would be read as header fields.
        if (result == 0 && m_trailerstart >= 0 && headerStart < m_trailerstart &&
            m_reader.GetPosition() > m_trailerstart) {
            comerr_set(-23, nullptr, __LINE__);
            result = -23;
        }
        if (result < 0) {
            delete header;
            return result;
        }
        Cwjb2seg* segment = nullptr;
        const SegmentKind* kind = FindKind(header->m_segmenttype);
        if (kind != nullptr) {
            Trace(kind->trace);
            segment = kind->make(this, kind->immediate);
        }
        // Types found in the table are mapped to -1, so the default case is reached only by types
        // that neither the table nor the switch knows.
        switch (kind != nullptr ? -1 : header->m_segmenttype) {
            case -1:
                break;
            case 49:
            case 52:
            case 53:
                // End of page carries no data; profiles and tables are passed over by
                // their length (a region that needs a table refuses the selector).
                Trace(header->m_segmenttype == 49   ? "==== End of Page ===="
                      : header->m_segmenttype == 52 ? "PROFILES UNIMPLEMENTED"
                                                    : "TABLES UNIMPLEMENTED");
                if (header->m_datalength < 0 || header->m_datalength > m_reader.Remaining()) {
                    delete header;
                    comerr_set(-23, nullptr, __LINE__);
                    return -23;
                }
                m_reader.Seek(header->m_datalength);
                delete header;
                continue;
            case 51:
                Trace("==== End of File ====");
                delete header;
                // Ends the loop even if bytes remain. In random-access order the reader now stands
                // at the first segment's data.
                endOfFile = true;
                continue;
            default:
                Trace("Unknown Segment type in JBIG2 stream");
                com_debughook();
                delete header;
                comerr_set(-23, nullptr, __LINE__);
                return -23;
        }
        // Reached only for types in the table, so null here means that the allocation failed.
        if (segment == nullptr) {
            delete header;
            comerr_set(-201, nullptr, __LINE__);
            return -201;
        }
        // The header now goes with the segment: the failure path below deletes just the segment,
        // where the earlier paths delete the header themselves.
        segment->AttachHeader(header);
        if (!m_randomaccess) {
            result = RunSegment(this, segment);
            if (result < 0) {
                delete segment;
                return result;
            }
        }
        // In sequential order a segment is listed only after its data were read, so lookups made
        // during ReadData see earlier segments only. In random-access order all are listed
        // beforehand, so a lookup can return a page whose bitmap is not made yet; hence the null
        // tests on m_pagebitmap.
        m_segments.AddItem(segment);
        ++m_segmentcount;
    }
    if (m_randomaccess) {
        for (int i = 0; i < m_segments.GetCount(); ++i) {
            Cwjb2seg* segment = m_segments.Segment(i);
            if (segment == nullptr) continue;
            int result = RunSegment(this, segment);
            // Unlike in the sequential path, the failed segment is not deleted here, because it is
            // already in the list.
            if (result < 0) return result;
        }
    }
    // Bare segment streams are exempt and may simply end with the data.
    if (m_hasfileheader && !endOfFile) {
        // A file with its header ends with an end-of-file segment; without it the data
        // were cut short.
        comerr_set(-23, nullptr, __LINE__);
        return -23;
    }
    return 0;
}

// Returns the first page information segment in list order with this page association, or null.
// Callers must handle null, since a region can name a page that has not been read.
Cwjb2pageinfoseg* Cwjb2decoder::FindPageInfo(int page) const {
    for (int i = 0; i < m_segments.GetCount(); ++i) {
        Cwjb2seg* segment = m_segments.Segment(i);
        if (segment == nullptr || segment->GetHeader() == nullptr) continue;
        if (segment->GetHeader()->m_segmenttype == 48 && segment->GetHeader()->m_pageassociation == page)
            return static_cast<Cwjb2pageinfoseg*>(segment);
    }
    return nullptr;
}

// Returns the first listed segment with this number, or null; a duplicate number later in the
// stream is therefore hidden by the earlier one.
Cwjb2seg* Cwjb2decoder::FindSegment(int number) const {
    for (int i = 0; i < m_segments.GetCount(); ++i) {
        Cwjb2seg* segment = m_segments.Segment(i);
        if (segment != nullptr && segment->GetHeader() != nullptr && segment->GetHeader()->m_segmentnumber == number)
            return segment;
    }
    return nullptr;
}

// Compose hands intermediate regions over here after setting their segment number. The count is
// kept in step with the list, and Decode resets both together.
void Cwjb2decoder::AddRegionBitmap(Cwjb2bmp* bitmap) {
    m_regions.AddItem(bitmap);
    ++m_regioncount;
}
