/*
 * Reads figure text files of the older format versions into a Cfigs document. LoadOldFile reads
 * the header and then calls ReadOldPage until no page is left, while IndexOldPages records just
 * where the pages start. ReadShapeBlock picks a block reader by keyword, and that reader hands
 * Block a callback that takes one keyword at a time. They share one Cfigposin and its position, so
 * the order of reads is the file format, and a callback must report truly whether it used up its
 * keyword. options->version decides which keywords exist and how some numbers are counted.
 */
#include "cad/pdfimport/figure/figoldfile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/jap.h"
#include "cad/pdfimport/common/length.h"
#include "cad/pdfimport/common/textutil.h"
#include "cad/pdfimport/common/wstring.h"
#include "cad/pdfimport/figure/figblock.h"
#include "cad/pdfimport/figure/figframe.h"
#include "cad/pdfimport/figure/figfurther.h"
#include "cad/pdfimport/figure/figinsfile.h"
#include "cad/pdfimport/figure/figole.h"
#include "cad/pdfimport/figure/figposfile.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/figs.h"
#include "cad/pdfimport/figure/figshapes.h"
#include "cad/pdfimport/figure/figtext.h"

namespace {

// A macro rather than a function, so that __LINE__ names the check that failed; it needs a
// Cfigposin called in where it is used.
#define FAULT() fig_posfault(in, __LINE__)

// The field id and format parts of an old field marker are held in this many bytes.
constexpr std::size_t kMarkerPart = 132;

// A marker's closing "@" counts just when it was not escaped, which the unescaped text can no
// longer show, so ReadQuoted notes it while scanning.
struct Quoted {
    std::string text;
    bool startsWithAt = false;
    bool endsWithAt = false;
};

// The rest of the line's first quoted string: a backslash makes the next character
// literal, and a double-byte character is copied whole, so that its second byte is never
// taken for a quote or a backslash. False for no quote or an empty string.
bool ReadQuoted(Cfigposin& in, Quoted* out) {
    std::string line;
    const std::size_t start = in.Position();
    if (!in.Line(&line, in.Size())) return false;
    // The rest of the line as a buffer of 2048 bytes takes it: at most 2047 characters,
    // the last of them dropped (the line end, when the line fits); what a longer line
    // holds beyond them is read on as words.
    constexpr std::size_t kPiece = 2047;
    if (line.size() >= kPiece) {
        // With 3000 characters left on the line, the first 2046 are searched here, the next one is
        // dropped, and reading goes on at the 2048th.
        in.Seek(start + kPiece);
        line.resize(kPiece - 1);
    }
    const std::size_t open = line.find('"');
    if (open == std::string::npos) return false;
    out->text.clear();
    out->startsWithAt = out->endsWithAt = false;
    const char* p = line.c_str() + open + 1;
    bool lastEscaped = false;
    while (*p != '\0' && *p != '"') {
        if (*p == '\\' && p[1] != '\0') {
            out->text += p[1];
            p += 2;
            lastEscaped = true;
            continue;
        }
        // A lead byte with nothing after it counts as one byte, so that p cannot step over the
        // terminating zero.
        const int n = IsDbcsLeadChar(p) && p[1] != '\0' ? 2 : 1;
        out->text.append(p, static_cast<std::size_t>(n));
        p += n;
        lastEscaped = false;
    }
    if (out->text.empty()) return false;
    out->startsWithAt = out->text[0] == '@';
    out->endsWithAt = !lastEscaped && out->text.back() == '@';
    return true;
}

bool Colour(Cfigposin& in, Cfigcolor* c) {
    long v = 0;
    if (!in.Long(&v)) return false;
    // The highest of the three bytes goes first: 16711680, which is 0xFF0000, gives 255, 0, 0.
    // Bits above the lowest 24 are ignored.
    c->Set(static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF));
    return true;
}

// The cut of text to a field of size bytes, ending before a whole character.
std::string Cut(const std::string& text, std::size_t size) {
    std::string out(size, '\0');
    fig_copytextcut(out.data(), size, text.c_str());
    out.resize(std::strlen(out.c_str()));
    return out;
}

// The keywords that several blocks share, as far as the block accepts them (accepted is
// a blank-separated list): 1 when taken, 0 when not accepted or not one of them (its line
// is then skipped), or a negative error.
int CommonKeyword(Cfigposin& in, const std::string& w, Cfigcom* c, int* pattern, const char* accepted) {
    // The blanks at both ends make whole words match: without them "pat" would be found inside
    // "pattern" even for blocks that do not accept it.
    const std::string list = std::string(" ") + accepted + " ";
    if (list.find(" " + w + " ") == std::string::npos) return 0;
    if (w == "name") {
        Quoted q;
        if (ReadQuoted(in, &q)) c->SetName(q.text.c_str());
        return 1;
    }
    if (w == "width") return in.Real(&c->pen.width) ? 1 : FAULT();
    if (w == "type") return in.Int(&c->pen.lineKind.kind) ? 1 : FAULT();
    if (w == "frame") return in.Int(&c->pen.visible) ? 1 : FAULT();
    if (w == "lc") return Colour(in, &c->pen.colour) ? 1 : FAULT();
    if (w == "fc") return Colour(in, &c->fill.colour) ? 1 : FAULT();
    if (w == "pattern" || w == "pat") return in.Int(pattern) ? 1 : FAULT();
    return 0;
}

int ReadRect(Cfigposin& in, Cwdrect* rect) {
    double v[4];
    for (double& x : v)
        if (!in.Real(&x)) return FAULT();
    rect->Set(v[0], v[1], v[2], v[3]);
    return 0;
}

// Fill kinds are one greater in files before version 300.
void SetFill(Cfigcom* c, int pattern, bool given, int version) {
    if (!given) return;
    if (version < 300) c->SetFillKind(pattern);
    else c->fill.kind = pattern;
}

// Reads keywords to the block's "}" and hands every word to take (1 taken, 0 not
// known: its line is skipped, negative: the error). The end of the file is -21.
template <typename Take>
int Block(Cfigposin& in, Take take) {
    // Drops the rest of the keyword's line, and with it a brace that opens the block there, which
    // is not checked.
    in.SkipLine();
    for (;;) {
        std::string w;
        if (!in.Word(&w)) return FAULT();
        if (w == "}") {
            in.SkipLine();
            return 0;
        }
        const int r = take(w);
        // Any positive result means the word is dealt with, 1 and 2 alike. The line is not skipped
        // then, so more keywords may follow on it.
        if (r < 0) return r;
        if (r == 0) in.SkipLine();
    }
}

int PointBlock(Cfigposin& in, Cfigpolyline* p, int version) {
    int pattern = 0;
    bool patternGiven = false;
    const int r = Block(in, [&](const std::string& w) {
        if (w == "pattern") patternGiven = true;
        if (const int t = CommonKeyword(in, w, p, &pattern, "name width type pattern frame lc fc"); t != 0) return t;
        if (w == "arrow") {
            int dropped = 0;
            return in.Int(&dropped) ? 1 : FAULT();
        }
        if (w != "point") return 0;
        int n = 0;
        // A point takes at least one byte, so a count above the bytes left cannot be true and is
        // refused before the loop.
        if (!in.Int(&n) || n < 0 || static_cast<std::size_t>(n) > in.Remaining()) {
            FAULT();
            comerr_set(-200, nullptr, __LINE__);
            comerr_addstr("Filename", in.name.c_str());
            return -21;
        }
        in.SkipLine();
        for (int i = 0; i < n; ++i) {
            std::string line;
            if (!in.Line(&line)) return FAULT();
            char word[64];
            // A blank line counts as one of the n lines but adds no point.
            if (std::sscanf(line.c_str(), "%63s", word) != 1) continue;
            double x = 0, y = 0;
            // The first word of the line is passed over: "p 10 20.5" gives the point 10, 20.5.
            if (std::sscanf(line.c_str(), "%*s %lf %lf", &x, &y) != 2) return FAULT();
            if (p->AddPoint(x, y) < 0) return -201;
        }
        std::string closing;
        // The word that closes the list must be taken here; left for Block, its "}" would end the
        // whole block.
        if (!in.Word(&closing)) return FAULT();
        in.SkipLine();
        return 2;
    });
    if (r < 0) return r;
    SetFill(p, pattern, patternGiven, version);
    return 0;
}

// A box or rounded box; the OLE shape takes its own two values.
int BoxBlock(Cfigposin& in, Cfigrbox* box, Cfigole* ole, int version) {
    int pattern = 0, corner = 0;
    bool patternGiven = false;
    // Exactly one of box and ole is given: box for a shape of a page or clip, ole for an entry of
    // the header. target and rect let one callback fill either.
    Cfigcom* target = ole != nullptr ? static_cast<Cfigcom*>(ole) : box;
    Cwdrect* rect = ole != nullptr ? &ole->rect : &box->rect;
    const int r = Block(in, [&](const std::string& w) {
        // The OLE block of the head has neither "pat" nor "smooth".
        const char* accepted = ole != nullptr ? "name width type pattern frame lc fc"
                                              : "name width type pattern pat frame lc fc";
        if (w == "pattern" || (w == "pat" && ole == nullptr)) patternGiven = true;
        if (const int t = CommonKeyword(in, w, target, &pattern, accepted); t != 0) return t;
        if (w == "xywh" || w == "pointxywh") return ReadRect(in, rect) < 0 ? -21 : 1;
        if (w == "smooth" && ole == nullptr) return in.Int(&corner) ? 1 : FAULT();
        if (ole != nullptr && w == "id") return in.Int(&ole->objectNumber) ? 1 : FAULT();
        if (ole != nullptr && w == "lockwh") return in.Int(&ole->lockSize) ? 1 : FAULT();
        return 0;
    });
    if (r < 0) return r;
    SetFill(target, pattern, patternGiven, version);
    // In version 200 the value works as a switch: 1 and 20 both give 7, while other versions store
    // the size as it stands. ReadShapeBlock turns a box whose size is 0 into a plain one.
    if (box != nullptr) box->cornerSize = version == 200 && corner != 0 ? 7 : corner;
    return 0;
}

int RegionBlock(Cfigposin& in, Cfigregline* region, int version) {
    int pattern = 0;
    bool patternGiven = false;
    const int r = Block(in, [&](const std::string& w) {
        if (w == "pattern" || w == "pat") patternGiven = true;
        if (const int t = CommonKeyword(in, w, region, &pattern, "name width type pattern pat frame lc fc"); t != 0)
            return t;
        if (w != "p") return 0;
        std::string open;
        if (!in.Word(&open) || region->path.AddEmpty() < 0) return FAULT();
        // Points go straight into the outline just added, so a region with several "p" entries
        // gets a separate list for each.
        Cwbflagposlist* list = region->path.Sub(region->path.GetCount() - 1);
        for (;;) {
            std::string entry;
            if (!in.Word(&entry)) return FAULT();
            // This brace closes the outline and is used up here, so Block sees just the one that
            // closes the region.
            if (entry == "}") break;
            double x = 0, y = 0;
            if (!in.Real(&x) || !in.Real(&y)) return FAULT();
            // The first letter alone decides: an entry "m 0 0" gets flag 6, "b 5 5" gets 4, and
            // other words get 2.
            const int flag = entry[0] == 'm' ? 6 : entry[0] == 'b' ? 4 : 2;
            if (list->AddPoint(flag, x, y) < 0) return -201;
        }
        return 2;
    });
    if (r < 0) return r;
    // Passing 300 instead of version stores the fill kind as read, whatever the file's version.
    SetFill(region, pattern, patternGiven, 300);
    (void)version;
    region->UpdateRect();
    return 0;
}

int EllipseBlock(Cfigposin& in, Cfigellipse* e, int version) {
    int pattern = 0;
    bool patternGiven = false;
    double a = 0, b = 360;
    // Null for a plain ellipse: the angle and arc keywords are then still read and checked, but
    // change nothing.
    auto* arc = dynamic_cast<Cfigellarc*>(e);
    const int r = Block(in, [&](const std::string& w) {
        if (w == "pattern") patternGiven = true;
        if (const int t = CommonKeyword(in, w, e, &pattern, "name width type pattern frame lc fc"); t != 0) return t;
        double x = 0, y = 0;
        if (w == "xy" || w == "pointxy") {
            if (!in.Real(&x) || !in.Real(&y)) return FAULT();
            e->centre = Cfigpoint(x, y);
            return 1;
        }
        if (w == "radius") {
            if (!in.Real(&x) || !in.Real(&y)) return FAULT();
            e->radii = Cfigpoint(x, y);
            return 1;
        }
        if (w == "horiz") return in.Real(&e->radii.x) ? 1 : FAULT();
        if (w == "vert") return in.Real(&e->radii.y) ? 1 : FAULT();
        if (w == "angle") {
            if (!in.Real(&x) || !in.Real(&y)) return FAULT();
            // Angles lose their fraction toward zero: 45.9 becomes 45 and -10.5 becomes -10.
            a = std::trunc(x);
            b = std::trunc(y);
            if (arc != nullptr) arc->range.Set(a, b);
            return 1;
        }
        if (w == "start") return in.Real(&x) ? (a = std::trunc(x), 1) : FAULT();
        if (w == "stop") return in.Real(&x) ? (b = std::trunc(x), 1) : FAULT();
        if (w == "arctype") {
            int kind = 0;
            if (!in.Int(&kind)) return FAULT();
            if (arc != nullptr) arc->arcKind = kind;
            return 1;
        }
        if (w == "slant") return in.Real(&x) ? 1 : FAULT();
        return 0;
    });
    if (r < 0) return r;
    SetFill(e, pattern, patternGiven, version);
    // Older files give the two angles as start and end.
    if (arc != nullptr && version < 300) arc->range.SetStartEnd(a, b);
    return 0;
}

int ImageBlock(Cfigposin& in, Cfiginsfile* f, Cfigropt* options, int version) {
    int pattern = 0;
    // Off before the block is read, so a frame shows just when the "frame" keyword turns it on.
    f->pen.visible = 0;
    std::string fileName;
    const int r = Block(in, [&](const std::string& w) {
        if (const int t = CommonKeyword(in, w, f, &pattern, "name frame lc"); t != 0) return t;
        if (w == "xywh" || w == "pointxywh") return ReadRect(in, &f->rect) < 0 ? -21 : 1;
        if (w == "ftype") return in.Int(&f->imageType) ? 1 : FAULT();
        if (w == "usewh") return in.Int(&f->fitMode) ? 1 : FAULT();
        if (w == "filename") {
            Quoted q;
            if (!ReadQuoted(in, &q)) return FAULT();
            if (version < 300) f->SetFileSpec(q.text.c_str());
            else f->SetFileName(q.text.c_str());
            fileName = f->fileName != nullptr ? f->fileName : "";
            return 2;
        }
        return 0;
    });
    if (r < 0) return r;
    if (options->noImages || fileName.empty()) return 0;
    // A name not found as it stands is looked for beside the figure file.
    Cwstring folder;
    if (!com_isempty(options->baseFolder.GetStr())) folder.Set(options->baseFolder.GetStr());
    else com_getdirpart(in.name.c_str(), &folder);
    // Loaded after the block, since "ftype" may stand behind "filename". An image that cannot be
    // loaded fails the whole block.
    if (f->LoadImage(fileName.c_str(), f->imageType, folder.GetStr(), 0, options->blackAndWhite) == 0) return FAULT();
    return 0;
}

// Text of a "text" or "replace" block; a field marker of an old file makes it a field.
int TextBlock(Cfigposin& in, Cfigs* doc, Cfigtextreplace* t, int version, bool* field) {
    int pattern = 0;
    Quoted text;
    bool haveText = false;
    std::string id, format;
    const int r = Block(in, [&](const std::string& w) -> int {
        if (w == "name" || w == "lc") return CommonKeyword(in, w, t, &pattern, "name lc");
        double x = 0, y = 0;
        Quoted q;
        if (w == "xy" || w == "pointxy") {
            if (!in.Real(&x) || !in.Real(&y)) return FAULT();
            t->position = Cfigpoint(x, y);
            return 1;
        }
        if (w == "str" || w == "string") {
            // An empty string counts as no text: haveText turns false and SetText is not called.
            haveText = ReadQuoted(in, &text);
            return 2;
        }
        if (w == "fon" || w == "font") {
            // ReadQuoted returns true just for a text that is not empty, so its first character
            // can be read. A name with g or G in front gives family 1, others 0.
            if (ReadQuoted(in, &q)) t->fontFamily = q.text[0] == 'g' || q.text[0] == 'G' ? 1 : 0;
            return 2;
        }
        Cfigfacename* faces[3] = {&t->doubleByteFace, &t->singleByteFace, &t->halfWidthFace};
        const int face = w == "wzf" || w == "winzfont" ? 0 : w == "whf" || w == "winhfont" ? 1
                         : w == "wkf" || w == "winkfont"                             ? 2
                                                                                     : -1;
        if (face >= 0) {
            // Longer names are cut before a whole character to the field.
            if (ReadQuoted(in, &q)) faces[face]->SetCut(q.text.c_str());
            return 2;
        }
        if (w == "siz" || w == "size") return in.Real(&t->height) ? 1 : FAULT();
        if (w == "dir" || w == "direct") {
            std::string d;
            if (!in.Word(&d)) return FAULT();
            t->direction = d[0] == 'v' || d[0] == 'V' ? 1 : 0;
            return 1;
        }
        if (w == "rotate") return in.Real(&t->rotation) ? 1 : FAULT();
        if (w == "pitch")
            return in.Int(&t->pitch.mode) && in.Length(&t->pitch.singleByte) && in.Length(&t->pitch.doubleByte)
                       ? 1
                       : FAULT();
        // The words between the braces add up: "{ outline bold }" sets 1 and 32, so 33. Unlike an
        // unknown keyword of a block, an unknown word here is a fault.
        if (w == "kazari") {
            std::string d;
            if (!in.Word(&d) || d != "{") return FAULT();
            static const struct {
                const char* word;
                int bit;
            } kBits[] = {{"outline", 1}, {"shadow", 2}, {"under1", 4}, {"under2", 8},
                         {"revers", 16}, {"bold", 32},  {"italic", 64}};
            for (;;) {
                if (!in.Word(&d)) return FAULT();
                if (d == "}") return 1;
                int bit = 0;
                for (const auto& k : kBits)
                    if (d == k.word) bit = k.bit;
                if (bit == 0) return FAULT();
                t->flags |= bit;
            }
        }
        if (w == "tc") return Colour(in, &t->textColour) ? 1 : FAULT();
        if (w == "id") {
            if (ReadQuoted(in, &q)) id = q.text;
            return 2;
        }
        if (w == "form" || w == "format" || w == "pic") {
            if (ReadQuoted(in, &q)) format = q.text;
            return 2;
        }
        return 0;
    });
    if (r < 0) return r;
    // "@NO|9(5)@" gives the field id "NO" and the format "9(5)"; "@NO@" gets the format "X(80)".
    // The size test keeps out a lone "@", which is both the first and the last character and would
    // make the length below wrap around.
    if (version < 300 && haveText && text.startsWithAt && text.endsWithAt && text.text.size() >= 2) {
        const std::string inner = text.text.substr(1, text.text.size() - 2);
        const std::size_t bar = inner.find('|');
        id = Cut(inner.substr(0, bar), kMarkerPart);
        format = bar == std::string::npos ? "X(80)" : Cut(inner.substr(bar + 1), kMarkerPart);
        *field = true;
    }
    if (haveText && t->SetText(text.text.c_str()) < 0) return -201;
    if (*field) {
        if (t->SetFieldName(id.c_str()) < 0 || t->SetPicture(format.c_str()) < 0) return -201;
    }
    (void)doc;
    return 0;
}

int BarBlock(Cfigposin& in, Cfigbar1d* bar, int version) {
    // Set before the block is read, so that an "fc" in it still wins.
    if (version >= 300) bar->fill.colour.SetWhite();
    int pattern = 0;
    return Block(in, [&](const std::string& w) {
        if (w == "name" || w == "fc" || w == "lc") return CommonKeyword(in, w, bar, &pattern, "name fc lc");
        if (w == "xywh" || w == "pointxywh") return ReadRect(in, &bar->rect) < 0 ? -21 : 1;
        if (w == "barcode_type" || w == "barcode") {
            if (!in.Int(&bar->barKind)) return FAULT();
            // Kinds count from one higher before version 300: a 3 in the file is stored as 2.
            if (version < 300) --bar->barKind;
            return 1;
        }
        if (w == "str") return in.Int(&bar->showDigits) ? 1 : FAULT();
        if (w == "check") return in.Int(&bar->checkDigit) ? 1 : FAULT();
        if (w == "scale") return in.Real(&bar->scale) ? 1 : FAULT();
        return 0;
    });
}

int FrameBlock(Cfigposin& in, Cfigtextframe* frame) {
    // Starting values that the keywords below replace. Fill kind -1 stays unless a pattern is
    // given, and that pattern is stored without a version shift.
    frame->fill.kind = -1;
    frame->pen.visible = 0;
    frame->pen.colour.SetBlack();
    frame->fill.colour.SetWhite();
    frame->text.textColour.SetBlack();
    frame->linePitch = 0;
    int pattern = 0;
    bool patternGiven = false;
    const int r = Block(in, [&](const std::string& w) {
        if (w == "pattern" || w == "pat") patternGiven = true;
        if (const int t = CommonKeyword(in, w, frame, &pattern, "name pattern pat frame lc fc"); t != 0) return t;
        if (w == "xywh" || w == "pointxywh") return ReadRect(in, &frame->rect) < 0 ? -21 : 1;
        Quoted q;
        if (w == "fon" || w == "font") {
            if (ReadQuoted(in, &q)) frame->text.fontFamily = q.text[0] == 'g' || q.text[0] == 'G' ? 1 : 0;
            return 2;
        }
        if (w == "siz" || w == "size") return in.Real(&frame->text.height) ? 1 : FAULT();
        if (w == "lp") return in.Real(&frame->linePitch) ? 1 : FAULT();
        if (w == "tc") return Colour(in, &frame->text.textColour) ? 1 : FAULT();
        Cfigfacename* faces[3] = {&frame->text.doubleByteFace, &frame->text.singleByteFace, &frame->text.halfWidthFace};
        const int face = w == "wzf" ? 0 : w == "whf" ? 1 : w == "wkf" ? 2 : -1;
        if (face >= 0) {
            // An empty or unquoted name keeps the face as it was.
            if (ReadQuoted(in, &q)) faces[face]->SetCut(q.text.c_str());
            return 2;
        }
        return 0;
    });
    if (r < 0) return r;
    if (patternGiven) frame->fill.kind = pattern;
    return 0;
}

int GraphBlock(Cfigposin& in, Cfiggraph* graph, int version) {
    int pattern = 0;
    const int r = Block(in, [&](const std::string& w) {
        if (w == "name") return CommonKeyword(in, w, graph, &pattern, "name");
        if (w == "xywh" || w == "pointxywh") return ReadRect(in, &graph->rect) < 0 ? -21 : 1;
        if (w == "graph_type") return in.Int(&graph->graphKind) ? 1 : FAULT();
        if (w == "data_type") {
            std::string d;
            if (!in.Word(&d)) return FAULT();
            graph->dataType = strcasecmp(d.c_str(), "integer") == 0 ? 1 : 2;
            return 1;
        }
        if (w != "scale" && w != "item" && w != "grid" && w != "fill") return 0;
        std::string line;
        if (!in.Line(&line, 4100)) return FAULT();
        char first[16] = {};
        // One word of the line decides for all four keywords: "auto" sets the flag and no numbers
        // are read, otherwise the same line must hold the numbers.
        const bool automatic = std::sscanf(line.c_str(), "%15s", first) == 1 && strcasecmp(first, "auto") == 0;
        if (w == "scale") {
            graph->scaleAuto = automatic ? 1 : 0;
            if (!automatic && std::sscanf(line.c_str(), "%lf %lf", &graph->scaleMin, &graph->scaleMax) != 2)
                return FAULT();
        } else if (w == "item" || w == "grid") {
            std::int32_t& flag = w == "item" ? graph->itemsAuto : graph->gridAuto;
            std::int32_t& count = w == "item" ? graph->itemCount : graph->gridCount;
            flag = automatic ? 1 : 0;
            if (!automatic && std::sscanf(line.c_str(), "%d", &count) != 1) return FAULT();
        } else {
            graph->patternsAuto = automatic ? 1 : 0;
            if (automatic) return 2;
            // The values get a reader over this line alone, so that a count larger than the list
            // fails instead of reading on into the next line.
            Cfigposin values;
            values.name = in.name;
            values.LoadText(line);
            int n = 0;
            if (!values.Int(&n) || n < 0 || static_cast<std::size_t>(n) > line.size()) return FAULT();
            graph->patterns.RemoveAll();
            for (int i = 0; i < n; ++i) {
                int p = 0;
                if (!values.Int(&p)) return FAULT();
                // Patterns count from 1 in the file and from 0 in the table: 5 is stored as 4.
                graph->patterns.Add(p - 1);
            }
        }
        return 2;
    });
    if (r < 0) return r;
    if (version < 300) --graph->graphKind;
    return 0;
}

// Declared ahead because ClipBlock and ReadShapeBlock call each other. The inClip flag refuses a
// clip inside a clip, so the recursion goes one level deep.
int ReadShapeBlock(Cfigposin& in, Cfigs* doc, Cfigropt* options, const std::string& w, bool inClip,
                   std::unique_ptr<Cfigcom>* out);

int ClipBlock(Cfigposin& in, Cfigs* doc, Cfigropt* options, Cfigclip* clip, int version) {
    std::string w;
    // The layout is the clip line with the outer brace, a brace pair around the region, then
    // "figs" with a pair around the members, and the outer closing brace, which is checked at the
    // end.
    in.SkipLine();
    if (!in.Word(&w) || w != "{") return FAULT();
    int r = RegionBlock(in, clip, version);
    if (r < 0) return r;
    if (!in.Word(&w) || w != "figs") return FAULT();
    in.SkipLine();
    for (;;) {
        if (!in.Word(&w)) return FAULT();
        if (w == "}") break;
        if (w[0] == '#') {
            in.SkipLine();
            continue;
        }
        std::unique_ptr<Cfigcom> shape;
        if ((r = ReadShapeBlock(in, doc, options, w, true, &shape)) < 0) return r;
        // A word that is no shape keyword here, a nested "clip" or "ole" included, costs its line;
        // the next line is tried as a keyword again.
        if (shape == nullptr) {
            com_debughook();
            in.SkipLine();
            continue;
        }
        shape->HalvePenWidth();
        if (clip->clipMembers.AddTail(shape->kind, shape.get()) == nullptr) return -201;
        // Released just after the list has the shape: on a failed AddTail the pointer still owns
        // and deletes it.
        shape.release();
    }
    if (!in.Word(&w) || w != "}") return FAULT();
    in.SkipLine();
    return 0;
}

// The shape that a block reader filled goes to out when the read (r) succeeded.
template <class T>
int Taken(int r, std::unique_ptr<T>& shape, std::unique_ptr<Cfigcom>* out) {
    // On an error shape still owns the object and frees it in the caller, and out stays null.
    if (r < 0) return r;
    *out = std::move(shape);
    return 0;
}

// The shape of a page keyword, read; null for a word that is no shape keyword.
int ReadShapeBlock(Cfigposin& in, Cfigs* doc, Cfigropt* options, const std::string& w, bool inClip,
                   std::unique_ptr<Cfigcom>* out) {
    const int version = options->version;
    // A null out with result 0 tells the caller that the word is no shape keyword, so nothing may
    // be left in it from before.
    out->reset();
    if (w == "text" || (w == "replace" && version >= 300)) {
        // Both kinds of text are read into the field class, because a marker is known just when
        // the block has been read; a text without one is copied to a fixed text below.
        auto t = std::make_unique<Cfigtextreplace>();
        bool field = w == "replace";
        int r = TextBlock(in, doc, t.get(), version, &field);
        if (r < 0) return r;
        if (field) {
            // A field block shows what the document's show setting asks for.
            if (w == "replace" && (r = t->SetDisplayText(doc->show.replaceTextDisplay)) < 0) return r;
            *out = std::move(t);
            return 0;
        }
        auto fixed = std::make_unique<Cfigtextfixed>();
        // The class name in the call picks the base class copy and bypasses an override, so the
        // field's own parts stay behind.
        if ((r = t->Cfigtextfixed::CopyTo(fixed.get(), nullptr)) < 0) return r;
        *out = std::move(fixed);
        return 0;
    }
    if (w == "replace") {
        // Field texts of this keyword came with version 3.00.
        const int r = FAULT();
        comerr_addstr("Kind", "replace");
        return r;
    }
    if (w == "line" || w == "polygon" || w == "ospl" || w == "cspl") {
        std::unique_ptr<Cfigpolyline> p;
        if (w == "line") p = std::make_unique<Cfigpolyline>();
        else if (w == "polygon") p = std::make_unique<Cfigpolygon>();
        else if (w == "ospl") p = std::make_unique<Cfigospline>();
        else p = std::make_unique<Cfigcspline>();
        return Taken(PointBlock(in, p.get(), version), p, out);
    }
    // An "ole" among the shapes of a page is read as a box; OLE shapes themselves come from the
    // "addole" part of the header.
    if (w == "box" || (w == "ole" && !inClip)) {
        auto rb = std::make_unique<Cfigrbox>();
        const int r = BoxBlock(in, rb.get(), nullptr, version);
        if (r < 0) return r;
        // The corner size is known just after the block, so a rounded box is read in either case
        // and copied to a plain one when the size is 0.
        if (rb->cornerSize != 0) {
            *out = std::move(rb);
            return 0;
        }
        auto box = std::make_unique<Cfigbox>();
        if (rb->Cfigbox::CopyTo(box.get(), nullptr) < 0) return -201;
        *out = std::move(box);
        return 0;
    }
    if (w == "regl" || w == "regg") {
        std::unique_ptr<Cfigregline> g;
        if (w == "regl") g = std::make_unique<Cfigregline>();
        else g = std::make_unique<Cfigreggon>();
        return Taken(RegionBlock(in, g.get(), version), g, out);
    }
    if (w == "clip" && !inClip) {
        auto clip = std::make_unique<Cfigclip>();
        return Taken(ClipBlock(in, doc, options, clip.get(), version), clip, out);
    }
    if (w == "circle" || w == "ellipse" || w == "ellipsearc") {
        if (w == "circle" && version >= 300) return FAULT();
        std::unique_ptr<Cfigellipse> e;
        if (w == "ellipsearc") e = std::make_unique<Cfigellarc>();
        else e = std::make_unique<Cfigellipse>();
        return Taken(EllipseBlock(in, e.get(), version), e, out);
    }
    if (w == "file") {
        auto f = std::make_unique<Cfiginsfile>();
        return Taken(ImageBlock(in, f.get(), options, version), f, out);
    }
    if (w == "barcode") {
        auto bar = std::make_unique<Cfigbar1d>();
        return Taken(BarBlock(in, bar.get(), version), bar, out);
    }
    if (w == "textframe") {
        auto frame = std::make_unique<Cfigtextframe>();
        return Taken(FrameBlock(in, frame.get()), frame, out);
    }
    if (w == "graph") {
        auto graph = std::make_unique<Cfiggraph>();
        return Taken(GraphBlock(in, graph.get(), version), graph, out);
    }
    return 0;
}

}  // namespace

// ReadOldPage puts such an empty shape ahead of a page's first shape, and gives it alone to a page
// without shapes.
int fig_addnullplaceholder(Cfigcininfo* list) {
    auto* null = new (std::nothrow) Cfignull;
    if (null == nullptr || list->AddTail(null->kind, null) == nullptr) {
        delete null;
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    return 0;
}

int Cfigs::ReadOldHeader(Cfigposin* input, Cfigropt* options) {
    Cfigs* doc = this;
    Cfigposin& in = *input;
    const int version = options->version;
    // The header is read from the start wherever the position was; on return the position is
    // behind the header, where both callers go on with the pages.
    in.Seek(0);
    std::string line;
    // Header lines are read whole, however long a comment among them is.
    for (;;) {
        if (!in.Line(&line, in.Size())) return FAULT();
        char first[16] = {};
        if (line.empty() || line[0] == '#' || std::sscanf(line.c_str(), "%15s", first) != 1) continue;
        if (std::strcmp(first, "pagesize") == 0) break;
    }
    char name[256] = {}, orientation[64] = {}, width[256] = {}, height[256] = {};
    const int got = std::sscanf(line.c_str(), "%*s %255s %63s %255s %255s", name, orientation, width, height);
    // A line with just a name and an orientation gives got = 2: enough for version 220, a fault
    // from 240 on, where the width and height are needed too.
    if (got < 2 || (version >= 240 && got < 4)) return FAULT();
    const int upright = fig_isupright(orientation);
    int r = 0;
    if (version >= 240) {
        Ccomlength w, h;
        w.Parse(width);
        h.Parse(height);
        r = doc->page.paper.SetPaper(name, 0, upright, &w, &h, 0);
    } else {
        r = doc->page.paper.SetPaper(name, 0, upright, nullptr, nullptr, 0);
    }
    if (r < 0) return r;
    // These two versions have one more line here. Its content is dropped, but it has to be passed.
    if (version == 240 || version == 260) {
        std::string dropped;
        if (!in.Word(&dropped)) return FAULT();
        in.SkipLine();
    }
    if (version != 300) return 0;
    std::string w;
    // Print parameters.
    int on = 0, extra = 0, scale = 0;
    std::string printName;
    Ccomlength pw, ph, ox, oy;
    // The order of the calls is the order of the fields. They are read even when on is 0, so that
    // the position reaches "sheet".
    if (!in.Word(&w) || w != "parameter" || !in.Int(&on) || !in.Word(&printName, 255) || !in.Length(&pw) ||
        !in.Length(&ph) || !in.Length(&ox) || !in.Length(&oy) || !in.Int(&scale) || !in.Int(&extra))
        return FAULT();
    if (on != 0) {
        // Takes the orientation of the page's paper, which SetPaper above must therefore have set.
        doc->print.paper.SetPaper(printName.c_str(), 0, doc->page.paper.orientation, &pw, &ph, 0);
        doc->print.firstLength = ox;
        doc->print.secondLength = oy;
        // A scale of 0 or 900 lies outside 1 to 800 and becomes 100.
        doc->print.scale = scale >= 1 && scale <= 800 ? scale : 100;
        doc->print.printOption = extra;
    }
    // The sheet and its image.
    Cfigsheet& sheet = doc->page.sheet;
    double v[4];
    int type = 0;
    if (!in.Word(&w) || w != "sheet" || !in.Int(&sheet.fixedSize)) return FAULT();
    for (double& x : v)
        if (!in.Real(&x)) return FAULT();
    if (!in.Int(&type) || !in.Line(&line, 2048)) return FAULT();
    sheet.rect.Set(v[0], v[1], v[2], v[3]);
    sheet.imageType = type;
    // The file name is what follows the first bar of the line; without a bar, or with nothing
    // behind it, the sheet gets no image.
    const std::size_t bar = line.find('|');
    if (bar != std::string::npos && bar + 1 < line.size()) {
        const std::string file = line.substr(bar + 1);
        sheet.SetFileName(file.c_str());
        if (!options->noImages)
            sheet.SetImage(file.c_str(), type, options->baseFolder.GetStr(), 0, options->blackAndWhite);
    }
    if (!in.Word(&w) || w != "option" || !Colour(in, &doc->option.colour)) return FAULT();
    if (!in.Word(&w) || w != "addole" || !in.Word(&w) || w != "{") return FAULT();
    for (;;) {
        if (!in.Word(&w)) return FAULT();
        if (w == "}") break;
        if (w != "ole") return FAULT();
        Cfigole* ole = doc->CreateOle();
        if (ole == nullptr) {
            comerr_set(-201, nullptr, __LINE__);
            return -201;
        }
        if ((r = BoxBlock(in, nullptr, ole, version)) < 0) {
            delete ole;
            return r;
        }
        // The list is made with the first OLE shape, so an empty "addole" makes none. Until
        // AddTail succeeds the shape belongs to this loop, hence the deletes.
        if (doc->oleShapes == nullptr && (doc->oleShapes = new (std::nothrow) Cfigcininfo(1)) == nullptr) {
            delete ole;
            comerr_set(-201, nullptr, __LINE__);
            return -201;
        }
        if (doc->oleShapes->AddTail(ole->kind, ole) == nullptr) {
            delete ole;
            return -201;
        }
    }
    in.SkipLine();
    return 0;
}

int Cfigs::IndexOldPages(Cfigposin* input, Cfigropt* options, int* count) {
    Cfigs* doc = this;
    Cfigposin& in = *input;
    int r = ReadOldHeader(input, options);
    if (r < 0) return r;
    doc->page.overlayOffsets.RemoveAll();
    doc->page.pageOffsets.RemoveAll();
    int pages = 0;
    for (;;) {
        // Only the first four bytes of a line count, however long it is.
        const std::size_t start = in.Position();
        if (in.AtEnd()) break;
        // Raw moves the position, and on a short line such as "}" the four bytes reach into the
        // next line; going back to start before SkipLine keeps that next line from being missed.
        const std::size_t n = in.Remaining() < 4 ? in.Remaining() : 4;
        const unsigned char* head = in.Raw(n);
        // Also true for "pagesize", which is why the search starts behind the header.
        const bool isPage = n == 4 && std::memcmp(head, "page", 4) == 0;
        in.Seek(start);
        in.SkipLine();
        if (!isPage) continue;
        doc->page.overlayOffsets.Add(0);
        doc->page.pageOffsets.Add(static_cast<long>(start));
        ++pages;
        // Reports the pages already passed: at the third "page" line the callback gets 2. The last
        // page is not reported.
        if (pages >= 2 && options->pageCallback != nullptr)
            options->pageCallback(in.name.c_str(), pages - 1, options->pageCallbackUser);
    }
    *count = pages;
    return 0;
}

int Cfigs::ReadOldPage(Cfigposin* input, Cfigpage* target, Cfigropt* options) {
    Cfigs* doc = this;
    Cfigposin& in = *input;
    // The header stores paper and sheet in the document's own page, so another target gets copies
    // of them first.
    if (target != &doc->page) {
        target->paper.Copy(doc->page.paper);
        doc->page.sheet.CopyTo(&target->sheet, nullptr);
    }
    bool sawPage = false, sawShape = false;
    for (;;) {
        std::string w;
        if (!in.Word(&w)) {
            // At the end of the file, shapes mean a finished page, a lone "page" line an empty
            // one, and neither means that no page is left, which -9998 tells LoadOldFile.
            if (sawShape) return 0;
            if (sawPage) return fig_addnullplaceholder(&target->shapes);
            return -9998;
        }
        if (w == "page") {
            in.SkipLine();
            // The "page" line that ends this page is already used up, so the next call starts with
            // what stands behind it.
            if (sawShape) return 0;
            sawPage = true;
            continue;
        }
        if (w[0] == '#') {
            in.SkipLine();
            continue;
        }
        std::unique_ptr<Cfigcom> shape;
        const int r = ReadShapeBlock(in, doc, options, w, false, &shape);
        if (r < 0) return r;
        if (shape == nullptr) {
            com_debughook();
            in.SkipLine();
            continue;
        }
        if (!sawShape && fig_addnullplaceholder(&target->shapes) < 0) return -201;
        sawShape = true;
        // Done by the loop that puts the shape into a list; members of a clip have had theirs in
        // ClipBlock.
        shape->HalvePenWidth();
        if (target->shapes.AddTail(shape->kind, shape.get()) == nullptr) return -201;
        shape.release();
    }
}

int Cfigs::LoadOldFile(const char* path, Cfigropt* options) {
    Cfigs* doc = this;
    Cfigposin in;
    int r = in.Load(path);
    if (r < 0) return r;
    in.version = options->version;
    doc->version = options->version;
    if ((r = ReadOldHeader(&in, options)) < 0) return r;
    for (;;) {
        r = ReadOldPage(&in, &page, options);
        if (r == -9998) break;
        if (r < 0) return r;
    }
    doc->page.currentPage = 1;
    return 0;
}
