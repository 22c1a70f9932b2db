// Face parameters of installed TrueType files. Every table is read whole into memory and
// decoded there, so that no offset or count of the file can reach past what was read.
#include "cad/pdfimport/fonts/ttfparam.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <tuple>
#include <vector>

#include <sys/stat.h>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/locale.h"
#include "cad/pdfimport/figure/sysfont.h"
#include "cad/pdfimport/pdf/pdfunicode.h"
#include "cad/pdfimport/pdf/wlog.h"
#include "cad/pdfimport/pdf/wttfont.h"
#include "platform/gdi/gdi.h"

namespace {

// Records the error and hands the code straight back, so a failing step is one return statement.
// The tag and value are left out when value is null.
int Fail(int code, int line, const char* tag = nullptr, const char* value = nullptr) {
    comerr_set(code, nullptr, line);
    if (value != nullptr) comerr_addstr(tag, value);
    return code;
}

// File values are big-endian: the bytes 01 F4 give 500. Nothing is checked here, so the caller
// must have made sure that at + 1 lies inside the vector.
int U16(const std::vector<std::uint8_t>& b, std::size_t at) { return (b[at] << 8) | b[at + 1]; }
int S16(const std::vector<std::uint8_t>& b, std::size_t at) { return static_cast<std::int16_t>(U16(b, at)); }
// A 16.16 fixed-point number. The halves are joined as unsigned and the sign is taken afterwards:
// FFF4 0000 gives -786432 / 65536 = -12.0.
double Fixed(const std::vector<std::uint8_t>& b, std::size_t at) {
    const std::int32_t v = static_cast<std::int32_t>((static_cast<std::uint32_t>(U16(b, at)) << 16) | U16(b, at + 2));
    return v / 65536.0;
}

struct Cfileclose {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

// Needs the table directory, so ReadFontDir must have succeeded first. On success the vector has
// exactly the table's length, which may be 0; the callers compare that size with the last field
// they decode.
int Cwttfont::ReadTableBytes(const char* tag, std::vector<std::uint8_t>* bytes) {
    const Ctblinf* table = FindTable(tag);
    if (table == nullptr) return Fail(-23, __LINE__, "Table", tag);
    const long long size = FileSize();
    // A size of -1 is refused first, because as an unsigned number it would pass as huge. The sum
    // is made in 64 bits: offset 0xFFFFFFF0 plus length 0x20 would wrap to 0x10 in 32 bits and
    // look as if it fitted.
    if (size < 0 || static_cast<unsigned long long>(table->offset) + table->length > static_cast<unsigned long long>(size))
        return Fail(-23, __LINE__, "Table", tag);
    try {
        bytes->assign(table->length, 0);
    } catch (const std::bad_alloc&) {
        return Fail(-201, __LINE__);
    }
    const int error = Seek(table->offset);
    if (error < 0) return error;
    if (table->length != 0 && std::fread(bytes->data(), 1, table->length, m_file) != table->length)
        return Fail(-21, __LINE__);
    return 0;
}

// Has to run before the other metric readers, which scale by the unitsPerEm stored here. The last
// field used is the top edge at 42, hence the 44 bytes asked for.
int Cwttfont::ReadFaceBBox(Cwttfparam* record) {
    std::vector<std::uint8_t> head;
    int error = ReadTableBytes("head", &head);
    if (error < 0) return error;
    if (head.size() < 44) return Fail(-23, __LINE__, "Table", "head");
    const int upem = U16(head, 18);
    if (upem == 0) return Fail(-23, __LINE__, "unitsPerEm", "0");
    record->unitsPerEm = upem;
    // The edges are scaled before the subtraction, so width and height agree with the truncated
    // edges: with 2048 units and scale 1000, left -200 becomes -97, right 2100 becomes 1025, and
    // the width passed on is 1122.
    const int left = record->Scaled(S16(head, 36), upem), bottom = record->Scaled(S16(head, 38), upem);
    const int right = record->Scaled(S16(head, 40), upem), top = record->Scaled(S16(head, 42), upem);
    record->bbox = Cwbrect(left, bottom, right - left, top - bottom);
    return 0;
}

// Takes the first record that matches platform, name and language. The text is emptied first, so a
// name that is not there gives 0 with an empty text, which ReadFaceNames and Read use as their
// test for a missing name.
int Cwttfont::ReadNameString(std::uint32_t nameOffset, Cwstring* text, int platformId, int languageId, int nameId) {
    text->Set("");
    std::vector<std::uint8_t> name;
    int error = ReadTableBytes("name", &name);
    if (error < 0) return error;
    (void)nameOffset;  // the name table's own record gives where it starts and ends
    if (name.size() < 6) return Fail(-21, __LINE__);
    const std::size_t count = static_cast<std::size_t>(U16(name, 2));
    const std::size_t strings = static_cast<std::size_t>(U16(name, 4));
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t at = 6 + 12 * k;
        if (at + 12 > name.size()) return Fail(-21, __LINE__);
        if (U16(name, at) != platformId || U16(name, at + 6) != nameId) continue;
        // The language is compared for platform 3 alone, and languageId 0 accepts whichever
        // language comes first.
        if (platformId == 3 && languageId != 0 && U16(name, at + 4) != languageId) continue;
        const std::size_t length = static_cast<std::size_t>(U16(name, at + 8));
        const std::size_t start = strings + static_cast<std::size_t>(U16(name, at + 10));
        if (length == 0) return 0;
        if (start + length > name.size()) return Fail(-21, __LINE__);
        if (platformId != 3) {
            text->Set(std::string(reinterpret_cast<const char*>(name.data() + start), length).c_str());
            return 0;
        }
        if (m_unicode == nullptr) return Fail(-13, __LINE__, "Parameter", "m_unicode is NULL");
        // Platform 3 strings are made of two-byte units, so a stray last byte is dropped (length 7
        // gives 6), and two zero bytes are added as a terminator.
        std::vector<unsigned char> ucs(name.begin() + start, name.begin() + start + (length & ~std::size_t{1}));
        ucs.push_back(0);
        ucs.push_back(0);
        std::string local;
        error = m_unicode->UnicodeToLocalString(ucs.data(), &local, 0);
        if (error < 0) return error;
        text->Set(local.c_str());
        return 0;
    }
    return 0;
}

// Name 1 is the family, 4 the full name and 6 the PostScript name; 0x409 is US English. A name
// missing in one language stays empty without failing the face.
int Cwttfont::ReadFaceNames(Cwttfparam* record, int languageId) {
    const Ctblinf* name = FindTable("name");
    if (name == nullptr) return Fail(-23, __LINE__, "Table", "name");
    const std::uint32_t at = name->offset;
    int error = 0;
    if ((error = ReadNameString(at, &record->englishFamilyName, 3, 0x409, 1)) < 0 ||
        (error = ReadNameString(at, &record->englishFullName, 3, 0x409, 4)) < 0 ||
        (error = ReadNameString(at, &record->postScriptName, 3, 0x409, 6)) < 0 ||
        (error = ReadNameString(at, &record->localFamilyName, 3, languageId, 1)) < 0 ||
        (error = ReadNameString(at, &record->localFullName, 3, languageId, 4)) < 0)
        return error;
    if (record->postScriptName.IsEmpty()) {
        if ((error = ReadNameString(at, &record->postScriptName, 3, languageId, 6)) < 0) return error;
        if (record->postScriptName.IsEmpty()) record->postScriptName.Set(record->localFullName.GetStr());
    }
    return 0;
}

int Cwttfont::ReadOs2Metrics(Cwttfparam* record) {
    std::vector<std::uint8_t> os2;
    int error = ReadTableBytes("OS/2", &os2);
    if (error < 0) return error;
    // version .. panose end at 42; Windows ascent and descent at 74 and 76.
    if (os2.size() < 42) return Fail(-21, __LINE__);
    const int upem = record->unitsPerEm;
    const int version = U16(os2, 0);
    record->averageWidth = record->Scaled(S16(os2, 2), upem);
    // The stem width is estimated from the weight class: 400 gives 400 / 65 * 2 + 50 = 62.3,
    // stored as 62, and 700 gives 71.
    record->stemV = static_cast<std::int32_t>(U16(os2, 4) / 65.0 * 2 + 50);
    record->typeFlags = U16(os2, 8);
    record->familyClass = os2[30];
    record->familySubclass = os2[31];
    std::memcpy(record->panose, os2.data() + 32, 10);
    if (os2.size() < 78) return Fail(-21, __LINE__);
    record->ascent = record->Scaled(U16(os2, 74), upem);
    // The table counts the descent as a positive distance below the baseline, the record as a
    // negative height: 430 of 2048 units becomes -209 at scale 1000.
    record->descent = -record->Scaled(U16(os2, 76), upem);
    if (version >= 2) {
        if (os2.size() < 90) return Fail(-21, __LINE__);
        record->xHeight = record->Scaled(S16(os2, 86), upem);
        record->capHeight = record->Scaled(S16(os2, 88), upem);
    }
    return 0;
}

int Cwttfont::ReadItalicAngle(Cwttfparam* record) {
    std::vector<std::uint8_t> post;
    int error = ReadTableBytes("post", &post);
    if (error < 0) return error;
    if (post.size() < 8) return Fail(-21, __LINE__);
    record->italicAngle = Fixed(post, 4);
    return 0;
}

int Cwttfont::ReadMaxWidth(Cwttfparam* record) {
    std::vector<std::uint8_t> hhea;
    int error = ReadTableBytes("hhea", &hhea);
    if (error < 0) return error;
    if (hhea.size() < 12) return Fail(-21, __LINE__);
    record->maxWidth = record->Scaled(U16(hhea, 10), record->unitsPerEm);
    return 0;
}

// Divides as double before multiplying, and drops the fraction toward zero on both sides: at scale
// 1000, 1434 of 2048 units gives 700 and -1 gives 0.
std::int32_t Cwttfparam::Scaled(int value, int upem) const {
    return upem == 0 ? 0 : static_cast<std::int32_t>(std::trunc(static_cast<double>(value) / upem * scale));
}

const char* Cwttfparam::GetFaceName() const {
    return localFamilyName.HasText() ? localFamilyName.GetStr() : englishFamilyName.GetStr();
}

// The order matters: the directory must be there before a table is read, and ReadFaceBBox sets the
// unitsPerEm that the metrics need. The reader counts faces from 1, with 0 meaning a directory at
// the start of the file, so face 0 here is asked for as 1.
int Cwttfparam::Read(Cwttfont* reader, int face, int languageId, int quick) {
    faceIndex = face;
    int error = 0;
    if ((error = reader->ReadFontDir(face + 1)) < 0 || (error = reader->ReadFaceBBox(this)) < 0 ||
        (error = reader->ReadFaceNames(this, languageId)) < 0)
        return error;
    // Leaves before the metrics, so a nameless face is passed over even when its OS/2 or post
    // table would fail.
    if (postScriptName.IsEmpty() && englishFullName.IsEmpty() && localFullName.IsEmpty() &&
        englishFamilyName.IsEmpty() && localFamilyName.IsEmpty())
        return 0;
    if ((error = reader->ReadOs2Metrics(this)) < 0 || (error = reader->ReadItalicAngle(this)) < 0 ||
        (error = reader->ReadMaxWidth(this)) < 0)
        return error;
    // PANOSE proportion 9 stands for monospaced. A successful QuerySystemFont replaces this value,
    // so the font's own answer is what a quick read leaves.
    pitchFlag = panose[3] == 9 ? 1 : 0;
    if (quick) return 1;
    error = QuerySystemFont();
    return error < 0 ? error : 1;
}

namespace {

struct Cfacequery {
    const char* face;
    int taken = 0;
    LOGFONTA logfont{};
};

int TakeFace(const LOGFONTA* font, const TEXTMETRICA*, DWORD, std::intptr_t lParam) {
    Cfacequery* query = reinterpret_cast<Cfacequery*>(lParam);
    if (std::strncmp(font->lfFaceName, query->face, LF_FACESIZE) != 0) return 1;
    switch (font->lfCharSet) {
    // These charsets win over others. Charset 0 is taken but the search goes on, so that a later
    // one from the list can replace it: reports of 238, 0 and 128 are taken in turn and the search
    // stops at 128, while 0 followed by 238 keeps 0.
    case 0: case 1: case 2: case 128: case 129: case 134: case 136:
        query->logfont = *font;
        query->taken = 1;
        return font->lfCharSet == 0 ? 1 : 0;
    default:
        if (!query->taken) {
            query->logfont = *font;
            query->taken = 1;
        }
        return 1;
    }
}

}  // namespace

int Cwttfparam::QuerySystemFont() {
    Cfacequery query;
    query.face = GetFaceName();
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr) return Fail(-31, __LINE__, "API", "CreateCompatibleDC");
    LOGFONTA filter{};
    filter.lfCharSet = DEFAULT_CHARSET;
    std::snprintf(filter.lfFaceName, LF_FACESIZE, "%s", query.face);
    EnumFontFamiliesExA(dc, &filter, TakeFace, reinterpret_cast<std::intptr_t>(&query), 0);
    if (!query.taken) {
        DeleteDC(dc);
        return Fail(-31, __LINE__, "Font", "face");
    }
    LOGFONTA wanted = query.logfont;
    wanted.lfHeight = 1000;
    wanted.lfWidth = 0;
    HFONT font = CreateFontIndirectA(&wanted);
    if (font == nullptr) {
        DeleteDC(dc);
        return Fail(-31, __LINE__, "API", "CreateFontIndirect");
    }
    HGDIOBJ old = SelectObject(dc, font);
    int result = 0;
    // The call without a buffer answers the size needed. The buffer is at least as large as the
    // structure, so that otm points at a whole one even when that answer is 0.
    const UINT size = GetOutlineTextMetricsA(dc, 0, nullptr);
    std::vector<unsigned char> buffer(size >= sizeof(OUTLINETEXTMETRICA) ? size : sizeof(OUTLINETEXTMETRICA));
    OUTLINETEXTMETRICA* otm = reinterpret_cast<OUTLINETEXTMETRICA*>(buffer.data());
    if (size == 0) {
        result = Fail(-31, __LINE__, "API", "GetOutlineTextMetrics");
    } else {
        result = ttfparam_checkoutlinemetrics(query.face, size, GetOutlineTextMetricsA(dc, size, otm));
    }
    if (result == 0) {
        // In tmPitchAndFamily a set low bit means variable pitch, so flag 1 is given when that bit
        // is clear: an upright proportional face of charset 128 gets 32, a monospaced italic one 1
        // + 32 + 64 = 97.
        const TEXTMETRICA& tm = otm->otmTextMetrics;
        charset = tm.tmCharSet;
        firstChar = tm.tmFirstChar;
        lastChar = tm.tmLastChar;
        weight = tm.tmWeight;
        // Font-descriptor flags: 1 fixed pitch, 4 symbolic, 32 non-symbolic, 64 italic.
        flags = ((tm.tmPitchAndFamily & 1) == 0 ? 1 : 0) | (tm.tmCharSet == 2 ? 4 : 32) | (tm.tmItalic ? 64 : 0);
        unitsPerEmOut = 1000;
        pitchFlag = (query.logfont.lfPitchAndFamily & 3) == VARIABLE_PITCH ? 0 : 1;
    }
    // A font must not be deleted while it is selected, so the old object goes back first.
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    return result;
}

Cwttfparam* Cwttfparamtbl::NewItem() const { return new (std::nothrow) Cwttfparam(m_scale); }

// The arguments are checked before RemoveAll, so a call with a null table or an empty path leaves
// the earlier records in place; from there on they are gone whatever the outcome.
int Cwttfparamtbl::ReadFontFile(Cwunicode* unicode, const char* path, int codePage, int scale, int quick) {
    if (unicode == nullptr) return Fail(-200, __LINE__, nullptr, "Unicode");
    if (path == nullptr || path[0] == '\0') return Fail(-200, __LINE__, nullptr, "TTF");
    RemoveAll();
    m_scale = scale;
    const int languageId = com_getlangid(codePage, nullptr);
    std::unique_ptr<std::FILE, Cfileclose> file(std::fopen(path, "rb"));
    if (!file) return Fail(-20, __LINE__, "Filename", path);
    Cwttfacereader reader;
    reader.SetUnicode(unicode);
    reader.SetSource(file.get());
    const int kind = reader.GetFileKind();
    if (kind < 0) return 0;  // not a TrueType file or collection
    int count = reader.GetFaceCount();
    if (count < 0) return count;
    // GetFaceCount answers 0 for a single font, which still has one face to read.
    if (kind == 1) count = 1;
    for (int face = 0; face < count; ++face) {
        // The reader caches the directory, the character map and the file kind, so it is emptied
        // and set up anew for each face.
        reader.Clear();
        reader.SetUnicode(unicode);
        reader.SetSource(file.get());
        int error = reader.GetFileKind();
        if (error < 0) return error;
        Cwttfparam* record = NewItem();
        if (record == nullptr) return Fail(-201, __LINE__);
        error = record->Read(&reader, face, languageId, quick);
        if (error == 1) {
            if (AddItem(record) < 0) {
                delete record;
                return Fail(-201, __LINE__);
            }
            continue;
        }
        delete record;
        // A damaged face costs only itself in a collection; a single font has no other.
        if (error < 0 && kind == 1) return error;
    }
    return count;
}

namespace {

// Every converter that owns its system font table reads the installed font files. The faces a
// file gives depend only on the file, the code page, the scale and the conversion table, so
// they are read once per process and again only when the file changes.
struct FaceFileKey {
    std::string path;
    std::string table;
    int codePage;
    int scale;
    long long size;
    long long modified;
    bool operator<(const FaceFileKey& o) const {
        return std::tie(path, table, codePage, scale, size, modified) <
               std::tie(o.path, o.table, o.codePage, o.scale, o.size, o.modified);
    }
};

// The count is stored beside the faces because the two can differ: a collection of four with one
// damaged face has count 4 and three faces.
struct FaceFileEntry {
    int count;
    std::vector<Cpcttfface> faces;
};

std::mutex& FaceCacheLock() {
    static std::mutex lock;
    return lock;
}

std::map<FaceFileKey, FaceFileEntry>& FaceCache() {
    static std::map<FaceFileKey, FaceFileEntry> cache;
    return cache;
}

// A key only for a file that can be dated and a table loaded from a named file; anything else
// is read every time.
bool MakeFaceFileKey(void* context, const char* path, int codePage, int scale, FaceFileKey* key) {
    const auto* table = dynamic_cast<const Cwunicodeinf*>(static_cast<Cwunicode*>(context));
    if (table == nullptr || table->GetFile().empty() || path == nullptr) return false;
    struct stat info {};
    if (::stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return false;
    key->path = path;
    key->table = std::to_string(table->GetCharset()) + ":" + table->GetFile();
    key->codePage = codePage;
    key->scale = scale;
    key->size = static_cast<long long>(info.st_size);
    // Nanoseconds tell two writes of the same size within one second apart, as far as the file
    // system records them.
    key->modified = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    return true;
}

int ReadFacesOfFile(void* context, const char* path, int codePage, int scale, std::vector<Cpcttfface>* faces) {
    Cwttfparamtbl table(scale);
    const int count = table.ReadFontFile(static_cast<Cwunicode*>(context), path, codePage, scale, 0);
    // A face that fails ends the file, but the faces read before it are listed.
    for (int i = 0; i < table.GetCount(); ++i) {
        const Cwttfparam* p = table.GetParam(i);
        Cpcttfface face;
        face.familyEnglish = p->englishFamilyName.GetStr();
        face.familyLocal = p->localFamilyName.GetStr();
        face.fullEnglish = p->englishFullName.GetStr();
        face.fullLocal = p->localFullName.GetStr();
        face.postScript = p->postScriptName.GetStr();
        face.faceIndex = p->faceIndex;
        face.faceFlag = p->pitchFlag;
        faces->push_back(face);
    }
    return count;
}

int ReadFaces(void* context, const char* path, int codePage, int scale, std::vector<Cpcttfface>* faces) {
    FaceFileKey key;
    if (context == nullptr || !MakeFaceFileKey(context, path, codePage, scale, &key))
        return ReadFacesOfFile(context, path, codePage, scale, faces);
    {
        // The lock is held for the lookup and not while the file is read. Two threads may
        // therefore read the same file at once, and the later one stores its result over the
        // other's.
        std::lock_guard<std::mutex> guard(FaceCacheLock());
        const auto found = FaceCache().find(key);
        if (found != FaceCache().end()) {
            faces->insert(faces->end(), found->second.faces.begin(), found->second.faces.end());
            return found->second.count;
        }
    }
    // The file is read into a vector of its own, since the caller's may already hold faces of
    // other files, which must not enter the cache entry.
    std::vector<Cpcttfface> read;
    const int count = ReadFacesOfFile(context, path, codePage, scale, &read);
    // A file that failed is read again next time: the failure may have been passing.
    if (count >= 0) {
        std::lock_guard<std::mutex> guard(FaceCacheLock());
        FaceCache()[key] = FaceFileEntry{count, read};
    }
    // Also reached after a failure, so the faces read before it are handed on together with the
    // negative count.
    faces->insert(faces->end(), read.begin(), read.end());
    return count;
}

}  // namespace

void ttfparam_installfontreader() { fig_setttfreader(ReadFaces); }

int ttfparam_checkoutlinemetrics(const char* face, unsigned asked, unsigned got) {
    if (got == asked || got == 1) return 0;
    if (GetTraceLog()->IsEnabled()) GetTraceLog()->Print("[%s]GetOutlineTextMetrics error\n", face != nullptr ? face : "");
    comerr_set(-31, nullptr, __LINE__);
    comerr_addstr("API", "GetOutlineTextMetrics");
    return -31;
}
