// Stream objects and their filter chain: the stream dictionary, the true length of the
// raw data (a wrong /Length is found by scanning for "endstream"), and the filters in
// order: Flate with the TIFF and PNG predictors, ASCII85, LZW, RunLength; DCT and JPX data
// are left encoded and marked; CCITT and JBIG2 are decoded by image streams. The
// ASCIIHex filter is refused.
#pragma once

#include <cstdint>

#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/pdf/pdfdict.h"

// Filter kinds.
enum {
    kFilterFlate = 0,
    kFilterAsciiHex = 1,
    kFilterAscii85 = 2,
    kFilterLzw = 3,
    kFilterRunLength = 4,
    kFilterCcitt = 5,
    kFilterDct = 6,
    kFilterJbig2 = 7,
    kFilterJpx = 8,
    kFilterCrypt = 9,
    kFilterUnknown = 999,
};
int FilterCode(const char* name);
// The first name of a kind; null for 999.
const char* FilterName(int kind);

class Cpdfdecodeparms : public Cpdfdictionary {
public:
    Cpdfdecodeparms() { Init(); }
    virtual void Init();
    virtual int Read();
    int ReadKey(int index) override;

    int m_predictor = 1;
    int m_columns = 1;
    int m_colors = 1;
    int m_bitspercomponent = 8;
    int m_earlychange = 1;
};

class Cpdfstreamcom : public Cpdfdictionary {
public:
    Cpdfstreamcom() = default;
    ~Cpdfstreamcom() override { FreeParms(); }

    virtual void Clear();
    virtual int Read() { return 0; }
    virtual int ReadStreamDictionary(const char* const* keys);
    virtual int ReadStreamData();
    virtual int ReadLength();
    virtual int ReadFilter();
    virtual int ReadDecodeParms();
    virtual int DecodeFilters();
    int HasCryptFilter() const;
    virtual int DecodeCCITT(int index);
    virtual int DecodeJBIG2(int index);

    int IsSameData(const Cpdfstreamcom* other) const;
    const unsigned char* GetData() const { return static_cast<const unsigned char*>(m_data.GetData()); }
    std::int64_t GetLength() const { return m_length; }
    // Replaces the data by a malloc'ed block of n bytes (taken over; one spare NUL byte
    // must follow them).
    void TakeData(unsigned char* block, std::int64_t n);
    void DropData();
    // The data in a block of its length and a few spare NUL bytes, for data kept long (a
    // decoded block is larger than its data).
    void FitData();

    Ccomlocalmem m_data;
    Cpdflongtbl m_filters;
    std::int64_t m_length = 0;
    Ccomvoidptrtbl m_decodeparms;  // Cpdfreadsts* per filter, or null; owned here
    int m_decoded = 0;
    int m_encoding = 0;
    int m_embeddedfile = 0;
    int m_nodecrypt = 0;
    // Set when a filter met damaged data and only the bytes decoded before it are kept.
    int m_damaged = 0;

protected:
    int DecodeFlate(int index);
    int DecodeAscii85Filter();
    int DecodeLzwFilter(int index);
    int DecodeRunLength();
    int DecodeCrypt(int index);
    int ReadParms(int index, Cpdfdecodeparms* parms);
    void FreeParms();
};

// A plain data stream (page contents and the like) with the common stream keys.
class Cpdfstreamdat : public Cpdfstreamcom {
public:
    Cpdfstreamdat() = default;
    ~Cpdfstreamdat() override;
    int ReadKey(int index) override;
    void Clear() override;
    // The dictionary at the tokenizer; the filters are decoded by a later DecodeFilters.
    virtual int ReadStreamKeys();
    // The dictionary, then the filters decoded.
    int Read() override;

    // Where the /F file reference of the stream's data starts; null without one.
    Cpdfreadsts* m_fileposition = nullptr;
};

// Row sizes of predicted data: bytes per pixel and per row, rounded up.
std::int64_t PredictorPixelBytes(int bitsPerComponent, int colors);
std::int64_t PredictorRowBytes(int bitsPerComponent, int colors, int columns);
// Both predictors replace the data in *data (malloc'ed, length *length) with the
// predicted bytes: 0, -23 (with "Predictor Alg" for a bad PNG tag) or -201.
int ApplyTiffPredictor(unsigned char** data, std::int64_t* length, int colors, int bitsPerComponent, int columns);
int ApplyPngPredictors(unsigned char** data, std::int64_t* length, int colors, int bitsPerComponent, int columns);
int PaethPredict(int left, int above, int upperLeft);
// Run-length decoding into a new malloc'ed block (NUL after the data): 0, -9999 without
// the end marker, -201 beyond the limit.
int RunLengthDecode(const unsigned char* data, std::int64_t length, std::size_t limit, unsigned char** out,
                    std::int64_t* outLength);
