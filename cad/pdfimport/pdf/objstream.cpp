/*
 * Turns a PDF object stream into a temporary file of plain "n 0 obj ... endobj" text and hands out
 * readers on it. Read takes the dictionary through ReadKey, decodes the data and calls Expand,
 * which notes where each object starts; afterwards GetObjectOffset gives the place and OpenFile
 * the reader. The set of numbers being expanded, shared through the parent, stops cycles and deep
 * nesting. The table owns the streams put into it and limits how many unused ones keep their file
 * open.
 */
#include "cad/pdfimport/pdf/objstream.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/pdf/pdfbase.h"
#include "cad/pdfimport/pdf/pdfcontent.h"
#include "cad/pdfimport/pdf/pdfxref.h"
#include "cad/pdfimport/pipeline/pdftoken.h"

namespace {

// ReadKey switches on the position in this list (/N is 4, /First is 5), so the order here and the
// cases there must change together.
const char* const kObjStreamKeys[] = {"/Length", "/Filter", "stream", "/Type", "/N", "/First", "/Extends", "/DecodeParms", nullptr};

int Record(int code) {
    comerr_set(code, nullptr, __LINE__);
    return code;
}

int CompareStreams(Clongval a, Clongval b) {
    const int x = reinterpret_cast<const Cobjstream*>(a)->m_number, y = reinterpret_cast<const Cobjstream*>(b)->m_number;
    return x == y ? 0 : (x < y ? -1 : 1);
}

}  // namespace

Cobjstream::~Cobjstream() { Clear(); }

void Cobjstream::Clear() {
    // The idle list holds plain pointers, so the stream leaves it before its file goes. This also
    // runs while the table's destructor deletes its streams, when the list still exists.
    if (m_table != nullptr) m_table->Forget(this);
    // The reader holds a plain pointer to the file source, so it goes first. m_number is not reset
    // here: Read calls Clear and then still needs the number.
    m_reader.reset();
    m_file.reset();
    m_count = 0;
    m_first = 0;
    m_type = 0;
    m_tmpfile.Close();
    m_offsets.RemoveAll();
    m_extends = nullptr;
    Cpdfstreamcom::Clear();
}

int Cobjstream::ReadKey(int index) {
    if (int r = CheckBinding(); r < 0) return r;
    switch (index) {
        case 0: return ReadLength();
        case 1: return ReadFilter();
        case 2: return ReadStreamData();
        case 3: {
            char name[128];
            const int result = m_parent->ReadName(name);
            if (result < 0) return result;
            // The type stays 0 when the key is absent, and Read accepts only 1, so a missing /Type
            // is refused like a wrong one.
            m_type = CompareToken(name, "/ObjStm") == 0 ? 1 : -1;
            return 0;
        }
        case 4: return m_parent->ReadInteger(&m_count);
        case 5: return m_parent->ReadInteger(&m_first);
        case 6: return ReadExtends();
        case 7: return ReadDecodeParms();
        default: return 0;
    }
}

// Takes the extended stream from the table, or reads it now and gives it to the table. m_extends
// is only a borrowed pointer.
int Cobjstream::ReadExtends() {
    char reference[128];
    int result = m_parent->ReadRefText(reference, sizeof reference);
    if (result < 0) return result;
    int number = 0, generation = 0;
    if (std::sscanf(reference, "%d%d", &number, &generation) != 2) return Record(-23);
    Cobjstreamtbl& table = m_parent->GetXref()->m_objstreams;
    Cobjstream* extended = table.Find(number);
    if (extended == nullptr) {
        // A chain back to itself, or one too deep.
        if (m_parent->Expanding().count(number) != 0 || m_parent->Expanding().size() >= kMaxNesting) return Record(-23);
        auto* made = new (std::nothrow) Cobjstream;
        if (made == nullptr) return Record(-201);
        made->m_number = number;
        made->Bind(m_ipdf, m_parent);
        Cpdfreadsts snapshot;
        // The tokenizer is still inside this stream's dictionary. GotoObject and the nested Read
        // move it, so its state is put back on success and failure alike.
        m_ipdf->SaveState(&snapshot);
        m_parent->Expanding().insert(number);
        result = m_parent->GotoObject(number);
        // The number must be out of the set before made->Read(), which inserts it itself and would
        // take a leftover entry for a cycle.
        m_parent->Expanding().erase(number);
        if (result >= 0) result = made->Read();
        m_ipdf->RestoreState(&snapshot);
        if (result < 0) {
            delete made;
            // A reference to an object that does not exist counts as no /Extends at all; m_extends
            // stays null.
            return result == Cpdfbase::kAbsent ? 0 : result;
        }
        // If the table already has the number, Insert gives 1 and does not take the new stream; it
        // is dropped and the table's own is used.
        if (table.Insert(made) != 0) {
            delete made;
            made = table.Find(number);
        }
        extended = made;
    }
    m_extends = extended;
    return 0;
}

int Cobjstream::Read() {
    if (int r = CheckBinding(); r < 0) return r;
    Clear();
    if (m_parent->GetXref() == nullptr) return Record(-200);
    std::set<int>& expanding = m_parent->Expanding();
    // Object streams are not kept in object streams, nor extend long chains: a few
    // levels serve every real file, and a crafted chain cannot go deep.
    if (expanding.size() >= kMaxNesting) {
        comerr_set(-23, nullptr, __LINE__);
        comerr_addint("ObjStm", m_number);
        return -23;
    }
    if (!expanding.insert(m_number).second) {
        // An object stream whose objects are looked up in itself.
        comerr_set(-23, nullptr, __LINE__);
        comerr_addint("ObjStm", m_number);
        return -23;
    }
    // From here there is no early return, so the number taken into the set above is always erased
    // again. The decoded bytes are freed even on success, since later reads use the expanded file.
    int result = ReadStreamDictionary(kObjStreamKeys);
    if (result >= 0 && m_type != 1) result = Record(-23);
    if (result >= 0 && m_count > 0) result = DecodeFilters();
    if (result >= 0 && m_count > 0) result = Expand();
    expanding.erase(m_number);
    m_data.Free();
    return result;
}

// Works in two passes: the number and offset pairs of the header are all checked first, and only
// then is the temporary file made and filled.
int Cobjstream::Expand() {
    const auto* data = GetData();
    const std::int64_t length = data != nullptr ? m_length : 0;
    // Each object needs at least "n o " in the header: the count and /First are held to
    // what the decoded bytes can hold before anything is allocated.
    if (m_count < 0 || m_first < 0 || m_first > length || static_cast<std::int64_t>(m_count) * 4 > m_first + 4) {
        comerr_set(-23, nullptr, __LINE__);
        comerr_addint("N", m_count);
        return -23;
    }
    Cpdfcontentread header;
    // The header reader sees only the bytes before /First, so a header with too few pairs runs out
    // of tokens and is refused instead of taking numbers from the objects.
    header.SetData(data, static_cast<int>(m_first));
    std::vector<std::pair<int, std::int64_t>> objects;
    objects.reserve(static_cast<std::size_t>(m_count));
    for (int k = 0; k < m_count; ++k) {
        int values[2] = {0, 0};
        for (int& v : values) {
            int error = 0, n = 0;
            const char* token = header.GetToken(&error, &n);
            if (token == nullptr || n == 0 || error < 0) return Record(-23);
            char* end = nullptr;
            const long x = std::strtol(token, &end, 10);
            // The whole token must be a number that fits an int: "12a" and "-1" are refused.
            if (*end != '\0' || x < 0 || x > 0x7FFFFFFF) return Record(-23);
            v = static_cast<int>(x);
        }
        // Offsets count from /First: with /First 10, offset 5 means byte 15. One equal to the
        // remaining length passes and gives an empty object.
        if (values[1] > length - m_first) return Record(-23);
        objects.emplace_back(values[0], m_first + values[1]);
    }
    char folder[1100];
    const int folderLength = com_gettemppath(folder, sizeof folder);
    if (folderLength < 0) return folderLength;
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%s%d", "pd", m_parent->NextTempToggle());
    int result = m_tmpfile.Create(folder, prefix, "wb");
    if (result < 0) return result;
    FILE* out = m_tmpfile.GetStream();
    std::int64_t written = 0;
    auto write = [&](const void* bytes, std::size_t n) {
        if (n == 0) return true;
        if (std::fwrite(bytes, 1, n, out) != n) return false;
        written += static_cast<std::int64_t>(n);
        return true;
    };
    for (int k = 0; k < m_count; ++k) {
        const std::int64_t start = objects[static_cast<std::size_t>(k)].second;
        // An object ends where the next one starts, the last at the end of the data. With /First
        // 10, offsets 0 and 6 and 30 bytes, the objects are bytes 10 to 15 and 16 to 29.
        std::int64_t end = k + 1 < m_count ? objects[static_cast<std::size_t>(k) + 1].second : length;
        if (end < start) end = start;  // offsets out of order give an empty object
        // Noted before the head is written, so the offset points at "n 0 obj". Object 11 with the
        // bytes "42 " becomes "11 0 obj 42 endobj" and a line end, 20 bytes, so the next offset is
        // 20.
        if (m_offsets.Add(static_cast<Clongval>(written)) < 0) return -201;
        char head[32];
        const int n = std::snprintf(head, sizeof head, "%d 0 obj ", objects[static_cast<std::size_t>(k)].first);
        bool ok = write(head, static_cast<std::size_t>(n)) && write(data + start, static_cast<std::size_t>(end - start));
        const unsigned char last = end > start ? data[end - 1] : ' ';
        // Without a blank, "42" would run into the keyword as "42endobj". White space, a closing
        // delimiter or a zero byte already ends the token.
        if (ok && std::strchr(" \t\n\f\r)>]", last) == nullptr && last != 0) ok = write(" ", 1);
        if (ok) ok = write("endobj\r\n", 8);
        if (!ok) {
            comerr_set(-22, nullptr, __LINE__);
            comerr_addstr("Filename", m_tmpfile.GetName());
            return -22;
        }
    }
    // Buffered bytes are forced out here, so that a full disk is reported as -22 and not missed at
    // the close.
    if (std::fflush(out) != 0) {
        comerr_set(-22, nullptr, __LINE__);
        comerr_addstr("Filename", m_tmpfile.GetName());
        return -22;
    }
    m_tmpfile.CloseStream();
    return 0;
}

// The index is the position in the stream's header, not the object number. offset may be null when
// only the range is to be checked.
int Cobjstream::GetObjectOffset(int index, std::int64_t* offset) const {
    Clongval value = 0;
    if (index < 0 || index >= m_offsets.GetCount() || m_offsets.GetAt(index, &value) < 0) {
        comerr_set(-23, nullptr, __LINE__);
        comerr_addint("Index", index);
        return -23;
    }
    if (offset != nullptr) *offset = static_cast<std::int64_t>(value);
    return 0;
}

int Cobjstream::OpenFile() {
    if (m_opendepth > 0) return 0;  // an /Extends chain back to itself
    if (m_table != nullptr) m_table->Forget(this);  // in use again
    if (!m_file) m_file = std::make_unique<Cpdffilesource>();
    if (!m_file->IsOpen()) {
        const int result = m_file->Open(m_tmpfile.GetName());
        if (result < 0) return result;
    }
    if (!m_reader) m_reader = std::make_unique<Cpdfstream>(m_file.get());
    if (m_extends != nullptr) {
        // The depth is above zero only during the call down the chain. If A extends B and B
        // extends A, the second entry into A returns at once.
        ++m_opendepth;
        m_extends->OpenFile();
        --m_opendepth;
    }
    return 0;
}

void Cobjstream::CloseFile() {
    // A stream that no table has taken has no idle list to wait in, so its file is closed at once.
    if (m_table != nullptr && m_file && m_file->IsOpen())
        m_table->KeepIdle(this);
    else
        CloseFileNow();
    if (m_extends != nullptr && m_opendepth == 0) {
        ++m_opendepth;
        m_extends->CloseFile();
        --m_opendepth;
    }
}

void Cobjstream::CloseFileNow() {
    // The reader and its cached block stay, since the expanded file does not change, and
    // serve again when the file is opened on the next use.
    if (m_file) m_file->Close();
}

void Cobjstreamtbl::KeepIdle(Cobjstream* stream) {
    // A stream already waiting keeps its place and is not moved to the end. The ninth one added
    // pushes out the front, whose file is then closed.
    if (std::find(m_idle.begin(), m_idle.end(), stream) != m_idle.end()) return;
    m_idle.push_back(stream);
    if (m_idle.size() > kMaxIdleOpen) {
        Cobjstream* oldest = m_idle.front();
        m_idle.erase(m_idle.begin());
        oldest->CloseFileNow();
    }
}

// Only drops the pointer, without closing the file; a stream that is not in the list changes
// nothing.
void Cobjstreamtbl::Forget(Cobjstream* stream) {
    m_idle.erase(std::remove(m_idle.begin(), m_idle.end(), stream), m_idle.end());
}

Cobjstream* Cobjstreamtbl::Find(int number) const {
    // The comparison looks at m_number alone, so an otherwise empty stream serves as the search
    // key.
    Cobjstream probe;
    probe.m_number = number;
    int found = 0;
    const Clongval item = SearchSortedTable(this, reinterpret_cast<Clongval>(&probe), CompareStreams, &found, nullptr);
    return found ? reinterpret_cast<Cobjstream*>(item) : nullptr;
}

int Cobjstreamtbl::Insert(Cobjstream* stream) {
    if (stream == nullptr) return Record(-11);
    const int result = InsertSortedTable(this, reinterpret_cast<Clongval>(stream), CompareStreams, 1);
    // The back pointer is set only if the table holds this very stream. A refused duplicate keeps
    // it null and still belongs to the caller.
    if (result >= 0 && Find(stream->m_number) == stream) stream->m_table = this;
    return result;
}
