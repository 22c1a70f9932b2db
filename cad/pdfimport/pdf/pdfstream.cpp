/*
 * Reads a stream object's dictionary and data, then undoes its filters in the order they are
 * listed. ReadStreamDictionary walks the keys and hands each match to ReadKey, which fills the
 * length, the filter codes and the saved positions of the decode parameters; the "stream" keyword
 * comes last and loads the bytes with what was gathered before it. DecodeFilters then runs one
 * decoder per filter, each taking the current block of m_data and putting its result in its place,
 * with m_length kept in step. A filter and its parameters share one index, so the two lists must
 * stay aligned. Parameters are read only at decoding, by moving the reader to the saved position
 * and back, so the reader must still be bound then. Failures are negative codes, mostly recorded
 * through comerr_set.
 */
#include "cad/pdfimport/pdf/pdfstream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/compress.h"
#include "cad/pdfimport/pdf/pdfbase.h"
#include "cad/pdfimport/pdf/pdflzw.h"
#include "cad/pdfimport/pipeline/pdftoken.h"

namespace {

struct FilterEntry {
    const char* name;
    int kind;
};
// Names carry their "/" as the reader delivers them. The long names stand before the abbreviations
// because FilterName returns the first entry of a kind: "/Fl" gives kFilterFlate, and that gives
// "/FlateDecode" back.
constexpr FilterEntry kFilters[] = {
    {"/FlateDecode", kFilterFlate},  {"/DCTDecode", kFilterDct},         {"/CCITTFaxDecode", kFilterCcitt},
    {"/ASCII85Decode", kFilterAscii85}, {"/LZWDecode", kFilterLzw},      {"/ASCIIHexDecode", kFilterAsciiHex},
    {"/RunLengthDecode", kFilterRunLength}, {"/JBIG2Decode", kFilterJbig2}, {"/JPXDecode", kFilterJpx},
    {"/Crypt", kFilterCrypt},        {"/Fl", kFilterFlate},               {"/DCT", kFilterDct},
    {"/CCF", kFilterCcitt},          {"/A85", kFilterAscii85},            {"/LZW", kFilterLzw},
    {"/AHx", kFilterAsciiHex},       {"/RL", kFilterRunLength},
};

int Record(int code) {
    comerr_set(code, nullptr, __LINE__);
    return code;
}

// The position in this list is the index that Cpdfstreamdat::ReadKey switches on, so both must
// change together. "stream" is matched as a keyword after the dictionary has closed; the others
// are matched as keys inside it.
const char* const kStreamKeys[] = {"/Length", "/Filter", "stream", "/F", "/DecodeParms", nullptr};
// Same order as the fields array in Cpdfdecodeparms::ReadKey.
const char* const kParmKeys[] = {"/Predictor", "/Columns", "/Colors", "/BitsPerComponent", "/EarlyChange", nullptr};

// Allocates n bytes plus four zero bytes after them; the first n are uninitialised. The caller
// owns the block and releases it with free or hands it on through TakeData. n may be 0, which
// still gives a real block, so null means only that memory ran out, and that is already recorded.
unsigned char* NewBlock(std::int64_t n) {
    auto* block = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(n) + 4));
    if (block == nullptr) comerr_set(-201, nullptr, __LINE__);
    else std::memset(block + n, 0, 4);
    return block;
}

}  // namespace

// An unlisted name is not an error here. It becomes kFilterUnknown and is stored like the others,
// so reading the keys succeeds and the failure comes in DecodeFilters.
int FilterCode(const char* name) {
    if (name == nullptr) return kFilterUnknown;
    for (const FilterEntry& f : kFilters)
        if (std::strcmp(name, f.name) == 0) return f.kind;
    return kFilterUnknown;
}

const char* FilterName(int kind) {
    for (const FilterEntry& f : kFilters)
        if (f.kind == kind) return f.name;
    return nullptr;
}

// These values stand for keys the dictionary leaves out. Read does not set them itself, so Init
// has to run first, as ReadParms does; otherwise values from an earlier dictionary would remain.
void Cpdfdecodeparms::Init() {
    m_predictor = 1;
    m_columns = 1;
    m_colors = 1;
    m_bitspercomponent = 8;
    m_earlychange = 1;
}

int Cpdfdecodeparms::Read() {
    if (int r = CheckBinding(); r < 0) return r;
    m_ipdf->SetInObject(1);
    return ReadKeys(kParmKeys);
}

int Cpdfdecodeparms::ReadKey(int index) {
    if (int r = CheckBinding(); r < 0) return r;
    // Each key of kParmKeys writes straight into the field at the same index; the bound of 5 below
    // is the length of both lists.
    int* fields[] = {&m_predictor, &m_columns, &m_colors, &m_bitspercomponent, &m_earlychange};
    if (index < 0 || index >= 5) return 0;
    return m_parent->ReadInteger(fields[index]);
}

// The list holds owned Cpdfreadsts pointers stored as integers. An entry of 0 marks a filter
// without parameters, and deleting it does nothing.
void Cpdfstreamcom::FreeParms() {
    for (int i = 0; i < m_decodeparms.GetCount(); ++i) delete static_cast<Cpdfreadsts*>(m_decodeparms.ItemAt(i));
    m_decodeparms.RemoveAll();
}

void Cpdfstreamcom::Clear() {
    m_data.Free();
    FreeParms();
    m_filters.RemoveAll();
    m_length = 0;
    m_decoded = 0;
    m_encoding = 0;
    m_damaged = 0;
}

// Hands a malloc'ed block of n data bytes to m_data and sets m_length to match. The size given is
// n + 1, so the block must have at least one byte beyond the data, which NewBlock provides. The
// caller must not free the block afterwards.
void Cpdfstreamcom::TakeData(unsigned char* block, std::int64_t n) {
    m_data.Attach(block, static_cast<std::size_t>(n) + 1, 1);
    m_length = n;
}

void Cpdfstreamcom::DropData() {
    m_data.Free();
    m_length = 0;
}

// Replaces the block by one that is just large enough, for decoders that leave spare capacity. If
// memory runs out the old block simply stays, so the call never loses data and reports nothing.
// calloc supplies the zero bytes after the data.
void Cpdfstreamcom::FitData() {
    const void* data = m_data.GetData();
    if (data == nullptr || m_length <= 0) return;
    // The block's own size is not known here: the data is copied into one of its length.
    const std::size_t length = static_cast<std::size_t>(m_length);
    auto* block = static_cast<unsigned char*>(std::calloc(length + 4, 1));
    if (block == nullptr) return;
    std::memcpy(block, data, length);
    m_data.Attach(block, length + 1, 1);
}

// Compares only the bytes held now, not the filters or whether they have been applied: the same
// content once encoded and once decoded counts as different. Two streams without a block are the
// same, while one without a block differs from one with an empty block.
int Cpdfstreamcom::IsSameData(const Cpdfstreamcom* other) const {
    if (other == nullptr) return 0;
    const unsigned char* a = GetData();
    const unsigned char* b = other->GetData();
    if (a == nullptr && b == nullptr) return 1;
    if (a == nullptr || b == nullptr || m_length != other->m_length) return 0;
    return std::memcmp(a, b, static_cast<std::size_t>(m_length)) == 0 ? 1 : 0;
}

// Walks the dictionary at the current position, following a reference if there is one, and calls
// ReadKey with the index of each key found in keys. Ends after "stream", or at "endobj" or
// "endstream" for a dictionary without data. If keys does not list "stream", the data is left
// unread and the result is still 0.
int Cpdfstreamcom::ReadStreamDictionary(const char* const* keys) {
    if (int r = CheckBinding(); r < 0) return r;
    Cpdfreadsts back, closed;
    int followed = 0;
    int result = m_parent->GotoDictionary(&back, &followed);
    if (result < 0) return result;
    // The level outside the dictionary. If it is 0, "<<" raises it to 1, keys count only at level
    // 1, a nested dictionary at level 2 is passed over, and the return to 0 marks the closing
    // ">>".
    const int level = m_ipdf->GetDictLevel();
    int entered = 0, isClosed = 0;
    // The exits below go through this, so that a followed reference always brings the reader back
    // to where it was called from, on failure as well.
    auto finish = [&](int code) {
        if (followed) m_ipdf->RestoreState(&back);
        return code;
    };
    while (m_ipdf->GetNextKind() != 0) {
        int error = 0, length = 0;
        const char* token = m_ipdf->GetToken(&error, &length, 0);
        if (token == nullptr || error < 0) return finish(error < 0 ? error : Record(-23));
        if (!entered) {
            if (m_ipdf->GetDictLevel() > level) {
                entered = 1;
                SetLabel(m_ipdf->GetHeaderText());
            }
            continue;
        }
        if (!isClosed && m_ipdf->GetDictLevel() <= level) {
            isClosed = 1;
            // The reader has to go on past the ">>" to learn whether "stream" follows. This
            // position lets it return to just after the dictionary when "endobj" comes instead.
            m_ipdf->SaveState(&closed);
            continue;
        }
        if (CompareToken(token, "endstream") == 0 || CompareToken(token, "endobj") == 0) {
            // A dictionary that closes without stream data; one that never closed is damaged.
            if (!isClosed) return finish(Record(-23));
            m_ipdf->RestoreState(&closed);
            return finish(0);
        }
        const bool isStream = isClosed && CompareToken(token, "stream") == 0;
        // After the dictionary has closed, only "stream" and the end keywords matter. Inside it, a
        // token that does not begin with "/" cannot be a key.
        if (!isStream && (isClosed || token[0] != '/' || m_ipdf->GetLexMode() == 2 || m_ipdf->GetLexMode() == 3))
            continue;
        int matched = -1;
        for (int i = 0; keys != nullptr && keys[i] != nullptr; ++i) {
            if (std::strcmp(isStream ? "stream" : token, keys[i]) == 0) {
                matched = i;
                break;
            }
        }
        if (isStream) {
            if (matched >= 0 && (result = ReadKey(matched)) < 0) return finish(result);
            return finish(0);
        }
        if (m_ipdf->GetDictLevel() != level + 1) continue;
        if (matched >= 0) {
            if ((result = ReadKey(matched)) < 0) return finish(result);
        } else {
            int kindError = 0;
            // The name value of an unlisted key is consumed here, because it looks just like a
            // key: in "/Type /Filter" the second name would otherwise be at risk of being matched
            // as the filter entry.
            if (m_parent->ValueKind(&kindError, nullptr, nullptr) == 4) m_ipdf->GetToken(&error, &length, 0);
        }
        if ((result = m_ipdf->SkipToNextKey()) < 0) return finish(result);
    }
    // The input ended without an end keyword. A closed dictionary is still accepted; an open one
    // is damaged.
    return finish(isClosed ? 0 : Record(-23));
}

int Cpdfstreamcom::ReadLength() {
    if (int r = CheckBinding(); r < 0) return r;
    int length = 0;
    const int result = m_parent->ReadInteger(&length);
    if (result < 0) return result;
    // A negative length becomes 0, which ReadStreamData treats as unknown rather than as an empty
    // stream.
    m_length = length < 0 ? 0 : length;
    return 0;
}

// Accepts one name or an array of names and appends their codes in file order, which is the order
// of decoding. "[/ASCII85Decode /FlateDecode]" gives two entries, ASCII85 first.
int Cpdfstreamcom::ReadFilter() {
    if (int r = CheckBinding(); r < 0) return r;
    int error = 0;
    const int kind = m_parent->ValueKind(&error, nullptr, nullptr);
    if (error < 0) return error;
    if (kind == 4) {
        char name[128];
        const int result = m_parent->ReadName(name);
        if (result < 0) return result;
        return m_filters.Add(FilterCode(name)) < 0 ? -201 : 0;
    }
    if (kind == 5) {
        Cwstring text;
        const int result = m_parent->ReadValueText(&text);
        if (result < 0) return result;
        std::string copy(text.GetStr());
        // With brackets, tabs and form feeds turned into blanks, the array text is a plain run of
        // words that can be taken one at a time.
        for (char& c : copy)
            if (c == '[' || c == ']' || c == '\t' || c == '\f') c = ' ';
        const char* p = copy.c_str();
        for (int guard = 0; guard < 256; ++guard) {
            char word[128];
            const int n = ReadNumberOrRef(&p, word, sizeof word);
            if (n < 0) return n;
            if (n == 0) break;
            if (m_filters.Add(FilterCode(word)) < 0) return -201;
        }
        return 0;
    }
    return Record(-23);
}

// Stores where each parameter dictionary starts instead of reading it, since only the decoder of
// that filter needs the values. Each filter's slot must be kept even when it has no parameters:
// for an array of a kind 7 value and then a dictionary, the list becomes {0, position}, and the
// filter at index 1 finds its own parameters.
int Cpdfstreamcom::ReadDecodeParms() {
    if (int r = CheckBinding(); r < 0) return r;
    int error = 0;
    const int kind = m_parent->ValueKind(&error, nullptr, nullptr);
    if (error < 0) return error;
    if (kind == 2) {
        Cpdfreadsts* snapshot = nullptr;
        const int result = SaveDictionaryPosition(&snapshot);
        if (result < 0) {
            delete snapshot;
            // A dictionary that turns out to be absent still takes its slot, so the filter gets
            // the defaults.
            return result == Cpdfbase::kAbsent ? m_decodeparms.Add(0) : result;
        }
        return m_decodeparms.Add(reinterpret_cast<Clongval>(snapshot)) < 0 ? -201 : 0;
    }
    if (kind == 7) {
        m_parent->SkipValue();
        return m_decodeparms.Add(0) < 0 ? -201 : 0;
    }
    if (kind != 5) return Record(-23);
    Cpdfreadsts back;
    int followed = 0;
    int result = m_parent->GotoArray(&back, &followed);
    if (result < 0) return result;
    int length = 0;
    const int outer = m_ipdf->GetArrayLevel();
    for (int guard = 0; guard < 4 && m_ipdf->GetArrayLevel() == outer && m_ipdf->GetNextKind() != 0; ++guard)
        m_ipdf->GetToken(&error, &length, 0);  // up to the "["
    // Taken after the "[", so the loop ends once the reader has dropped below the array's own
    // level.
    const int level = m_ipdf->GetArrayLevel();
    for (int guard = 0; guard < 256 && m_ipdf->GetArrayLevel() >= level && m_ipdf->GetNextKind() != 0; ++guard) {
        const int element = m_parent->ValueKind(&error, nullptr, nullptr);
        if (error < 0) {
            result = error;
            break;
        }
        if (element == 100) {
            m_ipdf->GetToken(&error, &length, 0);  // the "]" or what cannot be a value
            break;
        }
        if (element == 2) {
            Cpdfreadsts* snapshot = nullptr;
            result = SaveDictionaryPosition(&snapshot);
            if (result < 0) {
                delete snapshot;
                if (result != Cpdfbase::kAbsent) break;
                result = 0;
                // Adds the empty slot through the same path as a found dictionary, and keeps the
                // deleted pointer out of the list.
                snapshot = nullptr;
            }
            if (m_decodeparms.Add(reinterpret_cast<Clongval>(snapshot)) < 0) {
                delete snapshot;
                result = -201;
                break;
            }
            continue;
        }
        if (element == 7) {
            if (m_decodeparms.Add(0) < 0) {
                result = -201;
                break;
            }
            if ((result = m_parent->SkipValue()) < 0) break;
            continue;
        }
        result = Record(-23);
        break;
    }
    if (followed) m_ipdf->RestoreState(&back);
    return result < 0 ? result : 0;
}

// Loads the raw bytes after "stream" and decrypts them if the document asks for it. The stated
// length is only a starting value for FindStreamLength, which is also told whether any filter is
// present, so /Filter must have been read by now.
int Cpdfstreamcom::ReadStreamData() {
    if (int r = CheckBinding(); r < 0) return r;
    // A length of 0 (none, or an absent object) is checked like any other: the scan
    // finds the data of a stream whose length was lost.
    if (m_length < 0) m_length = 0;
    std::int64_t length = 0;
    const int result = m_parent->FindStreamLength(m_length, m_filters.GetCount() > 0, &length);
    if (result < 0) return result;
    unsigned char* block = NewBlock(length);
    if (block == nullptr) return -201;
    // Read in pieces that a count of the reader holds.
    std::int64_t got = 0;
    while (got < length) {
        const int piece = static_cast<int>(std::min<std::int64_t>(length - got, 1 << 30));
        const int n = m_ipdf->ReadBytes(block + got, piece);
        if (n < 0) {
            std::free(block);
            return n;
        }
        // A short read is not a failure: the data ends where the input does, and got, not length,
        // becomes the stream's length.
        if (n == 0) break;
        got += n;
    }
    std::memset(block + got, 0, 4);
    // Decryption must come before any filter, since the filters were applied before the data was
    // encrypted. With a leading crypt filter it is left to DecodeCrypt, which would otherwise work
    // on data already decrypted.
    if (!m_nodecrypt && m_parent->NeedsDecryption() && !HasCryptFilter()) {
        std::string bytes(reinterpret_cast<const char*>(block), static_cast<std::size_t>(got));
        std::free(block);
        if (int r = m_parent->DecryptCurrent(&bytes, m_embeddedfile ? 2 : 1); r < 0) return r;
        got = static_cast<std::int64_t>(bytes.size());
        // Decryption can change the size, so the result gets a block of its own.
        block = NewBlock(got);
        if (block == nullptr) return -201;
        if (got > 0) std::memcpy(block, bytes.data(), bytes.size());
        std::memset(block + got, 0, 4);
    }
    TakeData(block, got);
    return 0;
}

int Cpdfstreamcom::HasCryptFilter() const {
    // Only a crypt filter that comes first takes the place of the document's decryption.
    Clongval kind = 0;
    return m_filters.GetCount() > 0 && m_filters.GetAt(0, &kind) >= 0 && kind == kFilterCrypt ? 1 : 0;
}

// Fills parms for the filter at index. A missing slot or a 0 in it leaves the defaults and counts
// as success. The reader's state is saved and put back around the jump, whether or not reading
// worked, so decoding does not disturb a caller who is in the middle of the file.
int Cpdfstreamcom::ReadParms(int index, Cpdfdecodeparms* parms) {
    parms->Init();
    if (index >= m_decodeparms.GetCount()) return 0;
    auto* position = static_cast<Cpdfreadsts*>(m_decodeparms.ItemAt(index));
    if (position == nullptr) return 0;
    parms->Bind(m_ipdf, m_parent);
    Cpdfreadsts back;
    m_ipdf->SaveState(&back);
    m_ipdf->RestoreState(position);
    const int result = parms->Read();
    m_ipdf->RestoreState(&back);
    return result;
}

// Applies the filters once; m_decoded makes a later call do nothing, so the data is not decoded
// twice. An empty stream succeeds at once without looking at its filters.
int Cpdfstreamcom::DecodeFilters() {
    if (m_decoded || m_length == 0 || GetData() == nullptr) return 0;
    for (int i = 0; i < m_filters.GetCount(); ++i) {
        Clongval kind = 0;
        if (m_filters.GetAt(i, &kind) < 0) continue;
        int result = 0;
        switch (kind) {
            case kFilterFlate: result = DecodeFlate(i); break;
            case kFilterAscii85: result = DecodeAscii85Filter(); break;
            case kFilterLzw: result = DecodeLzwFilter(i); break;
            case kFilterRunLength: result = DecodeRunLength(); break;
            // DCT and JPX data stay compressed in m_data; m_encoding tells the user of the stream
            // which image format the bytes are in.
            case kFilterDct: m_encoding = 1; break;
            case kFilterJpx: m_encoding = 3; break;
            case kFilterCcitt:
                result = DecodeCCITT(i);
                m_encoding = 2;
                break;
            case kFilterJbig2:
                result = DecodeJBIG2(i);
                m_encoding = 2;
                break;
            case kFilterCrypt: result = DecodeCrypt(i); break;
            default: {
                DropData();
                comerr_set(-23, nullptr, __LINE__);
                // A code that came from an unlisted name has no entry to find, so the message then
                // says "null".
                const char* name = FilterName(static_cast<int>(kind));
                comerr_addstr("Unsupported Filter type", name != nullptr ? name : "null");
                return -23;
            }
        }
        if (result < 0) return result;
    }
    m_decoded = 1;
    return 0;
}

// This body releases the data and reports success, so DecodeFilters still marks the stream with
// encoding 2. DecodeJBIG2 does the same.
int Cpdfstreamcom::DecodeCCITT(int) {
    DropData();
    return 0;
}

int Cpdfstreamcom::DecodeJBIG2(int) {
    DropData();
    return 0;
}


namespace {

// The predictor of the decode parameters over the data (replaced in place): none (1),
// TIFF (2) or PNG (10 to 15); any other records -23 with "Predictor Alg".
int ApplyPredictor(const Cpdfdecodeparms& parms, unsigned char** data, std::int64_t* length) {
    if (parms.m_predictor == 1) return 0;
    if (parms.m_predictor == 2)
        return ApplyTiffPredictor(data, length, parms.m_colors, parms.m_bitspercomponent, parms.m_columns);
    if (parms.m_predictor >= 10 && parms.m_predictor <= 15)
        return ApplyPngPredictors(data, length, parms.m_colors, parms.m_bitspercomponent, parms.m_columns);
    comerr_set(-23, nullptr, __LINE__);
    comerr_addint("Predictor Alg", parms.m_predictor);
    return -23;
}

}  // namespace

// Inflates into a growing block up to the document's decode limit, then undoes the predictor.
// Reaching the limit is a failure that leaves m_data as it was; damaged input is not, and keeps
// what could be inflated.
int Cpdfstreamcom::DecodeFlate(int index) {
    Cpdfdecodeparms parms;
    int result = ReadParms(index, &parms);
    if (result < 0) return result;
    const std::size_t limit = m_parent->GetDecodeLimit();
    Ccominflatedblock sink;
    const int inflated = com_inflategrowing(GetData(), static_cast<std::size_t>(m_length), limit, 1, &sink);
    // Input that yields nothing leaves no block, but the steps below need one to terminate and
    // hand over.
    if (sink.data == nullptr) sink.data = NewBlock(0);
    if (sink.data == nullptr) return -201;
    std::memset(sink.data + sink.used, 0, sink.capacity >= sink.used + 4 ? 4 : 1);
    if (inflated == -201) {
        std::free(sink.data);
        comerr_set(-201, nullptr, __LINE__);
        comerr_addint("Limit", static_cast<long>(limit));
        return -201;
    }
    auto* data = sink.data;
    auto length = static_cast<std::int64_t>(sink.used);
    if (inflated < 0) {
        // Damaged data: the bytes inflated before it stay, and the failure is recorded.
        comerr_set(-9999, nullptr, __LINE__);
        comerr_addstr("FlateDecode", "decode error");
        m_damaged = 1;
    }
    result = ApplyPredictor(parms, &data, &length);
    // ApplyPredictor either replaced the block and freed the old one, or failed and left it alone.
    // In both cases data is the one live block, so it is handed over before the result is
    // returned.
    TakeData(data, length);
    return result;
}

// Rounded up to a whole byte, so pixels smaller than a byte use the byte before them as their left
// neighbour: 1 bit and 1 colour give (1 + 7) / 8 = 1.
std::int64_t PredictorPixelBytes(int bits, int colors) {
    return (static_cast<std::int64_t>(bits) * colors + 7) / 8;
}

// Rows start on a byte boundary: 1 bit, 1 colour and 10 columns give (10 + 7) / 8 = 2 bytes. The
// product is made in 64 bits because the largest accepted values, 16 * 64 * 2^24 = 2^34 bits, do
// not fit an int.
std::int64_t PredictorRowBytes(int bits, int colors, int columns) {
    return (static_cast<std::int64_t>(bits) * colors * columns + 7) / 8;
}

namespace {

bool ValidParms(int colors, int bits, int columns) {
    // Beyond these a row could not come from real data; they also keep the products small.
    return colors >= 1 && colors <= 64 && columns >= 1 && columns <= (1 << 24) &&
           (bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16);
}

}  // namespace

// Undoes horizontal differencing row by row; the length does not change. With 3 colours of 8 bits,
// the row 10 20 30 1 2 3 becomes 10 20 30 11 22 33. On success the old block is freed and *data
// points to the new one; on failure *data is untouched and still the caller's.
int ApplyTiffPredictor(unsigned char** data, std::int64_t* length, int colors, int bits, int columns) {
    if (!ValidParms(colors, bits, columns)) return Record(-23);
    const std::int64_t row = PredictorRowBytes(bits, colors, columns);
    unsigned char* out = NewBlock(*length);
    if (out == nullptr) return -201;
    const unsigned char* in = *data;
    for (std::int64_t start = 0; start < *length; start += row) {
        // The last row may be cut short; only the bytes present are handled.
        const std::int64_t n = std::min(row, *length - start);
        if (bits == 8 || bits == 16) {
            const std::int64_t pixel = PredictorPixelBytes(bits, colors);
            if (bits == 8) {
                // The neighbour is taken from out, not in: each difference builds on the pixel
                // already restored. The first pixel of a row has none and is copied.
                for (std::int64_t i = 0; i < n; ++i)
                    out[start + i] = static_cast<unsigned char>(in[start + i] + (i >= pixel ? out[start + i - pixel] : 0));
            } else {
                // 16-bit samples are added as big-endian values.
                std::int64_t i = 0;
                for (; i + 1 < n; i += 2) {
                    unsigned v = (in[start + i] << 8 | in[start + i + 1]);
                    if (i >= pixel) v += (out[start + i - pixel] << 8 | out[start + i - pixel + 1]);
                    out[start + i] = static_cast<unsigned char>(v >> 8);
                    out[start + i + 1] = static_cast<unsigned char>(v);
                }
                // A single byte left over from a cut sample is copied unchanged.
                if (i < n) out[start + i] = in[start + i];
            }
            continue;
        }
        // Samples of 1, 2 or 4 bits: each is added to the same component of the pixel
        // before it, modulo its own range.
        const int mask = (1 << bits) - 1;
        const std::int64_t samples = std::min<std::int64_t>(static_cast<std::int64_t>(colors) * columns, n * 8 / bits);
        std::memset(out + start, 0, static_cast<std::size_t>(n));
        auto get = [&](const unsigned char* b, std::int64_t k) {
            const std::int64_t bit = k * bits;
            return (b[start + bit / 8] >> (8 - bits - bit % 8)) & mask;
        };
        for (std::int64_t k = 0; k < samples; ++k) {
            int v = get(in, k);
            // With 4 bits and 1 colour, the byte 0x1F holds 1 and 15: the first stays 1, the
            // second becomes (15 + 1) & 15 = 0, and the result is 0x10.
            if (k >= colors) v = (v + get(out, k - colors)) & mask;
            const std::int64_t bit = k * bits;
            out[start + bit / 8] |= static_cast<unsigned char>(v << (8 - bits - bit % 8));
        }
        // Bits after the last sample of the row stay as they were.
        const std::int64_t used = (samples * bits + 7) / 8;
        for (std::int64_t i = used; i < n; ++i) out[start + i] = in[start + i];
    }
    std::free(*data);
    *data = out;
    return 0;
}

// Takes left, above and upper left, and returns the one nearest to a + b - c. Ties go to a, then
// b, and this order must match the encoder's. For 10, 20 and 12 the estimate is 18 with distances
// 8, 2 and 6, so the result is 20.
int PaethPredict(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    if (pb <= pc) return b;
    return c;
}

// Each row starts with a tag byte naming its own filter, so every predictor from 10 to 15 is
// handled alike. With 3 columns of one 8-bit colour, the rows "1 10 1 1" and "2 1 1 1" become 10
// 11 12 and 11 12 13. Ownership of *data is as in ApplyTiffPredictor, but *length shrinks, and
// empty input is an error.
int ApplyPngPredictors(unsigned char** data, std::int64_t* length, int colors, int bits, int columns) {
    if (!ValidParms(colors, bits, columns)) return Record(-23);
    if (*length <= 0) return Record(-23);
    const std::int64_t row = PredictorRowBytes(bits, colors, columns);
    const std::int64_t pixel = PredictorPixelBytes(bits, colors);
    // The output is never longer than the input: a tag byte per row is dropped.
    unsigned char* out = NewBlock(*length);
    if (out == nullptr) return -201;
    // The restored row before this one; zeros stand in for it at the first row.
    std::vector<unsigned char> above(static_cast<std::size_t>(row), 0);
    const unsigned char* in = *data;
    std::int64_t n = 0;
    for (std::int64_t at = 0; at < *length; at += row + 1) {
        const int tag = in[at];
        // Can be less than a row at the end of the input, and 0 when only a tag byte is left; that
        // tag is then not examined.
        const std::int64_t count = std::min(row, *length - at - 1);
        unsigned char* line = out + n;
        const unsigned char* src = in + at + 1;
        for (std::int64_t i = 0; i < count; ++i) {
            const int left = i >= pixel ? line[i - pixel] : 0;
            const int up = above[static_cast<std::size_t>(i)];
            const int upLeft = i >= pixel ? above[static_cast<std::size_t>(i - pixel)] : 0;
            int v = src[i];
            switch (tag) {
                case 0: break;
                case 1: v += left; break;
                case 2: v += up; break;
                case 3: v += (left + up) / 2; break;
                case 4: v += PaethPredict(left, up, upLeft); break;
                default:
                    std::free(out);
                    comerr_set(-23, nullptr, __LINE__);
                    comerr_addint("Predictor Alg", tag);
                    return -23;
            }
            line[i] = static_cast<unsigned char>(v);
        }
        // Copied only after the whole line is done, because the upper-left value is still needed
        // while the line is being restored.
        for (std::int64_t i = 0; i < count; ++i) above[static_cast<std::size_t>(i)] = line[i];
        n += count;
    }
    std::memset(out + n, 0, 4);
    std::free(*data);
    *data = out;
    *length = n;
    return 0;
}

int Cpdfstreamcom::DecodeAscii85Filter() {
    int bound = 0;
    // The decoder counts in int. A "z" stands for four bytes, so 2^28 characters can give 2^30
    // bytes, which still fits.
    if (m_length > (1 << 28)) return Record(-201);
    // The first call has no output block and only obtains the size to allocate; the second decodes
    // and sets the actual length.
    DecodeAscii85(GetData(), static_cast<int>(m_length), nullptr, &bound);
    unsigned char* out = NewBlock(bound);
    if (out == nullptr) return -201;
    int n = 0;
    if (DecodeAscii85(GetData(), static_cast<int>(m_length), out, &n) < 0) {
        std::free(out);
        DropData();
        comerr_set(-9999, nullptr, __LINE__);
        comerr_addstr("ascii85", "decode error");
        return -9999;
    }
    TakeData(out, n);
    return 0;
}

int Cpdfstreamcom::DecodeLzwFilter(int index) {
    Cpdfdecodeparms parms;
    int result = ReadParms(index, &parms);
    if (result < 0) return result;
    if (m_length > 0x7FFFFFFF) return Record(-201);
    Clzwdecode lzw;
    int error = 0;
    // The early-change parameter has to reach the decoder itself, because it decides when the code
    // width grows; the predictor values are used afterwards.
    lzw.Decode(GetData(), static_cast<int>(m_length), &error, parms.m_earlychange, m_parent->GetDecodeLimit());
    int kind = 0;
    auto* block = static_cast<unsigned char*>(lzw.Detach(&kind));
    if (block == nullptr) DropData();
    else TakeData(block, lzw.m_outlen);
    if (error < 0) return error;
    auto* data = block;
    std::int64_t length = lzw.m_outlen;
    if (data == nullptr) return 0;
    result = ApplyPredictor(parms, &data, &length);
    if (data != block) {
        // ApplyPredictor has already freed the block that m_data still points to. Detaching it
        // first keeps it from being freed a second time when the new block is attached.
        m_data.Detach(&kind);
        TakeData(data, length);
    }
    return result;
}

// A byte below 128 copies the next b + 1 bytes, one above 128 repeats the next byte 257 - b times,
// and 128 ends the data: 2 A B C 254 x 128 gives ABCxxx. Input without the 128 is an error. The
// outputs are set only on success, and the caller then owns the block.
int RunLengthDecode(const unsigned char* in, std::int64_t length, std::size_t limit, unsigned char** outData,
                    std::int64_t* outLength) {
    std::vector<unsigned char> out;
    out.reserve(static_cast<std::size_t>(std::min<std::int64_t>(length * 4, 1 << 24)));
    std::int64_t i = 0;
    bool ended = false;
    while (i < length) {
        const int b = in[i++];
        if (b == 128) {
            ended = true;
            break;
        }
        if (b < 128) {
            // A literal run reaching past the input takes what there is.
            const std::int64_t n = std::min<std::int64_t>(b + 1, length - i);
            out.insert(out.end(), in + i, in + i + n);
            i += n;
        } else {
            if (i >= length) break;
            out.insert(out.end(), static_cast<std::size_t>(257 - b), in[i++]);
        }
        // Checked after each run, so the vector exceeds the limit by at most one run of 128 bytes.
        if (out.size() > limit) {
            comerr_set(-201, nullptr, __LINE__);
            comerr_addint("Limit", static_cast<long>(limit));
            return -201;
        }
    }
    if (!ended) {
        comerr_set(-9999, nullptr, __LINE__);
        comerr_addstr("RunLength", "decode error");
        return -9999;
    }
    unsigned char* block = NewBlock(static_cast<std::int64_t>(out.size()));
    if (block == nullptr) return -201;
    if (!out.empty()) std::memcpy(block, out.data(), out.size());
    *outData = block;
    *outLength = static_cast<std::int64_t>(out.size());
    return 0;
}

int Cpdfstreamcom::DecodeRunLength() {
    unsigned char* out = nullptr;
    std::int64_t n = 0;
    const int result = RunLengthDecode(GetData(), m_length, m_parent->GetDecodeLimit(), &out, &n);
    if (result < 0) {
        DropData();
        return result;
    }
    TakeData(out, n);
    return 0;
}

namespace {

// The /Name of a crypt filter's decode parameters.
class Ccryptparms : public Cpdfdictionary {
public:
    // The index can be ignored because DecodeCrypt asks for a single key.
    int ReadKey(int) override { return m_parent->ReadName(m_name); }
    char m_name[128] = {};
};

}  // namespace

// Decrypts with the filter named in the parameters. Without parameters the data is left as stored.
int Cpdfstreamcom::DecodeCrypt(int index) {
    if (!m_parent->IsEncrypted()) return Record(-23);
    auto* position = index < m_decodeparms.GetCount() ? static_cast<Cpdfreadsts*>(m_decodeparms.ItemAt(index)) : nullptr;
    if (position == nullptr) return 0;
    Ccryptparms parms;
    parms.Bind(m_ipdf, m_parent);
    Cpdfreadsts back;
    m_ipdf->SaveState(&back);
    m_ipdf->RestoreState(position);
    static const char* const kKeys[] = {"/Name", nullptr};
    int result = parms.ReadKeys(kKeys);
    m_ipdf->RestoreState(&back);
    if (result < 0) return result;
    // No name, or the identity filter: the data stay as stored.
    if (parms.m_name[0] == '\0' || std::strcmp(parms.m_name, "/Identity") == 0) return 0;
    int number = 0, generation = 0;
    // Decryption depends on the object and generation numbers of the stream, so a stream that has
    // no object number cannot be decrypted.
    if ((result = GetObjectNumber(&number, &generation)) < 0) return result;
    if (number == 0) return Record(-23);
    // Sized by the input, so this relies on the decrypted data being no longer than the encrypted
    // data.
    unsigned char* block = NewBlock(m_length);
    if (block == nullptr) return Record(-201);
    std::size_t n = 0;
    result = m_parent->DecryptWithFilter(number, generation, GetData(), static_cast<std::size_t>(m_length), parms.m_name,
                                         0, block, &n);
    if (result < 0) {
        std::free(block);
        return result;
    }
    std::memset(block + n, 0, 4);
    TakeData(block, static_cast<std::int64_t>(n));
    return 0;
}

Cpdfstreamdat::~Cpdfstreamdat() { Clear(); }

void Cpdfstreamdat::Clear() {
    delete m_fileposition;
    m_fileposition = nullptr;
    Cpdfstreamcom::Clear();
}

// Loads the keys and the data still in their filters. Clearing first lets one object read several
// streams in turn without filters or parameters of the previous one being added to.
int Cpdfstreamdat::ReadStreamKeys() {
    if (int r = CheckBinding(); r < 0) return r;
    Clear();
    return ReadStreamDictionary(kStreamKeys);
}

// Stops before decoding if the keys or the data could not be read.
int Cpdfstreamdat::Read() {
    const int result = ReadStreamKeys();
    if (result < 0) return result;
    return DecodeFilters();
}

int Cpdfstreamdat::ReadKey(int index) {
    if (int r = CheckBinding(); r < 0) return r;
    switch (index) {
        case 0: return ReadLength();
        case 1: return ReadFilter();
        case 2: return ReadStreamData();
        case 3: {
            // A file reference may also be a plain file name string: its position is
            // kept the same way, rather than failing the whole stream.
            int error = 0;
            if (m_parent->ValueKind(&error, nullptr, nullptr) == 1) {
                if (m_fileposition == nullptr) m_fileposition = new (std::nothrow) Cpdfreadsts;
                if (m_fileposition == nullptr) return Record(-201);
                // Saved before the value is skipped, so that the position is the start of the
                // string.
                m_ipdf->SaveState(m_fileposition);
                return m_parent->SkipValue();
            }
            if (error < 0) return error;
            return SaveOptionalPosition(&m_fileposition, 0);
        }
        case 4: return ReadDecodeParms();
        default: return 0;
    }
}
