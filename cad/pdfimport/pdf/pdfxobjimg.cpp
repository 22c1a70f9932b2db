/*
 * Reads image XObjects, decodes their samples and applies the /Decode array and colour key.
 * ReadStreamKeys resets the object and fills it through ReadKey; DecodeFilters then refuses an
 * image over the limit, runs the base class's filters, for which DecodeCCITT and DecodeJBIG2
 * replace the encoded data with bitmap data, and calls PostProcess if there is an array or a key.
 * A mask is held as an untyped pointer whose real type follows from m_maskkind, so the two may
 * only change together.
 */
#include "cad/pdfimport/pdf/pdfxobjimg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/fonts/wtiff.h"
#include "cad/pdfimport/jbig2/wjbig2.h"
#include "cad/pdfimport/pdf/pdfbase.h"
#include "cad/pdfimport/pdf/pdffunction.h"

namespace {


int Record(int code) {
    comerr_set(code, nullptr, __LINE__);
    return code;
}

// The CCITT and JBIG2 decode parameters that the image reads.
class Cpdfimageparms : public Cpdfdictionary {
public:
    int ReadKey(int index) override {
        switch (index) {
            case 0: return m_parent->ReadInteger(&m_k);
            case 1: return m_parent->ReadBoolean(&m_blackis1);
            case 2: return m_parent->ReadBoolean(&m_byteAlign);
            case 3: return m_parent->ReadInteger(&m_columns);
            case 4: return m_parent->ReadInteger(&m_rows);
            case 5:
                // Three states are kept: 0 when the key is missing, 1 for true and 2 for false, so
                // an explicit false differs from no entry.
                m_endofline = 0;
                {
                    int value = 0;
                    int result = m_parent->ReadBoolean(&value);
                    if (result < 0) return result;
                    m_endofline = value ? 1 : 2;
                }
                return 0;
            case 6: {
                m_globals = std::make_unique<Cpdfstreamdat>();
                m_globals->Bind(m_ipdf, m_parent);
                return m_globals->Read();
            }
            default: return 0;
        }
    }
    // These values stand when a filter has no parameters: m_k 0 selects kind 3 in DecodeCCITT, and
    // m_columns 0 falls back to the image's width.
    int m_k = 0;
    int m_blackis1 = 0;
    int m_byteAlign = 0;
    int m_columns = 0;
    int m_rows = 0;
    int m_endofline = 0;
    std::unique_ptr<Cpdfstreamdat> m_globals;
};

// The order matches the cases of Cpdfimageparms::ReadKey.
const char* const kParmKeys[] = {"/K", "/BlackIs1", "/EncodedByteAlign", "/Columns", "/Rows", "/EndOfLine",
                                 "/JBIG2Globals", nullptr};

// The parameters of filter `index` from its saved position, the tokenizer restored.
int ReadImageParms(Cpdfstreamcom* stream, int index, Cpdfimageparms* parms) {
    // Missing parameters are no error: an index past the list or an empty entry gives 0 and leaves
    // the defaults in parms.
    if (index >= stream->m_decodeparms.GetCount()) return 0;
    auto* position = static_cast<Cpdfreadsts*>(stream->m_decodeparms.ItemAt(index));
    if (position == nullptr) return 0;
    parms->Bind(stream->m_ipdf, stream->m_parent);
    Cpdfreadsts back;
    stream->m_ipdf->SaveState(&back);
    stream->m_ipdf->RestoreState(position);
    const int result = parms->ReadKeys(kParmKeys);
    // Restored before the result is looked at, so a failed read also leaves the tokenizer where
    // the caller had it.
    stream->m_ipdf->RestoreState(&back);
    return result;
}

// Asks for one byte more than the data and sets it to zero. An empty block thus still requests a
// byte, and null can only mean that memory ran out.
unsigned char* CopyBlock(const unsigned char* data, std::size_t n) {
    auto* block = static_cast<unsigned char*>(std::malloc(n + 1));
    if (block == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        return nullptr;
    }
    if (n > 0) std::memcpy(block, data, n);
    block[n] = 0;
    return block;
}

}  // namespace

// The place of a name is the index in Cpdfxobjimg::ReadKey, so both must be changed together.
const char* const kXObjectImageKeys[] = {"/Length", "/Filter", "stream", "/Width", "/Height", "/BitsPerComponent",
                                         "/ColorSpace", "/DecodeParms", "/ImageMask", "/Decode", "/Mask", "/SMask",
                                         "/Matte", nullptr};

Cpdfxobjimg::~Cpdfxobjimg() { Clear(); }

// The pointer is cast back to its real type because deleting through void* would run no
// destructor. Stencil and soft masks are images themselves, and deleting one frees its own mask
// and colour space as well.
void Cpdfxobjimg::FreeMask() {
    if (m_maskkind == kMaskColorKey)
        delete static_cast<Clongtbl*>(m_mask);
    else if (m_maskkind == kMaskStencil || m_maskkind == kMaskSoft)
        delete static_cast<Cpdfxobjimg*>(m_mask);
    m_mask = nullptr;
    m_maskkind = kMaskNone;
}

void Cpdfxobjimg::Clear() {
    // A colour space that is not owned is only let go; its owner deletes it.
    if (m_ownscolorspace) delete m_colorspace;
    m_colorspace = nullptr;
    FreeMask();
    m_colorkeymask.reset();
    Cpdfstreamcom::Clear();
}

int Cpdfxobjimg::ReadStreamKeys() {
    if (int r = CheckBinding(); r < 0) return r;
    // Clear frees the owned objects but leaves the plain numbers and the /Decode and /Matte
    // tables, so these are reset one by one here. Without that, a reused object would show the
    // previous image's values for keys the new dictionary lacks.
    Clear();
    m_width = 0;
    m_height = 0;
    m_bitspercomponent = 1;
    m_blackis1 = 0;
    m_imagemask = 0;
    m_decode.RemoveAll();
    m_matte.RemoveAll();
    return ReadStreamDictionary(kXObjectImageKeys);
}

int Cpdfxobjimg::ReadKey(int index) {
    if (int r = CheckBinding(); r < 0) return r;
    switch (index) {
        case 0: return ReadLength();
        case 1: return ReadFilter();
        case 2: return ReadStreamData();
        case 3: return m_parent->ReadInteger(&m_width);
        case 4: return m_parent->ReadInteger(&m_height);
        case 5: return m_parent->ReadInteger(&m_bitspercomponent);
        case 6: {
            int error = 0;
            Cpdfcscom* space = m_parent->ReadColorSpace(&error);
            // The old space is deleted only after this test, so a failed read keeps it, and a
            // repeated key does not leak it.
            if (error < 0) return error;
            if (m_ownscolorspace) delete m_colorspace;
            m_colorspace = space;
            m_ownscolorspace = 1;
            return 0;
        }
        case 7: return ReadDecodeParms();
        case 8: return m_parent->ReadBoolean(&m_imagemask);
        case 9: m_decode.RemoveAll(); return m_parent->ReadRealArray(&m_decode);
        case 10: return ReadMask();
        case 11: return ReadSoftMask();
        case 12: m_matte.RemoveAll(); return m_parent->ReadRealArray(&m_matte);
        default: return 0;
    }
}

// The mask is read by the same class as the image. It is attached only when its keys were read
// without error; on failure it is deleted and the mask already held stays.
int Cpdfxobjimg::ReadMaskImage(int kind) {
    auto* mask = new (std::nothrow) Cpdfxobjimg;
    if (mask == nullptr) return Record(-201);
    mask->Bind(m_ipdf, m_parent);
    int result = mask->ReadStreamKeys();
    if (result < 0) {
        delete mask;
        return result;
    }
    SetMask(kind, mask);
    return 0;
}

// Takes ownership of mask. There is one slot for /Mask and /SMask, so storing either frees
// whatever was there; the kind must match the real type, as FreeMask relies on it.
void Cpdfxobjimg::SetMask(int kind, void* mask) {
    FreeMask();
    m_maskkind = kind;
    m_mask = mask;
}

int Cpdfxobjimg::ReadMask() {
    int error = 0;
    const int kind = m_parent->ValueKind(&error, nullptr, nullptr);
    if (error < 0) return error;
    if (kind == 2) {
        // A stencil mask that is a missing object is no mask.
        int result = ReadMaskImage(kMaskStencil);
        return result == Cpdfbase::kAbsent ? 0 : result;
    }
    // The colour key is a list of integers, a lowest and a highest sample value for each component
    // in turn, as PostProcess reads them.
    if (kind == 5) {
        auto* key = new (std::nothrow) Clongtbl;
        if (key == nullptr) return Record(-201);
        int result = m_parent->ReadIntArray(key);
        if (result < 0) {
            delete key;
            return result;
        }
        SetMask(kMaskColorKey, key);
        return 0;
    }
    return Record(-23);
}

// A missing object is not turned into 0 here as it is in ReadMask: kAbsent goes to the caller.
int Cpdfxobjimg::ReadSoftMask() { return ReadMaskImage(kMaskSoft); }

int Cpdfxobjimg::DecodeCCITT(int index) {
    Cpdfimageparms parms;
    int result = ReadImageParms(this, index, &parms);
    if (result < 0) return result;
    if (parms.m_blackis1) m_blackis1 = 1;
    Cwtiffinput in;
    // Only the sign of /K counts: -1 gives kind 4, 0 gives 3 and 5 gives 2.
    in.kind = parms.m_k < 0 ? 4 : parms.m_k == 0 ? 3 : 2;
    in.columns = parms.m_columns > 0 ? parms.m_columns : m_width;
    in.rows = m_height;
    // The decoder takes the size as an int, so a longer stream is refused before the cast could
    // cut it.
    if (m_length > 0x7FFFFFFF) return Record(-23);
    in.size = static_cast<int>(m_length);
    in.data = GetData();
    in.byteAlign = parms.m_byteAlign ? 1 : 0;
    in.endOfLine = parms.m_endofline;
    // The samples keep the filter's polarity: 0 is black unless /BlackIs1 is true.
    in.blackIs1 = parms.m_blackis1 ? 1 : 0;
    Cwtiffoutput out;
    result = wtiff_tiff2bmp(&in, &out);
    if (result < 0) {
        comerr_set(-9999, nullptr, __LINE__);
        comerr_addstr("wtiff_tiff2bmp", "uncompress error");
        return -9999;
    }
    // Data that end early keep the rows they hold.
    if (result == 1) m_damaged = 1;
    // in.data refers to the stream's own data, so they are replaced only once the decoder is done
    // with them.
    TakeData(out.data, out.size);
    return 0;
}

// An embedded JBIG2 stream lacks the frame of a complete file, so one is built in memory from
// header, globals, image data and trailer, then decoded, and page 1 becomes the image's data.
int Cpdfxobjimg::DecodeJBIG2(int index) {
    Cpdfimageparms parms;
    int result = ReadImageParms(this, index, &parms);
    if (result < 0) return result;
    static const unsigned char kHeader[13] = {0x97, 0x4A, 0x42, 0x32, 0x0D, 0x0A, 0x1A, 0x0A, 0x01, 0x00, 0x00, 0x00, 0x01};
    static const unsigned char kTrailer[21] = {0x00, 0x00, 0x00, 0x03, 0x31, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,
                                               0x00, 0x00, 0x00, 0x04, 0x33, 0x01, 0x00, 0x00, 0x00, 0x00};
    // Globals are optional, and missing ones count as 0 bytes. They go ahead of the image data,
    // whose segments may refer to them.
    std::int64_t globals = parms.m_globals != nullptr && parms.m_globals->GetData() != nullptr ? parms.m_globals->GetLength() : 0;
    // With 100 bytes of globals and 1000 of data this is 13 + 100 + 1000 + 21 = 1134. The sum is
    // made in 64 bits so that the test below comes before any cast to int.
    std::int64_t total = 13 + globals + m_length + 21;
    if (total > 0x7FFFFFFF) return Record(-23);
    std::vector<unsigned char> file;
    try {
        // Reserving the full size here means the inserts below need no further memory, so this is
        // the one place where bad_alloc has to be caught.
        file.reserve(static_cast<std::size_t>(total));
    } catch (const std::bad_alloc&) {
        return Record(-201);
    }
    file.insert(file.end(), kHeader, kHeader + 13);
    if (globals > 0) file.insert(file.end(), parms.m_globals->GetData(), parms.m_globals->GetData() + globals);
    file.insert(file.end(), GetData(), GetData() + m_length);
    file.insert(file.end(), kTrailer, kTrailer + 21);
    Cwjbig2 decoder;
    // The trailer is the last 21 bytes; in a file of 1134 bytes it starts at 1113.
    decoder.SetTrailerStart(static_cast<int>(file.size()) - 21);
    // The page is read as this image's samples: one larger than the image declares
    // cannot be them, so it is refused before it is made.
    decoder.SetMaxPagePixels(m_width > 0 && m_height > 0 ? static_cast<std::int64_t>(m_width) * m_height : 0);
    result = decoder.Decode(file.data(), static_cast<int>(file.size()));
    if (result < 0) return result;
    Cwbmp page;
    result = decoder.GetPageBitmap(1, &page);
    if (result < 0) return result;
    // The bitmap is a local object that ends with this function, so its bits are copied into a
    // block of their own.
    unsigned char* block = CopyBlock(page.GetBits(), page.GetBitsSize());
    if (block == nullptr) return -201;
    TakeData(block, static_cast<std::int64_t>(page.GetBitsSize()));
    return 0;
}

std::int64_t Cpdfxobjimg::DeclaredBytes() const {
    if (m_width <= 0 || m_height <= 0) return 0;
    int components = 1, bits = 1;
    // A stencil mask counts as one component of one bit, whatever depth or colour space its
    // dictionary names. Without a colour space one component is assumed, and a depth below 1
    // counts as 1.
    if (!m_imagemask) {
        if (m_colorspace != nullptr) components = std::max(m_colorspace->GetComponentCount(), 1);
        bits = std::max(m_bitspercomponent, 1);
        // JPEG and JPEG 2000 data decode to bytes, whatever the dictionary leaves out.
        for (int i = 0; i < m_filters.GetCount(); ++i) {
            Clongval filter = 0;
            if (m_filters.GetAt(i, &filter) >= 0 && (filter == kFilterDct || filter == kFilterJpx))
                bits = std::max(bits, 8);
        }
    }
    // An RGB image of 100 by 50 pixels at 8 bits has rows of 300 bytes and 15000 bytes in all.
    return PredictorRowBytes(bits, components, m_width) * m_height;
}

bool Cpdfxobjimg::IsOverLimit() const {
    // An image without a parent has no limit to compare with.
    return m_parent != nullptr && DeclaredBytes() > static_cast<std::int64_t>(m_parent->GetDecodeLimit());
}

int Cpdfxobjimg::DecodeFilters() {
    // A second call must not reach PostProcess again: it changes the samples in place, and a
    // /Decode of [1 0] applied twice would undo itself.
    if (m_decoded) return 0;
    if (IsOverLimit()) {
        comerr_set(-33, nullptr, __LINE__);
        comerr_addint("Width", m_width);
        comerr_addint("Height", m_height);
        comerr_addint("Limit", static_cast<long>(m_parent->GetDecodeLimit()));
        return -33;
    }
    int result = Cpdfstreamcom::DecodeFilters();
    if (result < 0) return result;
    if (m_decode.GetCount() > 0 || (m_maskkind == kMaskColorKey && m_mask != nullptr)) return PostProcess();
    return 0;
}

std::int64_t ImageRowBytes(int family, int width, int bitsPerComponent, const Cpdfcscom* space) {
    int components;
    switch (family) {
        case 2:
        case 3:
        case 4: components = 1; break;
        case 1: components = 3; break;
        case 6: components = 4; break;
        case 8: {
            auto* deviceN = dynamic_cast<const Cpdfcsdevicen*>(space);
            if (deviceN == nullptr) return Record(-23);
            // The domain holds two numbers for each input, so 8 numbers mean 4 components.
            components = deviceN->m_tinttransform != nullptr ? deviceN->m_tinttransform->m_domain.GetCount() / 2 : 3;
            break;
        }
        default: return Record(-23);
    }
    // Rounds up to whole bytes: 10 one-bit samples give (10 + 7) / 8 = 2. The product is made in
    // 64 bits so that a large width does not overflow.
    return (static_cast<std::int64_t>(components) * bitsPerComponent * width + 7) / 8;
}

// First counts the key and decode pairs and returns 0 when they would change nothing, then checks
// that the data hold the rows expected, and last walks all samples once for both the key and the
// array.
int Cpdfxobjimg::PostProcess() {
    // These data are still encoded, so there are no samples to work on yet.
    if (m_encoding == kImageJpeg || m_encoding == kImageJpeg2000) return 0;
    Clongtbl* key = GetColorKey();
    std::unique_ptr<Cwbmp> keyBitmap;
    if (key != nullptr) {
        // Held locally until the end, so an error return frees it and leaves m_colorkeymask as it
        // was.
        keyBitmap = std::make_unique<Cwbmp>();
        if (keyBitmap->Create(1, m_width, m_height, 0, nullptr, 0, nullptr) < 0 || keyBitmap->SetMonoPalette() < 0)
            return Record(-201);
    }
    int keyPairs = key != nullptr ? key->GetCount() / 2 : 0;
    int values = m_decode.GetCount();
    // An array such as [0 1 0 1 0 1] is the identity within 0.0001, and so is an empty one, since
    // the loop then finds nothing against it.
    bool identity = true;
    for (int i = 0; i < values; ++i) {
        double v = m_decode.GetValue(i, nullptr);
        if (std::fabs(v - (i % 2 == 0 ? 0.0 : 1.0)) > 0.0001) identity = false;
    }
    if (identity && !m_imagemask && key == nullptr) return 0;
    // [1 0] turns every sample into its complement, whatever its width and components.
    // An indexed image's array counts in indices: [1 0] maps onto indices 1 and 0 below.
    const bool indexedSpace = m_colorspace != nullptr && m_colorspace->m_kind == 3;
    if (values == 2 && !m_imagemask && key == nullptr && !indexedSpace &&
        std::fabs(m_decode.GetValue(0, nullptr) - 1) < 0.0001 && std::fabs(m_decode.GetValue(1, nullptr)) < 0.0001) {
        auto* data = static_cast<unsigned char*>(m_data.GetData());
        // Complementing bytes needs no knowledge of the row layout: an 8-bit sample of 200 becomes
        // 55, and eight 1-bit samples are flipped at once.
        for (std::int64_t i = 0; i < m_length; ++i) data[i] = static_cast<unsigned char>(~data[i]);
        return 0;
    }
    int family = m_colorspace != nullptr ? m_colorspace->m_kind : 0;
    // 0 stands for a colour space whose component count is not settled here; the number of decode
    // pairs is then not cut down.
    int components = m_imagemask ? 1 : family == 2 ? 1 : family == 1 ? 3 : family == 6 ? 4 : 0;
    int decodePairs = values / 2;
    if (components > 0 && decodePairs > components) decodePairs = components;
    if (identity && key == nullptr) decodePairs = 0;
    if (keyPairs == 0 && decodePairs == 0) return 0;
    if (keyPairs > 0 && decodePairs > 0 && keyPairs != decodePairs) {
        // The mask cannot be applied with a decode array for another number of
        // components; the image is not drawn without its mask unnoticed.
        comerr_set(-23, nullptr, __LINE__);
        comerr_addstr("Mask", "colour key and decode array differ in components");
        return -23;
    }
    // From here on n is the number of samples taken for one pixel, which comes from the arrays and
    // not from the colour space.
    int n = std::max(keyPairs, decodePairs);
    int bits = m_bitspercomponent;
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16) return Record(-23);
    if (m_width <= 0 || m_height <= 0) return Record(-23);
    std::int64_t rowBytes;
    // Bitmap rows are padded to 4 bytes and the others to 1: ten 1-bit pixels take 4 bytes in a
    // bitmap and 2 otherwise.
    if (m_encoding == kImageBitmap)
        rowBytes = (static_cast<std::int64_t>(bits) * m_width + 31) / 32 * 4;
    else if (m_imagemask || m_colorspace == nullptr)
        rowBytes = (static_cast<std::int64_t>(bits) * m_width + 7) / 8;
    else
        rowBytes = ImageRowBytes(family, m_width, bits, m_colorspace);
    if (rowBytes < 0) return static_cast<int>(rowBytes);
    // The loops below index rows without further tests, so data shorter than all rows together
    // must end here.
    if (m_length < rowBytes * m_height) return Record(-23);

    std::vector<double> dmin(static_cast<std::size_t>(n), 0), dmax(static_cast<std::size_t>(n), 1);
    for (int i = 0; i < decodePairs; ++i) {
        dmin[static_cast<std::size_t>(i)] = m_decode.GetValue(2 * i, nullptr);
        dmax[static_cast<std::size_t>(i)] = m_decode.GetValue(2 * i + 1, nullptr);
    }
    std::vector<Clongval> kmin(static_cast<std::size_t>(n), 0), kmax(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < keyPairs; ++i) {
        kmin[static_cast<std::size_t>(i)] = key->GetValue(2 * i, nullptr);
        kmax[static_cast<std::size_t>(i)] = key->GetValue(2 * i + 1, nullptr);
    }
    // At 4 bits this is 15. 16 bits are a case of their own, though the shift would give the same
    // number.
    const std::uint32_t maxValue = bits == 16 ? 0xFFFF : (1u << bits) - 1;
    const bool indexed = family == 3;
    auto* data = static_cast<unsigned char*>(m_data.GetData());
    std::vector<unsigned char> out;
    // Decoded samples are written to a copy that starts out equal to the data, so bits that belong
    // to no sample keep their value.
    if (decodePairs > 0) {
        try {
            out.assign(data, data + m_length);
        } catch (const std::bad_alloc&) {
            return Record(-201);
        }
    }
    // Samples of a row, most significant bits first; a row holds width pixels of n
    // components, and what a short final byte adds beyond them is left alone.
    std::int64_t samplesPerRow = static_cast<std::int64_t>(m_width) * n;
    // Keeps the walk inside the row when n asks for more than it holds: 10 pixels of 3 components
    // at 8 bits need 240 bits, but a 10-byte gray row has 80, so it stops after 10 samples.
    if (samplesPerRow * bits > rowBytes * 8) samplesPerRow = rowBytes * 8 / bits;
    for (int r = 0; r < m_height; ++r) {
        const unsigned char* row = data + static_cast<std::size_t>(r) * static_cast<std::size_t>(rowBytes);
        unsigned char* outRow = decodePairs > 0 ? out.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(rowBytes) : nullptr;
        int matches = 0;
        for (std::int64_t j = 0; j < samplesPerRow; ++j) {
            int i = static_cast<int>(j % n);
            std::int64_t bit = j * bits;
            std::uint32_t v;
            // 16-bit samples have the high byte first. Below 8 bits the sample is shifted down and
            // masked: the second 4-bit sample starts at bit 4, the shift is 8 - 4 - 4 = 0, and the
            // low half of the byte remains.
            if (bits == 16)
                v = (static_cast<std::uint32_t>(row[bit >> 3]) << 8) | row[(bit >> 3) + 1];
            else if (bits == 8)
                v = row[bit >> 3];
            else
                v = (row[bit >> 3] >> (8 - bits - (bit & 7))) & maxValue;
            // Both ends of the range belong to the key, and the sample is compared as stored,
            // before /Decode.
            if (key != nullptr && static_cast<Clongval>(v) >= kmin[static_cast<std::size_t>(i)] &&
                static_cast<Clongval>(v) <= kmax[static_cast<std::size_t>(i)])
                ++matches;
            if (outRow != nullptr && i < decodePairs) {
                // The decoded value in the sample's range (an index for an indexed space).
                double d = dmin[static_cast<std::size_t>(i)] +
                           (dmax[static_cast<std::size_t>(i)] - dmin[static_cast<std::size_t>(i)]) * v / maxValue;
                // With the pair 1 0 at 8 bits, sample 200 gives d = 0.2157, scaled to 55. In an
                // indexed space d is already the index: the pair 15 0 at 4 bits turns 3 into 12.
                double scaled = indexed ? d : d * maxValue;
                long s = std::lround(scaled);
                // Arrays may reach past the sample range: the pair 0 2 turns 200 into 400 at 8
                // bits, which is held at 255.
                std::uint32_t w = s < 0 ? 0 : s > static_cast<long>(maxValue) ? maxValue : static_cast<std::uint32_t>(s);
                if (bits == 16) {
                    outRow[bit >> 3] = static_cast<unsigned char>(w >> 8);
                    outRow[(bit >> 3) + 1] = static_cast<unsigned char>(w);
                } else if (bits == 8) {
                    outRow[bit >> 3] = static_cast<unsigned char>(w);
                } else {
                    // Only this sample's bits are replaced. At 2 bits and bit offset 4 the shift
                    // is 2, so the mask 0x0C is cleared and refilled while the neighbours stay.
                    int shift = 8 - bits - static_cast<int>(bit & 7);
                    unsigned char& b = outRow[bit >> 3];
                    b = static_cast<unsigned char>((b & ~(maxValue << shift)) | (w << shift));
                }
            }
            // The last component settles the pixel: it is marked only if all n samples lay in
            // their ranges, and the count starts again for the next pixel.
            if (i == n - 1) {
                if (keyBitmap != nullptr)
                    keyBitmap->SetPixelTopDown(static_cast<int>(j / n), r, matches == n ? 1 : 0);
                matches = 0;
            }
        }
    }
    if (decodePairs > 0) std::memcpy(data, out.data(), static_cast<std::size_t>(m_length));
    // With a /Decode array alone keyBitmap is null, so this also removes a mask bitmap held from
    // before.
    m_colorkeymask = std::move(keyBitmap);
    return 0;
}
