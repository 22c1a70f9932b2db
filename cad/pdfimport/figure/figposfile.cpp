/*
 * Reads and writes a figure document as text whose values carry no keywords and are known only by
 * their place in the sequence. Loading takes the file into memory, finds the version tag after
 * "#Ver", and then fills the document's fields, sheets and two shape lists in one forward pass,
 * with the version deciding which fields are present. Saving sends the same sequence to a sink
 * that remembers its first failed text write. A read helper has to consume what its write
 * counterpart emits, because one value too many or too few shifts all that follows. Failures
 * travel up as negative codes.
 */
#include "cad/pdfimport/figure/figposfile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <set>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/compress.h"
#include "cad/pdfimport/common/length.h"
#include "cad/pdfimport/common/stdfile.h"
#include "cad/pdfimport/common/wstring.h"
#include "cad/pdfimport/figure/figblock.h"
#include "cad/pdfimport/figure/figframe.h"
#include "cad/pdfimport/figure/figfurther.h"
#include "cad/pdfimport/figure/figinsfile.h"
#include "cad/pdfimport/figure/figole.h"
#include "cad/pdfimport/figure/figrecfile.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/figserial.h"
#include "cad/pdfimport/figure/figs.h"
#include "cad/pdfimport/pdf/wlog.h"
#include "cad/pdfimport/figure/figshapes.h"
#include "cad/pdfimport/figure/figtext.h"

// ---- The input ----

int Cfigposin::Load(const char* path) {
    // Takes the whole file into m_data, so that later reads are index moves and can step back. A
    // null path is treated like a file that cannot be opened and gives -20; a read error or an
    // oversized file gives -21. The name is set first because the error records quote it.
    name = path != nullptr ? path : "";
    std::FILE* f = path != nullptr ? com_fopen(path, "rb") : nullptr;
    if (f == nullptr) {
        comerr_set(-20, nullptr, __LINE__);
        comerr_addstr("Filename", name.c_str());
        return -20;
    }
    m_data.clear();
    m_position = 0;
    char buffer[65536];
    std::size_t n = 0;
    int r = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        // Tested before the append, so m_data never grows beyond kMaxFile; a file of exactly that
        // size still loads.
        if (m_data.size() + n > static_cast<std::size_t>(kMaxFile)) {
            r = -21;
            break;
        }
        m_data.append(buffer, n);
    }
    // fread gives 0 both at the end of the file and on an error, and only ferror tells them apart.
    if (std::ferror(f)) r = -21;
    std::fclose(f);
    return r < 0 ? fig_posfault(*this, __LINE__) : 0;
}

// Line ends count as blanks here, so values read as words may be spread over lines in any way.
void Cfigposin::SkipBlanks() {
    while (m_position < m_data.size()) {
        const char c = m_data[m_position];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') break;
        ++m_position;
    }
}

// Leaves the position on the blank that ended the word, not behind it, so a caller that goes on
// with Line or Raw has to call SkipLine first. Fails at the end of the data or for a run longer
// than max; the position has then already passed the blanks and the run.
bool Cfigposin::Word(std::string* out, std::size_t max) {
    SkipBlanks();
    const std::size_t start = m_position;
    while (m_position < m_data.size()) {
        const char c = m_data[m_position];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') break;
        ++m_position;
    }
    if (m_position == start || m_position - start > max) return false;
    out->assign(m_data, start, m_position - start);
    return true;
}

// Accepts only a word that is a decimal number as a whole: "12" gives 12, while "12a" and "1.5"
// fail. After such a failure the position returns to where it was, so the word can still be read
// as something else.
bool Cfigposin::Long(long* out) {
    const std::size_t keep = m_position;
    std::string w;
    if (!Word(&w, 32)) return false;
    // strtol reports overflow through errno and does not reset it, so a value left by an earlier
    // call would look like a failure.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(w.c_str(), &end, 10);
    if (end == w.c_str() || *end != '\0' || errno != 0) {
        m_position = keep;
        return false;
    }
    *out = v;
    return true;
}

// The lower bound is written as a subtraction because 2147483648 does not fit a 32-bit long. Where
// long has 32 bits the comparison cannot fail, and the overflow test in Long does its work.
bool Cfigposin::Int(int* out) {
    long v = 0;
    if (!Long(&v) || v < -2147483647l - 1 || v > 2147483647l) return false;
    *out = static_cast<int>(v);
    return true;
}

// False means only that there was no word or that it was longer than 255 characters; the outcome
// of Parse is not looked at.
bool Cfigposin::Length(Ccomlength* out) {
    std::string w;
    if (!Word(&w, 255)) return false;
    out->Parse(w.c_str());
    return true;
}

bool Cfigposin::Real(double* out) {
    const std::size_t keep = m_position;
    std::string w;
    if (!Word(&w, 330)) return false;
    char* end = nullptr;
    const double v = std::strtod(w.c_str(), &end);
    // v != v holds only for NaN, which strtod accepts in words such as "nan". It is refused
    // because comparisons with it would be false from then on.
    if (end == w.c_str() || *end != '\0' || v != v) {
        m_position = keep;
        return false;
    }
    *out = v;
    return true;
}

// Starts at the exact position without skipping blanks, so straight after a number it gives the
// rest of that number's line. One '\r' before the line end is dropped, and the last line needs no
// '\n'. A line longer than max fails without moving; an empty line succeeds.
bool Cfigposin::Line(std::string* out, std::size_t max) {
    if (m_position >= m_data.size()) return false;
    std::size_t end = m_data.find('\n', m_position);
    const std::size_t next = end == std::string::npos ? m_data.size() : end + 1;
    if (end == std::string::npos) end = m_data.size();
    std::size_t stop = end;
    if (stop > m_position && m_data[stop - 1] == '\r') --stop;
    if (stop - m_position > max) return false;
    out->assign(m_data, m_position, stop - m_position);
    m_position = next;
    return true;
}

// Brings the position to a line start, which Line and Raw need after a value was read as a word.
// On the last line it goes to the end of the data.
void Cfigposin::SkipLine() {
    const std::size_t end = m_data.find('\n', m_position);
    m_position = end == std::string::npos ? m_data.size() : end + 1;
}

// Gives a pointer into m_data, not a copy, so it holds only as long as the loaded data stays
// unchanged. With fewer than n bytes left it gives null and does not move.
const unsigned char* Cfigposin::Raw(std::size_t n) {
    if (n > Remaining()) return nullptr;
    const auto* p = reinterpret_cast<const unsigned char*>(m_data.data() + m_position);
    m_position += n;
    return p;
}

// Returns the code it records, so a caller can record the fault and leave in one statement.
int fig_posfault(const Cfigposin& in, int line) {
    comerr_set(-21, nullptr, line);
    comerr_addstr("Filename", in.name.c_str());
    return -21;
}

namespace {

// Needs a Cfigposin called in at the place of use. __LINE__ expands there too, so the record
// points at the check that failed.
#define FAULT() fig_posfault(in, __LINE__)

// ---- Output ----

struct Out {
    // The file, path and options are borrowed and nothing is closed here. After a short write in
    // Put, later text is dropped and the failure waits in failed until Result is asked, so callers
    // can put many pieces and check once.
    std::FILE* file;
    const char* path;
    Cfigwopt* options = nullptr;
    int failed = 0;
    void Put(const std::string& text) {
        if (!failed && std::fwrite(text.data(), 1, text.size(), file) != text.size()) failed = 1;
    }
    // Raw bytes; a short write of bitmap data is also noted in the file trace log.
    int Bytes(const unsigned char* bytes, std::size_t n, bool bitmap = false) {
        // Reports a short write at once and leaves failed alone, so its return value must be
        // checked. With n of 0 nothing is written and the call succeeds.
        if (n > 0 && std::fwrite(bytes, 1, n, file) != n) {
            if (Cwlog* log = GetFileTraceLog(); bitmap && log->IsEnabled()) log->Print("file write error\n");
            comerr_set(-22, nullptr, __LINE__);
            comerr_addstr("Filename", path != nullptr ? path : "");
            return -22;
        }
        return 0;
    }
    // Asking does not clear the failure: a later call records it again and gives -22 again.
    int Result() {
        if (!failed) return 0;
        comerr_set(-22, nullptr, __LINE__);
        comerr_addstr("Filename", path != nullptr ? path : "");
        return -22;
    }
};

std::string I(long v) { return std::to_string(v); }
std::string C(const Cfigcolor& c) { return I(c.red) + " " + I(c.green) + " " + I(c.blue) + "\n"; }
std::string T(const char* text) { return std::string(text != nullptr ? text : "") + "|\n"; }

// ---- Reading helpers ----

// A text line cut at its last "|"; false (recorded) for none.
bool TextLine(Cfigposin& in, std::string* out) {
    // Cutting at the last bar lets the text hold bars of its own: "a|b|" gives "a|b".
    if (!in.Line(out)) return false;
    const std::size_t bar = out->rfind('|');
    if (bar == std::string::npos) return false;
    out->resize(bar);
    return true;
}

// The colour is set only after all three parts have passed, so a failure leaves it as it was. The
// position stays behind the third number, inside its line.
bool Colour(Cfigposin& in, Cfigcolor* c) {
    int v[3];
    for (int& x : v)
        if (!in.Int(&x) || x < 0 || x > 255) return false;
    c->Set(v[0], v[1], v[2]);
    return true;
}

// ---- Attribute records ----

void WritePen(const Cfigpen& pen, Out* out) {
    // Only kind -2 brings its own dash list: base kind, count and lengths. With base kind 0 and
    // dashes 3 and 1 this part reads "-2 0 2 3 1", and the colour then ends the line.
    std::string s = I(pen.visible) + " " + fig_realtext(pen.width) + " " + I(pen.lineKind.kind) + " ";
    if (pen.lineKind.kind == -2) {
        s += I(pen.lineKind.baseKind) + " " + I(pen.lineKind.GetCount()) + " ";
        for (int i = 0; i < pen.lineKind.GetCount(); ++i) s += I(static_cast<long>(pen.lineKind.GetValue(i, nullptr))) + " ";
    }
    out->Put(s + C(pen.colour));
}

// The dash count is held against the bytes left before the loop starts, so a huge count in a short
// file fails at once: with 10 bytes left, 5 is the most that passes. The position ends at the
// start of the next line, where the fill begins.
int ReadPen(Cfigposin& in, Cfigpen* pen) {
    int visible = 0, kind = 0;
    double width = 0;
    if (!in.Int(&visible) || !in.Real(&width) || !in.Int(&kind)) return FAULT();
    pen->visible = visible;
    pen->width = width;
    pen->lineKind.ResetKind();
    pen->lineKind.kind = kind;
    if (kind == -2) {
        int base = 0, n = 0;
        // Each length takes two bytes at least.
        if (!in.Int(&base) || !in.Int(&n) || n < 0 || static_cast<std::size_t>(n) > in.Remaining() / 2)
            return FAULT();
        pen->lineKind.kind = -2;
        pen->lineKind.baseKind = base;
        for (int i = 0; i < n; ++i) {
            int length = 0;
            if (!in.Int(&length)) return FAULT();
            if (pen->lineKind.AddDash(length) < 0) return -201;
        }
    }
    if (!Colour(in, &pen->colour)) return FAULT();
    in.SkipLine();
    return 0;
}

// Writes a header line, a palette block for up to 8 bits per pixel and a pixel block. The raw
// bytes may contain braces and line ends themselves, so the reader goes by the header's sizes and
// not by the braces.
int WriteBitmap(const Cfigbmp& bitmap, Out* out) {
    const int bits = bitmap.GetBitCount(), width = bitmap.GetWidth(), height = bitmap.GetHeight();
    // Rows are padded to whole 32-bit units. With 24 bits and a width of 5 there are 120 bits; 151
    // / 32 is 4, which gives 16 bytes.
    const long rowBytes = (static_cast<long>(bits) * width + 31) / 32 * 4;
    // The palette size follows from the bit count, so 4 bits give 16 entries. Above 8 bits the
    // count is 0 and the palette block is left out.
    const int colours = bits <= 8 ? 1 << bits : 0;
    const std::size_t length = static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(height);
    Cfiginszdata packed;
    int r = 0;
    if (length > 0 && bitmap.GetBits() != nullptr && (r = packed.SetData(bitmap.GetBits(), length)) < 0) return r;
    // The letter tells whether the pixel bytes are packed. Both lengths are needed: the first
    // gives the size of the finished pixels, the second the number of bytes that follow in the
    // file.
    out->Put(I(bits) + " " + I(width) + " " + I(height) + " " + I(rowBytes) + " " + I(colours) + " " +
             (packed.IsCompressed() ? "z " : "n ") + I(static_cast<long>(length)) + " " + I(packed.GetStoredLength()) +
             "\n");
    if (colours > 0) {
        const std::string palette = fig_fillpalettebytes(bitmap);
        out->Put("{\n");
        // Bytes does not look at the failed flag, so Result is asked first; otherwise raw data
        // could follow text that never reached the file.
        if ((r = out->Result()) < 0 ||
            (r = out->Bytes(reinterpret_cast<const unsigned char*>(palette.data()), palette.size(), true)) < 0)
            return r;
        out->Put("\n}\n");
    }
    out->Put("{\n");
    if ((r = out->Result()) < 0 ||
        (r = out->Bytes(packed.GetStored(), static_cast<std::size_t>(packed.GetStoredLength()), true)) < 0)
        return r;
    out->Put("\n}\n");
    return out->Result();
}

// The header must describe the bitmap it carries: a palette of exactly the bit count's
// size, rows of the bit count's width and pixel data that fills them exactly.
int ReadBitmap(Cfigposin& in, Cfigbmp* bitmap) {
    // The header is checked in full before the bitmap is sized or its bits are allocated. A later
    // failure leaves the bitmap partly set up, and the caller has to discard it, as ReadFill does.
    long bits = 0, width = 0, height = 0, rowBytes = 0, colours = 0, unpacked = 0, stored = 0;
    std::string letter;
    if (!in.Long(&bits) || !in.Long(&width) || !in.Long(&height) || !in.Long(&rowBytes) || !in.Long(&colours) ||
        !in.Word(&letter, 1) || !in.Long(&unpacked) || !in.Long(&stored))
        return FAULT();
    const char c = letter[0];
    if (c != 'n' && c != 'N' && c != 'z' && c != 'Z') return FAULT();
    if ((bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) || width <= 0 || height <= 0 ||
        width > 65536 || height > 65536)
        return FAULT();
    const long wantRow = (bits * width + 31) / 32 * 4;
    const long wantColours = bits <= 8 ? 1l << bits : 0;
    // The order of these tests matters. The size is first compared as a double, and only a size
    // within kFigMaxBlock reaches the integer product wantRow * height. At the largest width and
    // height with 32 bits that product is 262144 * 65536, too much for a 32-bit long.
    if (rowBytes != wantRow || colours != wantColours || static_cast<double>(wantRow) * height > kFigMaxBlock ||
        unpacked != wantRow * height || stored < 0 || stored > kFigMaxBlock)
        return FAULT();
    in.SkipLine();
    if (bitmap->SetBitCount(static_cast<int>(bits)) < 0 ||
        bitmap->SetSize(static_cast<int>(width), static_cast<int>(height)) < 0)
        return FAULT();
    if (colours > 0) {
        // Passes the "{" line. After the palette bytes, one SkipLine takes the line end written
        // behind them and the next takes the "}" line; the pixel block below works the same way.
        in.SkipLine();
        const unsigned char* raw = in.Raw(static_cast<std::size_t>(colours) * 3);
        if (raw == nullptr) return FAULT();
        // 256 entries are enough because colours was checked to be 1 << bits, with bits at most 8.
        Cwbmprgb entries[256];
        for (long i = 0; i < colours; ++i) entries[i] = {raw[i * 3], raw[i * 3 + 1], raw[i * 3 + 2]};
        int r = bitmap->SetPalette(entries, static_cast<int>(colours));
        if (r < 0) return r;
        in.SkipLine();
        in.SkipLine();
    }
    in.SkipLine();
    const unsigned char* bytes = in.Raw(static_cast<std::size_t>(stored));
    if (bytes == nullptr) return FAULT();
    int r = bitmap->AllocBits();
    if (r < 0) return r;
    // Both branches below write into this buffer on the strength of the header's length, so the
    // bitmap's own size has to agree with it first.
    if (bitmap->GetBitsSize() != static_cast<std::size_t>(unpacked)) return FAULT();
    // Goes in as the room in the buffer and is compared afterwards, so packed data that yields
    // fewer bytes than the bitmap needs is refused as well.
    std::size_t produced = bitmap->GetBitsSize();
    if (c == 'z' || c == 'Z') {
        if (com_uncompress(bytes, static_cast<std::size_t>(stored), bitmap->GetBits(), &produced) < 0 ||
            produced != static_cast<std::size_t>(unpacked))
            return FAULT();
    } else {
        if (stored != unpacked) return FAULT();
        std::memcpy(bitmap->GetBits(), bytes, static_cast<std::size_t>(stored));
    }
    in.SkipLine();
    in.SkipLine();
    return 0;
}

// A bitmap is written only for kind -3 with a pattern set; without one even that kind gets the
// flag 0. The "1 " has no line end because the bitmap's header goes on in the same line.
int WriteFill(const Cfigfill& fill, Out* out) {
    out->Put(I(fill.kind) + " " + C(fill.colour));
    if (fill.kind == -3 && fill.pattern != nullptr) {
        out->Put("1 ");
        return WriteBitmap(*fill.pattern, out);
    }
    out->Put("0\n");
    return out->Result();
}

// Before 413 the record ends with the colour. From 413 on a flag follows, and a value other than 0
// announces a bitmap.
int ReadFill(Cfigposin& in, Cfigfill* fill) {
    int kind = 0;
    if (!in.Int(&kind) || !Colour(in, &fill->colour)) return FAULT();
    fill->kind = kind;
    if (in.version < 413) {
        in.SkipLine();
        return 0;
    }
    int flag = 0;
    if (!in.Int(&flag)) return FAULT();
    if (flag == 0) {
        in.SkipLine();
        return 0;
    }
    auto* bitmap = new (std::nothrow) Cfigbmp;
    if (bitmap == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    const int r = ReadBitmap(in, bitmap);
    // Until SetPattern receives it, the bitmap belongs to this function and must be freed on
    // failure.
    if (r < 0) {
        delete bitmap;
        return r;
    }
    fill->SetPattern(bitmap);
    return 0;
}

// Before 413 nothing is consumed and the join keeps the values it had. From 413 up to 520 the file
// has no cap, which then becomes 0.
int ReadJoin(Cfigposin& in, Cfigjoin* join) {
    if (in.version < 413) return 0;
    int kind = 0, cap = 0;
    double limit = 0;
    if (!in.Int(&kind) || !in.Real(&limit)) return FAULT();
    if (in.version >= 521 && !in.Int(&cap)) return FAULT();
    join->join = kind;
    join->miterLimit = limit;
    join->cap = cap;
    in.SkipLine();
    return 0;
}

// Kind and text are written for any link, followed by lines that depend on the target's type. A
// null target passes none of the casts, so the record then ends after two lines.
void WriteLink(const Cfiglink& link, Out* out) {
    const int kind = link.GetKind();
    out->Put(I(kind) + "\n" + T(link.GetText()));
    const Cfiglinkbase* target = link.GetTarget();
    if (auto* t = dynamic_cast<const Cfiglinkcom*>(target)) out->Put(T(t->target.GetStr()));
    if (auto* t = dynamic_cast<const Cfiglinkshell*>(target)) out->Put(T(t->command.GetStr()));
    if (auto* t = dynamic_cast<const Cfiglinkurl*>(target)) out->Put(T(t->url.GetStr()));
    if (auto* t = dynamic_cast<const Cfiglinkpage*>(target)) out->Put(I(t->jump) + " " + I(t->page) + "\n");
    if (auto* t = dynamic_cast<const Cfiglinkdll*>(target))
        out->Put(T(t->library.GetStr()) + T(t->function.GetStr()));
}

// Files up to 410 have no link record, so nothing may be consumed for them.
int ReadLink(Cfigposin& in, Cfiglink* link) {
    if (in.version <= 410) return 0;
    std::string line, text;
    char* end = nullptr;
    // Taken as a line rather than a word, so the position is already at the start of the text line
    // that follows.
    if (!in.Line(&line, 64)) return FAULT();
    errno = 0;
    const long kind = std::strtol(line.c_str(), &end, 10);
    if (end == line.c_str() || errno != 0 || !TextLine(in, &text)) return FAULT();
    if (kind == 0) {
        link->Clear(0);
        return link->SetText(text.c_str()) < 0 ? -201 : 0;
    }
    // An unknown kind is a damaged file like any other, reported with its file name.
    if (kind < 1 || kind > 5) {
        const int r = FAULT();
        comerr_addstr("Link", line.c_str());
        return r;
    }
    // The fields to read are chosen by the type of the object that SetKind returns, so the meaning
    // of the numbers 1 to 5 is not repeated here.
    Cfiglinkbase* target = link->SetKind(static_cast<int>(kind), text.c_str());
    if (target == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    std::string a, b;
    if (auto* t = dynamic_cast<Cfiglinkcom*>(target)) {
        if (in.version >= 411) {
            if (!TextLine(in, &a)) return FAULT();
            t->target.Set(a.c_str());
        }
    } else if (auto* t = dynamic_cast<Cfiglinkshell*>(target)) {
        if (!TextLine(in, &a)) return FAULT();
        t->command.Set(a.c_str());
    } else if (auto* t = dynamic_cast<Cfiglinkurl*>(target)) {
        if (!TextLine(in, &a)) return FAULT();
        t->url.Set(a.c_str());
    } else if (auto* t = dynamic_cast<Cfiglinkpage*>(target)) {
        int jump = 0, page = 0;
        if (!in.Int(&jump) || !in.Int(&page)) return FAULT();
        // The two numbers leave the position inside their line, unlike TextLine in the other
        // branches, which ends behind it.
        in.SkipLine();
        t->jump = jump;
        t->page = page;
    } else if (auto* t = dynamic_cast<Cfiglinkdll*>(target)) {
        if (!TextLine(in, &a) || !TextLine(in, &b)) return FAULT();
        t->library.Set(a.c_str());
        t->function.Set(b.c_str());
    }
    return 0;
}

void WritePitch(const Cfigpitch& pitch, Out* out) {
    out->Put(I(pitch.mode) + " " + fig_lengthtext(pitch.singleByte) + " " + fig_lengthtext(pitch.doubleByte) + "\n");
}

// Must end at a line start, because for a fixed text the next thing read is a text line. The
// lengths go straight into pitch, the mode only once all three values were read.
int ReadPitch(Cfigposin& in, Cfigpitch* pitch) {
    int mode = 0;
    if (!in.Int(&mode) || !in.Length(&pitch->singleByte) || !in.Length(&pitch->doubleByte)) return FAULT();
    pitch->mode = mode;
    in.SkipLine();
    return 0;
}

void WriteFlagPoints(const Cfigflagpointstbl& table, Out* out) {
    for (int i = 0; i < table.GetCount(); ++i) {
        const Cwbflagposlist* list = table.Sub(i);
        for (int j = 0; list != nullptr && j < list->GetCount(); ++j) {
            int flag = 0;
            double x = 0, y = 0;
            list->GetPoint(j, &flag, &x, &y);
            out->Put(I(flag) + " " + fig_realtext(x) + " " + fig_realtext(y) + "\n");
        }
        out->Put("e\n");
    }
    out->Put("e\n");
}

// current is the index of the open list, or -1 between lists. With points shown as p, the lines p
// p e p e e open list 0, close it at the first "e", open and close list 1, and end the table at
// the last "e", which is met with no list open.
int ReadFlagPoints(Cfigposin& in, Cfigflagpointstbl* table) {
    int current = -1;
    for (;;) {
        std::string line;
        if (!in.Line(&line)) return FAULT();
        char word[16] = {};
        double x = 0, y = 0;
        char* p = nullptr;
        // A point line is a whole number and two reals. The width 15 keeps the word within its 16
        // bytes, and the comma expression makes strtol set p before p is read.
        const bool three = std::sscanf(line.c_str(), "%15s", word) == 1 &&
                           (std::strtol(word, &p, 10), *p == '\0') &&
                           std::sscanf(line.c_str(), "%*s %lf %lf", &x, &y) == 2;
        if (!three) {
            if (current < 0 && std::strcmp(word, "e") == 0) return 0;
            if (current < 0 && table->AddEmpty() < 0) return -201;
            current = -1;
            continue;
        }
        if (current < 0) {
            if (table->AddEmpty() < 0) return -201;
            current = table->GetCount() - 1;
        }
        int flag = static_cast<int>(std::strtol(word, nullptr, 10));
        // A flag other than 2, 4 or 6 is stored as 2 and does not fail the file.
        if (flag != 2 && flag != 4 && flag != 6) {
            com_debughook();
            flag = 2;
        }
        Cwbflagposlist* list = table->Sub(current);
        // Whatever the file says, the first point of a list gets 6. Two points with the flags 2
        // and 3 are therefore stored as 6 and 2.
        if (list->GetCount() == 0) flag = 6;
        if (list->AddPoint(flag, x, y) < 0) return -201;
    }
}

// ---- Shape records ----

Cfigcom* MakeShape(int kind) {
    // Gives null for an unknown kind as well as for lack of memory. ReadList asks KnownKind first,
    // so there null means lack of memory. The caller owns the object.
    switch (kind) {
    case kFigEllipse: return new (std::nothrow) Cfigellipse;
    case kFigPolyline: return new (std::nothrow) Cfigpolyline;
    case kFigBox: return new (std::nothrow) Cfigbox;
    case kFigPolygon: return new (std::nothrow) Cfigpolygon;
    case kFigRbox: return new (std::nothrow) Cfigrbox;
    case kFigOspline: return new (std::nothrow) Cfigospline;
    case kFigCspline: return new (std::nothrow) Cfigcspline;
    case kFigTextFixed: return new (std::nothrow) Cfigtextfixed;
    case kFigTextReplace: return new (std::nothrow) Cfigtextreplace;
    case kFigGroup: return new (std::nothrow) Cfiggroup;
    case kFigEllarc: return new (std::nothrow) Cfigellarc;
    case kFigInsFile: return new (std::nothrow) Cfiginsfile;
    case kFigOle: return new (std::nothrow) Cfigole;
    case kFigRegline: return new (std::nothrow) Cfigregline;
    case kFigReggon: return new (std::nothrow) Cfigreggon;
    case kFigClip: return new (std::nothrow) Cfigclip;
    case kFigGraph: return new (std::nothrow) Cfiggraph;
    case kFigBar1d: return new (std::nothrow) Cfigbar1d;
    case kFigTextFrame: return new (std::nothrow) Cfigtextframe;
    case kFigBar2d: return new (std::nothrow) Cfigbar2d;
    default: return nullptr;
    }
}

// Used in both directions: ReadList refuses other kinds and WriteShape leaves them out. The cases
// must stay the same as in MakeShape, since a kind listed only here would be reported as lack of
// memory on reading.
bool KnownKind(int kind) {
    switch (kind) {
    case kFigEllipse: case kFigPolyline: case kFigBox: case kFigPolygon: case kFigRbox: case kFigOspline:
    case kFigCspline: case kFigTextFixed: case kFigTextReplace: case kFigGroup: case kFigEllarc:
    case kFigInsFile: case kFigOle: case kFigRegline: case kFigReggon: case kFigClip: case kFigGraph:
    case kFigBar1d: case kFigTextFrame: case kFigBar2d:
        return true;
    default: return false;
    }
}

// ---- Embedded images ----

int WriteStoredBytes(const Cfiginszdata& data, Out* out) {
    // The bytes go out as they are held, packed or not. If they fail, r is returned ahead of
    // Result, so the first error stands.
    out->Put("{\n");
    int r = out->Result();
    if (r == 0) r = out->Bytes(data.GetStored(), static_cast<std::size_t>(data.GetStoredLength()));
    out->Put("\n}\n");
    return r < 0 ? r : out->Result();
}

// The leading 0 or 1 tells the reader whether image data follows. The layout behind a 1 depends on
// the image kind, which WriteShape has put just before from the same WrittenKind call.
int WritePositionalImage(const Cfiginsfile& f, Out* out) {
    const Cfiginternalimage* image = f.internalImage;
    if (image == nullptr || image->pixels.GetStored() == nullptr) {
        out->Put("0\n");
        return out->Result();
    }
    const int kind = f.WrittenKind();
    const std::string lengths =
        " " + I(image->pixels.GetUncompressedLength()) + " " + I(image->pixels.GetStoredLength()) + "\n";
    // These kinds carry size and palette numbers besides the pixels. The letter is "t" when value6
    // is 1 and "b" otherwise, with "z" added for packed pixels, so "bz" means value6 is not 1 and
    // the pixels are packed.
    if (kind == 1 || kind == 2 || kind == 4) {
        out->Put("1 " + I(image->bitCount) + " " + I(image->width) + " " + I(image->height) + " " + I(image->value4) +
                 " " + I(image->paletteEntries) + "\n" + (image->value6 == 1 ? "t" : "b") +
                 (image->pixels.IsCompressed() ? "z" : "") + lengths);
        int r = WriteStoredBytes(image->pixels, out);
        // Without palette entries the record ends after the pixels; the reader decides the same
        // way from paletteEntries.
        if (r < 0 || image->paletteEntries == 0) return r;
        out->Put(std::string(image->palette.IsCompressed() ? "z " : "n ") + I(image->palette.GetStoredLength()) + "\n");
        return WriteStoredBytes(image->palette, out);
    }
    if (kind == 7 || (kind >= 10 && kind <= 13)) {
        out->Put(std::string("1 ") + (image->pixels.IsCompressed() ? "z" : "n") + lengths);
        return WriteStoredBytes(image->pixels, out);
    }
    // A kind without a layout fails the save, since the 1 flag and a record of unknown shape could
    // not be followed when reading.
    comerr_set(-200, nullptr, __LINE__);
    comerr_addint("ImageType", kind);
    return -200;
}

// "{", the rest of its line, exactly stored bytes, "}": the block's data, which must
// unpack to unpacked bytes.
int ReadStoredBytes(Cfigposin& in, Cfiginszdata* data, bool compressed, long unpacked, long stored) {
    // The lengths are checked for sign and size before they are cast to size_t, where a negative
    // one would become huge. Data that is not packed must have two equal lengths.
    std::string w;
    if (unpacked < 0 || stored < 0 || unpacked > kFigMaxBlock || stored > kFigMaxBlock ||
        (!compressed && unpacked != stored) || !in.Word(&w, 1) || w != "{")
        return FAULT();
    // Raw starts at the exact byte, so the rest of the "{" line has to go first. The closing brace
    // is read as a word, which passes the line end in front of it.
    in.SkipLine();
    const unsigned char* bytes = in.Raw(static_cast<std::size_t>(stored));
    if (bytes == nullptr || !in.Word(&w, 1) || w != "}") return FAULT();
    const int r = data->SetStored(bytes, static_cast<std::size_t>(stored), static_cast<int>(unpacked), compressed);
    // Lack of memory keeps its own code; another refusal by SetStored means that the data does not
    // fit its header and counts as a damaged file.
    if (r < 0) return r == -201 ? r : FAULT();
    return 0;
}

int ReadPositionalImage(Cfigposin& in, Cfiginsfile* f) {
    // The old image goes first, so a 0 flag or a failure below leaves the shape without an image
    // instead of with the previous one.
    f->FreeInternal();
    int present = 0;
    if (!in.Int(&present)) return FAULT();
    if (present == 0) return 0;
    // Held here until all parts were read; the shape receives the image only at the end, so a
    // failure halfway frees it and the shape never points to half an image.
    auto image = std::make_unique<Cfiginternalimage>();
    std::string code;
    long unpacked = 0, stored = 0;
    int r = 0;
    if (f->imageType == 1 || f->imageType == 2 || f->imageType == 4) {
        if (!in.Int(&image->bitCount) || !in.Int(&image->width) || !in.Int(&image->height) || !in.Int(&image->value4) ||
            !in.Int(&image->paletteEntries) || !in.Word(&code, 2) || !in.Long(&unpacked) || !in.Long(&stored))
            return FAULT();
        // The code is "t" or "b", alone or followed by "z". The limit of 256 entries keeps the
        // palette at 768 bytes or fewer.
        if ((code[0] != 't' && code[0] != 'b') || (code.size() == 2 && code[1] != 'z') || image->paletteEntries < 0 ||
            image->paletteEntries > 256)
            return FAULT();
        image->value6 = code[0] == 't' ? 1 : 0;
        in.SkipLine();
        if ((r = ReadStoredBytes(in, &image->pixels, code.size() == 2, unpacked, stored)) < 0) return r;
        if (image->paletteEntries != 0) {
            if (!in.Word(&code, 1) || (code != "z" && code != "n") || !in.Long(&stored)) return FAULT();
            // The palette's unpacked length is not in the file but follows from three bytes per
            // entry: 16 entries need 48 bytes.
            if ((r = ReadStoredBytes(in, &image->palette, code == "z", image->paletteEntries * 3l, stored)) < 0)
                return r;
            in.SkipLine();
        }
    } else if (f->imageType == 7 || (f->imageType >= 10 && f->imageType <= 13)) {
        if (!in.Word(&code, 1) || !in.Long(&unpacked) || !in.Long(&stored)) return FAULT();
        // Any letter but "z" counts as not packed, and ReadStoredBytes then insists on equal
        // lengths.
        if ((r = ReadStoredBytes(in, &image->pixels, code == "z", unpacked, stored)) < 0) return r;
        in.SkipLine();
    } else {
        return FAULT();
    }
    f->internalImage = image.release();
    return 0;
}

int WriteList(const Cfigcininfo& list, Out* out, bool clip);

int WriteHead(const Cfigcom& c, int kind, int group, Out* out) {
    // An empty name would leave no word in the line and the reader would take the next value for
    // it. "?" fills the place, and ReadHead treats it as no name.
    const char* name = c.name != nullptr && c.name[0] != '\0' ? c.name : "?";
    out->Put(I(kind) + " " + I(group) + " " + I(c.layer) + " " + name + " ");
    WritePen(c.pen, out);
    const int r = WriteFill(c.fill, out);
    if (r < 0) return r;
    out->Put(I(c.join.join) + " " + fig_realtext(c.join.miterLimit) + " " + I(c.join.cap) + "\n");
    WriteLink(c.link, out);
    return out->Result();
}

void WriteTextHead(const Cfigtcom& t, Out* out) {
    out->Put(I(t.proportional) + " " + I(t.fontFamily) + " " + fig_realtext(t.height) + " " + fig_realtext(t.widthRatio) + " " +
             I(t.direction) + " " + fig_realtext(t.rotation) + " " + I(t.flags) + "\n");
    // The three names share one line and may contain blanks, so each is closed by a bar;
    // fig_readfacenames splits them again.
    out->Put(std::string(t.singleByteFace) + "|" + t.doubleByteFace.c_str() + "|" + t.halfWidthFace.c_str() + "|\n");
    out->Put(C(t.textColour) + I(t.tov) + "\n" + fig_realtext(t.position.x) + " " + fig_realtext(t.position.y) + "\n");
}

// The further box kinds' own values after the box's line.
int WriteBoxKind(const Cfigcom& c, Out* out) {
    // At most one branch runs, and a box of another type adds nothing. A type added here needs a
    // matching branch in ReadBoxKind.
    if (auto* g = dynamic_cast<const Cfiggraph*>(&c)) {
        std::string s = I(g->graphKind) + " " + I(g->dataType) + " " + I(g->scaleAuto) + " " + fig_realtext(g->scaleMin) + " " +
                        fig_realtext(g->scaleMax) + " " + I(g->itemsAuto) + " " + I(g->itemCount) + " " + I(g->patternsAuto) +
                        " " + I(g->patterns.GetCount());
        for (int i = 0; i < g->patterns.GetCount(); ++i) s += " " + I(static_cast<long>(g->patterns.GetValue(i, nullptr)));
        out->Put(s + " " + I(g->gridAuto) + " " + I(g->gridCount) + "\n");
    } else if (auto* b = dynamic_cast<const Cfigbar1d*>(&c)) {
        // The fixed width is written even when its switch is off, because the reader takes a word
        // at that place in both cases. The font gets a line of its own behind one bar, which the
        // reader drops.
        out->Put(I(b->barKind) + " " + I(b->checkDigit) + " " + I(b->showDigits) + " " + fig_realtext(b->scale) + " " +
                 I(b->fixedWidthOn) + " " + fig_fixedlength(b->fixedWidth) + "\n|" +
                 (b->font.GetStr() != nullptr ? b->font.GetStr() : "") + "\n");
    } else if (auto* b2 = dynamic_cast<const Cfigbar2d*>(&c)) {
        out->Put(I(b2->barKind) + " " + I(b2->dSwitch) + " " + I(b2->version) + " " + I(b2->rows) + " " +
                 I(b2->columns) + " " + I(b2->errorCorrection) + " " + I(b2->oValue) + "\n");
    } else if (auto* f = dynamic_cast<const Cfigtextframe*>(&c)) {
        // The frame's text is a nested record with its own kind and a group number of 0. The
        // reader takes both numbers and does not use them.
        int r = WriteHead(f->text, f->text.kind, 0, out);
        if (r < 0) return r;
        WriteTextHead(f->text, out);
        out->Put(fig_realtext(f->linePitch) + " " + I(f->marginSides) + " " + fig_realtext(f->margin) + " " + I(f->marginFrame) + "\n");
        WritePitch(f->pitch, out);
    }
    return out->Result();
}

// One shape record with its group number and, for a group, its own number. Shapes that
// the form cannot hold write nothing.
int WriteShape(const Cfigcom& c, int group, int own, Out* out) {
    // These tests come before the head is written, since a record once begun must be finished. OLE
    // shapes, the null kind, lines with too few points and clips without a path leave quietly;
    // only unknown kinds are counted in omitted.
    if (c.kind == kFigOle || c.kind == kFigNull) return 0;
    if (auto* p = dynamic_cast<const Cfigpolyline*>(&c)) {
        // A polygon also passes the polyline cast, so the narrower type decides the limit: two
        // points are enough for a polyline but not for a polygon.
        const int least = dynamic_cast<const Cfigpolygon*>(&c) != nullptr ? 3 : 2;
        if (p->points.GetCount() < least) return 0;
    }
    if (auto* k = dynamic_cast<const Cfigclip*>(&c); k != nullptr && k->path.GetCount() == 0) return 0;
    if (!KnownKind(c.kind)) {
        // Kinds the reader has no record for are left out, as the keyword form does,
        // so that the file stays readable.
        if (out->options != nullptr) ++out->options->omitted;
        return 0;
    }
    int r = WriteHead(c, c.kind, group, out);
    if (r < 0) return r;
    // The base type is tested first because derived shapes share its values and then add their
    // own, as a rounded box adds its corner size. The order of the lines in each branch is the one
    // ReadShape expects.
    if (auto* b = dynamic_cast<const Cfigbox*>(&c)) {
        out->Put(fig_realtext(b->rect.x) + " " + fig_realtext(b->rect.y) + " " + fig_realtext(b->rect.width) + " " + fig_realtext(b->rect.height) + "\n");
        if (auto* rb = dynamic_cast<const Cfigrbox*>(&c)) out->Put(I(rb->cornerSize) + "\n");
        if ((r = WriteBoxKind(c, out)) < 0) return r;
        if (auto* g = dynamic_cast<const Cfigregline*>(&c)) WriteFlagPoints(g->path, out);
        if (auto* k = dynamic_cast<const Cfigclip*>(&c)) {
            // The members are complete records inside the clip's record, written by the same
            // functions one level down. The "e" ends the inner list, so the outer one can go on
            // behind it.
            if ((r = WriteList(k->clipMembers, out, true)) < 0) return r;
            out->Put("e\n");
        }
        if (c.kind == kFigGroup) out->Put(I(own) + "\n");
        if (auto* f = dynamic_cast<const Cfiginsfile*>(&c)) {
            // The flag is the shape's own; an embedded picture without data is the line "0".
            const int embedded = f->internal != 0 ? 1 : 0;
            out->Put(I(f->WrittenKind()) + " " + I(f->fitMode) + " " + I(embedded) + "\n");
            if (embedded) {
                if ((r = WritePositionalImage(*f, out)) < 0) return r;
            } else {
                out->Put(T(f->fileName));
            }
        }
    } else if (auto* e = dynamic_cast<const Cfigellipse*>(&c)) {
        out->Put(fig_realtext(e->centre.x) + " " + fig_realtext(e->centre.y) + " " + fig_realtext(e->radii.x) + " " + fig_realtext(e->radii.y) + "\n");
        if (auto* a = dynamic_cast<const Cfigellarc*>(&c))
            out->Put(I(a->arcKind) + " " + fig_realtext(a->range.GetStart()) + " " + fig_realtext(a->range.GetSweep()) + "\n");
    } else if (auto* p = dynamic_cast<const Cfigpolyline*>(&c)) {
        for (int i = 0; i < p->points.GetCount(); ++i) out->Put(fig_realtext(p->points.GetX(i)) + " " + fig_realtext(p->points.GetY(i)) + "\n");
        // The reader's loop stops at the first line that is not two reals, which is this one.
        out->Put("e\n");
    } else if (auto* t = dynamic_cast<const Cfigtcom*>(&c)) {
        WriteTextHead(*t, out);
        if (auto* x = dynamic_cast<const Cfigtextfixed*>(&c)) {
            WritePitch(x->pitch, out);
            out->Put(T(x->text));
        }
        if (auto* x = dynamic_cast<const Cfigtextreplace*>(&c)) {
            // An absent or empty field name is written as "none", and an absent or empty picture
            // as "X(8)".
            const char* field = x->fieldName != nullptr && x->fieldName[0] != '\0' ? x->fieldName : "none";
            const char* picture = x->picture != nullptr && x->picture[0] != '\0' ? x->picture : "X(8)";
            out->Put(T(field) + T(picture));
        }
    }
    return out->Result();
}

int WriteList(const Cfigcininfo& list, Out* out, bool clip) {
    // The reader looks for this line directly behind "op={" or "np={", so it comes before the
    // first shape. A clip's list has no such marker and no such line.
    if (!clip) out->Put("pageopt=" + I(list.pageOption) + "\n");
    for (const Ccindata* n = list.GetFirst(); n != nullptr; n = n->GetNext()) {
        const Cfigcom* c = list.ShapeOf(n);
        if (c == nullptr) continue;
        // A clip's members leave the slot as it is but write their own node's number, so
        // that a group among them never carries its clip's number.
        if (!clip && out->options != nullptr) out->options->ownNumber = n->GetOwnId();
        // Group and own number come from the list's node, not from the shape.
        const int r = WriteShape(*c, n->GetParentId(), n->GetOwnId(), out);
        if (r < 0) return r;
    }
    return out->Result();
}

int ReadList(Cfigposin& in, Cfigropt* options, Cfigcininfo* list, bool clip);

// The record after the kind code; the group's own number into own.
int ReadHead(Cfigposin& in, Cfigcom* c, int* group) {
    // group receives the number of the group that this shape belongs to, with 0 for none. The
    // parts are read in the order in which WriteHead puts them, and the first failure stops the
    // rest.
    std::string name;
    if (!in.Int(group) || !in.Int(&c->layer) || !in.Word(&name, 255)) return FAULT();
    if (name != "?") c->SetName(name.c_str());
    int r = ReadPen(in, &c->pen);
    if (r == 0) r = ReadFill(in, &c->fill);
    if (r == 0) r = ReadJoin(in, &c->join);
    if (r == 0) r = ReadLink(in, &c->link);
    return r;
}

int ReadTextHead(Cfigposin& in, Cfigtcom* t) {
    if (!in.Int(&t->proportional) || !in.Int(&t->fontFamily) || !in.Real(&t->height) || !in.Real(&t->widthRatio) ||
        !in.Int(&t->direction) || !in.Real(&t->rotation) || !in.Int(&t->flags))
        return FAULT();
    in.SkipLine();
    const int r = fig_readfacenames(in, t);
    if (r < 0) return r;
    // Colour and tov are in the file from 450 on; for older files they keep the values the object
    // had, and the position follows the face names directly.
    if (in.version >= 450 && (!Colour(in, &t->textColour) || !in.Int(&t->tov))) return FAULT();
    double x = 0, y = 0;
    if (!in.Real(&x) || !in.Real(&y)) return FAULT();
    t->position = Cfigpoint(x, y);
    return 0;
}

int ReadBoxKind(Cfigposin& in, Cfigcom* c) {
    int r = 0;
    if (auto* g = dynamic_cast<Cfiggraph*>(c)) {
        // n counts the patterns that stand in the middle of the line, with the two grid values
        // behind them. As with pen dashes, it is bounded by half of the bytes left.
        int n = 0;
        if (!in.Int(&g->graphKind) || !in.Int(&g->dataType) || !in.Int(&g->scaleAuto) || !in.Real(&g->scaleMin) ||
            !in.Real(&g->scaleMax) || !in.Int(&g->itemsAuto) || !in.Int(&g->itemCount) || !in.Int(&g->patternsAuto) ||
            !in.Int(&n) || n < 0 || static_cast<std::size_t>(n) > in.Remaining() / 2)
            return FAULT();
        for (int i = 0; i < n; ++i) {
            int p = 0;
            if (!in.Int(&p)) return FAULT();
            g->patterns.Add(p);
        }
        if (!in.Int(&g->gridAuto) || !in.Int(&g->gridCount)) return FAULT();
    } else if (auto* b = dynamic_cast<Cfigbar1d*>(c)) {
        std::string width;
        if (!in.Int(&b->barKind) || !in.Int(&b->checkDigit) || !in.Int(&b->showDigits) || !in.Real(&b->scale) ||
            !in.Int(&b->fixedWidthOn) || !in.Word(&width, 255))
            return FAULT();
        // The word is consumed either way to keep the sequence; with the switch off its content is
        // dropped.
        if (b->fixedWidthOn != 0) b->fixedWidth.Parse(width.c_str());
        else b->fixedWidth.Clear();
        // From 480 on the font has its own line, whose first character is dropped: "|abc" gives
        // "abc". An empty line gives an empty font.
        if (in.version >= 480) {
            std::string font;
            in.SkipLine();
            if (!in.Line(&font, 255)) return FAULT();
            b->font.Set(font.empty() ? "" : font.c_str() + 1);
        }
    } else if (auto* b2 = dynamic_cast<Cfigbar2d*>(c)) {
        if (!in.Int(&b2->barKind) || !in.Int(&b2->dSwitch) || !in.Int(&b2->version) || !in.Int(&b2->rows) ||
            !in.Int(&b2->columns) || !in.Int(&b2->errorCorrection) || !in.Int(&b2->oValue))
            return FAULT();
    } else if (auto* f = dynamic_cast<Cfigtextframe*>(c)) {
        Cfigtcom& t = f->text;
        // Older frames hold only a few text values and the face names. The nested head, the
        // margins and the pitch are not in the file and keep their values.
        if (in.version < 450) {
            // The first value is the frame's "tuf" of the keyword form: the font family.
            if (!in.Int(&t.fontFamily) || !in.Real(&t.height) || !in.Real(&f->linePitch) || !Colour(in, &t.textColour))
                return FAULT();
            in.SkipLine();
            return fig_readfacenames(in, &t);
        }
        int kind = 0, group = 0;
        // r is still 0 only when reading the kind number failed, and then a fault is recorded
        // here. In the other cases the called function has returned its own negative code, which
        // is passed on.
        if (!in.Int(&kind) || (r = ReadHead(in, &t, &group)) < 0 || (r = ReadTextHead(in, &t)) < 0) return r < 0 ? r : FAULT();
        if (!in.Real(&f->linePitch) || !in.Int(&f->marginSides) || !in.Real(&f->margin) || !in.Int(&f->marginFrame))
            return FAULT();
        in.SkipLine();
        return ReadPitch(in, &f->pitch);
    }
    return r;
}

int ReadShape(Cfigposin& in, Cfigropt* options, Cfigcom* c, int* group, int* own) {
    // Reads the record in the order of WriteShape, with the branches chosen by the object's real
    // type. own is set only for a group, so the caller starts it at 0. On failure the shape is
    // partly filled and remains the caller's to free.
    int r = ReadHead(in, c, group);
    if (r < 0) return r;
    if (auto* b = dynamic_cast<Cfigbox*>(c)) {
        double v[4];
        for (double& x : v)
            if (!in.Real(&x)) return FAULT();
        b->rect.Set(v[0], v[1], v[2], v[3]);
        // Leaves the position at a line start, which the flag points of a region need because they
        // are read line by line.
        in.SkipLine();
        if (auto* rb = dynamic_cast<Cfigrbox*>(c)) {
            if (!in.Int(&rb->cornerSize)) return FAULT();
            in.SkipLine();
        }
        if ((r = ReadBoxKind(in, c)) < 0) return r;
        if (auto* g = dynamic_cast<Cfigregline*>(c))
            if ((r = ReadFlagPoints(in, &g->path)) < 0) return r;
        if (auto* k = dynamic_cast<Cfigclip*>(c))
            if ((r = ReadList(in, options, &k->clipMembers, true)) < 0) return r;
        if (c->kind == kFigGroup && !in.Int(own)) return FAULT();
        if (auto* f = dynamic_cast<Cfiginsfile*>(c)) {
            int embedded = 0;
            // The embedded flag came with 411. For older files it stays 0, and a file name line
            // follows.
            if (!in.Int(&f->imageType) || !in.Int(&f->fitMode) || (in.version >= 411 && !in.Int(&embedded)))
                return FAULT();
            in.SkipLine();
            if (embedded != 0) {
                // Set before the data is read, so the shape still counts as embedded when its
                // image turns out to be absent.
                f->internal = 1;
                if ((r = ReadPositionalImage(in, f)) < 0) return r;
                // A picture that cannot be made from its data is dropped, the shape kept.
                if (!options->noImages && f->internalImage != nullptr &&
                    f->MakeImageFromInternal(options->blackAndWhite) < 0)
                    f->FreeImage();
                return 0;
            }
            std::string file;
            if (!TextLine(in, &file)) return FAULT();
            // The name is kept whether or not the picture can be loaded; the result of LoadImage
            // does not affect the return value.
            f->SetFileName(file.c_str());
            if (!options->noImages && !file.empty())
                f->LoadImage(file.c_str(), f->imageType, options->baseFolder.GetStr(), 0, options->blackAndWhite);
        }
    } else if (auto* e = dynamic_cast<Cfigellipse*>(c)) {
        double v[4];
        for (double& x : v)
            if (!in.Real(&x)) return FAULT();
        e->centre = Cfigpoint(v[0], v[1]);
        e->radii = Cfigpoint(v[2], v[3]);
        if (auto* a = dynamic_cast<Cfigellarc*>(c)) {
            double start = 0, sweep = 0;
            if (!in.Int(&a->arcKind) || !in.Real(&start) || !in.Real(&sweep)) return FAULT();
            a->range.Set(start, sweep);
        }
    } else if (auto* p = dynamic_cast<Cfigpolyline*>(c)) {
        // A line that is not two reals ends the points and is consumed, normally the "e". The end
        // of the data ends them as well, without a fault at this place.
        for (;;) {
            std::string line;
            double x = 0, y = 0;
            if (!in.Line(&line) || std::sscanf(line.c_str(), "%lf %lf", &x, &y) != 2) break;
            if (p->AddPoint(x, y) < 0) return -201;
        }
    } else if (auto* t = dynamic_cast<Cfigtcom*>(c)) {
        if ((r = ReadTextHead(in, t)) < 0) return r;
        if (auto* f = dynamic_cast<Cfigtextfixed*>(c)) {
            std::string text;
            if ((r = ReadPitch(in, &f->pitch)) < 0) return r;
            if (!TextLine(in, &text)) return FAULT();
            if (f->SetText(text.c_str()) < 0) return -201;
        }
        if (auto* f = dynamic_cast<Cfigtextreplace*>(c)) {
            std::string field, picture;
            if (!TextLine(in, &field) || !TextLine(in, &picture)) return FAULT();
            if (f->SetFieldName(field.c_str()) < 0 || f->SetPicture(picture.c_str()) < 0) return -201;
        }
    }
    return 0;
}

int ReadList(Cfigposin& in, Cfigropt* options, Cfigcininfo* list, bool clip) {
    // The group number each node carried in the file; members come before their group.
    std::map<const Ccindata*, int> fileGroup;
    // The own numbers of the groups met so far in this list. A member names its group before that
    // group appears: with two shapes that carry the number 7, a later group record whose own
    // number is 7 collects both.
    std::set<int> groupsSeen;
    // Called at both regular ends of the list, the closing mark and the end of the data, because
    // only there is it certain that no further group will come.
    auto finish = [&]() {
        // A member whose group never came points forward: the file is damaged.
        for (const auto& [node, number] : fileGroup)
            if (number != 0 && node->GetParentId() == 0 && groupsSeen.count(number) == 0) {
                const int r = FAULT();
                comerr_addstr("Group", std::to_string(number).c_str());
                return r;
            }
        return 0;
    };
    for (;;) {
        std::string word;
        // Word also fails for a run above its limit, and the position is then already behind that
        // run. If data is left, one more byte is passed and reading goes on.
        if (!in.Word(&word)) {
            if (in.AtEnd()) return finish();
            in.Raw(1);
            continue;
        }
        if (word[0] == '#') {
            in.SkipLine();
            continue;
        }
        // Both markers are treated alike; which list gets filled is up to the caller. In a clip's
        // list they are not expected and fall through to the kind test, which refuses them.
        if (!clip && (word == "op={" || word == "np={")) {
            if (in.version >= 490) {
                std::string line;
                in.SkipLine();
                if (!in.Line(&line, 255)) return FAULT();
                // Without a "=" eq is npos and substr gives the whole line, so the error record
                // shows the line as its key.
                const std::size_t eq = line.find('=');
                const std::string key = line.substr(0, eq);
                if (eq == std::string::npos || strcasecmp(key.c_str(), "pageopt") != 0) {
                    const int r = FAULT();
                    comerr_addstr("PageOption", key.c_str());
                    return r;
                }
                // Any number but 0 is stored as 1: "pageopt=5" gives 1.
                list->pageOption = std::atol(line.c_str() + eq + 1) != 0 ? 1 : 0;
            }
            continue;
        }
        if (word == "}" || word == "e") return finish();
        char* end = nullptr;
        const long kind = std::strtol(word.c_str(), &end, 10);
        // A word is never empty, so this one test also catches a word with no digits at all, for
        // which strtol leaves end at its start.
        if (*end != '\0' || !KnownKind(static_cast<int>(kind))) return FAULT();
        // Frees the shape on the early exits; it is released only once the list has a node for it.
        std::unique_ptr<Cfigcom> shape(MakeShape(static_cast<int>(kind)));
        if (shape == nullptr) {
            comerr_set(-201, nullptr, __LINE__);
            return -201;
        }
        int group = 0, own = 0;
        // The OLE shape's record is its kind code alone: an empty OLE shape in no group.
        const int r = kind == kFigOle ? 0 : ReadShape(in, options, shape.get(), &group, &own);
        if (r < 0) return r;
        if (kind != kFigGroup) {
            // The record has been read in full by now, so a shape that is not acceptable can be
            // dropped without upsetting the values that follow.
            if (!shape->IsAcceptable()) continue;
            int error = 0;
            Ccindata* node = list->AddTail(static_cast<int>(kind), shape.get(), &error);
            if (node == nullptr) return error < 0 ? error : -201;
            // The file's number is kept beside the node until the group's record arrives and the
            // link can be made.
            fileGroup[node] = group;
            shape.release();
            continue;
        }
        // A group that holds itself or reuses a number would make members ambiguous.
        if (own == 0 || own == group || groupsSeen.count(own) != 0) {
            const int f = FAULT();
            comerr_addstr("Group", std::to_string(own).c_str());
            return f;
        }
        groupsSeen.insert(own);
        options->further[0] = own;
        int error = 0;
        Ccindata* node = list->BeginGroup(kFigGroup, shape.get(), &error);
        if (node == nullptr) return -201;
        int added = 0;
        // Takes nodes that named this group in the file and have no parent yet. The new node
        // enters fileGroup only after this loop, so it cannot become its own member. Inner groups
        // are collected like other shapes, which builds nested groups from the inside out.
        for (Ccindata* n = list->GetFirst(); n != nullptr; n = n->GetNext()) {
            auto it = fileGroup.find(n);
            if (it == fileGroup.end() || it->second != own || n->GetParentId() != 0) continue;
            if (list->AddToGroup(n) < 0) return -200;
            ++added;
        }
        list->EndGroup(node);
        fileGroup[node] = group;
        if (added == 0) {
            // The entry goes before the node does, since finish follows the pointers in this map.
            // The number stays in groupsSeen, so a second group with it is still refused.
            fileGroup.erase(node);
            list->RemoveNode(node);
            continue;
        }
        // The cast holds because MakeShape gives a Cfiggroup for this kind. The bounds are
        // recomputed last, once the chain has received its members.
        auto* g = static_cast<Cfiggroup*>(shape.release());
        const int copied = list->CopyGroupInto(node, &g->chain);
        if (copied < 0) return copied;
        g->RecomputeBounds();
    }
}

// ---- Document-level records ----

std::string PaperRecord(const Cfigpaper& paper) {
    // A paper without a name is written as "a4", because an empty name would let the width slip
    // into its place.
    const char* name = paper.name.GetStr() != nullptr && paper.name.GetStr()[0] != '\0' ? paper.name.GetStr() : "a4";
    return "0 " + I(paper.paperCode) + " " + I(paper.orientation) + " " + name + " " + fig_lengthtext(paper.width) + " " +
           fig_lengthtext(paper.height) + "\n";
}

int ReadPaper(Cfigposin& in, Cfigpaper* paper) {
    int dropped = 0, code = 0, orientation = 0;
    std::string name;
    if (!in.Int(&dropped) || !in.Int(&code) || !in.Int(&orientation) || !in.Word(&name, 255) ||
        !in.Length(&paper->width) || !in.Length(&paper->height))
        return FAULT();
    // Width and height were parsed straight into the paper above, but the codes and the name are
    // stored only after all six values were there. The first number is read and not kept.
    paper->paperCode = code;
    paper->orientation = orientation;
    paper->name.Set(name.c_str());
    return 0;
}

// A sheet is a shape record with one more number behind it, for which kind is used again. With
// setting false the record is read just to pass it, and that number is dropped.
int ReadPositionalSheet(Cfigposin& in, Cfigropt* options, Cfigsheet* sheet, bool setting) {
    int kind = 0, group = 0, own = 0;
    if (!in.Int(&kind)) return FAULT();
    int r = ReadShape(in, options, sheet, &group, &own);
    if (r < 0) return r;
    if (!in.Int(&kind)) return FAULT();
    if (setting) sheet->fixedSize = kind;
    return 0;
}

int WritePositionalSheet(const Cfigsheet& sheet, Out* out) {
    const int r = WriteShape(sheet, 0, 0, out);
    if (r < 0) return r;
    out->Put(I(sheet.fixedSize) + "\n");
    return out->Result();
}

}  // namespace

int fig_readfacenames(Cfigposin& in, Cfigtcom* t) {
    // Must be called at a line start. In "A|B|C|" from runs through 0, 2 and 4; what stands behind
    // the third bar is ignored, and fewer than three bars are a fault.
    std::string faces;
    if (!in.Line(&faces)) return FAULT();
    Cfigfacename* fields[3] = {&t->singleByteFace, &t->doubleByteFace, &t->halfWidthFace};
    std::size_t from = 0;
    for (Cfigfacename* field : fields) {
        const std::size_t bar = faces.find('|', from);
        if (bar == std::string::npos) return FAULT();
        field->SetCut(faces.substr(from, bar - from).c_str());
        from = bar + 1;
    }
    return 0;
}

// ---- The document ----

int Cfigs::SavePositional(const char* path, Cfigwopt* options) {
    // A null argument gives -11 without an error record. With append set, the document goes behind
    // what the file already holds.
    if (path == nullptr || options == nullptr) return -11;
    std::FILE* f = com_fopen(path, options->append != 0 ? "ab+" : "wb");
    if (f == nullptr) {
        comerr_set(-20, nullptr, __LINE__);
        comerr_addstr("Filename", path);
        return -20;
    }
    options->omitted = 0;
    options->document = this;
    int r = WritePositional(f, path, options);
    // Buffered bytes may reach the disk only in fclose, so a full disk can show up here first.
    // fclose stands first in the condition, so the file is closed in any case, while an error
    // found earlier keeps its code.
    if (std::fclose(f) != 0 && r == 0) {
        comerr_set(-22, nullptr, __LINE__);
        comerr_addstr("Filename", path);
        r = -22;
    }
    return r;
}

int Cfigs::WritePositional(std::FILE* file, const char* path, Cfigwopt* options) {
    if (file == nullptr) {
        comerr_set(-200, nullptr, __LINE__);
        return -200;
    }
    // The sections follow in the order in which ReadPositional takes them. Text writes are not
    // checked one by one, and the final Result reports a failure among them. The file stays open
    // for the caller to close.
    Out out{file, path, options};
    char marker[80];
    // The tag must be an entry of the table in ReadPositionalVersion. It is read back as 521, so
    // the version-dependent fields, such as the cap, all have to be written.
    out.Put(std::string("#Ver\n5.2.1\n") + Cfigropt::WriteCodePageMarker(marker, 513) + "\n");
    // Document information.
    out.Put(I(info.writeState) + "\n" + T(info.title.GetStr()) + T(info.subject.GetStr()) + T(info.creator.GetStr()) +
            T(info.application.GetStr()) + "{\n");
    Cwstring security;
    int r = info.BuildSecurityString(&security);
    if (r < 0) return r;
    const std::string ss = security.GetStr() != nullptr ? security.GetStr() : "";
    // Cuts the string into lines of 64 characters, so 150 become lines of 64, 64 and 22. The
    // reader joins lines until it meets "}".
    for (std::size_t i = 0; i < ss.size(); i += 64) out.Put(ss.substr(i, 64) + "\n");
    // The fixed paper record fills a place that the reader takes into a scratch paper and does not
    // use.
    out.Put("}\n4 9 1 a4 595 842\n");
    out.Put(I(print.printKind) + "\n" + PaperRecord(print.paper) + fig_lengthtext(print.firstLength) + " " + fig_lengthtext(print.secondLength) +
            " " + I(print.scale) + " " + I(print.printOption) + " " + I(print.placement) + " " +
            I(print.placementNumber) + "\n");
    // Two switches share one number. The reader sets both from it, so a document with only one of
    // them on is loaded with both on.
    out.Put(I(grid.showPoints != 0 || grid.showMajorPoints != 0 ? 1 : 0) + " " + I(grid.snap) + " " + fig_lengthtext(grid.pitchX) +
            " " + I(grid.majorStepX) + " " + fig_realtext(grid.pitchFactorX) + " " + fig_lengthtext(grid.pitchY) + " " + I(grid.majorStepY) +
            " " + fig_realtext(grid.pitchFactorY) + "\n");
    out.Put(I(show.zoomPercent) + " " + I(show.replaceTextDisplay) + " " + I(show.savedOperation) + "\n");
    {
        // A default sheet fills the place of a sheet record that the reader passes over, and the
        // "1" is the number that belongs behind it.
        Cfigsheet empty;
        if ((r = WriteShape(empty, 0, 0, &out)) < 0) return r;
        out.Put("1\n");
    }
    out.Put(C(option.colour) + PaperRecord(page.paper));
    if ((r = WritePositionalSheet(page.sheet, &out)) < 0) return r;
    out.Put("op={\n");
    if ((r = WriteList(page.overlay, &out, false)) < 0) return r;
    out.Put("}\nnp={\n");
    if ((r = WriteList(page.shapes, &out, false)) < 0) return r;
    out.Put("}\n");
    return out.Result();
}

int Cfigs::ReadPositionalVersion(Cfigposin* input) {
    Cfigposin& in = *input;
    std::string line;
    // Lines are taken as a line buffer of 1023 characters takes them: a longer line is
    // several pieces, and any piece may be the "#Ver" line.
    constexpr std::size_t kPiece = 1023;
    for (bool found = false; !found;) {
        // Line moves past the whole line, so its start is kept to seek back to the byte behind the
        // matching piece.
        const std::size_t start = in.Position();
        if (!in.Line(&line, in.Size())) return FAULT();
        // A line of 2000 characters is tested at 0 and at 1023. The at == 0 condition lets an
        // empty line through once, where comparing at index 0 is allowed and simply does not
        // match.
        for (std::size_t at = 0; at == 0 || at < line.size(); at += kPiece) {
            if (line.compare(at, 4, "#Ver") == 0) {
                // What follows the piece on its line is read as values.
                if (at + kPiece < line.size()) in.Seek(start + at + kPiece);
                found = true;
                break;
            }
        }
    }
    std::string word;
    // Lines that begin with "#" may stand between "#Ver" and the tag; the first other word is
    // taken as the tag.
    for (;;) {
        if (!in.Word(&word)) {
            const int r = FAULT();
            comerr_addstr("Version", "");
            return r;
        }
        if (word[0] != '#') break;
        in.SkipLine();
    }
    // Tags are compared as text, not as numbers: "4.1" is 410, while "4.10" is unknown. The
    // integers rise with the version, so the readers can use plain comparisons.
    static const struct {
        const char* text;
        int version;
    } kTags[] = {{"2.00", 200}, {"2.40", 240}, {"2.60", 260}, {"3.00", 300}, {"4.1", 410},
                 {"4.1.1", 411}, {"4.1.3", 413}, {"4.2", 420},  {"4.3", 430},  {"4.5", 450},
                 {"4.8", 480},  {"4.9", 490},   {"5.0", 500},  {"5.1.3", 513}, {"5.2.1", 521}};
    for (const auto& tag : kTags)
        if (word == tag.text) {
            // ReadPositional starts by taking lines, so the rest of the tag's line has to be gone.
            in.SkipLine();
            return tag.version;
        }
    const int r = FAULT();
    comerr_addstr("Version", word.c_str());
    com_debughook();
    return r;
}

int Cfigs::ReadPositional(Cfigposin* input, Cfigropt* options) {
    // in.version must be set beforehand. The values go straight into the document, so a failure
    // leaves it partly changed.
    Cfigposin& in = *input;
    std::string line;
    if (in.version >= 430) {
        if (!in.Line(&line, 255)) return FAULT();
        if (!options->ParseCodePageMarker(line.c_str())) {
            const int r = FAULT();
            comerr_addstr("Key", line.c_str());
            return r;
        }
    }
    // Stays 0 for files before 411, which lack this number, and so writeState becomes 0 for them.
    int compression = 0;
    if (in.version >= 411) {
        if (!in.Int(&compression)) return FAULT();
        in.SkipLine();
    }
    info.writeState = compression;
    Cwjap* texts[4] = {&info.title, &info.subject, &info.creator, &info.application};
    for (Cwjap* t : texts) {
        if (!TextLine(in, &line)) return FAULT();
        t->Set(line.c_str());
    }
    // The brace must be alone in its line, since the string begins with the next line.
    if (!in.Line(&line) || line != "{") return FAULT();
    std::string ss;
    for (;;) {
        if (!in.Line(&line)) return FAULT();
        if (line == "}") break;
        // The pieces together may not exceed kMaxLine; tested before the append, so a file with
        // endless pieces is stopped early.
        if (ss.size() + line.size() > Cfigposin::kMaxLine) return FAULT();
        ss += line;
    }
    int r = info.ParseSecurityString(ss.c_str());
    if (r < 0) return r;
    Cfigpaper scratch(page.paper.table);
    if ((r = ReadPaper(in, &scratch)) < 0) return r;
    if (!in.Int(&print.printKind)) return FAULT();
    if ((r = ReadPaper(in, &print.paper)) < 0) return r;
    if (!in.Length(&print.firstLength) || !in.Length(&print.secondLength) || !in.Int(&print.scale) ||
        !in.Int(&print.printOption) || !in.Int(&print.placement) || !in.Int(&print.placementNumber))
        return FAULT();
    int shown = 0;
    if (!in.Int(&shown) || !in.Int(&grid.snap) || !in.Length(&grid.pitchX) || !in.Int(&grid.majorStepX) ||
        !in.Real(&grid.pitchFactorX) || !in.Length(&grid.pitchY) || !in.Int(&grid.majorStepY) ||
        !in.Real(&grid.pitchFactorY))
        return FAULT();
    grid.showPoints = grid.showMajorPoints = shown;
    if (!in.Int(&show.zoomPercent) || !in.Int(&show.replaceTextDisplay) || !in.Int(&show.savedOperation))
        return FAULT();
    // A 0 means that no operation was saved, and the current one stays.
    if (show.savedOperation != 0) operation.operation = show.savedOperation;
    {
        Cfigsheet ignored;
        if ((r = ReadPositionalSheet(in, options, &ignored, false)) < 0) return r;
    }
    if (!Colour(in, &option.colour)) return FAULT();
    if ((r = ReadPaper(in, &page.paper)) < 0) return r;
    if ((r = ReadPositionalSheet(in, options, &page.sheet, true)) < 0) return r;
    // The two lists are told apart by order alone: the first closing brace ends the overlay, the
    // second the shapes.
    if ((r = ReadList(in, options, &page.overlay, false)) < 0) return r;
    return ReadList(in, options, &page.shapes, false);
}

int Cfigs::LoadPositionalFile(const char* path, Cfigropt* options) {
    if (options == nullptr) return -11;
    Cfigposin in;
    int r = in.Load(path);
    if (r < 0) return r;
    const int v = ReadPositionalVersion(&in);
    if (v < 0) return v;
    // All three copies are set before a record is read, because the helpers decide by in.version
    // which fields to expect.
    version = options->version = in.version = v;
    // The positional files of 3.00 and before are the record layout with its kind codes.
    if (v <= 300) return fig_loadrecordfile(this, path);
    return ReadPositional(&in, options);
}
