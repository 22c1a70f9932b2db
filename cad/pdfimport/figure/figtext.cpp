/*
 * Holds the text elements of a figure and works out where they lie and what they show. A fixed
 * text stores an anchor position and an outline of corner offsets from it; BuildOutline must run
 * before GetBounds can give more than the anchor, measuring proportional text with a drawing
 * engine and estimating the rest. A replaceable text adds a field name and a picture: its outline
 * comes from a sample laid out by the picture, and ExpandFields adds a fixed text holding the real
 * value of a built-in field. Faces are counted, shared names that a small cache per thread helps
 * to reuse. Failures come back as negative codes, mostly with the error recorded through
 * comerr_set.
 */
#include "cad/pdfimport/figure/figtext.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/datetime.h"
#include "cad/pdfimport/common/jap.h"
#include "cad/pdfimport/common/length.h"
#include "cad/pdfimport/common/locale.h"
#include "cad/pdfimport/common/picture.h"
#include "cad/pdfimport/figure/figblock.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/figserial.h"
#include "cad/pdfimport/figure/figsettings.h"
#include "cad/pdfimport/figure/figshapes.h"

namespace {

// Faces are kept to 32 bytes, cut before a character that would not fit whole.
void CopyFace(Cfigfacename* out, const char* face) {
    // A null face leaves the present one alone, so a caller can change one face without the
    // others. 33 is 32 bytes and the terminator.
    if (face != nullptr) out->SetCut(face, 33);
}

// A copy of value into *slot; -201 (the old value kept) when it cannot be made.
int ReplaceText(char** slot, const char* value) {
    if (value == nullptr) {
        com_strfree(*slot);
        *slot = nullptr;
        return 0;
    }
    // The copy is made before the old string is freed, so value may point into *slot itself, and a
    // failed copy loses nothing.
    char* copy = com_strdup(value);
    if (copy == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    com_strfree(*slot);
    *slot = copy;
    return 0;
}

}  // namespace

// ---- Face names ----

// The names this thread made last: the texts of a run are given their faces one by one
// (the font pass names each text's face anew), and mostly the face given the one before.
// A few names, held until the thread ends.
struct Cfigfacename::Crecent {
    // Each filled slot counts as one holder of its name, so a cached name outlives the texts that
    // used it until it is pushed out or the thread ends.
    static constexpr int kNames = 4;
    Cname* names[kNames] = {};
    int next = 0;
    ~Crecent() {
        for (Cname*& name : names) {
            Release(name);
            name = nullptr;
        }
    }
};

Cfigfacename& Cfigfacename::operator=(const Cfigfacename& other) noexcept {
    // Hold comes before Release: when both sides share one name that has no other holder,
    // releasing first would delete the name about to be kept.
    Hold(other.m_name);
    Release(m_name);
    m_name = other.m_name;
    return *this;
}

void Cfigfacename::Release(Cname* name) noexcept {
    // fetch_sub gives the count before the subtraction, so 1 means this was the last holder. The
    // acquire-release order makes what other threads did with the name visible before it is
    // deleted.
    if (name != nullptr && name->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete name;
}

// Looks for the name first in this object, then in the thread's recent names, and makes a new one
// only when both fail. n is the byte count without a terminator and is not checked here against
// the room in Cname; SetCut keeps it below kField.
void Cfigfacename::Set(const char* name, std::size_t n) {
    if (n == 0) {
        Clear();
        return;
    }
    if (Holds(m_name, name, n)) return;
    thread_local Crecent recent;
    Cname* found = nullptr;
    for (int i = 0; i < Crecent::kNames && found == nullptr; ++i)
        if (Holds(recent.names[i], name, n)) found = recent.names[i];
    if (found == nullptr) {
        found = new Cname;
        found->length = static_cast<std::uint8_t>(n);
        std::memcpy(found->text, name, n);
        // Slots are refilled in turn, so the name put in longest ago goes, even if it was used
        // just now. Releasing it drops only the cache's hold; texts that still have it are not
        // touched.
        Cname*& slot = recent.names[recent.next];
        recent.next = (recent.next + 1) % Crecent::kNames;
        Release(slot);
        // The slot takes over the new name without a Hold of its own; the Hold below is for m_name
        // alone. An extra or a missing Hold here would leak the name or free it early.
        slot = found;
    }
    Hold(found);
    Release(m_name);
    m_name = found;
}

void Cfigfacename::SetCut(const char* name, std::size_t size) {
    // No room at all leaves the old name in place, whereas a null name with room counts as length
    // 0 and clears it.
    if (size == 0) return;
    if (size > kField) size = kField;
    // A name that fits is taken whole, as fig_copytextcut takes it.
    if (const std::size_t n = name != nullptr ? strnlen(name, size) : 0; n < size) {
        // n below size means the terminator was found within the field, so nothing has to be cut
        // and the bytes go to Set straight from the source.
        Set(name, n);
        return;
    }
    char cut[kField];
    fig_copytextcut(cut, size, name);
    // The length is taken anew, as the cut can end short of size - 1: with a size of 33, a
    // two-byte character starting at the 32nd byte is dropped whole and 31 bytes remain.
    Set(cut, strnlen(cut, size - 1));
}

// ---- Text box corners ----

int Cfigtextoutline::Make() {
    // The corner list is made only when a point is first added, so a text without an outline costs
    // one null pointer.
    if (m_corners == nullptr) m_corners.reset(new (std::nothrow) Cwbposlist);
    if (m_corners != nullptr) return 0;
    comerr_set(-201, nullptr, __LINE__);
    return -201;
}

int Cfigtextoutline::AddPoint(double x, double y) {
    const int r = Make();
    return r < 0 ? r : m_corners->AddPoint(x, y);
}

int Cfigtextoutline::CopyFrom(const Cfigtextoutline& other) {
    if (&other == this) return 0;
    // An empty source clears this outline instead of allocating a list just to hold nothing.
    if (other.GetCount() == 0) {
        Clear();
        return 0;
    }
    const int r = Make();
    return r < 0 ? r : m_corners->CopyFrom(*other.m_corners);
}

// ---- Text base ----

Cfigtcom::Cfigtcom() {
    fill.kind = -2;
    fill.colour.SetBlack();
}

void Cfigtcom::GetBounds(double* minX, double* minY, double* maxX, double* maxY) const {
    *minX = *minY = *maxX = *maxY = 0.0;
}

// Moves the text so that one edge of its box meets coordinate. Edges 1 and 3 set the position
// outright, from a box that starts at x and at y - height when not rotated. Edges 2 and 4 shift it
// by the gap to the present bounds: with x2 at 80 and a coordinate of 100, x grows by 20. They
// therefore need an outline built beforehand; other edge codes change nothing.
void Cfigtcom::AlignEdge(int edge, double coordinate) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    GetBounds(&x1, &y1, &x2, &y2);
    switch (edge) {
    case 1: position.x = coordinate; break;
    case 2: position.x += coordinate - x2; break;
    case 3: position.y = coordinate + height; break;
    case 4: position.y += coordinate - y2; break;
    default: break;
    }
}

int Cfigtcom::CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const {
    if (target == nullptr || target == this) return 0;
    Cfigcom::CopyTo(target, options);
    // A target that is not a text still receives the common part, and that counts as success.
    if (auto* t = target->AsText()) CopyTextTo(t);
    return 0;
}

void Cfigtcom::CopyTextTo(Cfigtcom* t) const {
    t->proportional = proportional;
    t->fontFamily = fontFamily;
    t->height = height;
    t->widthRatio = widthRatio;
    t->direction = direction;
    t->rotation = rotation;
    t->flags = flags;
    t->doubleByteFace = doubleByteFace;
    t->singleByteFace = singleByteFace;
    t->halfWidthFace = halfWidthFace;
    t->textColour.Copy(textColour);
    t->tov = tov;
    // Tested on the source: a text frame hands on zero for these three, whatever it holds itself,
    // overwriting the values copied just above.
    if (kind == kFigTextFrame) {
        t->tov = 0;
        t->rotation = 0.0;
        t->direction = 0;
    }
}

Cfigcom* Cfigtcom::Clone() const { return fig_clone(*this); }

void Cfigtcom::Clear() {
    Cfigcom::Clear();
    height = 12.0;
    fontFamily = 0;
    rotation = 0.0;
    direction = 0;
    flags = 0;
    doubleByteFace.Clear();
    singleByteFace.Clear();
    halfWidthFace.Clear();
}

void Cfigtcom::ToGrey16() {
    Cfigcom::ToGrey16();
    if (kind != kFigNull) textColour.ToGrey16();
}

void Cfigtcom::ToGrey256() {
    Cfigcom::ToGrey256();
    if (kind != kFigNull) textColour.ToGrey256();
}

int Cfigtcom::SetFonts(int family, const char* doubleByte, const char* singleByte, const char* halfWidth) {
    fontFamily = family;
    // One name given for several faces (as the font pass gives it) is cut once.
    CopyFace(&doubleByteFace, doubleByte);
    // The pointers are compared, not the letters. Equal names at different addresses are just cut
    // again, with the same outcome.
    if (singleByte != nullptr && singleByte == doubleByte) singleByteFace = doubleByteFace;
    else CopyFace(&singleByteFace, singleByte);
    if (halfWidth != nullptr && halfWidth == doubleByte) halfWidthFace = doubleByteFace;
    else if (halfWidth != nullptr && halfWidth == singleByte) halfWidthFace = singleByteFace;
    else CopyFace(&halfWidthFace, halfWidth);
    return 0;
}

int Cfigtcom::ReadBlock(Cfigiodfile* reader, Cfigropt* options) {
    if (reader == nullptr || options == nullptr) return -11;
    // The text state held in the options goes in first and the keywords are read over it, so a
    // setting the block does not mention keeps the inherited value. The qualified call copies the
    // Cfigtcom part only.
    options->stack.Cfigtcom::CopyTo(this, nullptr);
    return fig_readkeywords(this, reader, options);
}

int Cfigtcom::ReadKeyword(Cfigiodfile* reader, Cfigropt* options) { return Cfigcom::ReadKeyword(reader, options); }

// ---- Fixed text ----

Cfigtextfixed::~Cfigtextfixed() {
    com_strfree(text);
    text = nullptr;
}

int Cfigtextfixed::SetText(const char* value) { return ReplaceText(&text, value); }

// Null counts as an empty string, so appending null to a missing text leaves an empty text, not a
// null one. The argument must not point into this text, since realloc may move the block before
// the bytes are copied.
int Cfigtextfixed::AppendText(const char* more) {
    const char* added = more != nullptr ? more : "";
    if (text == nullptr) return SetText(added);
    const std::size_t have = std::strlen(text), add = std::strlen(added);
    if (add == 0) return 0;
    auto* grown = static_cast<char*>(std::realloc(text, have + add + 1));
    // A failed realloc leaves the old block valid, so text is still whole and still owned here.
    if (grown == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    // add + 1 brings the terminator along with the new bytes.
    std::memcpy(grown + have, added, add + 1);
    text = grown;
    return 0;
}

// Turns the stored offsets into figure coordinates by adding the position. What out held before is
// dropped, and after a failure it holds the corners added so far.
int Cfigtextfixed::GetOutlinePoints(Cwbposlist* out) const {
    if (out == nullptr) return -11;
    out->Clear();
    for (int i = 0; i < outline.GetCount(); ++i) {
        const int result = out->AddPoint(position.x + outline.GetX(i), position.y + outline.GetY(i));
        if (result < 0) return result;
    }
    return 0;
}

void Cfigtextfixed::GetBounds(double* minX, double* minY, double* maxX, double* maxY) const {
    Cwbposlist points;
    GetOutlinePoints(&points);
    // Without an outline the bounds shrink to the anchor point, so callers that need the real
    // extent have to build the outline first.
    if (points.GetCount() == 0) {
        *minX = *maxX = position.x;
        *minY = *maxY = position.y;
        return;
    }
    Cwbrect r;
    points.GetBounds(&r);
    fig_rectbounds(r, minX, minY, maxX, maxY);
}

int Cfigtextfixed::OutlineToPolyline(Cfigpolyline* target) const {
    if (target == nullptr) return -11;
    return GetOutlinePoints(&target->points);
}

void Cfigtextfixed::Move(double dx, double dy) {
    // The outline holds offsets from the position, so moving the anchor moves the corners with it.
    position.x += dx;
    position.y += dy;
}

// Only the anchor is scaled; height, width ratio and outline stay. With an origin of 10 and a
// factor of 2, an x of 30 becomes 10 + 20 * 2 = 50.
void Cfigtextfixed::Scale(double originX, double originY, double factorX, double factorY, int) {
    position.x = originX + (position.x - originX) * factorX;
    position.y = originY + (position.y - originY) * factorY;
}

void Cfigtextfixed::Rotate(double angle, double centreX, double centreY) {
    fig_rotatepoint(position.x, position.y, centreX, centreY, angle, &position.x, &position.y);
    // The stored corners were turned by the rotation in force when they were built, so the outline
    // has to be built again to follow the new angle.
    rotation += angle;
}

int Cfigtextfixed::SnapToGrid(const Cfiggrid* grid, int) {
    if (grid == nullptr) return 0;
    position.x = fig_snap(position.x, grid->pitchX.ToPoints());
    position.y = fig_snap(position.y, grid->pitchY.ToPoints());
    return 0;
}

int Cfigtextfixed::CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const {
    if (target == nullptr || target == this) return 0;
    Cfigtcom::CopyTo(target, options);
    auto* t = target->AsTextFixed();
    // A target of another kind has already taken what it can from the base copy, so this is no
    // error.
    if (t == nullptr) return 0;
    t->position.x = position.x;
    t->position.y = position.y;
    t->pitch.Copy(pitch);
    const int result = t->SetText(text);
    if (result < 0) return result;
    return t->outline.CopyFrom(outline);
}

Cfigcom* Cfigtextfixed::Clone() const { return fig_clone(*this); }

void Cfigtextfixed::Clear() {
    Cfigtcom::Clear();
    kind = kFigTextFixed;
    SetText(nullptr);
    position.x = position.y = 0.0;
    pitch.Reset();
}

// Picks the face for class 0 (double-byte), 1 (single-byte) or 2 (half-width); other values would
// run off the array. The text's own face comes first, then the option for that class, then the
// general option in entry 0, then the locale's font. Options keep the classes one entry further
// on, so class 1 reads entry 2.
const char* Cfigtextfixed::ChooseFace(int characterClass, const Cdrawopt* options) const {
    const char* own[3] = {doubleByteFace, singleByteFace, halfWidthFace};
    if (own[characterClass][0] != '\0') return own[characterClass];
    if (options != nullptr) {
        const char* const* set = fontFamily == 1 ? options->gothicFaces : options->minchoFaces;
        if (com_isnotempty(set[characterClass + 1])) return set[characterClass + 1];
        if (com_isnotempty(set[0])) return set[0];
    }
    return com_getlocale()->GetFontName(fontFamily == 1 ? "wfonthgot" : "wfonthmin");
}

void Cfigtextfixed::MakeTextAttributes(Cwdtattr* a, const unsigned char* characterMap,
                                       const Cdrawopt* options) const {
    MakeAttributes(a, options);
    a->direction = direction == 1 ? 1 : 0;
    a->height = height;
    Cwdfontcachetbl localCache;
    Cwdfontcachetbl* cache = a->fontCache != nullptr ? a->fontCache : &localCache;
    Cwdtattr::FaceRequest* requests[3] = {&a->doubleByte, &a->singleByte, &a->halfWidth};
    for (int c = 0; c < 3; ++c) {
        const char* face = ChooseFace(c, options);
        // strncpy writes no terminator when a name fills all 32 bytes; the zeros laid down first
        // supply it.
        std::memset(requests[c]->face, 0, sizeof requests[c]->face);
        std::strncpy(requests[c]->face, face != nullptr ? face : "", 32);
        const int charset = cache->GetCharSet(requests[c]->face);
        // A failed lookup falls back to character set 0 instead of passing a negative code to the
        // engine.
        requests[c]->charset = charset < 0 ? 0 : charset;
    }
    // The cast drops the fraction, so a normalised angle of 30.7 is drawn at 30, while the outline
    // is turned by the full value.
    a->rotation = static_cast<int>(NormalizeDegrees(rotation));
    a->singlePitch = pitch.singleByte.ToPoints();
    a->doublePitch = pitch.doubleByte.ToPoints();
    a->proportional = proportional;
    a->widthRatio = widthRatio;
    a->SetBold(IsBold());
    a->SetItalic(IsItalic());
    a->characterMap = characterMap;
    a->fillColour[0] = textColour.red;
    a->fillColour[1] = textColour.green;
    a->fillColour[2] = textColour.blue;
    if (options != nullptr) a->widthMode = options->textWidthMode;
}

void Cfigtextfixed::PrepareDrawAttributes(const Cdrawopt* options, Cwdtattr* attributes) const {
    SetPatternBitmap(options, attributes);
    if (options != nullptr) attributes->widthMode = options->textWidthMode;
}

// Adds up character widths from height, width ratio and pitch, without a drawing engine. With a
// height of 10, a ratio of 1 and both pitches 1, a double-byte character and a half-width kana
// give 10 + 1 + 5 + 1, less the last pitch: 16. In vertical text the kana takes the full height,
// giving 21.
double Cfigtextfixed::EstimateWidth(Cwdfontcachetbl* cache) const {
    if (com_isempty(text)) return 0.0;
    // Only the single-byte face and its character set bear on the estimate: the other
    // faces and the drawing attributes are not looked up.
    const double h = height, r = widthRatio;
    // The width of a single-byte character, from the character set of the single-byte
    // face: found at the first such character, as a text of double-byte characters and
    // kana alone does not need it.
    bool known = false;
    double b = 0.0;
    auto singleWidth = [&] {
        if (known) return b;
        known = true;
        Cwdtattr::FaceRequest single;
        // Asked without options, so the estimate rests on the text's own face or the locale's
        // font, not on the faces set in the drawing options.
        const char* face = ChooseFace(1, nullptr);
        std::strncpy(single.face, face != nullptr ? face : "", 32);
        // The passes ask with their cache for every text they place: a table of its own
        // only without one.
        std::optional<Cwdfontcachetbl> localCache;
        const int charset = (cache != nullptr ? cache : &localCache.emplace())->GetCharSet(single.face);
        single.charset = charset < 0 ? 0 : charset;
        // Character set 2 takes its width factor from the face; other sets count a single-byte
        // character as half the height.
        b = single.charset == 2 ? h * GetFaceWidthFactor(single.face, 2) : h * 0.5;
        return b;
    };
    const double singlePitch = pitch.singleByte.ToPoints(), doublePitch = pitch.doubleByte.ToPoints();
    const bool vertical = direction == 1;
    double width = 0.0, lastPitch = 0.0;
    for (const char* p = text; *p != '\0';) {
        int bytes = 1;
        const int kind_ = com_charclass(p, &bytes);
        if (kind_ == 1) {
            width += r * h;
            lastPitch = doublePitch;
        } else if (kind_ == 2) {
            width += vertical ? h : r * h / 2;
            lastPitch = singlePitch;
        } else {
            width += vertical ? h : r * singleWidth();
            lastPitch = singlePitch;
        }
        width += lastPitch;
        // Never past the terminator.
        for (int i = 0; i < bytes && *p != '\0'; ++i) ++p;
    }
    // Pitch belongs between characters, so the one added after the last character is taken off
    // again.
    return width - lastPitch;
}

void Cfigtextfixed::SetOutlineBox(double w) {
    const double h = height;
    outline.Clear();
    // Offsets from the anchor, horizontal box first, then vertical. With h 10 and w 40 the
    // horizontal box spans x 0 to 40 and y -10 to 0. The vertical one spans x 0 to 10 and y -10 to
    // 30, as w then runs along y from the same starting edge.
    const double corners[2][4][2] = {{{0, -h}, {0, 0}, {w, 0}, {w, -h}}, {{0, -h}, {0, w - h}, {h, w - h}, {h, -h}}};
    const auto& box = corners[direction == 1 ? 1 : 0];
    for (const auto& corner : box) {
        Cwbpos turned;
        RotateOffsetPoint(Cwbpos(0, 0), Cwbpos(corner[0], corner[1]), rotation, &turned);
        outline.AddPoint(turned.x, turned.y);
    }
}

int Cfigtextfixed::BuildEstimatedOutline() {
    SetOutlineBox(GetTextWidth());
    return 0;
}

int Cfigtextfixed::BuildMeasuredOutline(Cwddraw* engine, const unsigned char* characterMap, Cwdfontcachetbl* cache,
                                        const Cdrawopt* options) {
    Cwddraw local;
    Cwddraw* draw = engine != nullptr ? engine : &local;
    // Measuring needs a cache of the faces; a run without one gets its own.
    Cwdfontcachetbl localCache;
    Cwdtattr a(cache != nullptr ? cache : &localCache);
    MakeTextAttributes(&a, characterMap, options);
    double w = 0.0, h = 0.0;
    const int result = draw->MeasureText(a, text != nullptr ? text : "", &w, &h, 0);
    if (result < 0) return result;
    // Only the measured width is used; the box takes its other side from the height field, so
    // measured and estimated outlines agree on it.
    SetOutlineBox(w);
    return 0;
}

int Cfigtextfixed::BuildOutline(Cwddraw* engine, const unsigned char* characterMap, Cwdfontcachetbl* cache,
                                const Cdrawopt* options) {
    outline.Clear();
    // An empty text still gets four corners, a box of no width, so its bounds keep the text height
    // instead of shrinking to a point.
    if (com_isempty(text)) {
        const double h = height;
        outline.AddPoint(0, 0);
        outline.AddPoint(0, 0);
        outline.AddPoint(0, -h);
        outline.AddPoint(0, -h);
        return 0;
    }
    if (proportional) return BuildMeasuredOutline(engine, characterMap, cache, options);
    return BuildEstimatedOutline();
}

int Cfigtextfixed::ToPath(Cfigregline* target, Cwdtattr* attributes, int, int clearFirst) const {
    if (target == nullptr) return -11;
    // Without clearFirst the new path is added to what the region already holds, which lets
    // several texts share one region.
    if (clearFirst) target->path.RemoveAll();
    // Declared before draw, which is given their addresses: locals are destroyed in reverse order,
    // so both outlive it.
    Cwdgbl globals;
    Cwddim dimension;
    Cwddraw draw;
    draw.SetGlobals(&globals);
    draw.SetDimension(&dimension);
    Cwdfontcachetbl localCache;
    Cwdtattr a(attributes != nullptr && attributes->fontCache != nullptr ? attributes->fontCache : &localCache);
    MakeTextAttributes(&a, attributes != nullptr ? attributes->characterMap : nullptr, nullptr);
    return draw.GetTextPath(a, position.x, position.y, text != nullptr ? text : "", &target->path);
}

// ---- Replaceable text ----

Cfigtextreplace::~Cfigtextreplace() {
    com_strfree(fieldName);
    com_strfree(picture);
    fieldName = picture = nullptr;
}

int Cfigtextreplace::SetFieldName(const char* value) {
    // Null means no change here, not removal; Clear and CopyTo go to ReplaceText directly when the
    // name has to go.
    if (value == nullptr) return 0;
    const int result = ReplaceText(&fieldName, value);
    // ListFiles writes the name, a blank and the value on one line, so a blank within the name
    // would blur where the value starts.
    if (result == 0) com_replacechar(fieldName, ' ', '_');
    return result;
}

int Cfigtextreplace::SetPicture(const char* value) { return value == nullptr ? 0 : ReplaceText(&picture, value); }

// Mode 1 shows the field name, any other mode a sample laid out by the picture. If the picture
// cannot be laid out, the present text stays and the picture is recorded with the error.
int Cfigtextreplace::SetDisplayText(int mode) {
    if (mode == 1) return SetText(fieldName);
    Cwstring sample;
    if (com_formatdatetimefield(picture, &sample) < 0) {
        comerr_set(-23, nullptr, __LINE__);
        comerr_addstr("Format", picture != nullptr ? picture : "");
        return -23;
    }
    return SetText(sample.GetStr());
}

int Cfigtextreplace::CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const {
    if (target == nullptr || target == this) return 0;
    int result = Cfigtextfixed::CopyTo(target, options);
    auto* t = dynamic_cast<Cfigtextreplace*>(target);
    if (result < 0 || t == nullptr) return result;
    // ReplaceText is used because SetFieldName and SetPicture ignore null: a source without a name
    // or picture must also empty the target's.
    if ((result = ReplaceText(&t->fieldName, fieldName)) < 0) return result;
    if ((result = ReplaceText(&t->picture, picture)) < 0) return result;
    return t->SetText(text);
}

Cfigcom* Cfigtextreplace::Clone() const { return fig_clone(*this); }

void Cfigtextreplace::Clear() {
    Cfigtextfixed::Clear();
    // Set after the base Clear, which has just marked the element as a plain fixed text.
    kind = kFigTextReplace;
    ReplaceText(&fieldName, nullptr);
    ReplaceText(&picture, nullptr);
}

double Cfigtextreplace::GetTextWidth() const {
    // The sample is set on a copy so that asking for a width does not change the text shown.
    // Should the picture give no sample, the copy still has the current text and that is measured.
    Cfigtextreplace copy;
    if (CopyTo(&copy, nullptr) < 0) return 0.0;
    copy.SetDisplayText(2);
    return copy.Cfigtextfixed::GetTextWidth();
}

namespace {

// Numeric is found by elimination: a picture that is present, has no character field width and
// holds no date or time part.
bool IsNumericPicture(const char* picture) {
    return com_isnotempty(picture) && com_parsefieldwidth(picture) <= 0 &&
           com_parsedatetimefield(picture, nullptr) == nullptr;
}

}  // namespace

double Cfigtextreplace::DigitWidthFactor(Cwdtattr* attributes, Cwddraw* engine) const {
    if (!IsNumericPicture(picture) || attributes == nullptr || engine == nullptr) return 1.0;
    Cwstring sample;
    com_formatdatetimefield(picture, &sample);
    if (sample.IsEmpty()) return 1.0;
    const char first[2] = {sample.GetStr()[0], '\0'};
    double nine = 0, firstWidth = 0, h = 0;
    engine->MeasureText(*attributes, "9", &nine, &h, 0);
    engine->MeasureText(*attributes, first, &firstWidth, &h, 0);
    // The sample's first character stands for its digits. If a 9 measures 6 and that character 5,
    // the factor is 1.2, which widens the box to hold nines; a zero width gives 1.0 to avoid the
    // division.
    return firstWidth == 0.0 ? 1.0 : nine / firstWidth;
}

// Outlines the room the field needs, not the text it shows now. The sample goes into a temporary
// fixed text, which is outlined in the usual way and hands back its corners, so this text and its
// width ratio stay as they were.
int Cfigtextreplace::BuildOutline(Cwddraw* engine, const unsigned char* characterMap, Cwdfontcachetbl* cache,
                                  const Cdrawopt* options) {
    Cwstring sample;
    comerr_set(0, nullptr, 0);
    if (com_formatdatetimefield(picture, &sample) < 0) sample.Set("");
    double factor = 1.0;
    // The letters to come are unknown, so a character field is sized with one W, a wide letter,
    // for each byte of the sample: a length of 8 is outlined as eight of them.
    if (com_parsefieldwidth(picture) > 0) {
        const int n = sample.GetLength();
        sample.Set("");
        sample.AppendRepeat('W', n, 'W', 0);
    } else {
        Cwddraw local;
        Cwdfontcachetbl localCache;
        Cwdtattr a(cache != nullptr ? cache : &localCache);
        MakeTextAttributes(&a, characterMap, options);
        factor = DigitWidthFactor(&a, engine != nullptr ? engine : &local);
    }
    Cfigtextfixed temporary;
    int result = Cfigtextfixed::CopyTo(&temporary, nullptr);
    if (result < 0) return result;
    // The digit factor works through the width ratio: 0.8 with a factor of 1.2 becomes 0.96, on
    // the temporary only.
    temporary.widthRatio *= factor;
    if ((result = temporary.SetText(sample.GetStr())) < 0) return result;
    result = temporary.proportional ? temporary.BuildMeasuredOutline(engine, characterMap, cache, options)
                                    : temporary.Cfigtextfixed::BuildOutline(engine, characterMap, cache, options);
    if (result < 0) return result;
    return outline.CopyFrom(temporary.outline);
}

namespace {

bool IsPictureLetter(char c) {
    switch (c) {
    case 'X': case 'x': case 'R': case 'r': case 'L': case 'l': case 'C': case 'c': return true;
    default: return false;
    }
}

// Deals out sample characters in a circle: from "abc", five calls give a, b, c, a, b. The position
// lives in the caller's samples, so the next field goes on where this one stopped. A missing
// sample text yields '?'.
char NextSample(Cfigtextsamples* samples, int which) {
    const char* text = samples->texts[which];
    if (com_isempty(text)) return '?';
    int& at = samples->positions[which];
    if (text[at] == '\0') at = 0;
    return text[at++];
}

}  // namespace

// Writes one line of field name and made-up value, and returns 1; a field that gets no line
// returns 0. Sample text 0 serves double-byte characters, 1 single-byte ones and 2 digits.
int Cfigtextreplace::ListFiles(std::FILE* output, void* names) {
    auto* samples = static_cast<Cfigtextsamples*>(names);
    if (output == nullptr || samples == nullptr || com_isempty(picture) || com_isempty(fieldName)) return 0;
    // Built-in fields get their value from ExpandFields, so they need no line.
    if (std::strncmp(fieldName, kFigBuiltInFieldPrefix, std::strlen(kFigBuiltInFieldPrefix)) == 0) return 0;
    Cwstring sample;
    if (com_formatdatetimefield(picture, &sample) < 0 || sample.IsEmpty()) return 0;
    std::string value;
    if (com_parsedatetimefield(picture, nullptr) != nullptr) {
        Ccomtm now;
        com_getlocaltime(&now);
        char line[96];
        std::snprintf(line, sizeof line, "%d.%d.%d.%d.%d.%d.%d", now.year, now.mon, now.mday, now.wday, now.hour,
                      now.min, now.sec);
        value = line;
    } else if (com_parsefieldwidth(picture) > 0) {
        // Where the rest of the sample still holds two picture letters in a row, a
        // double-byte sample character takes two bytes; where it holds one, a single byte.
        const std::string original = sample.GetStr();
        value = original;
        for (std::size_t i = 0; i < value.size();) {
            bool pair = false, single = false;
            for (std::size_t k = i; k < original.size(); ++k) {
                if (!IsPictureLetter(original[k])) continue;
                single = true;
                if (k + 1 < original.size() && IsPictureLetter(original[k + 1])) pair = true;
            }
            if (pair && i + 1 < value.size()) {
                value[i] = NextSample(samples, 0);
                value[i + 1] = NextSample(samples, 0);
                i += 2;
            } else if (single) {
                value[i] = NextSample(samples, 1);
                i += 1;
            } else {
                // No picture letter is left from here on, so the tail stays as laid out, like the
                // '-' of "XX-".
                break;
            }
        }
    } else {
        std::string s = sample.GetStr();
        // One leading sign or currency character is dropped, and the loop below leaves out commas.
        // With the digits "789" started afresh, "$1,234.50" becomes 7897.89.
        if (s.size() > 1 && std::strchr("$+-@\\", s[0]) != nullptr) s.erase(0, 1);
        for (char c : s) {
            if (c == ',') continue;
            value += c == '.' ? c : NextSample(samples, 2);
        }
    }
    std::fprintf(output, "%s %s\n", fieldName, value.c_str());
    return 1;
}

namespace {

// The date and time laid out by the "DT." picture inside the format; -23 recorded with
// the field name and the format for a format without one.
int fig_formatdatetime(const char* fieldName, const char* picture, const Ccomtm* now, Cwstring* out) {
    if (com_parsedatetimefield(picture, nullptr) == nullptr || com_formatpicture(nullptr, picture, out, now) < 0) {
        comerr_set(-23, nullptr, __LINE__);
        comerr_addstr(fieldName, picture != nullptr ? picture : "");
        return -23;
    }
    return 0;
}

}  // namespace

// Returns 0 with a raw value in out, 2 with a value the picture has already laid out, 1 for a
// field that is not built in, and a negative code on failure. ExpandFields depends on telling 0
// from 2.
int Cfigtextreplace::FieldValue(int page, Cwstring* out) const {
    // The switch below works on positions in this list, so reordering or inserting a name means
    // renumbering the cases.
    static const char* const kNames[] = {"page", "page0", "page2", "date", "date_def", "time_def", "datetime_def",
                                         "date_yy", "date_yyyy", "date_hh", "date_mm", "date_dd", "date_ww",
                                         "time_hh", "time_mm", "time_ss", "datetime_form"};
    const std::size_t prefix = std::strlen(kFigBuiltInFieldPrefix);
    if (fieldName == nullptr || std::strncmp(fieldName, kFigBuiltInFieldPrefix, prefix) != 0) return 1;
    const char* name = fieldName + prefix;
    int which = -1;
    for (int i = 0; i < static_cast<int>(sizeof kNames / sizeof *kNames); ++i)
        if (std::strcmp(name, kNames[i]) == 0) which = i;
    if (which < 0) return 1;
    Ccomtm now;
    com_getlocaltime(&now);
    Ccomdatetime* formats = com_getdatetime();
    char number[32];
    auto put = [&](const char* format, int v) {
        std::snprintf(number, sizeof number, format, v);
        out->Set(number);
        return 0;
    };
    switch (which) {
    // The three page fields are the page itself, the one before and the one after: page 5 gives 5,
    // 4 and 6.
    case 0: return put("%d", page);
    case 1: return put("%d", page - 1);
    case 2: return put("%d", page + 1);
    case 3:
    case 4: return formats->Format(&now, formats->GetDateFormat(), out) < 0 ? -23 : 0;
    case 5: return formats->Format(&now, formats->GetTimeFormat(), out) < 0 ? -23 : 0;
    case 6: return formats->Format(&now, formats->GetDateTimeFormat(), out) < 0 ? -23 : 0;
    // The year is used as a full year and the month is printed as it stands, with none of the
    // offsets that the C library's tm would need.
    case 7: return put("%02d", now.year % 100);
    case 8: return put("%04d", now.year);
    case 9: return put("%d", now.year - 1988);
    case 10: return put("%02d", now.mon);
    case 11: return put("%02d", now.mday);
    case 12: out->Set(com_daylong(now.wday)); return 0;
    case 13: return put("%02d", now.hour);
    case 14: return put("%02d", now.min);
    case 15: return put("%02d", now.sec);
    // Reached by the last name, datetime_form. A name added to the list without a case of its own
    // would land here too and need a date picture.
    default: {
        const int r = fig_formatdatetime(fieldName, picture, &now, out);
        return r < 0 ? r : 2;  // already laid out by the picture
    }
    }
}

// Returns 1 when a member was added, 0 when there was nothing to do, negative on failure. Existing
// members stop a second run, so a field is not expanded twice.
int Cfigtextreplace::ExpandFields(const Cfigwopt* expansion) {
    if (expansion == nullptr || !expansion->expand || members != nullptr || com_isempty(fieldName)) return 0;
    Cwstring value;
    const int found = FieldValue(expansion->pageNumber, &value);
    if (found < 0) return found;
    if (found == 1) return 0;
    Cwstring laid;
    // A value the picture has already laid out is taken as it is; running it through the picture
    // again would treat finished text as input.
    if (found == 2) {
        laid.Set(value.GetStr());
    } else if (com_formatpicture(value.GetStr(), com_isnotempty(picture) ? picture : "X(64)", &laid, nullptr) < 0) {
        // A value that does not fit the picture is shown raw, and the recorded error is wiped
        // because this case counts as handled.
        comerr_set(0, nullptr, 0);
        laid.Set(value.GetStr());
    }
    auto* copy = new (std::nothrow) Cfigtextfixed;
    if (copy == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    // The qualified call copies the fixed-text part only: the new member gets the look and place
    // of the field, but not its name or picture.
    int result = Cfigtextfixed::CopyTo(copy, nullptr);
    if (result >= 0) result = copy->SetText(laid.GetStr());
    if (result >= 0) result = AddMember(copy);
    if (result < 0) {
        // The copy belongs to this function until AddMember succeeds, so each failure up to then
        // has to delete it.
        delete copy;
        return result;
    }
    return 1;
}
