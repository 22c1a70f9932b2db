#include "cad/pdfimport/figure/figrecfile.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/length.h"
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

#define FAULT() fig_posfault(in, __LINE__)

// A value word of the layout is at most this long (names, paper and pitch texts).
constexpr std::size_t kWord = 255;

struct Reader {
    Cfigposin& in;
    Cfigs* doc;
    int version = 0;
};

bool Word(Cfigposin& in, std::string* out) { return in.Word(out, kWord); }

bool Ints(Cfigposin& in, std::initializer_list<int*> out) {
    for (int* v : out)
        if (!in.Int(v)) return false;
    return true;
}

bool Reals(Cfigposin& in, std::initializer_list<double*> out) {
    for (double* v : out)
        if (!in.Real(v)) return false;
    return true;
}

bool Colour(Cfigposin& in, Cfigcolor* c) {
    int r = 0, g = 0, b = 0;
    if (!Ints(in, {&r, &g, &b})) return false;
    c->Set(r, g, b);
    return true;
}

double Value(const std::string& text) { return com_strtod(text.c_str()); }

// ---- Document sections ----

int ReadPaperSection(Reader& r) {
    Cfigposin& in = r.in;
    Cfigs* doc = r.doc;
    std::string name, orientation, width, height;
    if (r.version == 300) {
        if (!Word(in, &name) || !Word(in, &orientation) || !Word(in, &width) || !Word(in, &height)) return FAULT();
        const int e = doc->page.paper.SetPaperText(name.c_str(), 0, Cfigpaper::ParseOrientation(orientation.c_str()),
                                                   width.c_str(), height.c_str(), 0);
        return e == -201 ? e : 0;
    }
    int n = 0;
    std::string sheetName, textA, textB;
    if (!Word(in, &name) || !Word(in, &orientation) || !in.Int(&n) || !Word(in, &sheetName) || !Word(in, &textA) ||
        !Word(in, &textB))
        return FAULT();
    if (r.version == 240 && (!Word(in, &width) || !Word(in, &height))) return FAULT();
    const int upright = Cfigpaper::ParseOrientation(orientation.c_str());
    Cfigpaper& paper = doc->page.paper;
    // Version 2.00 takes the sizes of the named paper from the paper table.
    int e = r.version == 240 ? paper.SetPaperText(name.c_str(), 0, upright, width.c_str(), height.c_str(), 0)
                             : paper.SetPaper(name.c_str(), 0, upright, nullptr, nullptr, 0);
    if (e == -201) return e;
    Cfigprint& sheet = doc->print;
    sheet.printKind = 0;
    e = sheet.paper.SetPaper(sheetName.c_str(), 0, paper.orientation, &paper.width, &paper.height, 0);
    if (e == -201) return e;
    sheet.firstLength.Parse(textA.c_str());
    sheet.secondLength.Parse(textB.c_str());
    sheet.scale = n;
    return 0;
}

int ReadSheetSection(Reader& r) {
    Cfigposin& in = r.in;
    Cfigprint& sheet = r.doc->print;
    int flag = 0, n = 0, number = 0;
    std::string name, width, height, textA, textB, kind;
    if (!in.Int(&flag) || !Word(in, &name) || !Word(in, &width) || !Word(in, &height) || !Word(in, &textA) ||
        !Word(in, &textB) || !in.Int(&n) || !Word(in, &kind) || !in.Int(&number))
        return FAULT();
    sheet.printKind = flag;
    const int e = sheet.paper.SetPaperText(name.c_str(), 0, r.doc->page.paper.orientation, width.c_str(),
                                           height.c_str(), 0);
    if (e == -201) return e;
    sheet.firstLength.Parse(textA.c_str());
    sheet.secondLength.Parse(textB.c_str());
    sheet.scale = n;
    sheet.placement = Cfigprint::ParsePlacement(kind.c_str());
    sheet.placementNumber = number;
    return 0;
}

// A step of 0 becomes the pitch over its whole part (1 when that is 0).
double GridStep(double step, double pitch) {
    if (static_cast<long>(step * 100) != 0) return step;
    const long whole = static_cast<long>(pitch);
    return whole != 0 ? pitch / static_cast<double>(whole) : 1.0;
}

int ReadGridSection(Reader& r) {
    Cfigposin& in = r.in;
    Cfiggrid& grid = r.doc->grid;
    int flag = 0, g1 = 0, g2 = 0, g3 = 0;
    std::string pitch1, pitch2;
    double dropped[4], step1 = 0, step2 = 0;
    if (!in.Int(&flag) || !in.Int(&g1) || !Word(in, &pitch1) || !in.Int(&g2) || !Word(in, &pitch2) || !in.Int(&g3) ||
        !Reals(in, {&dropped[0], &dropped[1], &dropped[2], &dropped[3], &step1, &step2}))
        return FAULT();
    const double p1 = Value(pitch1), p2 = Value(pitch2);
    if (static_cast<long>(p1 * 100) < 3 || static_cast<long>(p2 * 100) < 3) flag = 0;
    grid.showPoints = grid.showMajorPoints = flag;
    grid.snap = g1;
    grid.pitchX.Parse(pitch1.c_str());
    grid.majorStepX = g2;
    grid.pitchY.Parse(pitch2.c_str());
    grid.majorStepY = g3;
    grid.pitchFactorX = GridStep(step1, p1);
    grid.pitchFactorY = GridStep(step2, p2);
    return 0;
}

int ReadBackground(Reader& r) {
    Cfigposin& in = r.in;
    Cfigsheet& sheet = r.doc->page.sheet;
    int fk = 0, usewh = 0, dropped = 0;
    double x = 0, y = 0, w = 0, h = 0;
    if (!Ints(in, {&fk, &usewh, &dropped}) || !Reals(in, {&x, &y, &w, &h})) return FAULT();
    std::string line;
    if (!in.Line(&line)) return FAULT();
    const std::size_t bar = line.find('|');
    if (bar == std::string::npos) return FAULT();
    sheet.imageType = fk;
    sheet.fitMode = usewh != 0 ? 1 : 0;
    sheet.rect.Set(x, y, w, h);
    const std::string name = line.substr(bar + 1);
    // A picture that cannot be loaded leaves the sheet without image; the file is read on.
    if (!name.empty()) sheet.SetImage(name.c_str(), fk, nullptr, 0, 0);
    return 0;
}

int ReadSections(Reader& r) {
    Cfigposin& in = r.in;
    Cfigs* doc = r.doc;
    int e = ReadPaperSection(r);
    if (e == 0 && r.version == 300) e = ReadSheetSection(r);
    if (e == 0 && r.version >= 240) e = ReadGridSection(r);
    if (e < 0) return e;
    if (r.version == 300) {
        int scale = 0, mode = 0;
        if (!Ints(in, {&scale, &mode})) return FAULT();
        doc->show.zoomPercent = scale == 0 ? 100 : scale;
        doc->show.replaceTextDisplay = mode == 1 || mode == 2 ? mode : 2;
        if (!Colour(in, &doc->option.colour)) return FAULT();
        return ReadBackground(r);
    }
    doc->option.colour.SetWhite();
    return 0;
}

int ReadVersion(Reader& r) {
    Cfigposin& in = r.in;
    std::string line;
    std::size_t start = 0;
    for (;;) {
        start = in.Position();
        if (!in.Line(&line)) return FAULT();
        if (line.compare(0, 4, "#Ver") == 0) break;
    }
    // From the start of that line: comment words skip their line.
    in.Seek(start);
    std::string word;
    for (;;) {
        if (!Word(in, &word)) return FAULT();
        if (word[0] != '#') break;
        in.SkipLine();
    }
    if (word == "2.00") return r.version = 200;
    if (word == "2.40") return r.version = 240;
    if (word == "3.00") return r.version = 300;
    const int e = FAULT();
    comerr_addstr("Version", word.c_str());
    return e;
}

// ---- Sub-records ----

void SetName(Cfigcom* c, const std::string& name) {
    if (!name.empty() && name != "?") c->SetName(name.c_str());
}

void Defaults(Cfigcom* c) {
    c->pen.width = 1.0;
    c->pen.lineKind.kind = 1;
    c->pen.colour.SetBlack();
    c->fill.kind = 0;
    c->fill.colour.SetBlack();
    c->pen.visible = 1;
}

// The head of most records, with the owner number.
int ReadHead(Reader& r, Cfigcom* c, int* owner) {
    Cfigposin& in = r.in;
    std::string name;
    if (r.version == 300) {
        if (!Ints(in, {owner, &c->layer}) || !Word(in, &name) || !in.Real(&c->pen.width) ||
            !in.Int(&c->pen.lineKind.kind) || !Colour(in, &c->pen.colour) || !in.Int(&c->fill.kind) ||
            !Colour(in, &c->fill.colour) || !in.Int(&c->pen.visible))
            return FAULT();
    } else {
        int dropped = 0, fill = 0;
        if (!in.Int(owner) || !Word(in, &name) || !in.Real(&c->pen.width) || !in.Int(&c->pen.lineKind.kind) ||
            !in.Int(&dropped) || !in.Int(&fill) || !in.Int(&dropped) || !in.Int(&c->pen.visible))
            return FAULT();
        c->fill.kind = fill - 1;
        c->pen.colour.SetBlack();
        c->fill.colour.SetWhite();
    }
    SetName(c, name);
    return 0;
}

// Owner, (layer,) name: the head of records without pen and fill.
int ReadShortHead(Reader& r, Cfigcom* c, int* owner, std::string* name) {
    if (r.version == 300 ? !Ints(r.in, {owner, &c->layer}) : !r.in.Int(owner)) return fig_posfault(r.in, __LINE__);
    if (!Word(r.in, name)) return fig_posfault(r.in, __LINE__);
    return 0;
}

int ReadRect(Reader& r, Cwdrect* rect) {
    Cfigposin& in = r.in;
    if (r.version == 300) {
        if (!Reals(in, {&rect->x, &rect->y, &rect->width, &rect->height})) return FAULT();
        return 0;
    }
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (int i = 0; i < 5; ++i) {
        double x = 0, y = 0;
        if (!Reals(in, {&x, &y})) return FAULT();
        if (i == 0 || x < x0) x0 = x;
        if (i == 0 || y < y0) y0 = y;
        if (i == 0 || x > x1) x1 = x;
        if (i == 0 || y > y1) y1 = y;
    }
    rect->Set(x0, y0, x1 - x0, y1 - y0);
    return 0;
}

int ReadPoints(Reader& r, Cfigpolyline* p, int count) {
    Cfigposin& in = r.in;
    for (int i = 0; i < count;) {
        const std::size_t at = in.Position();
        double x = 0, y = 0;
        const bool gotX = in.Real(&x);
        if (gotX && in.Real(&y)) {
            if (p->AddPoint(x, y) < 0) return -201;
            ++i;
            continue;
        }
        // Half a pair is a damaged record; a pair that is no number at all is a line
        // whose rest is passed over.
        if (gotX) return FAULT();
        in.Seek(at);
        std::string word;
        if (!in.Word(&word)) return FAULT();
        in.Seek(at);
        in.SkipLine();
        if (in.AtEnd()) return FAULT();
    }
    return 0;
}

int ReadCount(Reader& r, int* count) {
    if (!r.in.Int(count) || *count < 0 || static_cast<std::size_t>(*count) > r.in.Remaining())
        return fig_posfault(r.in, __LINE__);
    return 0;
}

// Arrow records are read and not kept.
int ReadArrows(Reader& r) {
    Cfigposin& in = r.in;
    for (int k = 0; k < 2; ++k) {
        std::string word;
        if (!Word(in, &word)) return FAULT();
        if (word == "ArrowOff") continue;
        int a = 0, b = 0;
        double c = 0, d = 0, e = 0;
        if (!Ints(in, {&a, &b}) || !Reals(in, {&c, &d, &e})) return FAULT();
    }
    return 0;
}

int ReadFlagLists(Reader& r, Cfigregline* region) {
    Cfigposin& in = r.in;
    for (;;) {
        std::string word;
        if (!Word(in, &word) || word == "e") break;
        char* end = nullptr;
        const long n = std::strtol(word.c_str(), &end, 10);
        // A count beyond the triples that follow is no fault: the list ends at the first
        // triple that does not read. A negative count gives an empty list.
        if (*end != '\0') return FAULT();
        if (region->path.AddEmpty() < 0) return -201;
        Cwbflagposlist* list = region->path.Sub(region->path.GetCount() - 1);
        for (long i = 0; i < n; ++i) {
            int flag = 0;
            double x = 0, y = 0;
            const std::size_t at = in.Position();
            if (!in.Int(&flag) || !Reals(in, {&x, &y})) {
                in.Seek(at);  // the list ends early; the word stays for the next list
                break;
            }
            if (flag != 2 && flag != 4 && flag != 6) flag = 2;
            if (list->GetCount() == 0) flag = 6;
            if (list->AddPoint(flag, x, y) < 0) return -201;
        }
    }
    region->UpdateRect();
    return 0;
}

// One line of text after a tab; a missing or damaged line leaves the text empty (the
// error is recorded) and the record is still taken.
std::string ReadTextLine(Reader& r) {
    Cfigposin& in = r.in;
    for (;;) {
        const unsigned char* c = in.Raw(1);
        if (c == nullptr) break;
        if (*c == '\n' || *c == '\r') continue;
        if (*c == '#') {
            in.SkipLine();
            continue;
        }
        if (*c != '\t') break;
        std::string line;
        if (!in.Line(&line, 4096)) {
            comerr_set(-201, nullptr, __LINE__);
            in.SkipLine();
            return {};
        }
        return line;
    }
    FAULT();
    return {};
}

// ---- Records ----

int ReadText(Reader& r, Cfigtextfixed* t, int* owner, bool replaced) {
    Cfigposin& in = r.in;
    std::string name;
    int style = 0;
    int e = ReadShortHead(r, t, owner, &name);
    if (e < 0) return e;
    if (!Reals(in, {&t->position.x, &t->position.y}) || !in.Int(&t->fontFamily) || !in.Real(&t->height) ||
        !in.Int(&style))
        return FAULT();
    t->SetItalic((style & 0x40) != 0);
    t->SetBold((style & 0x20) != 0);
    if (r.version == 300) {
        if (!Colour(in, &t->textColour) || !in.Int(&t->direction) || !in.Real(&t->rotation)) return FAULT();
    } else {
        int dropped = 0;
        if (!Ints(in, {&dropped, &t->direction}) || !in.Real(&t->rotation)) return FAULT();
        if (!replaced) t->direction = t->direction == 3 ? 1 : 0;
        t->pen.colour.SetBlack();
        t->fill.colour.SetBlack();
        t->textColour.SetBlack();
    }
    if (r.version >= 240) {
        std::string pitch1, pitch2;
        double total = 0;
        if (!in.Int(&t->pitch.mode) || !Word(in, &pitch1) || !Word(in, &pitch2) || !in.Real(&total)) return FAULT();
        t->pitch.singleByte.Parse(pitch1.c_str());
        t->pitch.doubleByte.Parse(pitch2.c_str());
    }
    SetName(t, name);
    in.SkipLine();
    if (!replaced) {
        if (t->SetText(ReadTextLine(r).c_str()) < 0) return -201;
    } else {
        auto* field = static_cast<Cfigtextreplace*>(t);
        std::string id = ReadTextLine(r);
        for (char& c : id)
            if (c == ' ') c = '_';
        const std::string format = ReadTextLine(r);
        if (field->SetFieldName(id.c_str()) < 0 || field->SetPicture(format.c_str()) < 0) return -201;
        field->SetDisplayText(r.doc->show.replaceTextDisplay);
    }
    return r.version == 300 ? fig_readfacenames(r.in, t) : 0;
}

int ReadGraph(Reader& r, Cfiggraph* g) {
    Cfigposin& in = r.in;
    g->graphKind = 21;
    int scaleMode = 0;
    double second = 0, first = 0;
    if (!Ints(in, {&g->graphKind, &g->dataType, &scaleMode}) || !Reals(in, {&second, &first}) ||
        !Ints(in, {&g->itemCount, &g->gridCount}))
        return FAULT();
    g->scaleAuto = scaleMode == 0 ? 1 : scaleMode;
    g->scaleMin = first;
    g->scaleMax = second;
    g->itemsAuto = g->itemCount == 0 ? 1 : 0;
    g->gridAuto = g->gridCount == 0 ? 1 : 0;
    std::string word;
    for (;;) {
        if (!Word(in, &word)) return FAULT();
        if (word[0] != '#') break;
        in.SkipLine();
    }
    char* end = nullptr;
    const long n = std::strtol(word.c_str(), &end, 10);
    if (*end != '\0' || n < 0 || static_cast<std::size_t>(n) > in.Remaining()) return FAULT();
    g->patterns.RemoveAll();
    for (long i = 0; i < n; ++i) {
        int v = 0;
        if (!in.Int(&v)) return FAULT();
        if (g->patterns.Add(v - 1) < 0) return -201;
    }
    g->patternsAuto = n == 0 ? 1 : 0;
    Defaults(g);
    g->pen.visible = 0;
    return 0;
}

int ReadList(Reader& r, Cfigcininfo* chain, bool inClip);

// One record of the kind into a new shape; its owner number (and own number for a group).
int ReadShape(Reader& r, int kind, std::unique_ptr<Cfigcom>* out, int* owner, int* own) {
    Cfigposin& in = r.in;
    const bool v300 = r.version == 300;
    std::string name;
    int e = 0, n = 0;
    switch (kind) {
    case 1: case 2: {
        auto* s = new Cfigellipse;
        out->reset(s);
        if ((e = ReadHead(r, s, owner)) < 0) return e;
        if (!Reals(in, {&s->centre.x, &s->centre.y, &s->radii.x})) return FAULT();
        if (kind == 1 ? !in.Real(&s->radii.y) : false) return FAULT();
        if (kind == 2) s->radii.y = s->radii.x;
        return 0;
    }
    case 3: {
        auto* s = new Cfigpolyline;
        out->reset(s);
        if ((e = ReadShortHead(r, s, owner, &name)) < 0) return e;
        if (!in.Real(&s->pen.width) || !in.Int(&s->pen.lineKind.kind)) return FAULT();
        if (v300) {
            if (!Colour(in, &s->pen.colour)) return FAULT();
        } else {
            int dropped = 0;
            if (!in.Int(&dropped)) return FAULT();
            s->pen.colour.SetBlack();
            s->fill.colour.SetBlack();
        }
        SetName(s, name);
        if ((e = ReadCount(r, &n)) < 0 || (e = ReadPoints(r, s, n)) < 0) return e;
        return ReadArrows(r);
    }
    case 4: case 6: {
        Cfigbox* s = kind == 4 ? new Cfigbox : new Cfigrbox;
        out->reset(s);
        if ((e = ReadHead(r, s, owner)) < 0 || (e = ReadRect(r, &s->rect)) < 0) return e;
        if (kind == 6 && !in.Int(&static_cast<Cfigrbox*>(s)->cornerSize)) return FAULT();
        return 0;
    }
    case 5: case 10: case 11: {
        Cfigpolyline* s = kind == 5 ? new Cfigpolygon : kind == 10 ? static_cast<Cfigpolyline*>(new Cfigospline)
                                                                   : new Cfigcspline;
        out->reset(s);
        if ((e = ReadHead(r, s, owner)) < 0 || (e = ReadCount(r, &n)) < 0) return e;
        // Files of version 3.00 refuse a spline without points; older ones read it.
        if (kind != 5 && n == 0 && v300) return FAULT();
        if ((e = ReadPoints(r, s, n)) < 0) return e;
        return kind == 10 ? ReadArrows(r) : 0;
    }
    case 13: case 14: {
        Cfigtextfixed* s = kind == 13 ? new Cfigtextfixed : new Cfigtextreplace;
        out->reset(s);
        return ReadText(r, s, owner, kind == 14);
    }
    case 15: {
        auto* s = new Cfiggroup;
        out->reset(s);
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        const bool layered = r.version >= 240;
        if (!in.Int(owner) || (layered && !in.Int(&s->layer)) || !in.Int(own) || !Reals(in, {&x1, &y1, &x2, &y2}))
            return FAULT();
        s->rect.Set(x1, y1, x2 - x1, y2 - y1);
        return 0;
    }
    case 16: {
        auto* s = new Cfigellarc;
        out->reset(s);
        int start = 0, end = 0;
        if ((e = ReadHead(r, s, owner)) < 0) return e;
        if (!in.Int(&s->arcKind) || !Reals(in, {&s->centre.x, &s->centre.y, &s->radii.x, &s->radii.y}) ||
            !Ints(in, {&start, &end}))
            return FAULT();
        s->range.SetStartEnd(start, end);
        return 0;
    }
    case 21: {
        auto* s = new Cfiggraph;
        out->reset(s);
        if ((e = ReadShortHead(r, s, owner, &name)) < 0 || (e = ReadRect(r, &s->rect)) < 0 || (e = ReadGraph(r, s)) < 0)
            return e;
        SetName(s, name);
        return 0;
    }
    case 22: {
        auto* s = new Cfigbar1d;
        out->reset(s);
        if ((e = ReadShortHead(r, s, owner, &name)) < 0 || (e = ReadRect(r, &s->rect)) < 0) return e;
        Defaults(s);
        SetName(s, name);
        if (v300) {
            if (!Ints(in, {&s->barKind, &s->checkDigit, &s->showDigits}) || !in.Real(&s->scale) ||
                !Colour(in, &s->pen.colour) || !Colour(in, &s->fill.colour))
                return FAULT();
        } else {
            if (!in.Int(&s->barKind)) return FAULT();
            s->fill.colour.SetBlack();
            s->showDigits = 1;
        }
        return 0;
    }
    case 24: {
        auto* s = new Cfigtextframe;
        out->reset(s);
        if (v300) {
            if ((e = ReadHead(r, s, owner)) < 0) return e;
            if (!in.Int(&s->text.fontFamily) || !in.Real(&s->text.height) || !in.Real(&s->linePitch) ||
                !Colour(in, &s->text.textColour))
                return FAULT();
            if ((e = ReadRect(r, &s->rect)) < 0) return e;
            in.SkipLine();
            return fig_readfacenames(r.in, &s->text);
        }
        if ((e = ReadShortHead(r, s, owner, &name)) < 0 || (e = ReadRect(r, &s->rect)) < 0) return e;
        if (!in.Int(&s->text.fontFamily) || !in.Real(&s->text.height)) return FAULT();
        SetName(s, name);
        s->fill.kind = -1;
        s->pen.visible = 0;
        s->pen.colour.SetBlack();
        s->fill.colour.SetWhite();
        s->linePitch = 0;
        s->text.textColour.SetBlack();
        return 0;
    }
    case 25: {
        auto* s = new Cfiginsfile;
        out->reset(s);
        if ((e = ReadShortHead(r, s, owner, &name)) < 0) return e;
        SetName(s, name);
        if (!v300) {
            if ((e = ReadRect(r, &s->rect)) < 0) return e;
            Defaults(s);
            s->pen.visible = 0;
            return 0;
        }
        int fit = 0;
        if (!Ints(in, {&s->imageType, &fit, &s->pen.visible}) || !Colour(in, &s->pen.colour)) return FAULT();
        s->fitMode = fit != 0 ? 1 : 0;
        if ((e = ReadRect(r, &s->rect)) < 0) return e;
        in.SkipLine();
        std::string file;  // the line without its line end
        if (!in.Line(&file)) return FAULT();
        if (s->SetFileName(file.c_str()) < 0) return FAULT();
        // A picture that cannot be loaded leaves the shape without image.
        if (!file.empty()) s->LoadImage(nullptr, 0, nullptr, 0, 0);
        return 0;
    }
    case 30: {
        Cfigole* s = r.doc->CreateOle();
        if (s == nullptr) return fig_posfault(in, __LINE__), -201;
        out->reset(s);
        if (!Ints(in, {owner, &s->layer, &s->objectNumber}) || !Word(in, &name) || !in.Real(&s->pen.width) ||
            !in.Int(&s->pen.lineKind.kind) || !Colour(in, &s->pen.colour) || !in.Int(&s->fill.kind) ||
            !Colour(in, &s->fill.colour) || !in.Int(&s->pen.visible))
            return FAULT();
        SetName(s, name);
        return ReadRect(r, &s->rect);
    }
    case 31: case 32: case 33: {
        if (!v300) return FAULT();
        Cfigregline* s = kind == 31 ? new Cfigregline : kind == 32 ? static_cast<Cfigregline*>(new Cfigreggon)
                                                                   : new Cfigclip;
        out->reset(s);
        if ((e = ReadHead(r, s, owner)) < 0 || (e = ReadFlagLists(r, s)) < 0) return e;
        return kind == 33 ? ReadList(r, &static_cast<Cfigclip*>(s)->clipMembers, true) : 0;
    }
    default:
        return FAULT();
    }
}

// The group's members (entries of the chain owned by its number) move into it; a group
// without members is dropped. 0 or -201.
int LinkGroup(Cfigcininfo* chain, std::unique_ptr<Cfigcom> group, int owner, int own) {
    // Number 0 is the document itself, never a group.
    for (Ccindata* node = own != 0 ? chain->GetFirst() : nullptr; node != nullptr;) {
        Ccindata* next = node->GetNext();
        if (node->GetParentId() == own) {
            Cfigcom* member = chain->ShapeOf(node);
            chain->RemoveNode(node);
            if (group->AddMember(member) < 0) {
                delete member;
                return -201;
            }
        }
        node = next;
    }
    if (group->GetMembers() == nullptr || group->GetMembers()->GetCount() == 0) return 0;
    int error = 0;
    const int kind = group->kind;
    Ccindata* node = chain->AddTail(kind, group.get(), &error);
    if (node == nullptr) return -201;
    group.release();
    node->SetIds(owner, own);
    return 0;
}

// A word that is no kind code: its first byte is passed over.
void SkipOneByte(Cfigposin& in, std::size_t at) {
    in.Seek(at);
    for (const unsigned char* c; (c = in.Raw(1)) != nullptr;)
        if (*c != ' ' && *c != '\t' && *c != '\r' && *c != '\n') break;
}

int ReadList(Reader& r, Cfigcininfo* chain, bool inClip) {
    Cfigposin& in = r.in;
    for (;;) {
        const std::size_t at = in.Position();
        std::string word;
        if (!in.Word(&word, Cfigposin::kMaxWord)) {
            if (in.AtEnd()) return inClip ? FAULT() : 0;
            SkipOneByte(in, at);
            continue;
        }
        if (word[0] == '#') {
            in.SkipLine();
            continue;
        }
        if (inClip && word == "e") return 0;
        char* end = nullptr;
        const long kind = std::strtol(word.c_str(), &end, 10);
        if (end == word.c_str()) {
            SkipOneByte(in, at);
            continue;
        }
        if (kind == 35) {
            comerr_set(-21, nullptr, __LINE__);
            return -21;
        }
        std::unique_ptr<Cfigcom> shape;
        int owner = 0, own = 0;
        int e = ReadShape(r, static_cast<int>(kind), &shape, &owner, &own);
        if (e < 0) return e;
        if (kind == 15) {
            if ((e = LinkGroup(chain, std::move(shape), owner, own)) < 0) return e;
            continue;
        }
        int error = 0;
        Ccindata* node = chain->AddTail(shape->kind, shape.get(), &error);
        if (node == nullptr) return -201;
        shape.release();
        node->SetIds(owner, 0);
    }
}

}  // namespace

int fig_readrecordfile(Cfigs* doc, Cfigposin* input) {
    if (doc == nullptr || input == nullptr) return -11;
    Reader r{*input, doc};
    if (doc->page.shapes.GetCount() > 0) {
        // Shapes already there keep the document's settings: the file's go to a scratch
        // document, and only the version is kept.
        Cfigs scratch(doc->page.paper.table);
        Reader s{*input, &scratch};
        const int v = ReadVersion(s);
        if (v < 0) return v;
        comerr_setsuspended(1);
        ReadSections(s);
        comerr_setsuspended(0);
        r.version = v;
    } else {
        const int v = ReadVersion(r);
        if (v < 0) return v;
        const int e = ReadSections(r);
        if (e < 0) return e;
    }
    doc->version = r.version;
    return ReadList(r, &doc->page.shapes, false);
}

int fig_loadrecordfile(Cfigs* doc, const char* path) {
    if (doc == nullptr || path == nullptr) return -11;
    Cfigposin in;
    const int e = in.Load(path);
    if (e < 0) return e;
    return fig_readrecordfile(doc, &in);
}
