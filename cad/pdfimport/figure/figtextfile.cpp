// The figure text file: head lines, the document and settings blocks, the page blocks
// with their offsets, and the loader with its page index.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/locale.h"
#include "cad/pdfimport/common/propfile.h"
#include "cad/pdfimport/figure/figoldfile.h"
#include "cad/pdfimport/figure/figposfile.h"
#include "cad/pdfimport/figure/figrecfile.h"
#include "cad/pdfimport/figure/figbase64.h"
#include "cad/pdfimport/figure/figblock.h"
#include "cad/pdfimport/figure/figfurther.h"
#include "cad/pdfimport/figure/figs.h"
#include "cad/pdfimport/figure/figserial.h"
#include "cad/pdfimport/figure/textsum.h"
#include "cad/pdfimport/pdf/wlog.h"

namespace {

struct VersionTag {
    int version;
    const char* tag;
};

// Head tags as the writer writes them.
constexpr VersionTag kWriteTags[] = {{410, "V4.1"}, {411, "V4.1.1"}, {413, "V4.1.3"}, {420, "V4.2"}, {430, "V4.3"},
                                     {450, "V4.5"},   {480, "V4.8"},   {490, "V4.9"}, {500, "V5.0"},
                                     {513, "V5.1.3"}, {521, "V5.2.1"}};

// Head tags the reader knows.
constexpr VersionTag kReadTags[] = {{240, "#V2.40"}, {260, "#V2.60"}, {300, "#V3.00"},  {410, "#V4.1"},
                                    {411, "#V4.1.1"}, {413, "#V4.1.3"}, {420, "#V4.2"},  {430, "#V4.3"},
                                    {450, "#V4.5"},  {480, "#V4.8"},   {490, "#V4.9"},  {500, "#V5.0"},
                                    {513, "#V5.1.3"}, {521, "#V5.2.1"}, {-410, "#VVrelka"}};

// Page blocks that start with an overlay of their own carry it; a normal block at 0.
constexpr int kFigPageOptionVersion = 490;

// A version between two of the table takes the tag of the lower one: every switch of
// the blocks lies on a version of the table, so the file reads back as written (under
// the tag of 5.2.1 the reader would look for blocks an older version does not write).
const char* WriteTag(int version) {
    const char* tag = kWriteTags[0].tag;
    for (const VersionTag& t : kWriteTags)
        if (t.version <= version) tag = t.tag;
    return tag;
}

int Put(Cfigserialw* out, const char* key, const std::string& value) {
    return out->AddKeyValue(key, value.c_str(), 1, 0);
}

int WriteFailed(const char* path, int line) {
    comerr_set(-22, nullptr, line);
    comerr_addstr("Filename", path != nullptr ? path : "");
    return -22;
}

int LastError(int fallback) {
    const int last = comerr_getno();
    return last < 0 ? last : fallback;
}

bool Is(const Cfigiodfile* reader, const char* key) { return std::strcmp(reader->key, key) == 0; }

int Missing(int line) {
    comerr_set(-200, nullptr, line);
    return -200;
}

// ---- Document information ----

int AppendBlock(const Cfigdocinf& info, Cfigserialw* out) {
    int r = out->AddKeyValue("doc=", "{", 1, 0);
    if (r == 0) r = Put(out, "t=", info.title.GetStr());
    if (r == 0) r = Put(out, "st=", info.subject.GetStr());
    if (r == 0) r = Put(out, "c=", info.creator.GetStr());
    if (r == 0) r = Put(out, "ap=", info.application.GetStr());
    Cwstring security;
    if (r == 0) {
        if (info.BuildSecurityString(&security) < 0) {
            comerr_set(-201, nullptr, __LINE__);
            security.Set("");
        }
        r = Put(out, "ss=", security.GetStr());
    }
    if (r == 0) r = out->AddKeyValue("}", nullptr, 1, 0);
    return r;
}

int ReadDocBlock(Cfigiodfile* reader, Cfigropt* options, Cfigdocinf* info) {
    int r = fig_expectkey(reader, "doc");
    if (r < 0) return r;
    for (;;) {
        if (reader->NextItem() < 0) return fig_readfault(reader, __LINE__);
        if (Is(reader, "}")) return 0;
        const char* text = options->ToRunningCode(reader->value);
        if (Is(reader, "t")) info->title.Set(text);
        else if (Is(reader, "st")) info->subject.Set(text);
        else if (Is(reader, "c")) info->creator.Set(text);
        else if (Is(reader, "ap")) info->application.Set(text);
        else if (Is(reader, "ss")) {
            if ((r = info->ParseSecurityString(reader->value)) < 0) return r;
        } else {
            if (Cwlog* log = GetTraceLog(); log->IsEnabled()) log->Print("unknown keyword(%s)\n", reader->key);
            return fig_readfault(reader, __LINE__);
        }
    }
}

}  // namespace

int fig_applydockey(Cfigdocinf* info, Cfigropt* options) {
    if (info->protectionFlags[1] == 0 || info->protectionFlags[0] == 0) return 0;
    if (options->keyReady) return info->SetKey(options->key);
    if (options->keyRequest != nullptr) return options->keyRequest(info, options->keyRequestUser);
    comerr_set(-9999, nullptr, __LINE__);
    return -9999;
}

namespace {

// ---- Settings block ----

bool InTable(const Cfigpaper& paper, const char* name) {
    if (paper.table == nullptr) return false;
    for (int i = 0; i < paper.table->GetCount(); ++i) {
        const Cfigpaperdef* def = paper.table->GetPaper(i);
        if (def != nullptr && com_stricmp(def->name.GetStr(), name) == 0) return true;
    }
    return false;
}

int WritePaper(const Cfigpaper& paper, int version, Cfigserialw* out) {
    std::string name = paper.name.GetStr();
    if (version < 430 && fig_checkpapername(name.c_str()) != 0) name = "free";
    if (name.empty()) name = "free";
    return Put(out, "pagesize=",
               name + " " + paper.GetOrientationLetter() + " " + fig_lengthtext(paper.width) + " " + fig_lengthtext(paper.height));
}

// Sets the paper by name without swapping the sizes; names outside the table become
// "free".
void SetPaperByName(Cfigpaper* paper, const char* name, int orientation, const Ccomlength& w, const Ccomlength& h) {
    const char* chosen = std::strcmp(name, "free") == 0 || std::strcmp(name, "etc") == 0 || InTable(*paper, name)
                             ? name
                             : "free";
    if (paper->SetPaper(chosen, paper->paperCode, orientation, &w, &h, 0) < 0) {
        paper->name.Set("free");
        paper->orientation = orientation;
        paper->width = w;
        paper->height = h;
    }
}

int ParsePageSize(Cfigiodfile* reader, Cfigpaper* paper) {
    char name[256] = {}, orient[64] = {}, w[400] = {}, h[400] = {};
    if (std::sscanf(reader->value, "%255s %63s %399s %399s", name, orient, w, h) != 4)
        return fig_readfault(reader, __LINE__);
    Ccomlength width, height;
    width.Parse(w);
    height.Parse(h);
    SetPaperByName(paper, name, fig_isupright(orient), width, height);
    return 0;
}

int WritePrint(const Cfigprint& print, Cfigserialw* out) {
    static const char* letters[] = {"n", "c", "t", "a", "l", "m", "u"};
    const std::string last = print.placementNumber != 0 ? std::to_string(print.placementNumber)
                              : print.placement >= 0 && print.placement <= 6 ? letters[print.placement]
                                                                              : std::to_string(print.placement);
    return Put(out, "pr=",
               std::to_string(print.printKind) + " " + (print.paper.name.IsEmpty() ? "free" : print.paper.name.GetStr()) +
                   " " + print.paper.GetOrientationLetter() + " " + fig_lengthtext(print.paper.width) + " " +
                   fig_lengthtext(print.paper.height) + " " + fig_lengthtext(print.firstLength) + " " + fig_lengthtext(print.secondLength) +
                   " " + std::to_string(print.scale) + " " + last);
}

int ReadPrint(Cfigiodfile* reader, Cfigprint* print) {
    int r = fig_expectkey(reader, "pr");
    if (r < 0) return r;
    char kind[64] = {}, name[256] = {}, orient[64] = {}, w[400] = {}, h[400] = {}, a[400] = {}, b[400] = {},
         scale[64] = {}, mode[64] = {};
    if (std::sscanf(reader->value, "%63s %255s %63s %399s %399s %399s %399s %63s %63s", kind, name, orient, w, h, a,
                    b, scale, mode) != 9)
        return fig_readfault(reader, __LINE__);
    print->printKind = std::atoi(kind);
    Ccomlength width, height;
    width.Parse(w);
    height.Parse(h);
    SetPaperByName(&print->paper, name, 1, width, height);
    print->firstLength.Parse(a);
    print->secondLength.Parse(b);
    print->scale = std::atoi(scale);
    if (print->scale < 1) print->scale = 100;
    const char first = static_cast<char>(mode[0] | 0x20);
    const char* letters = "nctalmu";
    const char* at = std::strchr(letters, first);
    if (first != 0 && at != nullptr && !(mode[0] >= '0' && mode[0] <= '9')) {
        print->placement = static_cast<std::int32_t>(at - letters);
        print->placementNumber = 0;
    } else {
        // Mode 7 is written as its custom number, or as 7 when that is 0: 7 comes back
        // as mode 7 with number 0, as it was.
        const int number = std::atoi(mode);
        print->placement = 7;
        print->placementNumber = number == 7 ? 0 : number;
    }
    return 0;
}

int WriteLayers(const Cfiglayerlist& layers, Cfigserialw* out) {
    int r = out->AddKeyValue("ll=", "{", 1, 0);
    if (r < 0) return r;
    // A layer that fails to write does not stop the others; the first failure is the
    // list's result, so the save still fails.
    int failed = 0;
    for (int i = 0; i < layers.GetCount(); ++i) {
        const Cfiglayer* layer = layers.GetLayer(i);
        if (layer == nullptr) continue;
        r = out->AddKeyValue("lay=", "{", 1, 0);
        if (r == 0) r = out->AddInt("no=", layer->number, 1);
        if (r == 0) r = Put(out, "nm=", layer->name.GetStr());
        if (r == 0) r = out->AddInt("show=", layer->show, 1);
        if (r == 0) r = out->AddInt("loc=", layer->locked, 1);
        if (r == 0) r = out->AddInt("hid=", layer->hidden, 1);
        if (r == 0) r = out->AddInt("pri=", layer->print, 1);
        if (r == 0) r = out->AddInt("exp=", layer->exported, 1);
        if (r == 0) r = out->AddKeyValue("}", nullptr, 1, 0);
        if (r < 0 && failed == 0) failed = r;
    }
    r = out->AddKeyValue("}", nullptr, 1, 0);
    return failed < 0 ? failed : r;
}

int ReadLayers(Cfigiodfile* reader, Cfiglayerlist* layers) {
    int r = fig_expectkey(reader, "ll");
    if (r < 0) return r;
    for (;;) {
        if (reader->NextItem() < 0) return fig_readfault(reader, __LINE__);
        if (Is(reader, "}")) return 0;
        if (!Is(reader, "lay")) return fig_readfault(reader, __LINE__);
        auto* layer = new (std::nothrow) Cfiglayer;
        if (layer == nullptr) {
            comerr_set(-201, nullptr, __LINE__);
            return -201;
        }
        for (;;) {
            if (reader->NextItem() < 0) {
                delete layer;
                return fig_readfault(reader, __LINE__);
            }
            if (Is(reader, "}")) break;
            if (Is(reader, "no")) layer->number = std::atoi(reader->value);
            else if (Is(reader, "nm")) layer->name.Set(reader->value);
            else if (Is(reader, "show")) layer->show = com_parsebool(reader->value);
            else if (Is(reader, "loc")) layer->locked = com_parsebool(reader->value);
            else if (Is(reader, "hid")) layer->hidden = com_parsebool(reader->value);
            else if (Is(reader, "pri")) layer->print = com_parsebool(reader->value);
            else if (Is(reader, "exp")) layer->exported = com_parsebool(reader->value);
            else {
                delete layer;
                r = fig_readfault(reader, __LINE__);
                comerr_addstr(reader->key, reader->value);
                return r;
            }
        }
        if ((r = layers->Add(layer)) < 0) {
            delete layer;
            return r;
        }
    }
}

// ---- Background sheet ----

int WriteSheet(const Cfigsheet& sheet, int version, Cfigserialw* out) {
    char x[400], y[400], w[400], h[400];
    const int embedded = sheet.internal != 0 && sheet.internalImage != nullptr ? 1 : 0;
    std::string value = std::to_string(sheet.fixedSize) + " " + com_ftoa(sheet.rect.x, x) + " " +
                        com_ftoa(sheet.rect.y, y) + " " + com_ftoa(sheet.rect.width, w) + " " +
                        com_ftoa(sheet.rect.height, h) + " " + std::to_string(sheet.WrittenKind());
    if (version > 410) value += " " + std::to_string(sheet.internal) + " " + std::to_string(embedded);
    value += std::string(" |") + (sheet.fileName != nullptr ? sheet.fileName : "");
    int r = Put(out, "sheet=", value);
    if (r == 0 && embedded) r = sheet.WriteImageData(out);
    return r;
}

int ParseSheet(Cfigiodfile* reader, Cfigropt* options, Cfigsheet* sheet) {
    double v[4];
    long head = 0, kind = 0, internal = 0, embedded = 0;
    const char* p = reader->value;
    char* end = nullptr;
    head = std::strtol(p, &end, 10);
    if (end == p || fig_scanreals(end, 4, v) != 4) return fig_readfault(reader, __LINE__);
    p = end;
    for (int i = 0; i < 4; ++i) {
        std::strtod(p, &end);
        p = end;
    }
    long rest[3] = {0, 0, 0};
    const int wanted = options->version <= 410 ? 1 : 3;
    if (fig_scanints(p, wanted, rest) != wanted) return fig_readfault(reader, __LINE__);
    kind = rest[0];
    internal = wanted == 3 ? rest[1] : 0;
    embedded = wanted == 3 ? rest[2] : 0;
    sheet->fixedSize = static_cast<std::int32_t>(head);
    sheet->rect.Set(v[0], v[1], v[2], v[3]);
    sheet->imageType = static_cast<std::int32_t>(kind);
    sheet->internal = static_cast<std::int32_t>(internal);
    // A sheet of 4.1, or one that says it carries no data, keeps none of an earlier page.
    if (wanted == 1 || (internal != 0 && embedded != 1)) sheet->FreeInternal();
    const char* bar = std::strchr(reader->value, '|');
    if (bar == nullptr) {
        sheet->SetFileName(nullptr);
        sheet->FreeImage();
        return 0;
    }
    sheet->SetFileName(bar[1] != '\0' ? bar + 1 : nullptr);
    if (internal == 0) {
        if (!options->noImages && !com_isempty(sheet->fileName))
            sheet->SetImage(sheet->fileName, static_cast<int>(kind), options->baseFolder.GetStr(), 0,
                            options->blackAndWhite);
        return 0;
    }
    if (embedded != 1) {
        sheet->FreeImage();
        return 0;
    }
    int r = fig_expectkey(reader, "ind");
    if (r == 0) r = sheet->ReadKeyword(reader, options);
    if (r == 0 && !options->noImages && sheet->internalImage != nullptr)
        r = sheet->MakeImageFromInternal(options->blackAndWhite);
    return r;
}

// ---- Storing blocks ----

int fig_writebody(std::FILE* file, const char* path, Cfigwopt* options, std::uint32_t number) {
    int length = 0;
    const char* text = options->output.GetText(&length);
    return fig_storeblock(file, path, text, length, options->compressed, options->scrambled, options->key,
                          options->keyLength, number);
}

void SetBlockParams(Cfigiodfile* file, Cfigropt* options, std::uint32_t number) {
    file->SetScramble(&options->blockMemory, options->protectionState, options->scrambled, options->key,
                      options->keyLength, number);
}

}  // namespace

// ---- Security string ----

int Cfigdocinf::BuildSecurityString(Cwstring* out) const {
    if (out == nullptr) return -11;
    std::string payload(16, '9');
    const int positions[9] = {0, 1, 4, 2, 3, 8, 9, 10, 11};
    for (int i = 0; i < 9; ++i)
        if (protectionFlags[i] != 0) payload[static_cast<std::size_t>(positions[i])] = '8';
    for (int index : {0, 2, 1, 3, 4}) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(protectionTexts[index].GetLength()));
        payload += digits;
        payload.append(protectionTexts[index].GetStr(), static_cast<std::size_t>(protectionTexts[index].GetLength()));
    }
    std::string encoded(payload.size() / 3 * 4 + 8, '\0');
    const long n = fig_base64encode(reinterpret_cast<const unsigned char*>(payload.data()), payload.size(),
                                    encoded.data(), encoded.size());
    if (n < 0) return static_cast<int>(n);
    encoded.resize(static_cast<std::size_t>(n));
    char crc[8];
    std::snprintf(crc, sizeof crc, "%04x", static_cast<unsigned>(fig_crc16(encoded.c_str())) & 0xffffu);
    return out->Set((crc + encoded).c_str()) < 0 ? -201 : 0;
}

int Cfigdocinf::ParseSecurityString(const char* value) {
    auto invalid = [](int line) {
        comerr_set(-23, nullptr, line);
        comerr_addstr("error", "CRC");
        return -23;
    };
    if (value == nullptr || std::strlen(value) < 4) return invalid(__LINE__);
    char digits[5] = {};
    std::memcpy(digits, value, 4);
    char* end = nullptr;
    const unsigned long stored = std::strtoul(digits, &end, 16);
    if (end != digits + 4 || stored != (static_cast<unsigned>(fig_crc16(value + 4)) & 0xffffu)) {
        if (Cwlog* log = GetTraceLog(); log->IsEnabled()) log->Print("DLF CRC error\n");
        return invalid(__LINE__);
    }
    const std::size_t textLength = std::strlen(value + 4);
    std::string payload(textLength / 4 * 3 + 4, '\0');
    const long n = fig_base64decode(value + 4, textLength, reinterpret_cast<unsigned char*>(payload.data()),
                                    payload.size());
    if (n < 16) return invalid(__LINE__);
    payload.resize(static_cast<std::size_t>(n));
    // Everything is checked before anything changes.
    std::string texts[5];
    std::size_t at = 16;
    for (int index : {0, 2, 1, 3, 4}) {
        if (at + 8 > payload.size()) return invalid(__LINE__);
        const std::string lengthDigits = payload.substr(at, 8);
        char* stop = nullptr;
        const unsigned long length = std::strtoul(lengthDigits.c_str(), &stop, 16);
        if (stop != lengthDigits.c_str() + 8) return invalid(__LINE__);
        at += 8;
        if (length > payload.size() - at) return invalid(__LINE__);
        // Texts are held in fields of 1027 bytes: longer ones are cut at a character.
        char field[1027];
        const std::string raw = payload.substr(at, length);
        fig_copytextcut(field, sizeof field, raw.c_str());
        texts[index] = field;
        at += length;
    }
    const int positions[9] = {0, 1, 4, 2, 3, 8, 9, 10, 11};
    for (int i = 0; i < 9; ++i) protectionFlags[i] = payload[static_cast<std::size_t>(positions[i])] == '8' ? 1 : 0;
    for (int i = 0; i < 5; ++i) protectionTexts[i].Set(texts[i].c_str());
    return 0;
}

// ---- Page blocks ----

void Cfigpage::GetPageOffsets(int pageNumber, long* overlayOffset, long* normalOffset) const {
    long o = 0, n = 0;
    if (pageNumber >= 1) {
        if (pageNumber - 1 < overlayOffsets.GetCount()) o = static_cast<long>(overlayOffsets.GetValue(pageNumber - 1, nullptr));
        if (pageNumber - 1 < pageOffsets.GetCount()) n = static_cast<long>(pageOffsets.GetValue(pageNumber - 1, nullptr));
    }
    if (overlayOffset != nullptr) *overlayOffset = o;
    if (normalOffset != nullptr) *normalOffset = n;
}

int Cfigpage::SeekOverlay(int pageNumber, Cfigiodfile* file) const {
    long overlay = 0, current = 0;
    GetPageOffsets(pageNumber, &overlay, nullptr);
    GetPageOffsets(currentPage, &current, nullptr);
    if (overlay == 0 || overlay == current) return 0;
    file->DropBlock();
    if (file->GetStream() == nullptr || std::fseek(file->GetStream(), overlay + offsetBase, SEEK_SET) != 0)
        return fig_readfault(file, __LINE__);
    return 1;
}

int Cfigpage::SeekNormal(int pageNumber, Cfigiodfile* file) const {
    long normal = 0;
    GetPageOffsets(pageNumber, nullptr, &normal);
    if (normal == 0) return 0;
    file->DropBlock();
    if (file->GetStream() == nullptr || std::fseek(file->GetStream(), normal + offsetBase, SEEK_SET) != 0)
        return fig_readfault(file, __LINE__);
    return 1;
}

long Cfigpage::WritePageBlocks(std::FILE* file, const char* path, int writeOverlay, Cfigwopt* options,
                               long offsets[2], Cfigcininfo* normal) {
    if (file == nullptr || options == nullptr) return -11;
    if (offsets != nullptr) offsets[0] = offsets[1] = 0;
    long last = 0;
    for (int which = writeOverlay ? 0 : 1; which < 2; ++which) {
        Cfigcininfo* list = which == 0 ? &overlay : (normal != nullptr ? normal : &shapes);
        const long start = std::ftell(file);
        if (start < 0) return WriteFailed(path, __LINE__);
        if (offsets != nullptr) offsets[which] = start;
        last = start;
        Cfigserialw* out = &options->output;
        out->Reset();
        options->stack.Invalidate();
        int r = out->AddKeyValue("page", nullptr, 1, 0);
        if (r == 0) r = Put(out, "ptype=", which == 0 ? "overlay" : "normal");
        if (r == 0 && which == 0) {
            if ((r = WritePaper(paper, options->version, out)) == 0) r = WriteSheet(sheet, options->version, out);
        }
        if (r == 0) r = out->AddKeyValue("figs=", "{", 1, 0);
        if (r == 0 && options->version >= kFigPageOptionVersion) r = out->AddInt("pageopt=", list->pageOption ? 1 : 0, 1);
        if (r == 0) r = list->WriteFigures(options, out);
        if (r == 0) r = out->AddKeyValue("}", nullptr, 1, 0);
        if (r < 0) return r;
        if ((r = fig_writebody(file, path, options, kFigPageBlockNumber)) < 0) return r;
    }
    return last;
}

int Cfigpage::ReadPageBlock(Cfigiodfile* file, Cfigropt* options) {
    options->stack.Invalidate();
    SetBlockParams(file, options, kFigPageBlockNumber);
    Cfigcininfo* selected = nullptr;
    int result = 1;
    for (;;) {
        const int next = file->NextItem();
        // The end of the data ends the page blocks; a damaged stored block is an error.
        if (next == -21) {
            fig_readfault(file, __LINE__);
            return -9998;
        }
        if (next < 0) return next;
        if (Is(file, "page")) continue;
        if (Is(file, "ptype")) {
            result = std::strcmp(file->value, "overlay") == 0 ? 0 : 1;
            selected = result == 0 ? &overlay : &shapes;
            selected->Clear();
            selected->pageOption = 1;
            continue;
        }
        if (Is(file, "pagesize")) {
            // A malformed line stays recorded and is passed over.
            ParsePageSize(file, &paper);
            continue;
        }
        if (Is(file, "sheet")) {
            ParseSheet(file, options, &sheet);
            continue;
        }
        if (Is(file, "figs") && selected != nullptr) {
            // A list that meets the end of the data before its first shape is no block:
            // its -9998 ends the page blocks.
            const int r = selected->ReadFigures(file, options);
            if (r < 0) return r;
            return result;
        }
        com_debughook();
        return fig_readfault(file, __LINE__);
    }
}

// ---- Saving ----

const char* fig_bodymode(const Cfigdocinf& info, int* compressed, int* scrambled) {
    const int z = info.writeState != 0 ? 1 : 0, c = info.protectionFlags[1] != 0 ? 1 : 0;
    if (compressed != nullptr) *compressed = z;
    if (scrambled != nullptr) *scrambled = c;
    return z ? (c ? "zc" : "z") : (c ? "c" : "n");
}

int Cfigs::WriteAddedOle(Cfigwopt* options) {
    Cfigserialw* out = &options->output;
    int r = out->AddKeyValue("addole=", "{", 1, 0);
    if (r == 0 && oleShapes != nullptr) r = oleShapes->WriteFigures(options, out);
    if (r == 0) r = out->AddKeyValue("}", nullptr, 1, 0);
    return r;
}

int Cfigs::WriteFile(std::FILE* file, const char* path, Cfigwopt* options) {
    if (file == nullptr || options == nullptr) return -11;
    fig_bodymode(info, &options->compressed, &options->scrambled);
    if (options->scrambled) {
        int length = 5;
        if (info.GetKey(options->key, &length) < 0) return LastError(-23);
        options->keyLength = 5;
    }
    int written = 0;
    if (options->version < 411) {
        // The first keyword form has no code-page and body-mode lines and is read as
        // plain text: written so, it reads back as written.
        options->compressed = options->scrambled = 0;
        written = std::fprintf(file, "\n#%s Vrake-Printerfile\n#\n#\n\n", WriteTag(options->version));
    } else {
        const char* mode = fig_bodymode(info, nullptr, nullptr);
        char marker[80];
        Cfigropt::WriteCodePageMarker(marker, options->version);
        written = std::fprintf(file, "\n#%s Vrake-Printerfile\n#\n#\n\ncd=%s\nit=%s\n", WriteTag(options->version),
                               marker, mode);
    }
    if (written < 0) return WriteFailed(path, __LINE__);
    Cfigserialw* out = &options->output;
    out->Reset();
    int r = 0;
    if (info.protectionFlags[0] != 0) {
        // The key stays out of a document that withholds it.
        Cfigdocinf copy;
        copy.CopyFrom(info);
        const unsigned char zeros[5] = {};
        copy.SetKey(zeros);
        r = AppendBlock(copy, out);
    } else {
        r = AppendBlock(info, out);
    }
    if (r < 0) return LastError(r);
    if ((r = fig_writebody(file, path, options, kFigHeaderBlockNumber)) < 0) return r;
    out->Reset();
    r = WritePaper(page.paper, options->version, out);
    if (r == 0) r = WritePrint(print, out);
    if (r == 0) r = Put(out, "opt=", std::to_string(option.colour.red) + " " + std::to_string(option.colour.green) + " " +
                                         std::to_string(option.colour.blue));
    if (r == 0 && options->version > kFigLayerVersion) r = WriteLayers(layers, out);
    if (r == 0) r = WriteAddedOle(options);
    if (r < 0) return LastError(r);
    return fig_writebody(file, path, options, kFigSettingsBlockNumber);
}

int Cfigs::SaveFile(const char* path, Cfigwopt* options) {
    if (path == nullptr || *path == '\0' || options == nullptr) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    std::FILE* file = com_fopen(path, options->append == 1 ? "ab+" : "wb");
    if (file == nullptr) {
        comerr_set(-20, nullptr, __LINE__);
        comerr_addstr("Filename", path);
        return -20;
    }
    options->omitted = 0;
    int r = WriteFile(file, path, options);
    if (r == 0) {
        const long written = page.WritePageBlocks(file, path, 1, options, nullptr, nullptr);
        if (written < 0) r = static_cast<int>(written);
    }
    if (std::fclose(file) != 0 && r == 0) r = WriteFailed(path, __LINE__);
    return r;
}

int fig_pagehasoverlay(int pageNumber, const Cfigpage& page) {
    if (pageNumber <= 1) return 1;
    long now = 0, before = 0;
    page.GetPageOffsets(pageNumber, &now, nullptr);
    page.GetPageOffsets(pageNumber - 1, &before, nullptr);
    return now != 0 && now != before ? 1 : 0;
}

long Cfigs::CopyPage(Cfigiodfile* source, std::FILE* destination, const char* destinationPath, Cfigropt* readOptions,
                     Cfigwopt* writeOptions, long offsets[2]) {
    Cfigpage scratch(page.paper.table);
    const char* name = source->GetName();
    const char* slash = name != nullptr ? std::strrchr(name, '/') : nullptr;
    if (slash != nullptr) readOptions->baseFolder.Set(std::string(name, slash).c_str());
    int r = ReadPage(source, &scratch, readOptions);
    if (r < 0) return r;
    int overlay = 0;
    if (r == 0) {
        overlay = 1;
        if ((r = ReadPage(source, &scratch, readOptions)) < 0) return r;
    }
    const long result = scratch.WritePageBlocks(destination, destinationPath, overlay, writeOptions, offsets, nullptr);
    scratch.ClearShapes();
    return result;
}

int Cfigs::SaveAllPages(const char* source, const char* destination, Cfigropt* readOptions, Cfigwopt* writeOptions) {
    if (source == nullptr || destination == nullptr || readOptions == nullptr || writeOptions == nullptr) return -11;
    if (page.pageCount > 1 && page.pageOffsets.GetCount() == 0) return Missing(__LINE__);
    Cfigiodfile in;
    int r = in.Open(source);
    if (r < 0) return r;
    std::FILE* out = com_fopen(destination, "ab+");
    if (out == nullptr) {
        comerr_set(-20, nullptr, __LINE__);
        comerr_addstr("Filename", destination);
        return -20;
    }
    if (std::fseek(out, 0, SEEK_END) != 0) {
        std::fclose(out);
        return WriteFailed(destination, __LINE__);
    }
    r = WriteFile(out, destination, writeOptions);
    if (r < 0) {
        std::fclose(out);
        return r;
    }
    // Each page's normal offset is replaced as the page is written; a page that fails
    // ends the pages, and the document pages on from the destination as far as written.
    Clongtbl newOverlay;
    long lastOverlay = 0;
    const int count = page.pageCount > 0 ? page.pageCount : 1;
    for (int n = 1; n <= count; ++n) {
        long offsets[2] = {0, 0};
        long written = 0;
        writeOptions->PageBegun(destination, n);
        if (n == page.currentPage || page.pageCount == 0) {
            written = page.WritePageBlocks(out, destination, fig_pagehasoverlay(n, page), writeOptions, offsets, nullptr);
        } else {
            long overlay = 0, normal = 0;
            page.GetPageOffsets(n, &overlay, &normal);
            const long at = (fig_pagehasoverlay(n, page) ? overlay : normal) + page.offsetBase;
            in.DropBlock();
            if (in.GetStream() == nullptr || std::fseek(in.GetStream(), at, SEEK_SET) != 0) {
                r = fig_readfault(&in, __LINE__);
                std::fclose(out);
                return r;
            }
            written = CopyPage(&in, out, destination, readOptions, writeOptions, offsets);
        }
        if (written < 0) {
            r = static_cast<int>(written);
            break;
        }
        writeOptions->PageDone(destination, n);
        if (offsets[0] != 0) lastOverlay = offsets[0];
        newOverlay.Add(lastOverlay);
        if (n <= page.pageOffsets.GetCount()) page.pageOffsets.SetAt(n - 1, offsets[1]);
        else page.pageOffsets.Add(offsets[1]);
    }
    in.Close();
    if (std::fclose(out) != 0 && r == 0) r = WriteFailed(destination, __LINE__);
    page.overlayOffsets.CopyFrom(newOverlay);
    page.offsetBase = 0;
    if (page.pageCount == 0) page.pageCount = 1;
    version = 521;
    readOptions->version = 521;
    readOptions->UseLocale();
    info.GetKey(readOptions->key, nullptr);
    readOptions->keyLength = 5;
    readOptions->keyReady = 1;
    readOptions->compressed = writeOptions->compressed;
    readOptions->scrambled = writeOptions->scrambled;
    return r;
}

// ---- Loading ----

int Cfigs::ReadVersion(Cfigiodfile* file, Cfigropt* options, int* error) {
    auto fail = [&](int code) {
        if (error != nullptr) *error = code;
        return code;
    };
    if (file == nullptr) return fail(Missing(__LINE__));
    for (;;) {
        char* line = file->ReadPlainLine();
        if (line == nullptr) return fail(fig_readfault(file, __LINE__));
        if (line[0] != '#' || line[1] != 'V') {
            if (std::strncmp(line, "pagesize", 8) == 0) {
                version = options->version = 200;
                return 200;
            }
            continue;
        }
        // The record layout's head line; the tags of this form never begin so.
        if (std::strncmp(line, "#Ver", 4) == 0) {
            version = options->version = kFigRecordForm;
            return kFigRecordForm;
        }
        char word[520] = {};
        std::sscanf(line, "%519s", word);
        for (const VersionTag& t : kReadTags) {
            if (std::strcmp(word, t.tag) != 0) continue;
            version = options->version = t.version;
            return t.version;
        }
        com_debughook();
        return fail(fig_readfault(file, __LINE__));
    }
}

int Cfigs::ReadDocInfo(Cfigiodfile* file, Cfigropt* options) {
    if (file == nullptr || options == nullptr) return Missing(__LINE__);
    options->UseLocale();
    options->compressed = options->scrambled = 0;
    if (options->version > 410) {
        if (file->NextItem() < 0 || !options->ParseCodePageMarker(file->value)) return fig_readfault(file, __LINE__);
        if (file->NextItem() < 0) return fig_readfault(file, __LINE__);
        const std::string mode = file->value;
        if (mode == "z") options->compressed = 1;
        else if (mode == "zc") options->compressed = options->scrambled = 1;
        else if (mode == "c") options->scrambled = 1;
        else if (mode != "n") return fig_readfault(file, __LINE__);
    }
    file->SetScramble(&options->blockMemory, options->protectionState, options->scrambled, nullptr, 0,
                      kFigHeaderBlockNumber);
    info.writeState = options->compressed;
    return ReadDocBlock(file, options, &info);
}

int Cfigs::ReadSettingsBlock(Cfigiodfile* file, Cfigropt* options) {
    if (file == nullptr || options == nullptr) return Missing(__LINE__);
    int r = 0;
    if (options->scrambled) {
        if ((r = info.GetKey(options->key, nullptr)) < 0) return r;
    } else {
        std::memset(options->key, 0, sizeof options->key);
    }
    options->keyLength = 5;
    options->keyReady = 1;
    SetBlockParams(file, options, kFigSettingsBlockNumber);
    if (file->NextItem() < 0 || !Is(file, "pagesize")) return fig_readfault(file, __LINE__);
    if ((r = ParsePageSize(file, &page.paper)) < 0) return r;
    if ((r = ReadPrint(file, &print)) < 0) return r;
    print.paper.orientation = page.paper.orientation;
    if ((r = fig_expectkey(file, "opt")) < 0) return r;
    long rgb[3];
    if (fig_scanints(file->value, 3, rgb) != 3) return fig_readfault(file, __LINE__);
    option.colour.Set(static_cast<int>(rgb[0]), static_cast<int>(rgb[1]), static_cast<int>(rgb[2]));
    if (options->version > kFigLayerVersion) {
        layers.RemoveAll();
        if ((r = ReadLayers(file, &layers)) < 0) return r;
    }
    if (oleShapes == nullptr && (oleShapes = new (std::nothrow) Cfigcininfo(1)) == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    return oleShapes->ReadAddedOle(file, options);
}

int Cfigs::ReadHead(Cfigiodfile* file, Cfigropt* options) {
    int r = ReadDocInfo(file, options);
    if (r == 0) r = fig_applydockey(&info, options);
    if (r == 0) r = ReadSettingsBlock(file, options);
    return r;
}

int Cfigs::OpenAndRead(const char* path, Cfigropt* options, bool wholeHead) {
    if (path == nullptr || *path == '\0' || options == nullptr) return Missing(__LINE__);
    int r = textFile.Open(path);
    if (r < 0) return r;
    r = ReadVersion(&textFile, options, nullptr);
    if (r < 0 && r != -410) return r;
    // The record layout has no head of its own to read here.
    if (r == kFigRecordForm) return fig_readfault(&textFile, __LINE__);
    if (r < 410) {
        // The old form has one head, read whole either way; its settings come with it.
        Cfigposin old;
        if ((r = old.Load(path)) < 0) return r;
        old.version = options->version;
        version = options->version;
        return ReadOldHeader(&old, options);
    }
    return wholeHead ? ReadHead(&textFile, options) : ReadDocInfo(&textFile, options);
}

int Cfigs::OpenAndReadHead(const char* path, Cfigropt* options) { return OpenAndRead(path, options, true); }

int Cfigs::OpenAndReadDocInfo(const char* path, Cfigropt* options) { return OpenAndRead(path, options, false); }

int Cfigs::ReadSettings(Cfigropt* options) {
    if (textFile.GetStream() == nullptr) return Missing(__LINE__);
    if (options->version < 410) return 0;
    return ReadSettingsBlock(&textFile, options);
}

int Cfigs::ReadPage(Cfigiodfile* file, Cfigpage* target, Cfigropt* options) {
    if (file == nullptr || options == nullptr) return Missing(__LINE__);
    if (options->version < 410) return Missing(__LINE__);
    return (target != nullptr ? target : &page)->ReadPageBlock(file, options);
}

int Cfigs::LoadFile(const char* path, Cfigropt* options) {
    if (path == nullptr || *path == '\0' || options == nullptr) return Missing(__LINE__);
    textFile.Close();
    Cfigiodfile file;
    int r = file.Open(path);
    if (r < 0) return r;
    page.overlayOffsets.RemoveAll();
    page.pageOffsets.RemoveAll();
    page.currentPage = 0;
    page.pageCount = 0;
    r = ReadVersion(&file, options, nullptr);
    if (r == kFigRecordForm) {
        file.Close();
        return LoadRecordFile(path, options);
    }
    if (r < 0 && r != -410) return r;
    // The paper-only variant has no page blocks of this form; the old form has its own.
    if (r == -410) return fig_readfault(&file, __LINE__);
    if (r < 410) {
        Cfigposin old;
        int count = 0;
        if ((r = old.Load(path)) < 0 || (r = IndexOldPages(&old, options, &count)) < 0) return r;
        page.pageCount = count;
        return count;
    }
    if ((r = ReadHead(&file, options)) < 0) return r;
    Cfigpage scratch(page.paper.table);
    long pendingOverlay = 0;
    int count = 0;
    for (;;) {
        file.DropBlock();
        const long start = std::ftell(file.GetStream());
        r = ReadPage(&file, &scratch, options);
        scratch.ClearShapes();
        if (r == -9998) break;
        if (r < 0) return r;
        if (r == 0) {
            pendingOverlay = start;
            continue;
        }
        // A normal block before any overlay gets 0, so that every page has its entry.
        page.overlayOffsets.Add(pendingOverlay);
        page.pageOffsets.Add(start);
        ++count;
        if (count >= 2 && options->pageDone != nullptr) options->pageDone(count - 1, options->pageDoneUser);
    }
    page.pageCount = count;
    return count;
}

int Cfigs::LoadRecordFile(const char* path, Cfigropt* options) {
    const int r = fig_loadrecordfile(this, path);
    // The version the file names (200, 240, 300) goes to the options only when it was
    // read: they keep telling the page loads that this is the record layout.
    if (r < 0) return r;
    options->version = kFigRecordForm;
    page.pageCount = 1;
    page.currentPage = 1;
    return 1;
}

int Cfigs::LoadPage(const char* path, Cfigropt* options, int pageNumber) {
    if (path == nullptr || *path == '\0' || options == nullptr) return Missing(__LINE__);
    if (options->version == kFigRecordForm) {
        // One page, read again in place of the shapes there.
        page.ClearShapes();
        const int r = LoadRecordFile(path, options);
        return r < 0 ? r : 0;
    }
    if (options->version < 410 && options->version != -410) {
        long overlay = 0, start = 0;
        page.GetPageOffsets(pageNumber, &overlay, &start);
        Cfigposin old;
        int r = old.Load(path);
        if (r < 0) return r;
        old.version = options->version;
        old.Seek(static_cast<std::size_t>(start));
        page.ClearShapes();
        if ((r = ReadOldPage(&old, &page, options)) < 0) return r == -9998 ? fig_posfault(old, __LINE__) : r;
        page.currentPage = pageNumber;
        return 0;
    }
    Cfigiodfile file;
    int r = file.Open(path);
    if (r < 0) return r;
    int result = 0;
    if ((r = page.SeekOverlay(pageNumber, &file)) < 0) return r;
    if (r == 1) {
        if ((r = ReadPage(&file, &page, options)) < 0) return r == -9998 ? fig_readfault(&file, __LINE__) : r;
        result = 1;
    }
    if ((r = page.SeekNormal(pageNumber, &file)) < 0) return r;
    if ((r = ReadPage(&file, &page, options)) < 0) return r == -9998 ? fig_readfault(&file, __LINE__) : r;
    page.currentPage = pageNumber;
    return result;
}

int fig_readvrelkahead(Cfigiodfile* file, Cfigpage* page) {
    char* line = file->ReadPlainLine();
    char first[256] = {}, name[256] = {}, orient[64] = {};
    if (line == nullptr || std::sscanf(line, "%255s %255s %63s", first, name, orient) != 3)
        return fig_readfault(file, __LINE__);
    page->paper.SetPaper(name, page->paper.paperCode, fig_isupright(orient), nullptr, nullptr, 1);
    for (Cfigcininfo* list : {&page->overlay, &page->shapes})
        if (fig_addnullplaceholder(list) < 0) return -201;
    return 0;
}

int Cfigs::LoadWhole(const char* path, Cfigropt* options) {
    if (path == nullptr || *path == '\0') {
        comerr_set(-11, nullptr, __LINE__);
        comerr_addstr("file", "null");
        return -11;
    }
    if (options == nullptr) return -11;
    Cfigiodfile file;
    int r = file.Open(path);
    if (r < 0) return r;
    r = ReadVersion(&file, options, nullptr);
    if (r == kFigRecordForm) {
        file.Close();
        page.ClearShapes();
        r = LoadRecordFile(path, options);
        return r < 0 ? r : 0;
    }
    if (r < 0 && r != -410) return r;
    if (r == -410) return fig_readvrelkahead(&file, &page);
    if (r < 410) return LoadOldFile(path, options);
    if ((r = ReadHead(&file, options)) < 0) return r;
    for (;;) {
        r = ReadPage(&file, &page, options);
        if (r == -9998) break;
        if (r < 0) return r;
    }
    page.currentPage = 1;
    return 0;
}
