/*
 * Writes the figures of a page as keyword text and reads them back. WriteFigures walks a list and
 * lets a shape put out the settings that differ from the running state in the options' stack, then
 * its tagged block. ReadFigures applies the setting lines to a running state of its own, makes a
 * shape from an opener and starts it from that state. The two states must change in step, or a
 * setting the writer left out comes back wrong. Derived shapes write through their base class
 * first and hand it the keywords they do not know.
 */
#include "cad/pdfimport/figure/figblock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/compress.h"
#include "cad/pdfimport/common/jap.h"
#include "cad/pdfimport/figure/figframe.h"
#include "cad/pdfimport/figure/figfurther.h"
#include "cad/pdfimport/figure/figinsfile.h"
#include "cad/pdfimport/figure/figole.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/figserial.h"
#include "cad/pdfimport/figure/figshapes.h"
#include "cad/pdfimport/figure/figtext.h"
#include "cad/pdfimport/figure/figtransp.h"

namespace {

// The opener carries its "=" because the writer needs it; the reader's keys come without it, which
// fig_newshapefortag allows for.
struct Tag {
    int kind;
    const char* opener;
};

// Serves both directions: fig_kindtag searches by kind, fig_newshapefortag by text. A new kind
// needs an entry here and a case in the switch of fig_newshapefortag; a kind without an entry has
// no block form, and WriteFigures counts it as omitted.
constexpr Tag kTags[] = {
    {kFigTextFixed, "FT="}, {kFigTextReplace, "RT="}, {kFigBox, "B="},     {kFigRbox, "RB="},
    {kFigBar1d, "BC="},     {kFigBar2d, "B2="},       {kFigGraph, "GR="},  {kFigPolyline, "PL="},
    {kFigPolygon, "PG="},   {kFigRegline, "RL="},     {kFigReggon, "RG="}, {kFigClip, "CL="},
    {kFigEllipse, "EL="},   {kFigEllarc, "EA="},      {kFigOspline, "OS="}, {kFigCspline, "CS="},
    {kFigTextFrame, "TF="}, {kFigInsFile, "IF="},     {kFigOle, "OLE="},
    // Transparency and shading paint: blocks of this writer, so that a dumped page reads
    // back with them.
    {kFigTransparent, "TP="}, {kFigShadingPaint, "SP="},
};

// Three decimal numbers with blanks between, the form ReadColour scans back, such as "255 128 0".
std::string Colour(const Cfigcolor& c) {
    return std::to_string(c.red) + " " + std::to_string(c.green) + " " + std::to_string(c.blue);
}

int Put(Cfigserialw* out, const char* key, const std::string& value) {
    return out->AddKeyValue(key, value.c_str(), 1, 0);
}

int Opener(Cfigserialw* out, const char* key) { return out->AddKeyValue(key, "{", 1, 0); }

int Close(Cfigserialw* out) { return out->AddKeyValue("}", nullptr, 1, 0); }

// Compares the whole key, so "p" does not match "pk" or "pc".
bool Is(const Cfigiodfile* reader, const char* key) { return std::strcmp(reader->key, key) == 0; }

int ReadColour(Cfigiodfile* reader, Cfigcolor* colour) {
    long v[3];
    // The three numbers are scanned into v first: a line with fewer is a fault and leaves the
    // colour as it was.
    if (fig_scanints(reader->value, 3, v) != 3) return fig_readfault(reader, __LINE__);
    colour->Set(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]));
    return 0;
}

int ReadInt(Cfigiodfile* reader, std::int32_t* out) {
    long v = 0;
    if (fig_scanints(reader->value, 1, &v) != 1) return fig_readfault(reader, __LINE__);
    *out = static_cast<std::int32_t>(v);
    return 0;
}

int ReadReal(Cfigiodfile* reader, double* out) {
    if (fig_scanreals(reader->value, 1, out) != 1) return fig_readfault(reader, __LINE__);
    return 0;
}

// Puts out the kind number and, for kind -2, the base kind, the dash count and the lengths on the
// same line. Up to kFigLayerVersion the lengths are whole numbers, cut and not rounded: 2.75 is
// written as 2.
int fig_writelinekind(const Cfiglkind& kind, int version, Cfigserialw* out) {
    std::string value = std::to_string(kind.kind);
    if (kind.kind == -2) {
        value += " " + std::to_string(kind.baseKind) + " " + std::to_string(kind.GetCount());
        for (int i = 0; i < kind.GetCount(); ++i) {
            const double length = kind.GetValue(i, nullptr);
            value += " " + (version > kFigLayerVersion ? fig_realtext(length) : std::to_string(static_cast<long>(length)));
        }
    }
    return Put(out, "pk=", value);
}

// Takes apart the line fig_writelinekind makes. The old dashes are cleared first, since AddDash
// appends to what the kind holds.
int fig_parselinekind(Cfigiodfile* reader, Cfiglkind* kind) {
    kind->Reset();
    const char* p = reader->value;
    char* end = nullptr;
    const long code = std::strtol(p, &end, 10);
    if (end == p) return fig_readfault(reader, __LINE__);
    kind->kind = static_cast<std::int32_t>(code);
    // Other kinds consist of their number alone, so the rest of the line is not looked at.
    if (code != -2) return 0;
    p = end;
    const long base = std::strtol(p, &end, 10);
    if (end == p) return fig_readfault(reader, __LINE__);
    p = end;
    const long count = std::strtol(p, &end, 10);
    // The limit keeps a damaged count from growing the dash list without end; a negative count is
    // a fault as well.
    if (end == p || count < 0 || count > 4096) return fig_readfault(reader, __LINE__);
    p = end;
    for (long i = 0; i < count; ++i) {
        double length = std::strtod(p, &end);
        // strtod leaves end at p when no number follows. The missing length becomes 0, so the list
        // still gets the announced count: "-2 1 3 5 2" gives the dashes 5, 2 and 0.
        if (end == p) length = 0.0;
        p = end;
        if (kind->AddDash(length) < 0) return -201;
    }
    kind->kind = -2;
    kind->baseKind = static_cast<std::int32_t>(base);
    return 0;
}

// ---- Fill bitmaps ----

int WriteFillBitmap(const Cfigbmp& bitmap, Cfigserialw* out) {
    // The block holds the size line "b=", then "pd=" with the palette for up to 8 bits, then "bd="
    // with the pixel bytes. fig_readfillbmp expects them in just this order, so both must change
    // together.
    const int bits = bitmap.GetBitCount(), width = bitmap.GetWidth(), height = bitmap.GetHeight();
    // Rows are padded to 32 bits: 10 pixels of 1 bit are (10 + 31) / 32 = 1 word, thus 4 bytes.
    const long rowBytes = (static_cast<long>(bits) * width + 31) / 32 * 4;
    // The reader wants the palette the bit count gives: a shorter one is filled up.
    const int colours = bits <= 8 ? 1 << bits : 0;
    int r = Opener(out, "fb=");
    if (r == 0)
        r = Put(out, "b=",
                std::to_string(bits) + " " + std::to_string(width) + " " + std::to_string(height) + " " +
                    std::to_string(rowBytes) + " " + std::to_string(colours));
    if (r == 0 && colours > 0) {
        const std::string palette = fig_fillpalettebytes(bitmap);
        r = Opener(out, "pd=");
        if (r == 0) r = out->AddBytes(palette.data(), static_cast<int>(palette.size()), 1);
        if (r == 0) r = Close(out);
    }
    if (r != 0) return r;
    const std::size_t length = static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(height);
    Cfiginszdata packed;
    if (length > 0 && bitmap.GetBits() != nullptr && (r = packed.SetData(bitmap.GetBits(), length)) < 0) return r;
    // The letter tells packed from plain, then come the unpacked and the stored length and the
    // brace that opens the data. For 100 by 50 pixels of 24 bits the rows take 300 bytes, so "z
    // 15000 1200 {" announces 1200 stored bytes that unpack to 15000.
    const std::string head = std::string(packed.IsCompressed() ? "z " : "n ") + std::to_string(length) + " " +
                             std::to_string(packed.GetStoredLength()) + " {";
    if ((r = Put(out, "bd=", head)) == 0)
        r = out->AddBytes(packed.GetStored(), packed.GetStoredLength(), 1);
    // Two braces follow the data: this one ends "bd=", the next one the whole "fb=" block.
    if (r == 0) r = Close(out);
    if (r == 0) r = Close(out);
    return r;
}

// Whether two fill bitmaps would be written differently: one missing, or another size,
// depth, palette (as written) or pixel rows.
bool fig_bmpdiffers(const Cfigbmp* a, const Cfigbmp* b) {
    // Two missing bitmaps are equal, one missing against one present differs.
    if (a == nullptr || b == nullptr) return a != b;
    if (a == b) return false;
    const int bits = a->GetBitCount(), width = a->GetWidth(), height = a->GetHeight();
    if (bits != b->GetBitCount() || width != b->GetWidth() || height != b->GetHeight()) return true;
    // Compared in the written form, so a short palette equals the same palette filled up with
    // black entries.
    if (fig_fillpalettebytes(*a) != fig_fillpalettebytes(*b)) return true;
    const std::size_t length = static_cast<std::size_t>((static_cast<long>(bits) * width + 31) / 32 * 4) *
                               static_cast<std::size_t>(height);
    const unsigned char *p = a->GetBits(), *q = b->GetBits();
    // Without pixel bytes on either side there is nothing left that could differ.
    if (length == 0 || (p == nullptr && q == nullptr)) return false;
    // A buffer shorter than the computed rows cannot be compared over the full length. It counts
    // as different, which costs at most a repeated block in the file.
    if (p == nullptr || q == nullptr || a->GetBitsSize() < length || b->GetBitsSize() < length) return true;
    return std::memcmp(p, q, length) != 0;
}

// Called with the reader standing on the "fb" item and leaves it on the brace that ends the block.
// The bitmap is read into the options' stack, where the running fill then points to it.
int fig_readfillbmp(Cfigiodfile* reader, Cfigropt* options) {
    Cfigiodstack& state = options->stack;
    long zero = 1;
    // "fb=0" stands for no bitmap. A block has "{" as its value, which does not scan as a number,
    // so it passes on to the reading below.
    if (fig_scanints(reader->value, 1, &zero) == 1 && zero == 0) {
        state.fill.pattern = nullptr;
        return 0;
    }
    // Stays null until the whole block has been read, so a failure halfway leaves no fill pointing
    // at a partly filled bitmap.
    state.fill.pattern = nullptr;
    Cfigbmp& bitmap = state.pattern;
    int r = fig_expectkey(reader, "b");
    if (r < 0) return r;
    long head[5];
    // The five numbers are bit count, width, height, row bytes and palette colours, as
    // WriteFillBitmap puts them out. The first three must be positive, and the sides at most
    // 65536.
    if (fig_scanints(reader->value, 5, head) != 5 || head[0] <= 0 || head[1] <= 0 || head[2] <= 0 ||
        head[1] > 65536 || head[2] > 65536)
        return fig_readfault(reader, __LINE__);
    if (bitmap.SetBitCount(static_cast<int>(head[0])) < 0 ||
        bitmap.SetSize(static_cast<int>(head[1]), static_cast<int>(head[2])) < 0)
        return fig_readfault(reader, __LINE__);
    // The palette size follows from the bit count: 4 bits want 16 colours, 24 bits want none.
    // Since it is at most 256, the fixed arrays below are large enough for a count that passes the
    // check.
    const long wanted = head[0] <= 8 ? (1l << head[0]) : 0;
    if (head[4] != wanted) {
        comerr_set(-200, nullptr, __LINE__);
        return -200;
    }
    if (wanted > 0) {
        if ((r = fig_expectkey(reader, "pd")) < 0) return r;
        unsigned char raw[256 * 3];
        if ((r = reader->ReadRaw(static_cast<int>(wanted * 3), raw)) < 0) return r;
        Cwbmprgb entries[256];
        for (long i = 0; i < wanted; ++i) entries[i] = {raw[i * 3], raw[i * 3 + 1], raw[i * 3 + 2]};
        if ((r = bitmap.SetPalette(entries, static_cast<int>(wanted))) < 0) return r;
        // Steps over the brace that ends the palette, so that the next expected key is "bd".
        if ((r = reader->NextItem()) < 0) return r;
    }
    if ((r = fig_expectkey(reader, "bd")) < 0) return r;
    char letter = reader->value[0];
    long lengths[2];
    if ((letter != 'n' && letter != 'N' && letter != 'z' && letter != 'Z') ||
        fig_scanints(reader->value + 1, 2, lengths) != 2 || lengths[0] < 0 || lengths[1] < 0 ||
        lengths[1] > kFigMaxBlock || lengths[0] > kFigMaxBlock)
        return fig_readfault(reader, __LINE__);
    // Holds the bytes as they stand in the file, before they are unpacked or copied into the
    // bitmap.
    Ccomlocalmem stored;
    int status = 0;
    // One byte is added so that a stored length of 0 still asks for memory and a null answer keeps
    // its one meaning, failure.
    auto* bytes = static_cast<unsigned char*>(stored.Alloc(static_cast<std::size_t>(lengths[1]) + 1, &status));
    if (bytes == nullptr) return -201;
    if ((r = reader->ReadRaw(static_cast<int>(lengths[1]), bytes)) < 0) return r;
    if ((r = bitmap.AllocBits()) < 0) return r;
    const bool packed = letter == 'z' || letter == 'Z';
    std::size_t produced = bitmap.GetBitsSize();
    if (packed) {
        if (com_uncompress(bytes, static_cast<std::size_t>(lengths[1]), bitmap.GetBits(), &produced) < 0)
            return fig_readfault(reader, __LINE__);
    } else {
        // Copies the smaller of the stored length and the room in the bitmap: 500 stored bytes for
        // a room of 400 copy 400, and 300 stored bytes leave the last 100 untouched.
        std::memcpy(bitmap.GetBits(), bytes,
                    static_cast<std::size_t>(lengths[1]) < produced ? static_cast<std::size_t>(lengths[1]) : produced);
    }
    // Passes the two closing braces, that of "bd=" and that of "fb=".
    for (int i = 0; i < 2; ++i)
        if ((r = reader->NextItem()) < 0) return r;
    state.fill.pattern = &state.pattern;
    return 0;
}

// ---- Links ----

int WriteLink(const Cfiglink& link, Cfigserialw* out) {
    const int kind = link.GetKind();
    // A shape with neither a link nor a link text gets no "hl=" block at all.
    if (kind == 0 && com_isempty(link.GetText())) return 0;
    char letter = fig_linkkindletter(kind);
    if (kind < 0 || kind > 5) {
        // A kind out of range is recorded but does not stop the write: it goes out as "n", which
        // ReadLink takes for kind 0, and the switch below adds no target line for it.
        comerr_set(-200, nullptr, __LINE__);
        letter = 'n';
    }
    int r = Opener(out, "hl=");
    // The letter, a bar and the text share one line, as in "u|Manual". ReadLink splits at the
    // first bar, so bars inside the text survive.
    if (r == 0) r = Put(out, "lt=", std::string(1, letter) + "|" + link.GetText());
    const Cfiglinkbase* target = link.GetTarget();
    if (r == 0 && target != nullptr) {
        switch (kind) {
        case 1: r = Put(out, "c=", static_cast<const Cfiglinkcom*>(target)->target.GetStr()); break;
        case 2: r = Put(out, "s=", static_cast<const Cfiglinkshell*>(target)->command.GetStr()); break;
        case 3: r = Put(out, "u=", static_cast<const Cfiglinkurl*>(target)->url.GetStr()); break;
        case 4: {
            const auto* page = static_cast<const Cfiglinkpage*>(target);
            // A jump of -1 is written as "b", any other nonzero jump as "a", and 0 as "d" with the
            // page number, as in "d 12".
            r = Put(out, "p=", page->jump == -1 ? std::string("b")
                               : page->jump != 0 ? std::string("a")
                                                 : "d " + std::to_string(page->page));
            break;
        }
        case 5: {
            const auto* dll = static_cast<const Cfiglinkdll*>(target);
            r = Put(out, "d=", dll->library.GetStr());
            if (r == 0) r = Put(out, "f=", dll->function.GetStr());
            break;
        }
        default: break;
        }
    }
    if (r == 0) r = Close(out);
    return r;
}

int ReadLink(Cfigiodfile* reader, Cfigropt* options, Cfiglink* link) {
    link->Clear(0);
    int r = fig_expectkey(reader, "lt");
    if (r < 0) return r;
    const char* bar = std::strchr(reader->value, '|');
    if (bar == nullptr) return fig_readfault(reader, __LINE__);
    // Setting bit 0x20 turns an ASCII capital into its small letter, so "U|" reads like "u|".
    const char letter = static_cast<char>(reader->value[0] | 0x20);
    // The position in this string is the kind: "n" is 0, "u" is 3, "d" is 5. The order must stay
    // that of the kinds handled in WriteLink.
    const char* letters = "ncsupd";
    const char* at = std::strchr(letters, letter);
    if (letter == 0 || at == nullptr) return fig_readfault(reader, __LINE__);
    const int kind = static_cast<int>(at - letters);
    Cfiglinkbase* target = link->SetKind(kind, options->ToRunningCode(bar + 1));
    // Kind 0 has no target to fill, so a null answer is a failure for the other kinds alone.
    if (kind != 0 && target == nullptr) return -201;
    for (;;) {
        if ((r = reader->NextItem()) < 0) return fig_readfault(reader, __LINE__);
        if (Is(reader, "}")) return 0;
        // Without a target the remaining lines are passed over up to the brace.
        if (kind == 0) continue;
        const char* text = options->ToRunningCode(reader->value);
        if (kind == 1 && Is(reader, "c")) static_cast<Cfiglinkcom*>(target)->target.Set(text);
        else if (kind == 2 && Is(reader, "s")) static_cast<Cfiglinkshell*>(target)->command.Set(text);
        else if (kind == 3 && Is(reader, "u")) static_cast<Cfiglinkurl*>(target)->url.Set(text);
        else if (kind == 5 && Is(reader, "d")) static_cast<Cfiglinkdll*>(target)->library.Set(text);
        else if (kind == 5 && Is(reader, "f")) static_cast<Cfiglinkdll*>(target)->function.Set(text);
        else if (kind == 4 && Is(reader, "p")) {
            auto* page = static_cast<Cfiglinkpage*>(target);
            // "b" gives jump -1 and "d" gives jump 0 with the page number; any other letter, the
            // writer's "a" among them, gives 1.
            const char first = static_cast<char>(reader->value[0] | 0x20);
            if (first == 'b') page->jump = -1;
            else if (first == 'd') {
                int number = 0;
                // Skips the first word and reads the number after it: "d 12" gives page 12. The
                // blank is needed, since "d12" would be skipped whole.
                if (std::sscanf(reader->value, "%*s%d", &number) != 1) return fig_readfault(reader, __LINE__);
                page->jump = 0;
                page->page = number;
            } else page->jump = 1;
        } else return fig_readfault(reader, __LINE__);
    }
}

// The opener, name, link and layer ids every tagged block starts with.
int WriteCommonHead(const Cfigcom& shape, Cfigwopt* options, Cfigserialw* out, int emptyNameToo) {
    const char* tag = fig_kindtag(shape.kind);
    if (tag == nullptr) return -200;
    int r = Opener(out, tag);
    // A null name is never written. An empty one is written when the caller asks for it:
    // Cfigcom::WriteBlock does, the texts do not.
    if (r == 0 && shape.name != nullptr && (emptyNameToo || shape.name[0] != '\0')) r = Put(out, "name=", shape.name);
    if (r == 0) r = WriteLink(shape.link, out);
    if (r == 0 && options->version > kFigLayerVersion && shape.layerIds.GetCount() > 0)
        r = shape.layerIds.WriteKeywords(out);
    return r;
}

int WritePoints(const Cwbposlist& points, Cfigserialw* out) {
    int r = Opener(out, "p=");
    // The points have an empty key, so the reader finds both numbers in its key and not in its
    // value; Cfigpolyline::ReadKeyword scans them there.
    for (int i = 0; r == 0 && i < points.GetCount(); ++i)
        r = Put(out, "", fig_realtext(points.GetX(i)) + " " + fig_realtext(points.GetY(i)));
    if (r == 0) r = Close(out);
    return r;
}

}  // namespace

// Lets a chain of WriteBlock calls end in one brace. A base class closes the block if the shape is
// of exactly its kind: for an arc the call in Cfigellipse::WriteBlock does nothing, "arc=" and
// "ang=" still follow, and the call in Cfigellarc::WriteBlock writes the brace.
int fig_closeblock(const Cfigcom& shape, int kind, Cfigserialw* out) {
    return shape.kind == kind ? out->AddKeyValue("}", nullptr, 1, 0) : 0;
}

// ---- Character pitch ----

int Cfigpitch::WriteKeywords(int version, Cfigserialw* out) const {
    // A pitch of zeros is the default and is left out.
    if (mode == 0 && singleByte.value == 0 && doubleByte.value == 0) return 0;
    // Before version 450 the key is "pc=", the same as the pen colour's. The place tells them
    // apart: inside a text block Cfigtextfixed::ReadKeyword takes it as the pitch, between the
    // blocks fig_readattribute takes it as the colour.
    return Put(out, version < 450 ? "pc=" : "cs=",
               std::to_string(mode) + " " + fig_lengthtext(singleByte) + " " + fig_lengthtext(doubleByte));
}

int Cfigpitch::ReadKeywords(Cfigiodfile* reader) {
    char first[64] = {}, second[400] = {}, third[400] = {};
    // The widths are one less than the buffers, leaving room for the terminating zero. The fields
    // are set after all three words have been found, so a bad line changes nothing.
    if (std::sscanf(reader->value, "%63s %399s %399s", first, second, third) != 3)
        return fig_readfault(reader, __LINE__);
    mode = std::atoi(first);
    singleByte.Parse(second);
    doubleByte.Parse(third);
    return 0;
}

// ---- Pen, fill, join and layer ids: only what changed against the running state ----

namespace {

// The value under its key when the running state is not valid or holds another value,
// which it then takes; written is the form the file gets.
int PutIfChanged(Cfigserialw* out, const char* key, int valid, std::int32_t* running, std::int32_t value,
                 std::int32_t written) {
    if (valid && *running == value) return 0;
    *running = value;
    return out->AddInt(key, written, 1);
}

int PutIfChanged(Cfigserialw* out, const char* key, int valid, double* running, double value) {
    if (valid && *running == value) return 0;
    *running = value;
    return out->AddDouble(key, value, 1);
}

}  // namespace

// Compares the four parts of the pen one by one, so a shape that differs in width alone adds a
// single "pw=" line. With valid 0 nothing is known of the running state and all four go out.
int Cfigpen::WriteKeywords(Cfigpen* running, int valid, int version, Cfigserialw* out) const {
    int r = PutIfChanged(out, "pf=", valid, &running->visible, visible, visible);
    if (r == 0) r = PutIfChanged(out, "pw=", valid, &running->width, width);
    if (r == 0 && (!valid || running->lineKind.kind != lineKind.kind || !running->lineKind.IsEqual(lineKind))) {
        r = fig_writelinekind(lineKind, version, out);
        running->lineKind.Copy(lineKind);
    }
    if (r == 0 && (!valid || !running->colour.IsEqual(&colour))) {
        r = Put(out, "pc=", Colour(colour));
        running->colour.Copy(colour);
    }
    return r;
}

int Cfigfill::WriteKeywords(Cfigiodstack* running, int valid, int version, Cfigserialw* out) const {
    Cfigfill& state = running->fill;
    // Before version 413 fill kind -3 is written as -1. The running state still takes -3, so a
    // following shape of kind -3 finds no change and repeats nothing.
    int r = PutIfChanged(out, "ff=", valid, &state.kind, kind, version < 413 && kind == -3 ? -1 : kind);
    // The reader forgets its bitmap at every fill kind but -3: so does the writer, else a
    // later shape would count on a bitmap the reader no longer has.
    if (kind != -3) running->lastPattern = nullptr;
    if (r == 0 && (!valid || !state.colour.IsEqual(&colour))) {
        r = Put(out, "fc=", Colour(colour));
        state.colour.Copy(colour);
    }
    // The state remembers a copy of the bitmap last written, so that a shape whose bitmap
    // equals it writes none.
    if (r == 0 && version >= 413 && (!valid || fig_bmpdiffers(pattern, running->lastPattern))) {
        // "fb=0" tells the reader to drop its bitmap; fig_readfillbmp answers it with a null
        // pattern.
        r = pattern != nullptr ? WriteFillBitmap(*pattern, out) : out->AddInt("fb=", 0, 1);
        running->lastPattern = nullptr;
        // The copy is kept for kind -3 alone, because for any other kind fig_readattribute drops
        // the pattern right after reading it.
        if (r == 0 && pattern != nullptr && kind == -3) {
            if (running->pattern.CopyFrom(pattern) < 0) return -201;
            running->lastPattern = &running->pattern;
        }
    }
    return r;
}

int Cfigjoin::WriteKeywords(Cfigjoin* running, int valid, int version, Cfigserialw* out) const {
    if (version < 413) return 0;
    // Up to kFigLayerVersion a join of 0 goes out as 2, while the running state remembers 0 and so
    // compares equal for the next such shape.
    int r = PutIfChanged(out, "jo=", valid, &running->join, join, version <= kFigLayerVersion && join == 0 ? 2 : join);
    if (r == 0) r = PutIfChanged(out, "ml=", valid, &running->miterLimit, miterLimit);
    // The cap has no keyword in files up to kFigLayerVersion.
    if (r == 0 && version > kFigLayerVersion) r = PutIfChanged(out, "ec=", valid, &running->cap, cap, cap);
    return r;
}

int Cfiglayeridlist::WriteKeywords(Cfigserialw* out) const { return out->AddIdList("tll=", *this, 1); }

// ---- Tags ----

std::string fig_fillpalettebytes(const Cfigbmp& bitmap) {
    const int bits = bitmap.GetBitCount();
    // Each colour gives three bytes in the order red, green, blue, and colours beyond the held
    // palette give zeros. With 4 bits there are 16 colours and 48 bytes; a palette of 10 entries
    // leaves the last 18 bytes zero.
    const int colours = bits <= 8 ? 1 << bits : 0;
    std::string palette;
    for (int i = 0; i < colours; ++i) {
        const bool held = bitmap.GetPalette() != nullptr && i < bitmap.GetPaletteCount();
        palette += static_cast<char>(held ? bitmap.GetPalette()[i].r : 0);
        palette += static_cast<char>(held ? bitmap.GetPalette()[i].g : 0);
        palette += static_cast<char>(held ? bitmap.GetPalette()[i].b : 0);
    }
    return palette;
}

// Copies a text into a buffer of fixed size without splitting a double-byte character at the cut.
// A null text gives an empty one.
void fig_copytextcut(char* out, std::size_t size, const char* text) {
    if (out == nullptr || size == 0) return;
    // Clearing the whole buffer supplies the terminator for both copies below and leaves no old
    // bytes behind the text.
    std::memset(out, 0, size);
    if (text == nullptr) return;
    // A text that fits is copied whole: no character of it can be cut.
    if (const std::size_t length = strnlen(text, size); length < size) {
        std::memcpy(out, text, length);
        return;
    }
    std::size_t n = 0;
    while (text[n] != '\0') {
        // Moves by whole characters. With size 6 there is room for 5 bytes: of three double-byte
        // characters two fit, and the copy ends at 4 bytes. A lead byte just before the terminator
        // counts as one byte, so the walk cannot step over the end.
        const std::size_t step = IsDbcsLeadChar(text + n) && text[n + 1] != '\0' ? 2 : 1;
        if (n + step > size - 1) break;
        n += step;
    }
    std::memcpy(out, text, n);
}

const char* fig_kindtag(int kind) {
    for (const Tag& tag : kTags)
        if (tag.kind == kind) return tag.opener;
    return nullptr;
}

// Makes an empty shape for an opener key; the caller owns it. For a key that is no opener the
// answer is null, which ReadFigures takes as the sign to try the line as an attribute.
Cfigcom* fig_newshapefortag(const char* key) {
    if (key == nullptr) return nullptr;
    for (const Tag& tag : kTags) {
        // The length without the "=" of the table entry.
        const std::size_t n = std::strlen(tag.opener) - 1;
        // Length and characters must both match: "B" must not be taken for "BC" or "B2".
        if (std::strlen(key) != n || std::strncmp(key, tag.opener, n) != 0) continue;
        switch (tag.kind) {
        case kFigTextFixed: return new (std::nothrow) Cfigtextfixed;
        case kFigTextReplace: return new (std::nothrow) Cfigtextreplace;
        case kFigBox: return new (std::nothrow) Cfigbox;
        case kFigPolyline: return new (std::nothrow) Cfigpolyline;
        case kFigPolygon: return new (std::nothrow) Cfigpolygon;
        case kFigRbox: return new (std::nothrow) Cfigrbox;
        case kFigOspline: return new (std::nothrow) Cfigospline;
        case kFigCspline: return new (std::nothrow) Cfigcspline;
        case kFigGraph: return new (std::nothrow) Cfiggraph;
        case kFigBar1d: return new (std::nothrow) Cfigbar1d;
        case kFigBar2d: return new (std::nothrow) Cfigbar2d;
        case kFigTextFrame: return new (std::nothrow) Cfigtextframe;
        case kFigRegline: return new (std::nothrow) Cfigregline;
        case kFigReggon: return new (std::nothrow) Cfigreggon;
        case kFigClip: return new (std::nothrow) Cfigclip;
        case kFigEllipse: return new (std::nothrow) Cfigellipse;
        case kFigEllarc: return new (std::nothrow) Cfigellarc;
        case kFigInsFile: return new (std::nothrow) Cfiginsfile;
        case kFigOle: return new (std::nothrow) Cfigole;
        case kFigTransparent: return new (std::nothrow) Cfigtransparent;
        case kFigShadingPaint: return new (std::nothrow) Cfigshadingpaint;
        default: return nullptr;
        }
    }
    return nullptr;
}

// ---- Reading helpers ----

int fig_readfault(const Cfigiodfile* reader, int line) {
    // The record is set before the file name is added to it. The code is returned so that callers
    // can record and leave in one statement, passing their own line.
    comerr_set(-21, nullptr, line);
    comerr_addstr("Filename", reader != nullptr ? reader->GetName() : "");
    return -21;
}

// Moves to the next item itself, so the reader must still stand on the one before. On success the
// value of the expected key is ready in the reader.
int fig_expectkey(Cfigiodfile* reader, const char* key) {
    if (reader->NextItem() < 0 || !Is(reader, key)) return fig_readfault(reader, __LINE__);
    return 0;
}

int fig_readpageopt(const char* value) {
    long v = 0;
    // v keeps its 0 when the value holds no number, so an unreadable option counts as off; any
    // nonzero number gives 1.
    fig_scanints(value, 1, &v);
    return v != 0 ? 1 : 0;
}

// Scans up to n whole numbers and answers how many were found, leaving the other outputs alone.
// "12 34 x" with n 3 gives 2. Callers compare the answer with the count they need.
int fig_scanints(const char* value, int n, long* out) {
    const char* p = value != nullptr ? value : "";
    int count = 0;
    for (; count < n; ++count) {
        char* end = nullptr;
        // strtol sets errno on overflow but never clears it, so an old value would end the scan at
        // a good number.
        errno = 0;
        const long v = std::strtol(p, &end, 10);
        if (end == p || errno != 0) break;
        out[count] = v;
        p = end;
    }
    return count;
}

// Works like fig_scanints for reals: "1.5 2" with n 4 gives 2 and fills two outputs.
int fig_scanreals(const char* value, int n, double* out) {
    const char* p = value != nullptr ? value : "";
    int count = 0;
    for (; count < n; ++count) {
        char* end = nullptr;
        const double v = std::strtod(p, &end);
        if (end == p) break;
        out[count] = v;
        p = end;
    }
    return count;
}

// ---- Attribute keywords ----

int fig_writeattributes(const Cfigcom& shape, Cfigwopt* options, Cfigserialw* out) {
    Cfigiodstack& state = options->stack;
    // Zero until a full set of pen, fill and join has been written, and again after a text of the
    // old form has put its colour into the fill colour; the full set then goes out once more.
    const int valid = state.commonSet != 0 ? 1 : 0;
    const int version = options->version;
    int r = shape.pen.WriteKeywords(&state.pen, valid, version, out);
    if (r == 0) r = shape.fill.WriteKeywords(&state, valid, version, out);
    if (r == 0) r = shape.join.WriteKeywords(&state.join, valid, version, out);
    // Set after the three parts have succeeded, since from here on unchanged settings are left
    // out.
    if (r == 0) state.commonSet = 1;
    return r;
}

// Changes one field of the running state, which the shapes read later start from. An unknown key
// is recorded as a read fault and answered with -21; the caller decides whether reading goes on.
int fig_readattribute(Cfigiodfile* reader, Cfigropt* options) {
    Cfigiodstack& s = options->stack;
    if (Is(reader, "pf")) return ReadInt(reader, &s.pen.visible);
    if (Is(reader, "pw")) return ReadReal(reader, &s.pen.width);
    if (Is(reader, "pk")) return fig_parselinekind(reader, &s.pen.lineKind);
    if (Is(reader, "pc")) return ReadColour(reader, &s.pen.colour);
    if (Is(reader, "ff")) {
        const int r = ReadInt(reader, &s.fill.kind);
        // Forgets the bitmap at any other fill kind, in step with Cfigfill::WriteKeywords, which
        // then writes the bitmap anew when kind -3 returns.
        if (r == 0 && s.fill.kind != -3) s.fill.pattern = nullptr;
        return r;
    }
    if (Is(reader, "fc")) {
        const int r = ReadColour(reader, &s.fill.colour);
        // Before version 450 there is no "tc=" line: Cfigtcom::WriteBlock puts the text colour out
        // as "fc=", so the value has to reach both colours.
        if (r == 0 && options->version < 450) s.textColour.Copy(s.fill.colour);
        return r;
    }
    if (Is(reader, "fb")) {
        // The block is read through even if the fill kind has no use for it, because the reader
        // must get past its raw bytes. The pattern is then dropped for kinds other than -3.
        const int r = fig_readfillbmp(reader, options);
        if (s.fill.kind != -3) s.fill.pattern = nullptr;
        return r;
    }
    if (Is(reader, "jo")) return ReadInt(reader, &s.join.join);
    if (Is(reader, "ml")) return ReadReal(reader, &s.join.miterLimit);
    if (Is(reader, "ec")) return ReadInt(reader, &s.join.cap);
    if (Is(reader, "tvp")) return ReadInt(reader, &s.proportional);
    if (Is(reader, "tuf")) return ReadInt(reader, &s.fontFamily);
    if (Is(reader, "ts")) return ReadReal(reader, &s.height);
    if (Is(reader, "tw")) return ReadReal(reader, &s.widthRatio);
    if (Is(reader, "td")) return ReadInt(reader, &s.direction);
    if (Is(reader, "tr")) return ReadReal(reader, &s.rotation);
    if (Is(reader, "ti") || Is(reader, "tb")) {
        std::int32_t on = 0;
        // Read into a local first, as italic and bold are set through methods and not through a
        // field of their own.
        const int r = ReadInt(reader, &on);
        if (r == 0) {
            if (Is(reader, "ti")) s.SetItalic(on);
            else s.SetBold(on);
        }
        return r;
    }
    // The comma makes the answer 0 whatever SetCut gives back.
    if (Is(reader, "twh")) return s.singleByteFace.SetCut(options->ToRunningCode(reader->value)), 0;
    if (Is(reader, "twz")) return s.doubleByteFace.SetCut(options->ToRunningCode(reader->value)), 0;
    if (Is(reader, "twk")) return s.halfWidthFace.SetCut(options->ToRunningCode(reader->value)), 0;
    if (Is(reader, "tc")) return ReadColour(reader, &s.textColour);
    if (Is(reader, "tov")) return ReadInt(reader, &s.tov);
    const int r = fig_readfault(reader, __LINE__);
    com_debughook();
    return r;
}

// ---- Common keywords ----

int Cfigcom::WriteBlock(Cfigwopt* options, Cfigserialw* output) {
    if (options == nullptr || output == nullptr) return -11;
    // The settings must come before the opener: the reader applies them to its running state, and
    // ReadBlock copies that state into the shape as soon as the block begins.
    int r = fig_writeattributes(*this, options, output);
    if (r == 0) r = WriteCommonHead(*this, options, output, 1);
    return r;
}

int Cfigcom::ReadBlock(Cfigiodfile* reader, Cfigropt* options) {
    if (reader == nullptr || options == nullptr) return -11;
    // The shape starts from the running settings, and its own keywords follow. The qualified name
    // makes the Cfigcom version run even if the stack's class overrides CopyTo.
    options->stack.Cfigcom::CopyTo(this, nullptr);
    return fig_readkeywords(this, reader, options);
}

int Cfigcom::ReadKeyword(Cfigiodfile* reader, Cfigropt* options) {
    if (Is(reader, "name")) {
        SetName(options->ToRunningCode(reader->value));
        return 0;
    }
    if (Is(reader, "hl")) return ReadLink(reader, options, &link);
    if (Is(reader, "tll")) return layerIds.ReadValue(reader->key, reader->value, reader->GetName());
    // An unknown keyword is no error inside a block: the answer 0 lets the reading go on with the
    // next line.
    com_debughook();
    return 0;
}

// ---- Ellipse and arc ----

int Cfigellipse::WriteBlock(Cfigwopt* options, Cfigserialw* output) {
    int r = Cfigcom::WriteBlock(options, output);
    if (r == 0) r = output->AddDouble2("xy=", centre.x, centre.y, 1);
    if (r == 0) r = output->AddDouble2("rad=", radii.x, radii.y, 1);
    if (r == 0) r = fig_closeblock(*this, kFigEllipse, output);
    return r;
}

int Cfigellipse::ReadKeyword(Cfigiodfile* reader, Cfigropt* options) {
    // Both keywords hold a pair of numbers, so they share the scan below; other keys go to the
    // base class.
    Cfigpoint* target = Is(reader, "xy") ? &centre : Is(reader, "rad") ? &radii : nullptr;
    if (target == nullptr) return Cfigcom::ReadKeyword(reader, options);
    double v[2];
    if (fig_scanreals(reader->value, 2, v) != 2) return fig_readfault(reader, __LINE__);
    target->x = v[0];
    target->y = v[1];
    return 0;
}

int Cfigellarc::WriteBlock(Cfigwopt* options, Cfigserialw* output) {
    int r = Cfigellipse::WriteBlock(options, output);
    if (r == 0) r = output->AddInt("arc=", arcKind, 1);
    // The second number is the sweep, not the end angle; ReadKeyword hands the pair to range.Set
    // in the same order.
    if (r == 0) r = output->AddDouble2("ang=", range.GetStart(), range.GetSweep(), 1);
    if (r == 0) r = fig_closeblock(*this, kFigEllarc, output);
    return r;
}

int Cfigellarc::ReadKeyword(Cfigiodfile* reader, Cfigropt* options) {
    if (Is(reader, "arc")) return ReadInt(reader, &arcKind);
    if (Is(reader, "ang")) {
        double v[2];
        if (fig_scanreals(reader->value, 2, v) != 2) return fig_readfault(reader, __LINE__);
        range.Set(v[0], v[1]);
        return 0;
    }
    // Keys climb the class chain: "xy" and "rad" are taken by the ellipse, "name" and "hl" by
    // Cfigcom.
    return Cfigellipse::ReadKeyword(reader, options);
}

// ---- Box ----

int Cfigbox::WriteBlock(Cfigwopt* options, Cfigserialw* output) {
    int r = Cfigcom::WriteBlock(options, output);
    if (r == 0) r = output->AddDouble4("xywh=", rect.x, rect.y, rect.width, rect.height, 1);
    if (r == 0) r = fig_closeblock(*this, kFigBox, output);
    return r;
}

int Cfigbox::ReadKeyword(Cfigiodfile* reader, Cfigropt* options) {
    if (!Is(reader, "xywh")) return Cfigcom::ReadKeyword(reader, options);
    double v[4];
    const int n = fig_scanreals(reader->value, 4, v);
    double* fields[4] = {&rect.x, &rect.y, &rect.width, &rect.height};
    // The fields are filled as far as numbers were found: "10 20" sets x and y and then answers a
    // read fault.
    for (int i = 0; i < n; ++i) *fields[i] = v[i];
    return n == 4 ? 0 : fig_readfault(reader, __LINE__);
}

// ---- Polyline ----

int Cfigpolyline::WriteBlock(Cfigwopt* options, Cfigserialw* output) {
    int r = Cfigcom::WriteBlock(options, output);
    if (r == 0) r = WritePoints(points, output);
    if (r == 0) r = fig_closeblock(*this, kFigPolyline, output);
    return r;
}

int Cfigpolyline::ReadKeyword(Cfigiodfile* reader, Cfigropt* options) {
    if (!Is(reader, "p")) return Cfigcom::ReadKeyword(reader, options);
    for (;;) {
        if (reader->NextItem() < 0) return fig_readfault(reader, __LINE__);
        if (Is(reader, "}")) return 0;
        double v[2];
        // The pair stands in the key, because WritePoints puts the points out under an empty key.
        if (fig_scanreals(reader->key, 2, v) != 2) return fig_readfault(reader, __LINE__);
        if (AddPoint(v[0], v[1]) < 0) return -201;
    }
}

// ---- Regions ----

int Cfigregline::WriteBlock(Cfigwopt* options, Cfigserialw* output) {
    int r = Cfigcom::WriteBlock(options, output);
    // "fpb=" encloses one "fp=" block for each sub-path that has points.
    if (r == 0) r = Opener(output, "fpb=");
    for (int i = 0; r == 0 && i < path.GetCount(); ++i) {
        const Cwbflagposlist* sub = path.Sub(i);
        // Empty sub-paths are left out, and the reader likewise removes lists that stay empty.
        if (sub == nullptr || sub->GetCount() == 0) continue;
        r = Opener(output, "fp=");
        for (int j = 0; r == 0 && j < sub->GetCount(); ++j) {
            int flag = 0;
            double x = 0, y = 0;
            sub->GetPoint(j, &flag, &x, &y);
            // The first point is a move whatever its flag says. Flag 6 gives "m", 4 gives "b" and
            // the rest "l", which ReadKeyword turns back into 6, 4 and 2.
            const char* letter = j == 0 || flag == 6 ? "m" : flag == 4 ? "b" : "l";
            r = Put(output, "", std::string(letter) + " " + fig_realtext(x) + " " + fig_realtext(y));
        }
        if (r == 0) r = Close(output);
    }
    if (r == 0) r = Close(output);
    // The clip and the transparency close their blocks after their own keywords.
    if (r == 0 && kind != kFigClip && kind != kFigTransparent) r = fig_closeblock(*this, kind, output);
    return r;
}

int Cfigregline::ReadKeyword(Cfigiodfile* reader, Cfigropt* options) {
    if (!Is(reader, "fpb")) return Cfigbox::ReadKeyword(reader, options);
    // Set when a list ended at an item that is not a point. That item then serves as the opener of
    // the next list, so the outer loop must not read another.
    bool pending = false;
    for (;;) {
        if (!pending) {
            if (reader->NextItem() < 0) return fig_readfault(reader, __LINE__);
            if (Is(reader, "}")) break;
        }
        pending = false;
        // Any item other than a brace begins a list here; its key is not compared with "fp".
        if (path.AddEmpty() < 0) return -201;
        Cwbflagposlist* sub = path.Sub(path.GetCount() - 1);
        for (;;) {
            if (reader->NextItem() < 0) return fig_readfault(reader, __LINE__);
            if (Is(reader, "}")) break;
            char word[16] = {};
            double x = 0, y = 0;
            // "m 10 20" gives a word and two numbers. An opener such as "fp" gives the word alone,
            // so the count 1 shows that a new list starts without a brace before it.
            if (std::sscanf(reader->key, "%15s%lf%lf", word, &x, &y) != 3) {
                // Not a point: the start of the next list.
                pending = true;
                break;
            }
            // Letters other than "b" and "m" read as flag 2, a line.
            const int flag = word[0] == 'b' ? 4 : word[0] == 'm' ? 6 : 2;
            if (word[0] != 'b' && word[0] != 'l' && word[0] != 'm') com_debughook();
            if (sub->AddPoint(flag, x, y) < 0) return -201;
        }
        if (sub->GetCount() == 0) path.RemoveItemAt(path.GetCount() - 1);  // and deletes it
        if (pending && Is(reader, "}")) break;
    }
    // A region block has no "xywh=" line, as WriteBlock goes straight to Cfigcom and passes over
    // Cfigbox, so the rectangle is updated once the whole path is in.
    UpdateRect();
    return 0;
}

int Cfigclip::WriteBlock(Cfigwopt* options, Cfigserialw* output) {
    int r = Cfigregline::WriteBlock(options, output);
    if (r == 0) r = Opener(output, "figs=");
    // The members are written with the same options, so the running state carries on through the
    // nested list and out of it again. ReadFigures does the same on the reading side.
    if (r == 0) r = clipMembers.WriteFigures(options, output);
    if (r == 0) r = Close(output);
    if (r == 0) r = fig_closeblock(*this, kFigClip, output);
    return r;
}

int Cfigclip::ReadKeyword(Cfigiodfile* reader, Cfigropt* options) {
    if (!Is(reader, "figs")) return Cfigregline::ReadKeyword(reader, options);
    const int r = clipMembers.ReadFigures(reader, options);
    // ReadFigures answers -9998 when the items run out before a figure was added; for a nested
    // list this passes as empty.
    return r == -9998 ? 0 : r;
}

// ---- Transparency and shading paint ----

// The clip with its content, then "tpc=" compositing, "tpo=" opacity in percent, "tpb="
// blend mode and "tpl=" luminosity; a soft-mask picture is not written.
int Cfigtransparent::WriteBlock(Cfigwopt* options, Cfigserialw* output) {
    int r = Cfigclip::WriteBlock(options, output);
    if (r == 0) r = output->AddInt("tpc=", composite, 1);
    if (r == 0) r = output->AddInt("tpo=", opacity, 1);
    if (r == 0) r = output->AddInt("tpb=", blendMode, 1);
    if (r == 0) r = output->AddInt("tpl=", luminosity, 1);
    // Needs no look at the kind: Cfigregline leaves this kind out by name and Cfigclip closes
    // kFigClip alone, so the block is still open here.
    if (r == 0) r = Close(output);
    return r;
}

int Cfigtransparent::ReadKeyword(Cfigiodfile* reader, Cfigropt* options) {
    if (Is(reader, "tpc")) return ReadInt(reader, &composite);
    if (Is(reader, "tpo")) return ReadInt(reader, &opacity);
    if (Is(reader, "tpb")) return ReadInt(reader, &blendMode);
    if (Is(reader, "tpl")) return ReadInt(reader, &luminosity);
    return Cfigclip::ReadKeyword(reader, options);
}

// The box, then the painting figures in a "figs=" block.
int Cfigshadingpaint::WriteBlock(Cfigwopt* options, Cfigserialw* output) {
    int r = Cfigbox::WriteBlock(options, output);
    if (r == 0) r = Opener(output, "figs=");
    if (r == 0) r = paintMembers.WriteFigures(options, output);
    // Two braces: the first ends "figs=", the second the block, which Cfigbox::WriteBlock left
    // open because the kind is not kFigBox.
    if (r == 0) r = Close(output);
    if (r == 0) r = Close(output);
    return r;
}

int Cfigshadingpaint::ReadKeyword(Cfigiodfile* reader, Cfigropt* options) {
    if (!Is(reader, "figs")) return Cfigbox::ReadKeyword(reader, options);
    const int r = paintMembers.ReadFigures(reader, options);
    return r == -9998 ? 0 : r;
}

// ---- Texts ----

int Cfigtcom::WriteBlock(Cfigwopt* options, Cfigserialw* output) {
    // Texts do not go through Cfigcom::WriteBlock: they compare their own settings with the
    // running state and write no pen, fill or join. This is why textSet is kept apart from
    // commonSet.
    if (options == nullptr || output == nullptr) return -11;
    Cfigiodstack& state = options->stack;
    const bool valid = state.textSet != 0;
    const int version = options->version;
    int r = 0;
    // The three helpers test r first, so after a failure the remaining calls do nothing and the
    // first error is kept.
    auto integer = [&](const char* key, std::int32_t mine, std::int32_t* theirs) {
        if (r == 0 && (!valid || mine != *theirs)) {
            r = output->AddInt(key, mine, 1);
            *theirs = mine;
        }
    };
    auto real = [&](const char* key, double mine, double* theirs) {
        if (r == 0 && (!valid || mine != *theirs)) {
            r = output->AddDouble(key, mine, 1);
            *theirs = mine;
        }
    };
    auto face = [&](const char* key, const char* mine, Cfigfacename* theirs) {
        if (r == 0 && (!valid || std::strcmp(mine, *theirs) != 0)) {
            r = Put(output, key, mine);
            theirs->SetCut(mine);
        }
    };
    integer("tvp=", proportional, &state.proportional);
    integer("tuf=", fontFamily, &state.fontFamily);
    real("ts=", height, &state.height);
    real("tw=", widthRatio, &state.widthRatio);
    integer("td=", direction, &state.direction);
    real("tr=", rotation, &state.rotation);
    if (r == 0 && (!valid || IsItalic() != state.IsItalic())) {
        r = output->AddInt("ti=", IsItalic(), 1);
        state.SetItalic(IsItalic());
    }
    if (r == 0 && (!valid || IsBold() != state.IsBold())) {
        r = output->AddInt("tb=", IsBold(), 1);
        state.SetBold(IsBold());
    }
    face("twh=", singleByteFace, &state.singleByteFace);
    face("twz=", doubleByteFace, &state.doubleByteFace);
    face("twk=", halfWidthFace, &state.halfWidthFace);
    if (r == 0 && (!valid || !textColour.IsEqual(&state.textColour))) {
        if (version >= 450) {
            r = Put(output, "tc=", Colour(textColour));
        } else {
            // The old form carries the text colour as the fill colour: the next shape
            // repeats its own.
            r = Put(output, "fc=", Colour(textColour));
            state.fill.colour.Copy(textColour);
            // Makes the next shape that writes common attributes put out its pen, fill and join in
            // full, since the reader's fill colour is now that of the text.
            state.commonSet = 0;
        }
        state.textColour.Copy(textColour);
    }
    if (version >= 450) integer("tov=", tov, &state.tov);
    if (r != 0) return r;
    // Reached after all settings went out without error; later texts may then leave out what has
    // not changed.
    state.textSet = 1;
    // For a text frame this method writes the settings alone, without opener, name or link.
    if (kind == kFigTextFrame) return 0;
    return WriteCommonHead(*this, options, output, 0);
}

int Cfigtextfixed::WriteBlock(Cfigwopt* options, Cfigserialw* output) {
    // An empty fixed text leaves no trace: the test comes before the settings, so the running
    // state stays as it was. Derived kinds are written even when their text is empty.
    if (kind == kFigTextFixed && com_isempty(text)) return 0;
    int r = Cfigtcom::WriteBlock(options, output);
    if (r == 0) r = output->AddDouble2("xy=", position.x, position.y, 1);
    if (r == 0) r = pitch.WriteKeywords(options->version, output);
    // The text line belongs to the fixed text; a Cfigtextreplace passes through here without it
    // and adds "id=" and "fm=" instead.
    if (r == 0 && kind == kFigTextFixed) r = Put(output, "str=", text != nullptr ? text : "");
    if (r == 0) r = fig_closeblock(*this, kFigTextFixed, output);
    return r;
}

int Cfigtextfixed::ReadKeyword(Cfigiodfile* reader, Cfigropt* options) {
    if (Is(reader, "xy")) {
        double v[2];
        if (fig_scanreals(reader->value, 2, v) != 2) return fig_readfault(reader, __LINE__);
        position.x = v[0];
        position.y = v[1];
        return 0;
    }
    // Both keys are taken whatever the version of the file, and before the base class sees them.
    if (Is(reader, "pc") || Is(reader, "cs")) return pitch.ReadKeywords(reader);
    if (Is(reader, "str")) return SetText(options->ToRunningCode(reader->value));
    return Cfigtcom::ReadKeyword(reader, options);
}

int Cfigtextreplace::WriteBlock(Cfigwopt* options, Cfigserialw* output) {
    int r = Cfigtextfixed::WriteBlock(options, output);
    // Empty fields are written as the words "none" and "X(8)"; ReadKeyword makes no exception for
    // them, so they come back as ordinary text.
    if (r == 0) r = Put(output, "id=", com_isempty(fieldName) ? "none" : fieldName);
    if (r == 0) r = Put(output, "fm=", com_isempty(picture) ? "X(8)" : picture);
    if (r == 0) r = fig_closeblock(*this, kFigTextReplace, output);
    return r;
}

int Cfigtextreplace::ReadKeyword(Cfigiodfile* reader, Cfigropt* options) {
    if (Is(reader, "id")) return SetFieldName(options->ToRunningCode(reader->value));
    if (Is(reader, "fm")) return SetPicture(options->ToRunningCode(reader->value));
    return Cfigtextfixed::ReadKeyword(reader, options);
}

// ---- Image file and OLE ----

namespace {

// Puts the bytes out as they are stored, packed or not. The block itself holds no length, so the
// callers write a line with the letter and the lengths before it.
int WriteStored(Cfigserialw* out, const char* key, const Cfiginszdata& data) {
    int r = Opener(out, key);
    if (r == 0) r = out->AddBytes(data.GetStored(), data.GetStoredLength(), 1);
    if (r == 0) r = Close(out);
    return r;
}

}  // namespace

// Type 88 with an embedded image is replaced by the type that belongs to the kind the picture
// holds; without an embedded image it stays 88. Both "fk=" and the choice of the data form rely on
// this answer, so they agree.
int Cfiginsfile::WrittenKind() const {
    const int embedded = internal != 0 && internalImage != nullptr ? 1 : 0;
    return imageType == 88 && embedded ? HolderKindToType(picture.GetKind()) : imageType;
}

namespace {

// The bitmap form of embedded image data (file kinds 1, 2 and 4).
int fig_writeimagebmp(const Cfiginternalimage& image, Cfigserialw* output) {
    // Joined to the letter "t" or "b" of the line below: packed pixels with value6 equal to 1 give
    // "tz", plain ones with another value6 give "b".
    const char* z = image.pixels.IsCompressed() ? "z" : "";
    int r = Put(output, "b=",
                std::to_string(image.bitCount) + " " + std::to_string(image.width) + " " + std::to_string(image.height) +
                    " " + std::to_string(image.value4) + " " + std::to_string(image.paletteEntries) + " " +
                    (image.value6 == 1 ? "t" : "b") + z + " " + std::to_string(image.pixels.GetUncompressedLength()) +
                    " " + std::to_string(image.pixels.GetStoredLength()));
    if (r == 0) r = WriteStored(output, "bd=", image.pixels);
    // Images without palette entries have neither "p=" nor "pd=".
    if (r == 0 && image.paletteEntries != 0) {
        r = Put(output, "p=", std::string(image.palette.IsCompressed() ? "z " : "n ") +
                                  std::to_string(image.palette.GetStoredLength()));
        if (r == 0) r = WriteStored(output, "pd=", image.palette);
    }
    return r;
}

// The file form of embedded image data (file kinds 7 and 10 to 13).
int fig_writeimagefile(const Cfiginternalimage& image, Cfigserialw* output) {
    // A line such as "z 5000 1800" announces 1800 stored bytes that unpack to 5000; the bytes
    // follow in "fd=".
    const int r = Put(output, "f=", std::string(image.pixels.IsCompressed() ? "z " : "n ") +
                                        std::to_string(image.pixels.GetUncompressedLength()) + " " +
                                        std::to_string(image.pixels.GetStoredLength()));
    return r == 0 ? WriteStored(output, "fd=", image.pixels) : r;
}

}  // namespace

int Cfiginsfile::WriteImageData(Cfigserialw* output) const {
    // Hides the member of the same name on purpose of the tests below, which must see the written
    // type and not the raw 88.
    const int imageType = WrittenKind();
    const Cfiginternalimage* image = internalImage;
    if (image == nullptr) return 0;
    int r = Opener(output, "ind=");
    if (r == 0 && (imageType == 1 || imageType == 2 || imageType == 4)) {
        r = fig_writeimagebmp(*image, output);
    } else if (r == 0 && (imageType == 7 || (imageType >= 10 && imageType <= 13))) {
        r = fig_writeimagefile(*image, output);
    } else if (r == 0) {
        // A type with neither a bitmap nor a file form is recorded and ends the write with -200.
        comerr_set(-200, nullptr, __LINE__);
        return -200;
    }
    if (r == 0) r = Close(output);
    return r;
}

int Cfiginsfile::WriteBlock(Cfigwopt* options, Cfigserialw* output) {
    // A shape with members writes no block of its own, as WriteFigures puts out the generated
    // members in place of their shape.
    if (members != nullptr && members->GetCount() > 0) return 0;
    const int embedded = internal != 0 && internalImage != nullptr ? 1 : 0;
    int r = Cfigbox::WriteBlock(options, output);
    if (r == 0) r = output->AddInt("fk=", WrittenKind(), 1);
    if (r == 0) r = output->AddInt("usewh=", fitMode, 1);
    if (r == 0 && !com_isempty(fileName)) r = Put(output, "fn=", fileName);
    if (r == 0) r = output->AddInt("in=", internal, 1);
    // "in=" goes out in any case, but the data block needs both the internal flag and an image
    // that is present.
    if (r == 0 && embedded) r = WriteImageData(output);
    if (r == 0) r = fig_closeblock(*this, kFigInsFile, output);
    return r;
}

int Cfigole::WriteBlock(Cfigwopt* options, Cfigserialw* output) {
    int r = Cfigbox::WriteBlock(options, output);
    // The block refers to the object by its number; no object data is written here.
    if (r == 0) r = output->AddInt("id=", objectNumber, 1);
    if (r == 0) r = output->AddInt("lockwh=", lockSize, 1);
    if (r == 0) r = fig_closeblock(*this, kFigOle, output);
    return r;
}

int Cfigole::ReadKeyword(Cfigiodfile* reader, Cfigropt* options) {
    if (Is(reader, "id")) return ReadInt(reader, &objectNumber);
    if (Is(reader, "lockwh")) return ReadInt(reader, &lockSize);
    return Cfigbox::ReadKeyword(reader, options);
}

// ---- Figure lists ----

int Cfigcininfo::WriteFigures(Cfigwopt* options, Cfigserialw* output) {
    if (options == nullptr || output == nullptr) return -11;
    Cfigcom* placeholder = nullptr;
    for (Ccindata* n = GetFirst(); n != nullptr; n = n->GetNext()) {
        Cfigcom* shape = ShapeOf(n);
        if (shape == nullptr) continue;
        // A null shape at the head is the list's placeholder. It is remembered here, and its
        // members are written after the rest of the list.
        if (n == GetFirst() && shape->kind == kFigNull) placeholder = shape;
        int r = 0;
        Cfigcininfo* generated = shape->GetMembers();
        // A shape with generated members is represented by them, so they are written in its place.
        // Groups and null shapes are kept out of this branch.
        if (shape->kind != kFigGroup && shape->kind != kFigNull && generated != nullptr && generated->GetCount() > 0) {
            r = generated->WriteFigures(options, output);
        } else if (shape->kind == kFigGroup || shape->kind == kFigNull || shape->kind == 102) {
            // Groups, null shapes and kind 102 are passed over without being counted as omitted.
            continue;
        } else if (fig_istextlikekind(shape->kind) && options->expand) {
            // Expands the fields just before writing. A text that already has members was caught
            // by the first branch and is not expanded twice; one that yields no members writes
            // nothing and is no error.
            if ((r = shape->ExpandFields(options)) >= 0) {
                generated = shape->GetMembers();
                r = generated != nullptr && generated->GetCount() > 0 ? generated->WriteFigures(options, output) : 0;
            }
        } else if (fig_kindtag(shape->kind) == nullptr) {
            // No block form: leaving the shape out keeps the file readable.
            ++options->omitted;
            continue;
        } else {
            r = shape->WriteBlock(options, output);
            if (r < 0) com_debughook();
        }
        if (r < 0) return r;
    }
    // Comes last, so the placeholder's members follow the other figures in the file.
    if (placeholder != nullptr && placeholder->GetMembers() != nullptr)
        return placeholder->GetMembers()->WriteFigures(options, output);
    return 0;
}

int Cfigcininfo::ReadFigures(Cfigiodfile* reader, Cfigropt* options) {
    if (reader == nullptr || options == nullptr) return -11;
    bool added = false;
    for (;;) {
        // The end of the items counts as the end of the list if a shape was added; otherwise -9998
        // tells the caller that nothing was found.
        if (reader->NextItem() < 0) return added ? 0 : -9998;
        if (Is(reader, "}")) return 0;
        if (Is(reader, "pageopt")) {
            pageOption = fig_readpageopt(reader->value);
            continue;
        }
        Cfigcom* shape = fig_newshapefortag(reader->key);
        if (shape == nullptr) {
            // A bad attribute line stays recorded and is passed over.
            if (fig_readattribute(reader, options) < 0) com_debughook();
            // Attribute lines change the running state alone; the shapes that follow pick it up in
            // ReadBlock.
            continue;
        }
        int r = shape->ReadBlock(reader, options);
        if (r < 0) {
            delete shape;
            return r;
        }
        // A shape that was read without error but has nothing to show is dropped, and reading goes
        // on with the next item.
        if (!shape->HasContent() || !shape->IsAcceptable()) {
            delete shape;
            continue;
        }
        int error = 0;
        // The first accepted shape is preceded by a null shape, the head that WriteFigures
        // recognises as the placeholder. Making it this late keeps a list without accepted shapes
        // empty.
        if (!added) {
            auto* null = new (std::nothrow) Cfignull;
            if (null == nullptr || AddTail(null->kind, null, &error) == nullptr) {
                delete null;
                delete shape;
                comerr_set(-201, nullptr, __LINE__);
                return error < 0 ? error : -201;
            }
            added = true;
        }
        // Once added, the shape stays with the list; if adding fails it is still owned here and
        // must be deleted.
        if (AddTail(shape->kind, shape, &error) == nullptr) {
            delete shape;
            return error < 0 ? error : -201;
        }
    }
}

// Reads an "addole" block, whose shapes are appended without the null head that ReadFigures puts
// first. The items between the braces are OLE blocks and attribute lines.
int Cfigcininfo::ReadAddedOle(Cfigiodfile* reader, Cfigropt* options) {
    int r = fig_expectkey(reader, "addole");
    if (r < 0) return r;
    for (;;) {
        if (reader->NextItem() < 0) return fig_readfault(reader, __LINE__);
        if (Is(reader, "}")) return 0;
        if (Is(reader, "OLE")) {
            auto* ole = new (std::nothrow) Cfigole;
            if (ole == nullptr) {
                comerr_set(-201, nullptr, __LINE__);
                return -201;
            }
            if ((r = ole->ReadBlock(reader, options)) < 0) {
                delete ole;
                return r;
            }
            int error = 0;
            if (AddTail(ole->kind, ole, &error) == nullptr) {
                delete ole;
                return error < 0 ? error : -201;
            }
            continue;
        }
        // Unlike in ReadFigures, a bad attribute line ends the reading with its error.
        if ((r = fig_readattribute(reader, options)) < 0) return r;
    }
}
