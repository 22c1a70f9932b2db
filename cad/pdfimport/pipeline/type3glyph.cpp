/*
 * Turns the glyph procedures of a Type 3 font into chains of figure shapes and places copies of
 * them where text is shown. LoadType3Glyphs has a child converter draw each procedure and leaves
 * the results on the font in a table sorted by name. textout_type3 later turns the codes of a
 * string into glyph names and has PlaceGlyph add scaled, turned and recoloured copies to one text
 * figure. The table must be loaded before that; without it textout_type3 returns 1 and the string
 * is left to ordinary drawing. Stored shapes are not altered, since placing works on copies.
 */
#include "cad/pdfimport/pipeline/type3glyph.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>

#include "cad/pdfimport/common/bitmap.h"
#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/figure/figinsfile.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/figs.h"
#include "cad/pdfimport/figure/figtext.h"
#include "cad/pdfimport/fonts/pdffont.h"
#include "cad/pdfimport/pdf/pdfpage.h"
#include "cad/pdfimport/pdf/pdfstream.h"
#include "cad/pdfimport/fonts/fontenc.h"
#include "cad/pdfimport/fonts/widthtbl.h"
#include "cad/pdfimport/pdf/pdfgstate.h"
#include "cad/pdfimport/pdf/wlog.h"
#include "cad/pdfimport/pipeline/opcnv.h"
#include "cad/pdfimport/pipeline/pdftofig.h"
#include "cad/pdfimport/pipeline/textdecode.h"

namespace {

int Record(int code, int line) {
    comerr_set(code, nullptr, line);
    return code;
}

// The lower y value of the font's box: the glyphs' baseline offset in the figures.
double LowerY(const Cpdftype3fnt* font) {
    const double* b = font->m_fontbbox;
    return b[1] < b[3] ? b[1] : b[3];
}

// A scale of the font matrix: tiny values count as 0.001.
double MatrixScale(double v) { return std::fabs(v) < 0.0001 ? 0.001 : v; }

void Recolour(Cfigcom* shape, const Cfigcolor& colour, double penScale) {
    shape->pen.colour.Copy(colour);
    shape->fill.colour.Copy(colour);
    shape->pen.width *= penScale;
}

}  // namespace

// ---- The glyph table ----

int Ctypethreefnttbl::LowerBound(const char* name) const {
    // Finds the first entry whose name is not less than the given one, or the count when all are
    // less. With A, C and E stored, C gives 1, D gives 2 and Z gives 3. It relies on the strcmp
    // order that AddGlyph keeps by inserting at this position.
    int low = 0, high = GetCount();
    while (low < high) {
        const int mid = (low + high) / 2;
        if (std::strcmp(GlyphAt(mid)->name.GetStr(), name) < 0) low = mid + 1;
        else high = mid;
    }
    return low;
}

// On 0 the glyph belongs to the table; on an error the caller still owns it. A name already
// present is refused with -23 and the earlier glyph stays.
int Ctypethreefnttbl::AddGlyph(Ctypethreeglyph* glyph) {
    if (glyph == nullptr) return Record(-11, __LINE__);
    const char* name = glyph->name.GetStr();
    const int at = LowerBound(name);
    if (at < GetCount() && std::strcmp(GlyphAt(at)->name.GetStr(), name) == 0) {
        comerr_set(-23, nullptr, __LINE__);
        comerr_addstr("Type3 glyph", name);
        return -23;
    }
    return InsertItem(at, glyph) < 0 ? Record(-201, __LINE__) : 0;
}

Ctypethreeglyph* Ctypethreefnttbl::FindGlyph(const char* name) const {
    if (name == nullptr) return nullptr;
    const int at = LowerBound(name);
    return at < GetCount() && std::strcmp(GlyphAt(at)->name.GetStr(), name) == 0 ? GlyphAt(at) : nullptr;
}

namespace {

// A copy of a bitmap, or null (with -201 recorded) when there is none to copy or no room.
Cwbmp* CopyBitmap(const Cwbmp* source) {
    if (source == nullptr) return nullptr;
    auto* copy = new (std::nothrow) Cwbmp;
    if (copy == nullptr || copy->Copy(*source) < 0) {
        delete copy;
        Record(-201, __LINE__);
        return nullptr;
    }
    return copy;
}

// A glyph picture with bitmaps of its own, its mask included: the font the glyph came
// from may be freed (at the end of the page) before the page's shapes are written.
class Cglyphpicture : public Ct3figinsfile {
public:
    // The mask is handed to the picture with ShareMask, so this class counts as its owner and
    // frees it after detaching it.
    ~Cglyphpicture() override { delete picture.DetachMask(); }
    void FreeImage() override {
        delete picture.DetachMask();
        picture.Clear();
    }
    Cfigcom* Clone() const override {
        auto* copy = new (std::nothrow) Cglyphpicture;
        if (copy == nullptr || copy->TakeCopyOf(*this) < 0) {
            delete copy;
            Record(-201, __LINE__);
            return nullptr;
        }
        return copy;
    }
    // The shape and copies of the source's bitmap, extra bitmap and mask.
    int TakeCopyOf(const Cfiginsfile& source) {
        if (int e = source.CopyTo(this, nullptr); e < 0) return e;
        FreeImage();
        picture.SetKind(source.picture.GetKind());
        const Cwimage& from = source.picture;
        if (from.GetBitmap() != nullptr) {
            Cwbmp* bitmap = CopyBitmap(from.GetBitmap());
            if (bitmap == nullptr) return -201;
            picture.SetBitmap(bitmap, from.GetKind());
        }
        if (from.GetExtraBitmap() != nullptr) {
            Cwbmp* extra = CopyBitmap(from.GetExtraBitmap());
            if (extra == nullptr) return -201;
            picture.SetExtraBitmap(extra);
        }
        if (from.GetMask() != nullptr) {
            Cwbmp* mask = CopyBitmap(from.GetMask());
            if (mask == nullptr) return -201;
            picture.ShareMask(mask);
        }
        return 0;
    }
};

// Carries the mapping from glyph units to the figure: scale, turn, then move. With size 12, a
// matrix value of 0.001 and a width factor of 1, m_sx is 0.012 and a glyph x of 500 lands 6 from
// the text position. The place is held by reference and has to outlive the placer.
class Cglyphplacer {
public:
    Cglyphplacer(const Cpdftype3fnt* font, const Ctypethreeplace& place) : m_place(place) {
        const double s = place.size;
        m_sx = s * MatrixScale(font->m_fontmatrix.a) * place.widthFactor;
        m_sy = s * MatrixScale(font->m_fontmatrix.d);
        m_origin = LowerY(font);
        // Strokes follow the smaller scale: with 0.012 across and 0.006 up, a pen of 100 becomes
        // 0.6.
        m_penscale = std::fmin(std::fabs(m_sx), std::fabs(m_sy));
        if (place.text != nullptr) m_colour.Copy(place.text->textColour);
    }

    // Adds a placed copy of one shape to the chain, which owns it from then on; until that moment
    // the error paths here delete the copy. Fixed text figures inside a glyph are passed over
    // without an error.
    int Place(const Cfigcom* source, Ccininfo* chain) {
        Cfigcom* copy = nullptr;
        int error = 0;
        switch (source->kind) {
            case kFigTextFixed: return 0;
            case kFigRegline:
            case kFigReggon:
            case kFigClip: error = PlacePath(source, &copy); break;
            case kFigInsFile: error = PlaceImage(static_cast<const Cfiginsfile*>(source), &copy); break;
            default: error = PlaceOther(source, &copy); break;
        }
        if (error < 0) {
            delete copy;
            return error;
        }
        if (source->kind == kFigClip) {
            auto* clip = static_cast<Cfigclip*>(copy);
            // The clone brings along members in glyph units; they are dropped and each source
            // member is placed anew through this same method, so clips within clips are handled as
            // well.
            clip->clipMembers.Clear();
            const auto& members = static_cast<const Cfigclip*>(source)->clipMembers;
            for (const Ccindata* n = members.GetFirst(); n != nullptr; n = n->GetNext())
                if ((error = Place(members.ShapeOf(n), &clip->clipMembers)) < 0) {
                    delete copy;
                    return error;
                }
        }
        if (chain->AddTail(copy->kind, copy) == nullptr) {
            delete copy;
            return Record(-201, __LINE__);
        }
        return 0;
    }

private:
    int PlacePath(const Cfigcom* source, Cfigcom** out) {
        Cfigcom* copy = source->Clone();
        if (copy == nullptr) return Record(-201, __LINE__);
        *out = copy;
        Recolour(copy, m_colour, m_penscale);
        auto* region = static_cast<Cfigregline*>(copy);
        for (int i = 0; i < region->path.GetCount(); ++i) {
            Cwbflagposlist* sub = region->path.Sub(i);
            for (int k = 0; k < sub->GetCount(); ++k) {
                int flag = 0;
                double x = 0, y = 0;
                sub->GetPoint(k, &flag, &x, &y);
                // With m_sy 0.01 and a lower box value of -200, a y of 500 gives 0.01 * 700 = 7.
                // The turn is about 0,0 and so must come before the text position is added.
                double px = m_sx * x, py = m_sy * (y - m_origin);
                if (m_place.angle != 0.0) fig_rotatepoint(px, py, 0.0, 0.0, m_place.angle, &px, &py);
                sub->SetPointAt(k, flag, px + m_place.x, py + m_place.y);
            }
        }
        region->UpdateRect();
        return 0;
    }

    int PlaceOther(const Cfigcom* source, Cfigcom** out) {
        Cfigcom* copy = source->Clone();
        if (copy == nullptr) return Record(-201, __LINE__);
        *out = copy;
        Recolour(copy, m_colour, m_penscale);
        copy->Scale(0.0, 0.0, m_sx, m_sy, 0);
        if (std::fabs(m_place.angle) >= 0.0001) copy->Rotate(m_place.angle, 0.0, 0.0);
        copy->Move(m_place.x, m_place.y);
        return 0;
    }

    // Uses Cglyphpicture instead of a plain clone, so that the palette change below touches the
    // copy's own bitmap and not the glyph's.
    int PlaceImage(const Cfiginsfile* source, Cfigcom** out) {
        auto* copy = new (std::nothrow) Cglyphpicture;
        if (copy == nullptr) return Record(-201, __LINE__);
        *out = copy;
        if (int e = copy->TakeCopyOf(*source); e < 0) return e;
        Recolour(copy, m_colour, m_penscale);
        double sx = m_sx, sy = m_sy, angle = m_place.angle;
        if (m_place.flip) {
            // Traced for the flip: at angle 0 both scales change sign and the angle becomes 180;
            // at 180 sy alone changes sign and the angle becomes 360; at 90 sy changes sign and
            // the angle stays.
            sy = -sy;
            double turns = std::fmod(angle, 360.0);
            if (turns < 0) turns += 360.0;
            if (std::fabs(std::fmod(turns, 180.0)) < 0.0001) {
                if (std::fabs(turns) < 0.0001) sx = -sx;
                angle += 180.0;
            }
        }
        // The baseline offset is in glyph units and has to be taken off before scaling.
        copy->Move(0.0, -m_origin);
        copy->Scale(0.0, 0.0, sx, sy, 0);
        if (std::fabs(angle) >= 0.0001) copy->Rotate(angle, 0.0, 0.0);
        copy->Move(m_place.x, m_place.y);
        Cwbmp* bitmap = copy->picture.GetBitmap();
        if (bitmap != nullptr) {
            // Glyph pictures have to be of one bit per pixel; anything else gives -23. Palette
            // entry 1 takes the text's colour, except for mask modes 2 to 4, whose palette is left
            // alone.
            if (bitmap->GetBitCount() != 1) return Record(-23, __LINE__);
            if ((copy->maskMode < 2 || copy->maskMode > 4) && bitmap->GetPaletteCount() > 1) {
                Cwbmprgb* palette = bitmap->GetPalette();
                palette[1] = {static_cast<unsigned char>(m_colour.red), static_cast<unsigned char>(m_colour.green),
                              static_cast<unsigned char>(m_colour.blue)};
            }
        }
        return 0;
    }

    const Ctypethreeplace& m_place;
    double m_sx = 1.0, m_sy = 1.0, m_origin = 0.0, m_penscale = 1.0;
    Cfigcolor m_colour;
};

}  // namespace

// The first shape of a stored chain has to be a kFigBox and is not placed itself. An unknown name
// gives -23, and so does a glyph left with an empty chain because its stream could not be read.
// When a later shape fails, those before it remain in the chain.
int Ctypethreefnttbl::PlaceGlyph(const char* name, Ccininfo* chain, const Cpdftype3fnt* font,
                                 const Ctypethreeplace& place) {
    if (chain == nullptr || font == nullptr) return Record(-11, __LINE__);
    Ctypethreeglyph* glyph = FindGlyph(name);
    const Ccindata* first = glyph != nullptr ? glyph->chain.GetFirst() : nullptr;
    if (first == nullptr || glyph->chain.ShapeOf(first)->kind != kFigBox) {
        comerr_set(-23, nullptr, __LINE__);
        comerr_addstr("Type3 glyph", name != nullptr ? name : "");
        return -23;
    }
    Cglyphplacer placer(font, place);
    for (const Ccindata* n = first->GetNext(); n != nullptr; n = n->GetNext())
        if (int e = placer.Place(glyph->chain.ShapeOf(n), chain); e < 0) return e;
    return 0;
}

// ---- Loading ----

int ConvertType3Glyph(Cpdftofig* converter, Cpdftype3fnt* font, const unsigned char* data, std::int64_t length,
                      Cpdfresource* resources, Cfigcininfo* chain) {
    if (converter == nullptr || font == nullptr || chain == nullptr) return Record(-11, __LINE__);
    auto document = std::unique_ptr<Cfigs>(new (std::nothrow) Cfigs(nullptr));
    if (!document) return Record(-201, __LINE__);
    Ctmppdftofig child(converter->GetFontCache(), nullptr, nullptr, converter->GetCidMaps(),
                       converter->GetSystemFonts());
    if (int e = child.CopySettingsFrom(*converter); e < 0) return e;
    child.LinkParent(converter);
    child.SetContentKinds(7);
    Cpdfmatrix flip;
    const double v = LowerY(font);
    // Sends y to v - y, so the baseline at 0 goes to v; Cglyphplacer takes the same LowerY off
    // again for paths and pictures.
    const double values[6] = {1, 0, 0, -1, 0, v};
    flip.Set(values);
    Cpdfmatrix identity;
    const double* box = font->m_fontbbox;
    int result = child.ConvertForm(document.get(), data, length, resources, &flip, &identity, box, 0, nullptr);
    if (result < 0) return result;
    Cfigcininfo& shapes = document->page.shapes;
    // The shapes are moved, not copied: each leaves the document's chain before it joins the
    // other, so that no two chains hold it. If joining fails, the shape belongs to neither and is
    // deleted here.
    while (Ccindata* n = shapes.GetFirst()) {
        int kind = 0;
        void* object = n->GetData(&kind, nullptr, nullptr);
        shapes.RemoveNode(n);
        if (chain->AddTail(kind, object) == nullptr) {
            delete static_cast<Cfigcom*>(object);
            return Record(-201, __LINE__);
        }
    }
    return 0;
}

namespace {

// The /CharProcs entries, each handed its name with the tokenizer at the stream value.
class Ccharprocwalker : public Cpdfdictionary {
public:
    std::function<int(const char*)> call;
    int ReadOtherKey(const char* key) override { return call(key); }
};

}  // namespace

// Builds a new glyph table for the font. A glyph that cannot be read is reported and keeps its
// entry, and the walk goes on unless the converter is set to stop on unsupported content.
int LoadType3Glyphs(Cpdftofig* converter, Cpdftype3fnt* font) {
    if (converter == nullptr || font == nullptr) return Record(-11, __LINE__);
    if (font->m_charprocs == nullptr) {
        converter->ReportUnsupported(Cpdfbase::kReportXObject, font->m_basefont[0] != '\0' ? font->m_basefont : font->m_name,
                                     "Unsupported Font (Type3)", 1);
        return Record(-23, __LINE__);
    }
    Cpdfinput* input = converter->GetInput();
    if (input == nullptr) return Record(-13, __LINE__);
    Cpdfreadsts back;
    input->SaveState(&back);
    std::unique_ptr<Cpdfresource> resources;
    if (font->m_resources != nullptr) {
        resources.reset(new (std::nothrow) Cpdfresource);
        if (!resources) return Record(-201, __LINE__);
        input->RestoreState(font->m_resources);
        resources->Bind(input, converter);
        // Resources that cannot be read are dropped, and the glyphs are then converted with none
        // instead of the whole font failing.
        if (resources->Read() < 0) resources.reset();
    }
    auto* table = new (std::nothrow) Ctypethreefnttbl;
    if (table == nullptr) return Record(-201, __LINE__);
    delete font->m_glyphs;
    font->m_glyphs = table;
    input->RestoreState(font->m_charprocs);
    Ccharprocwalker walker;
    walker.Bind(input, converter);
    walker.call = [&](const char* key) -> int {
        if (key == nullptr || key[0] != '/') return 0;
        auto glyph = std::unique_ptr<Ctypethreeglyph>(new (std::nothrow) Ctypethreeglyph);
        if (!glyph) return Record(-201, __LINE__);
        glyph->name.Set(key + 1);
        Ctypethreeglyph* kept = glyph.get();
        // Added before its stream is read, so a repeated name costs no decoding. Returning 0 lets
        // the walk go on, and the refused glyph is freed by its unique_ptr.
        if (table->AddGlyph(glyph.get()) < 0) return 0;  // the first of a name stays
        glyph.release();
        Cpdfreadsts here;
        // Reading the stream moves the input; the walk has to go on from this entry, so the
        // position is put back on success and failure alike.
        input->SaveState(&here);
        Cpdfstreamdat stream;
        stream.Bind(input, converter);
        int r = stream.Read();
        if (r >= 0) r = stream.DecodeFilters();
        if (r >= 0) r = ConvertType3Glyph(converter, font, stream.GetData(), stream.GetLength(), resources.get(),
                                          &kept->chain);
        input->RestoreState(&here);
        if (r < 0) {
            converter->ReportLeftOut(Cpdfbase::kReportFont, key + 1,
                                     std::string("Type 3 フォントの字形 ") + key + " を読めないため、その字形を省きました");
            if (converter->IsStopOnUnsupported()) return r;
        }
        return 0;
    };
    const int result = walker.ReadKeys(nullptr);
    input->RestoreState(&back);
    return result < 0 ? result : 0;
}

// ---- Drawing shown strings ----

namespace {

// The glyph's advance in thousandths of the text size: its width scaled by the font
// matrix.
double Type3Width(const Cpdftype3fnt* font, int code) {
    // A zero counts as no width, and the next source is tried: width table, default, the
    // descriptor's missing width, then 500. A width of 50 with a matrix value of 0.01 gives 50 *
    // 0.01 * 1000 = 500.
    double w = font->m_widths != nullptr ? font->m_widths->GetWidth(code) : 0;
    if (w == 0) w = font->m_dw;
    if (w == 0 && font->m_descriptor != nullptr) w = font->m_descriptor->m_missingwidth;
    if (w == 0) w = 500;
    return w * font->m_fontmatrix.a * 1000;
}

double Normalised(double angle) {
    double a = std::fmod(angle, 360.0);
    if (a < 0) a += 360.0;
    return a;
}

}  // namespace

// Returns 1 when the string is to be drawn as ordinary text, 0 when it is done, negative on an
// error. Each return of 1 comes before the text adjustment is applied, so the other drawing can
// still apply it itself.
int Coperatorcnv::textout_type3(const char* operand, int length, Ccininfo* chain, double adjustment, int adjust) {
    // With the converter's option off, Type 3 text is drawn as ordinary text.
    if (m_gstate.font == nullptr || !m_cnv->m_drawtype3) return 1;
    auto* font = dynamic_cast<Cpdftype3fnt*>(m_gstate.font);
    if (font == nullptr) return Record(-200, __LINE__);
    auto* glyphs = dynamic_cast<Ctypethreefnttbl*>(font->m_glyphs);
    if (glyphs == nullptr || font->m_differences == nullptr) return 1;
    Cshowntext shown;
    if (int r = DecodeShownString(m_cnv, operand, length, &shown, font, 1); r < 0) return r;
    // Every code must name a glyph, or the string is drawn as ordinary text instead.
    std::vector<const char*> names;
    names.reserve(shown.chars.size());
    for (const Cshownchar& c : shown.chars) {
        const Cfntdifent* entry = font->m_differences->FindByCode(c.code);
        if (entry == nullptr || entry->name[0] == '\0') return 1;
        names.push_back(entry->name[0] == '/' ? entry->name + 1 : entry->name);
    }
    // Applied once every code has its name, and also for an empty string, which moves the position
    // and draws nothing.
    if (adjust && adjustment != 0) ApplyTextAdjustment(adjustment);
    if (shown.chars.empty()) return 0;

    const double size = m_gstate.height;
    const double hscale = m_gstate.widthRatio;
    const double sx = m_textscalex, sy = m_textscaley;
    const bool vertical = m_gstate.direction == 1;
    auto* figure = new (std::nothrow) Cfigtextfixed;
    if (figure == nullptr) return Record(-201, __LINE__);
    m_gstate.Cfigtcom::CopyTo(figure, nullptr);
    m_gstate.ApplyTransparency(figure);
    figure->kind = kFigTextFixed;
    figure->rotation = m_textangle + m_gstate.rotation;
    figure->SetItalic(m_gstate.IsItalic() || m_textskew);
    figure->height = size * sy;
    // The height has sy in it already, so the ratio divides by it: sx 2, sy 1 and hscale 0.5 give
    // 1.
    figure->widthRatio = sx / sy * hscale;
    figure->direction = 0;
    // From AddTail on the figure belongs to the chain, which is why errors in the loop below
    // return without deleting it. For an unmappable string the text starts empty and is put
    // together from the characters' parts in the loop.
    if (figure->SetText(shown.unmappable ? "" : shown.text.c_str()) < 0 ||
        (figure->members = new (std::nothrow) Cfigcininfo(1)) == nullptr || chain->AddTail(figure->kind, figure) == nullptr) {
        delete figure;
        return Record(-201, __LINE__);
    }
    const Cpdfpage* page = m_cnv->GetCurrentPage();
    const double pageRotation = page != nullptr ? page->m_rotate : 0;
    // True when the text matrix mirrors one axis (a 1, d -1) and the text stands at 180 to the
    // page: a text angle of 270 on a page turned by 90 gives 270 - 90 - 180 = 0.
    const int flip = std::fabs(m_textmatrix.d + m_textmatrix.a) < 0.0001 &&
                     std::fabs(Normalised(m_textangle - pageRotation - 180.0)) < 0.0001;
    Cwlog* log = GetTraceLog();
    std::string collected;
    double total = 0;  // the text position's advance, in figure units
    for (std::size_t i = 0; i < shown.chars.size(); ++i) {
        const Cshownchar& c = shown.chars[i];
        if (shown.unmappable) collected.append(shown.text, static_cast<std::size_t>(c.textStart), static_cast<std::size_t>(c.textLength));
        const double w = Type3Width(font, c.code);
        const double pdfAdvance = w * size * sy / 1000 * sx / sy * hscale;
        // With a width of 500, size 12 and character spacing 0.5 the advance is 6.5. Word spacing
        // is added for a code 32 of one byte, not for the same value in a longer code. pdfAdvance
        // serves the trace log alone.
        double advance = w * size / 1000 + m_gstate.charSpacing;
        if (c.codeBytes == 1 && c.code == 32) advance += m_gstate.wordSpacing;
        if (log->IsEnabled()) {
            log->Print("textoutfunc: pdflen = %.3f \n", pdfAdvance);
            log->Print("textoutfunc: shift = %.3f \n", pdfAdvance + m_gstate.charSpacing * sy);
        }
        // The rise shifts the drawing point, not m_textpoint, so it does not build up from
        // character to character.
        double x = m_textpoint.x, y = m_textpoint.y + m_gstate.rise;
        if (vertical) {
            // Vertical glyphs hang from the text position, centred on it.
            x -= size * hscale / 2;
            y -= size;
        }
        TextToFigure(&x, &y);
        if (i == 0) {
            figure->position.x = x;
            figure->position.y = y;
            figure->pitch.singleByte.SetPoints(m_gstate.charSpacing * sy);
            figure->pitch.doubleByte.SetPoints(m_gstate.charSpacing * sy);
        }
        // Mode 3 is invisible text: no shapes are placed, yet the position still advances and the
        // figure keeps its string.
        if (m_gstate.renderMode != 3) {
            Ctypethreeplace place;
            place.x = x;
            place.y = y;
            place.size = size * sy;
            place.angle = figure->rotation;
            place.widthFactor = figure->widthRatio;
            place.text = figure;
            place.flip = flip;
            if (int r = glyphs->PlaceGlyph(names[i], figure->members, font, place); r < 0) return r;
        }
        if (vertical) m_textpoint.y -= advance;
        else m_textpoint.x += advance * hscale;
        total += vertical ? advance * sy : advance * hscale * sx;
    }
    if (shown.unmappable) figure->SetText(collected.c_str());
    // The sum of the advances includes the spacing after the last character.
    figure->SetOutlineWidth(total);
    MarkStateChanged();
    return 0;
}
