/*
 * Finds where each object of a PDF lies. Opening goes to the last "startxref" and follows the
 * chain of cross-reference tables and streams through /Prev, newest first, adding a section for
 * each and filling one shared trailer in which the values read first mostly stay. A lookup asks
 * the sections in that order; each searches its sorted blocks by halving, and the block reads the
 * entry from the file or from decoded rows kept in memory. Lookups give 1 for an entry, 0 for none
 * and a negative error. All of this shares one input, so code that may run in the middle of other
 * reading saves and restores its state.
 */
#include "cad/pdfimport/pdf/pdfxref.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <set>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/pdf/pdfbase.h"
#include "cad/pdfimport/pipeline/pdftoken.h"

namespace {

// Sets the error and hands the code back, so a failing branch fits in one return statement.
// Results that come back negative from a deeper call are mostly passed on without it.
int Record(int code) {
    comerr_set(code, nullptr, __LINE__);
    return code;
}

// The six white-space characters of PDF. Zero counts as one and the vertical tab does not, unlike
// in std::isspace.
bool IsSpace(unsigned char c) { return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

// A key's position in this list is the index that Cpdftrailer::ReadKey switches on, so the list
// and the cases must change together. The null pointer ends the list.
const char* const kTrailerKeys[] = {"/Size", "/Prev", "/Root", "/Encrypt", "/Info", "/ID", "/XRefStm", nullptr};
// The same pairing holds for Cxrefsread::ReadKey. The word "stream" stands among the keys so that
// reaching it leads to reading the data.
const char* const kXrefStreamKeys[] = {"/Length", "/Filter", "stream", "/W",  "/Size",  "/Prev",
                                       "/Root",   "/Encrypt", "/Info",  "/ID", "/Index", "/DecodeParms", nullptr};

// Reads a reference value into a 32-byte field, keeping the first one read.
int ReadRefField(Cpdfbase* doc, char* field) {
    char reference[128];
    // The value is read even when the field is already filled, so the input moves past it.
    // Sections are read newest first, so keeping the first value keeps the newest.
    const int result = doc->ReadRefText(reference, sizeof reference);
    if (result < 0) return result;
    if (field[0] == '\0') std::snprintf(field, 32, "%.31s", reference);
    return 0;
}

// The first object number and the count of a subsection's head line; false when the line
// does not start with two numbers or a number is beyond what 64 bits hold (it would
// saturate, and a saturated count passes any sum).
bool ReadSubsectionHead(const char* line, long long* first, long long* count) {
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old value would look
    // like a failure. "0 6" gives first 0 and count 6; a line with only one number fails because
    // the second call consumes nothing.
    errno = 0;
    *first = std::strtoll(line, &end, 10);
    if (end == line || errno == ERANGE) return false;
    const char* rest = end;
    *count = std::strtoll(rest, &end, 10);
    return end != rest && errno != ERANGE;
}

// The offset at which the value of the key just read starts.
std::int64_t ValueOffset(Cpdfinput* input) {
    // Stays 0 when no position is delivered, which m_encryptpos and m_idpos take as not set.
    std::int64_t at = 0;
    input->Tell(&at);
    return at;
}

}  // namespace

// ---- Lookups ----

int Cxrefblk::Lookup(int number, Cxreobjex* entry) {
    if (m_input == nullptr) return Record(-200);
    if (entry == nullptr || !Covers(number)) return Record(-11);
    const std::int64_t index = number - m_first;
    unsigned char bytes[40] = {};
    Cpdfreadsts snapshot;
    // A lookup can come while another object is being parsed, so the input's state is put back on
    // the way out, including the early error return.
    m_input->SaveState(&snapshot);
    int got = 0, begin = 0;
    // With an even stride the place is computed directly: in a block starting at object 10, object
    // 12 with a stride of 20 lies 40 bytes after m_start.
    if (m_stride > 0) {
        m_input->Seek(m_start + index * m_stride);
        got = m_input->ReadBytes(bytes, 30);
    } else {
        // Entries of mixed sizes: the entry starts after the type letter of the one before.
        const std::int64_t nominal = index * 20;
        // Starts five bytes before the nominal place to catch the previous entry's type letter.
        // For index 3 that is m_start + 55; with 20-byte entries the letter is at 57, and the
        // wanted entry starts at 60, well inside the 30 bytes read.
        m_input->Seek(index == 0 ? m_start : m_start + nominal - 5);
        got = m_input->ReadBytes(bytes, 30);
        if (index > 0) {
            int i = 0;
            while (i < got && bytes[i] != 'f' && bytes[i] != 'n') ++i;
            if (i >= got) {
                m_input->RestoreState(&snapshot);
                return Record(-23);
            }
            ++i;
            while (i < got && IsSpace(bytes[i])) ++i;
            begin = i;
        }
    }
    m_input->RestoreState(&snapshot);
    if (got <= 0) return Record(-23);
    // sscanf needs a terminated string, and the bytes come straight from the file.
    bytes[got < 39 ? got : 39] = 0;
    long long offset = 0;
    int generation = 0;
    char type[8] = {};
    // An entry must give all three parts. The width in %7s leaves room for the terminating zero in
    // type.
    if (std::sscanf(reinterpret_cast<const char*>(bytes) + begin, "%lld %d %7s", &offset, &generation, type) != 3)
        return Record(-23);
    if (CompareToken(type, "n") == 0) entry->m_inuse = 1;
    else if (CompareToken(type, "f") == 0) entry->m_inuse = 0;
    else return Record(-23);
    if (offset < 0) entry->m_inuse = 0;
    entry->m_number = number;
    entry->m_generation = generation;
    entry->m_offset = offset;
    entry->m_objstream = nullptr;
    return 1;
}

int Cxrefstream::Lookup(int number, Cxreobjex* entry) {
    if (entry == nullptr || !Covers(number)) return Record(-11);
    if (!m_rows || m_rowsize == 0) return Record(-200);
    // Three fields of at most 4 bytes each make 12, the widths ReadXrefStream lets through.
    if (m_rowsize > 12) return Record(-23);
    const std::int64_t at = m_start + static_cast<std::int64_t>(number - m_first) * m_rowsize;
    // The section may declare more rows than the decoded data hold. Such a row is reported here,
    // when it is asked for, and not when the file is opened.
    if (at < 0 || at + m_rowsize > static_cast<std::int64_t>(m_rows->bytes.size())) {
        comerr_set(-21, nullptr, __LINE__);
        comerr_addstr("Filename", "cross-reference stream");
        return -21;
    }
    const auto* row = reinterpret_cast<const unsigned char*>(m_rows->bytes.data()) + at;
    std::uint64_t field[3] = {0, 0, 0};
    int k = 0;
    // The fields are stored highest byte first. With widths 1, 2, 1 the row 01 02 58 00 gives type
    // 1, offset 0x258 = 600 and generation 0.
    for (int f = 0; f < 3; ++f)
        for (int i = 0; i < m_w[f]; ++i) field[f] = field[f] << 8 | row[k++];
    // A type field of width 0 means that all rows are of type 1, ordinary objects in the file.
    if (m_w[0] == 0) field[0] = 1;
    entry->m_number = number;
    entry->m_objstream = nullptr;
    switch (field[0]) {
        case 0:
            entry->m_offset = static_cast<std::int64_t>(field[1]);
            entry->m_generation = static_cast<int>(field[2]);
            entry->m_inuse = 0;
            return 1;
        case 1:
            entry->m_offset = static_cast<std::int64_t>(field[1]);
            entry->m_generation = static_cast<int>(field[2]);
            // An offset negative as a 32-bit signed number marks the entry unused.
            entry->m_inuse = m_w[1] == 4 && field[1] >= 0x80000000u ? 0 : 1;
            return 1;
        case 2: {
            // For a compressed object the second field is the number of the object stream holding
            // it and the third its index there. Both are checked against the int range before the
            // casts.
            if (field[1] > 0x7FFFFFFF) return Record(-23);
            Cobjstream* stream = GetObjectStream(static_cast<int>(field[1]));
            if (stream == nullptr) return Record(-23);
            std::int64_t offset = 0;
            if (field[2] > 0x7FFFFFFF || stream->GetObjectOffset(static_cast<int>(field[2]), &offset) < 0) return -23;
            // This offset comes from the object stream, not from the file, so it has a meaning
            // only together with m_objstream.
            entry->m_offset = offset;
            entry->m_generation = 0;
            entry->m_inuse = 1;
            entry->m_objstream = stream;
            return 1;
        }
        default: return Record(-23);
    }
}

// Returns the object stream from the document's table, or reads it and adds it there. The table
// then owns it, and callers must not delete the pointer. Null means failure.
Cobjstream* Cxrefstream::GetObjectStream(int number) {
    Cobjstreamtbl& table = m_document->GetXref()->m_objstreams;
    if (Cobjstream* found = table.Find(number)) return found;
    // A stream already being located, or too many nested ones, would lead to endless or very deep
    // recursion through GotoObject and Lookup.
    if (m_document->Expanding().count(number) != 0 || m_document->Expanding().size() >= Cobjstream::kMaxNesting) {
        comerr_set(-23, nullptr, __LINE__);
        comerr_addint("ObjStm", number);
        return nullptr;
    }
    auto* stream = new (std::nothrow) Cobjstream;
    if (stream == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        return nullptr;
    }
    stream->m_number = number;
    stream->Bind(m_document->GetInput(), m_document);
    Cpdfinput* input = m_document->GetInput();
    Cpdfreadsts snapshot;
    input->SaveState(&snapshot);
    // The stream's own entry is looked up while it is marked: an entry that names the
    // stream itself as its container fails instead of recursing.
    m_document->Expanding().insert(number);
    int result = m_document->GotoObject(number);
    m_document->Expanding().erase(number);
    if (result >= 0) result = stream->Read();
    // Locating and reading the container moved the shared input, so the state is restored on
    // success and failure alike, before the result is judged.
    input->RestoreState(&snapshot);
    // When the stream was read but could not be inserted, this copy is dropped and the table is
    // asked once more, so the caller gets the table's own entry or null.
    if (result < 0 || table.Insert(stream) != 0) {
        delete stream;
        return result < 0 ? nullptr : table.Find(number);
    }
    return stream;
}

Cxrefstbl::~Cxrefstbl() {
    RemoveAll();
    // ReadXrefTable hands the hybrid section over to this one, so it is deleted here; without one
    // the pointer is null and nothing happens.
    delete m_hybrid;
}

// The list stores block pointers as integers, so they are copied out, sorted by first object
// number and written back. Blocks with the same first number keep their file order.
void Cxrefstbl::SortByFirst() {
    std::vector<Clongval> items;
    for (int i = 0; i < GetCount(); ++i) {
        Clongval v = 0;
        GetAt(i, &v);
        items.push_back(v);
    }
    std::stable_sort(items.begin(), items.end(), [](Clongval a, Clongval b) {
        return reinterpret_cast<const Cxrefblkcom*>(a)->m_first < reinterpret_cast<const Cxrefblkcom*>(b)->m_first;
    });
    for (int i = 0; i < static_cast<int>(items.size()); ++i) SetAt(i, items[static_cast<std::size_t>(i)]);
}

int Cxrefstbl::Lookup(int number, Cxreobjex* entry) {
    // Halving needs blocks sorted by SortByFirst. With blocks 0-4, 10-14 and 20-24, number 12 hits
    // the middle block at once; number 7 goes left to 0-4, then right, and the search ends with
    // found still 0.
    int low = 0, high = GetCount() - 1, found = 0;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        auto* block = static_cast<Cxrefblkcom*>(ItemAt(middle));
        if (block == nullptr) break;
        if (block->Covers(number)) {
            found = block->Lookup(number, entry);
            break;
        }
        if (number < block->m_first) high = middle - 1;
        else low = middle + 1;
    }
    if (found < 0) return found;
    // The hybrid stream is asked only when the table lacks the number or marks it free, since such
    // a file lists the objects kept in streams as free for readers that know only tables.
    if (m_hybrid != nullptr && (found == 0 || !entry->m_inuse)) {
        // Read into an entry of its own, so the table's free entry survives when the stream has
        // nothing better.
        Cxreobjex hidden;
        const int inStream = m_hybrid->Lookup(number, &hidden);
        if (inStream < 0) return inStream;
        if (inStream > 0 && (found == 0 || hidden.m_inuse)) {
            *entry = hidden;
            return 1;
        }
    }
    return found;
}

int Cxrefstbltbl::Lookup(int number, Cxreobjex* entry) {
    if (entry == nullptr) return Record(-11);
    *entry = Cxreobjex();
    // Sections stand newest first, and the first one that knows the number decides. A free entry
    // counts as an answer too, so an object deleted by an update does not come back from an older
    // section. An error also ends the search.
    for (int i = 0; i < GetCount(); ++i) {
        auto* section = static_cast<Cxrefstbl*>(ItemAt(i));
        if (section == nullptr) continue;
        const int found = section->Lookup(number, entry);
        if (found != 0) return found;
    }
    return 0;
}

// ---- Trailers ----

int Cpdftrailer::Read() {
    if (int r = CheckBinding(); r < 0) return r;
    // One trailer object reads every table's trailer in turn. These two belong to a single section
    // and are cleared; otherwise a trailer without /Prev would repeat the previous one's link. The
    // other fields keep what newer sections gave.
    m_prev = 0;
    m_xrefstm = 0;
    m_ipdf->SetInObject(1);
    const int result = ReadKeys(kTrailerKeys);
    m_ipdf->SetInObject(0);
    return result;
}

int Cpdftrailer::ReadKey(int index) {
    if (int r = CheckBinding(); r < 0) return r;
    switch (index) {
        case 0: {
            int size = 0;
            const int result = m_parent->ReadInteger(&size);
            // The flag, not the value, tells whether a size was read, so the newest trailer's
            // /Size stays even if it is 0.
            if (result >= 0 && !m_sizeset) {
                m_size = size;
                m_sizeset = 1;
            }
            return result;
        }
        case 1: return m_parent->ReadUnsigned(&m_prev);
        case 2: return ReadRefField(m_parent, m_root);
        case 3:
            if (m_encryptpos == 0) m_encryptpos = ValueOffset(m_ipdf);
            return 0;
        case 4: return ReadRefField(m_parent, m_info);
        case 5:
            // Only the place is noted here. ReadID goes back to it once the whole chain has been
            // read.
            if (m_idpos == 0) m_idpos = ValueOffset(m_ipdf);
            return 0;
        case 6: return m_parent->ReadUnsigned(&m_xrefstm);
        default: return 0;
    }
}

int Cpdftrailer::ReadID() {
    if (int r = CheckBinding(); r < 0) return r;
    // Nothing to do when no section had an /ID or when the string is already there.
    if (m_idpos == 0 || !m_id.empty()) return 0;
    Cpdfreadsts snapshot;
    m_ipdf->SaveState(&snapshot);
    m_ipdf->Reset();
    m_ipdf->Seek(m_idpos);
    m_ipdf->SetInObject(1);
    int result = 0, followed = 0;
    Cpdfreadsts back;
    if ((result = m_parent->GotoArray(&back, &followed)) >= 0) {
        int error = 0, length = 0;
        const int outer = m_ipdf->GetArrayLevel();
        // Reads tokens until the array level changes, which means the "[" has been passed. The
        // limit of four keeps malformed input from running on.
        for (int guard = 0; guard < 4 && m_ipdf->GetArrayLevel() == outer && m_ipdf->GetNextKind() != 0; ++guard)
            m_ipdf->GetToken(&error, &length, 0);  // up to the "["
        m_ipdf->SetInObject(1);
        // The first string, written in hexadecimal or as a literal: the file key hashes it.
        if (m_parent->ValueKind(&error, nullptr, nullptr) == 1 && (result = m_parent->ReadString(2)) >= 0)
            m_id = m_parent->GetStringBuffer();
    }
    m_ipdf->RestoreState(&snapshot);
    // A missing array is no error, since a file may do without an /ID. Positive results become 0
    // as well.
    return result == Cpdfbase::kAbsent ? 0 : (result < 0 ? result : 0);
}

int Cxrefsread::Read() {
    if (int r = CheckBinding(); r < 0) return r;
    Clear();
    // Reading the dictionary calls ReadKey for each key found, which also picks up the data and
    // the filters. Decoding has to wait until all of that is in place.
    const int result = ReadStreamDictionary(kXrefStreamKeys);
    if (result < 0) return result;
    return DecodeFilters();
}

int Cxrefsread::ReadKey(int index) {
    if (int r = CheckBinding(); r < 0) return r;
    switch (index) {
        case 0: return ReadLength();
        case 1: return ReadFilter();
        case 2: return ReadStreamData();
        case 3: return m_parent->ReadIntArray(&m_w);
        case 4: {
            int size = 0;
            const int result = m_parent->ReadInteger(&size);
            // A negative m_size means not set, so the first /Size read is kept.
            if (result >= 0 && m_size < 0) m_size = size;
            return result;
        }
        case 5: return m_parent->ReadUnsigned(&m_prev);
        case 6: return ReadRefField(m_parent, m_root);
        case 7:
            if (m_encryptpos == 0) m_encryptpos = ValueOffset(m_ipdf);
            return 0;
        case 8: return ReadRefField(m_parent, m_info);
        case 9:
            if (m_idpos == 0) m_idpos = ValueOffset(m_ipdf);
            return 0;
        case 10: return m_parent->ReadIntArray(&m_index);
        case 11: return ReadDecodeParms();
        default: return 0;
    }
}

// Passes on the values a table's trailer would have given. /Size is left out because
// ReadXrefStream handles it separately, and m_id is moved, so the reader should not be asked for
// it afterwards.
void Cxrefsread::CopyTrailer(Cpdftrailer* trailer) {
    trailer->m_prev = m_prev;
    std::memcpy(trailer->m_root, m_root, sizeof m_root);
    std::memcpy(trailer->m_info, m_info, sizeof m_info);
    trailer->m_encryptpos = m_encryptpos;
    trailer->m_idpos = m_idpos;
    trailer->m_id = std::move(m_id);
}

// ---- Opening ----

std::int64_t Cpdfbase::FindKeyword(int mode, int origin, const char* keyword) {
    // Mode 1 searches backwards, from the file's end for origin 1 and otherwise from the current
    // position; other modes search forwards from the current position. The position is restored
    // before a search returns. The result 0 means not found, so a forward hit at offset 0 has to
    // be told apart by the caller.
    if (m_ipdf == nullptr || keyword == nullptr) return 0;
    std::int64_t remembered = 0;
    m_ipdf->Tell(&remembered);
    const std::int64_t size = m_ipdf->GetSize();
    const auto n = static_cast<std::int64_t>(std::strlen(keyword));
    if (size < n) {
        comerr_set(-23, nullptr, __LINE__);
        comerr_addint("Input File Size", static_cast<long>(size));
        return 0;
    }
    // Blocks are compared in memory; a block overlaps the next by the keyword's length.
    constexpr std::int64_t kBlock = 65536;
    std::string block;
    std::int64_t found = 0;
    if (mode == 1) {
        std::int64_t end = origin == 1 ? size : std::min(remembered + n, size);
        while (end > 0 && found == 0) {
            const std::int64_t begin = std::max<std::int64_t>(0, end - kBlock);
            block.resize(static_cast<std::size_t>(end - begin));
            m_ipdf->Seek(begin);
            const int got = m_ipdf->ReadBytes(block.data(), static_cast<int>(block.size()));
            for (std::int64_t i = got - n; i >= 0; --i) {
                if (begin + i == 0) break;  // a keyword at offset 0 is not found
                if (std::memcmp(block.data() + i, keyword, static_cast<std::size_t>(n)) == 0) {
                    found = begin + i;
                    break;
                }
            }
            // Without this stop the next end would be n - 1, still above 0, and the first block
            // would be searched again and again.
            if (begin == 0) break;
            // In a file of 100000 bytes the first block starts at 34464. With a 9-letter keyword
            // the next one ends at 34472, so a keyword starting at 34463, across the border, is
            // still found whole.
            end = begin + n - 1;
        }
    } else {
        std::int64_t begin = remembered;
        while (begin < size && found == 0) {
            const std::int64_t end = std::min(size, begin + kBlock);
            block.resize(static_cast<std::size_t>(end - begin));
            m_ipdf->Seek(begin);
            const int got = m_ipdf->ReadBytes(block.data(), static_cast<int>(block.size()));
            if (got <= 0) break;
            for (std::int64_t i = 0; i + n <= got; ++i) {
                if (std::memcmp(block.data() + i, keyword, static_cast<std::size_t>(n)) == 0) {
                    found = begin + i;
                    break;
                }
            }
            // Needed because the next begin would lie n - 1 bytes before the end of the file, and
            // the loop would repeat that tail for ever.
            if (end == size) break;
            begin = end - n + 1;
        }
    }
    m_ipdf->Seek(remembered);
    return found;
}

int Cpdfbase::Open() {
    if (m_origin != nullptr) return Record(-200);  // a copy owns no structure of its own
    if (m_ipdf == nullptr) {
        comerr_set(-13, nullptr, __LINE__);
        comerr_addstr("PDF", "m_ipdf is NULL");
        return -13;
    }
    Clear();
    m_xref = new (std::nothrow) Cxrefstbltbl;
    m_trailer = new (std::nothrow) Cpdftrailer;
    if (m_xref == nullptr || m_trailer == nullptr) return Record(-201);
    m_trailer->Bind(m_ipdf, this);
    m_ipdf->Reset();
    m_ipdf->Seek(0);
    int error = 0;
    m_ipdf->ReadLine(&error);
    const std::int64_t size = m_ipdf->GetSize();
    if (size < 9) {
        comerr_set(-23, nullptr, __LINE__);
        comerr_addint("Input File Size", static_cast<long>(size));
        return -23;
    }
    // Searched from the end because each update appends its own "startxref", and the last one
    // leads to the newest section.
    const std::int64_t at = FindKeyword(1, 1, "startxref");
    if (at <= 0) return Record(-23);
    m_ipdf->Reset();
    m_ipdf->Seek(at);
    // The search matches bare bytes, so words are read until one equals the keyword as a whole.
    // This also moves the input past it, to the offset.
    for (;;) {
        const char* word = m_ipdf->ReadWord(&error);
        if (word == nullptr || error < 0) return error < 0 ? error : Record(-23);
        if (CompareToken(word, "startxref") == 0) break;
        if (m_ipdf->GetNextKind() == 0) return Record(-23);
    }
    m_ipdf->SetInObject(1);
    unsigned long offset = 0;
    int result = ReadUnsigned(&offset);
    m_ipdf->SetInObject(0);
    if (result < 0) return result;
    // The order matters: the chain gives the trailer its positions, ReadID fetches the string that
    // goes into the file key, and OpenEncryption comes last.
    if ((result = ReadXrefSection(static_cast<std::int64_t>(offset))) < 0) return result;
    if ((result = m_trailer->ReadID()) < 0) return result;
    if ((result = OpenEncryption()) < 0) return result;
    m_ipdf->Reset();
    m_ipdf->SelectSource(nullptr);
    return 0;
}

int Cpdfbase::ReadXrefSection(std::int64_t offset) {
    if (m_ipdf == nullptr || m_xref == nullptr || m_trailer == nullptr) return Record(-13);
    // Sections already read end the chain: a /Prev that leads back never ends otherwise.
    std::set<std::int64_t> visited;
    // An offset of 0 is accepted for the first section alone; in a /Prev it means the chain has
    // ended.
    while (offset != 0 || visited.empty()) {
        if (!visited.insert(offset).second) break;
        if (offset < 0 || offset >= m_ipdf->GetSize()) return Record(-23);
        m_ipdf->Reset();
        m_ipdf->SelectSource(nullptr);
        m_ipdf->Seek(offset);
        int error = 0, length = 0;
        const char* token = nullptr;
        // Up to four tokens are tried because a token can come back empty.
        for (int guard = 0; guard < 4; ++guard) {
            token = m_ipdf->GetToken(&error, &length, 0);
            if (token == nullptr || error < 0) return error < 0 ? error : Record(-23);
            if (length > 0) break;
        }
        std::int64_t previous = 0;
        int result;
        // An object's head comes as one token such as "12 0 obj", which marks a cross-reference
        // stream; the bare word "xref" starts a table.
        if (std::strstr(token, " obj") != nullptr) {
            result = ReadXrefStream(offset, &previous, 0);
        } else if (CompareToken(token, "xref") == 0) {
            result = ReadXrefTable(offset, &previous);
        } else {
            return Record(-23);
        }
        if (result < 0) return result;
        offset = previous;
        if (offset == 0) break;
    }
    return 0;
}

int Cpdfbase::ReadXrefTable(std::int64_t offset, std::int64_t* previous) {
    (void)offset;
    auto* section = new (std::nothrow) Cxrefstbl;
    // Once added, the section belongs to m_xref, so the error returns further down do not delete
    // it.
    if (section == nullptr || m_xref->Add(reinterpret_cast<Clongval>(section)) < 0) {
        delete section;
        return Record(-201);
    }
    int error = 0;
    m_ipdf->ReadLine(&error);  // the rest of the "xref" line
    const std::int64_t size = m_ipdf->GetSize();
    for (;;) {
        std::int64_t lineStart = 0;
        m_ipdf->Tell(&lineStart);
        if (m_ipdf->GetNextKind() == 0 || lineStart >= size) return Record(-23);  // no "trailer"
        const char* line = m_ipdf->ReadLine(&error);
        if (line == nullptr || error < 0) return error < 0 ? error : Record(-23);
        if (CompareToken(line, "") == 0) continue;
        if (std::strstr(line, "trailer") != nullptr) {
            // Subsections are searched by halving: an update may list them out of order.
            section->SortByFirst();
            // Goes back to the start of the line, because ReadTableTrailer searches forwards for
            // the word just read.
            m_ipdf->Seek(lineStart);
            std::int64_t xrefStm = 0;
            const int result = ReadTableTrailer(previous, &xrefStm);
            if (result < 0) return result;
            if (xrefStm > 0) {
                // A hybrid file: the stream holds the objects the table leaves out.
                Cpdfreadsts snapshot;
                m_ipdf->SaveState(&snapshot);
                // The count before the call is also the index at which ReadXrefStream will add its
                // section.
                const int count = m_xref->GetCount();
                std::int64_t ignored = 0;
                const int read = ReadXrefStream(xrefStm, &ignored, 1);
                m_ipdf->RestoreState(&snapshot);
                if (read < 0) return read;
                if (m_xref->GetCount() > count) {
                    auto* hidden = static_cast<Cxrefstbl*>(m_xref->ItemAt(count));
                    // Taken out of the list and attached to the table's section instead. Left in
                    // the list it would be asked as an older section, and the table's free entries
                    // would hide its objects.
                    m_xref->RemoveAt(count);
                    section->m_hybrid = hidden;
                }
            }
            return 0;
        }
        long long first = 0, count = 0;
        // The sum of first and count must stay within an int, because object numbers and the
        // block's fields are ints. The test subtracts instead of adding, so it cannot overflow.
        if (!ReadSubsectionHead(line, &first, &count) || first < 0 || count < 0 || first > 0x7FFFFFFF ||
            count > 0x7FFFFFFF - first) {
            comerr_set(-23, nullptr, __LINE__);
            comerr_addstr("xref", line);
            return -23;
        }
        std::int64_t start = 0;
        m_ipdf->Tell(&start);
        // An entry takes at least 18 bytes: the count is held to what the file can hold.
        if (count > (size - start) / 18 + 1) return Record(-23);
        auto* block = new (std::nothrow) Cxrefblk(m_ipdf);
        if (block == nullptr || section->Add(reinterpret_cast<Clongval>(block)) < 0) {
            delete block;
            return Record(-201);
        }
        block->m_first = static_cast<int>(first);
        block->m_count = static_cast<int>(count);
        block->m_start = start;
        std::int64_t firstLength = -1;
        bool uniform = true;
        // The index moves on only for lines with content, so blank lines do not count as entries.
        for (long long i = 0; i < count;) {
            std::int64_t entryStart = 0;
            m_ipdf->Tell(&entryStart);
            if (m_ipdf->GetNextKind() == 0) return Record(-23);
            const char* entry = m_ipdf->ReadLine(&error);
            if (entry == nullptr || error < 0) return error < 0 ? error : Record(-23);
            if (CompareToken(entry, "") == 0) {
                // A blank line shifts the entries after it, so their place can no longer be
                // computed from the index.
                uniform = false;
                continue;
            }
            std::int64_t entryEnd = 0;
            m_ipdf->Tell(&entryEnd);
            if (firstLength < 0) firstLength = entryEnd - entryStart;
            else if (entryEnd - entryStart != firstLength) uniform = false;
            ++i;
        }
        // Entries of one size (19, 20 or 21 bytes) are read at their place; mixed sizes
        // by the type letter of the entry before.
        block->m_stride = uniform && firstLength >= 19 && firstLength <= 21 ? static_cast<int>(firstLength) : 0;
        // An empty subsection has no entry to measure, and 0 would mark it as one of mixed sizes.
        if (count == 0) block->m_stride = 20;
    }
}

int Cpdfbase::ReadTableTrailer(std::int64_t* previous, std::int64_t* xrefStm) {
    const std::int64_t at = FindKeyword(0, 2, "trailer");
    std::int64_t here = 0;
    m_ipdf->Tell(&here);
    // FindKeyword gives 0 both for nothing found and for a hit at offset 0. The 0 is taken as a
    // hit only when the search itself started at 0.
    if (at <= 0 && !(at == 0 && here == 0)) return Record(-23);
    m_ipdf->Reset();
    // Skips the 7 letters of "trailer", so that the keys are read from the dictionary on.
    m_ipdf->Seek(at + 7);
    m_ipdf->SetInObject(1);
    const int result = m_trailer->Read();
    if (result < 0) return result;
    *previous = static_cast<std::int64_t>(m_trailer->m_prev);
    *xrefStm = static_cast<std::int64_t>(m_trailer->m_xrefstm);
    return 0;
}

int Cpdfbase::ReadXrefStream(std::int64_t offset, std::int64_t* previous, int hybrid) {
    m_ipdf->Reset();
    m_ipdf->SelectSource(nullptr);
    m_ipdf->Seek(offset);
    Cxrefsread stream;
    stream.Bind(m_ipdf, this);
    int result = stream.Read();
    if (result < 0) return result;
    // Cross-reference streams are never encrypted: a later read of the object keeps them.
    int number = 0, generation = 0;
    if (stream.GetObjectNumber(&number, &generation) >= 0 && number > 0) m_xrefstreams.insert(number);
    auto* section = new (std::nothrow) Cxrefstbl;
    if (section == nullptr || m_xref->Add(reinterpret_cast<Clongval>(section)) < 0) {
        delete section;
        return Record(-201);
    }
    // The section is already in m_xref at this point, so the checks from here on can return
    // without freeing it.
    if (stream.m_w.GetCount() != 3) return Record(-23);
    int w[3];
    int rowSize = 0;
    for (int i = 0; i < 3; ++i) {
        Clongval v = 0;
        stream.m_w.GetAt(i, &v);
        // At most 4 bytes a field keeps each value within 32 bits and a row within the 12 bytes
        // that Cxrefstream::Lookup accepts.
        if (v < 0 || v > 4) return Record(-23);
        w[i] = static_cast<int>(v);
        rowSize += w[i];
    }
    if (rowSize == 0) return Record(-23);
    // The rows are shared by all blocks of this section, and they must outlive the local reader,
    // whose own data are dropped right after the copy.
    auto rows = std::make_shared<Cxrefrows>();
    if (stream.GetData() != nullptr) rows->bytes.assign(reinterpret_cast<const char*>(stream.GetData()), static_cast<std::size_t>(stream.GetLength()));
    stream.DropData();
    Clongtbl pairs;
    // Without /Index the section covers the objects from 0 up to /Size; a missing /Size gives an
    // empty range.
    if (stream.m_index.GetCount() == 0) {
        pairs.Add(0);
        pairs.Add(stream.m_size < 0 ? 0 : stream.m_size);
    } else {
        pairs.CopyFrom(stream.m_index);
    }
    std::int64_t rowsBefore = 0;
    // Takes the numbers in pairs; an odd one left at the end is ignored.
    for (int i = 0; i + 1 < pairs.GetCount(); i += 2) {
        Clongval first = 0, count = 0;
        pairs.GetAt(i, &first);
        pairs.GetAt(i + 1, &count);
        // A row the decoded data does not hold is looked up as a row that cannot be read.
        if (first < 0 || count < 0 || first + count > 0x7FFFFFFF) {
            comerr_set(-23, nullptr, __LINE__);
            comerr_addstr("xref", "/Index or /Size out of range");
            return -23;
        }
        auto* block = new (std::nothrow) Cxrefstream(rows, this);
        if (block == nullptr || section->Add(reinterpret_cast<Clongval>(block)) < 0) {
            delete block;
            return Record(-201);
        }
        block->m_first = static_cast<int>(first);
        block->m_count = static_cast<int>(count);
        // The rows of all ranges follow each other without gaps. With /Index [0 1 20 3] and rows
        // of 4 bytes, the second block starts at 4 and object 21 is found at 8.
        block->m_start = rowsBefore * rowSize;
        std::memcpy(block->m_w, w, sizeof w);
        block->m_rowsize = rowSize;
        rowsBefore += count;
    }
    // Sorted only now, because the row offsets above depend on the order in /Index.
    section->SortByFirst();
    // An empty root means that no newer section has filled the trailer yet. A hybrid stream does
    // not fill it, since the table's own trailer was read just before.
    if (!hybrid && m_trailer->m_root[0] == '\0') stream.CopyTrailer(m_trailer);
    // Unlike the other values, the size grows to the largest one that any of the streams declares.
    if (stream.m_size > m_trailer->m_size) m_trailer->m_size = stream.m_size;
    *previous = hybrid ? 0 : static_cast<std::int64_t>(stream.m_prev);
    return 0;
}
