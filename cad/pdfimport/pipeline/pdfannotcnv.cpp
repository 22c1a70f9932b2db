// Annotations drawn from their normal appearance streams, fitted into their rectangles,
// and the zigzag of Squiggly markups.
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/figure/figannot.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/figs.h"
#include "cad/pdfimport/pdf/pdfannot.h"
#include "cad/pdfimport/pdf/pdfmatrix.h"
#include "cad/pdfimport/pdf/pdfpage.h"
#include "cad/pdfimport/pdf/pdfxobjform.h"
#include "cad/pdfimport/pdf/wlog.h"
#include "cad/pdfimport/pipeline/pdftofig.h"

namespace {

// Records the error and returns its code, so a caller can do both in one return statement. The
// line is a parameter because __LINE__ written in here would give this function's line for every
// error.
int Record(int code, int line) {
    comerr_set(code, nullptr, line);
    return code;
}

int NoReader(int line) {
    comerr_set(-13, nullptr, line);
    comerr_addstr("PDF", "m_ipdf is NULL");
    return -13;
}

// first then next (row vectors: the first applied first).
Cpdfmatrix Then(const Cpdfmatrix& first, const Cpdfmatrix& next) {
    Cpdfmatrix r;
    // The order of the arguments matters: a shift by 5 and then a scaling by 2 takes x = 1 to 12,
    // while the scaling first and then the shift gives 7.
    const double v[6] = {first.a * next.a + first.b * next.c,
                         first.a * next.b + first.b * next.d,
                         first.c * next.a + first.d * next.c,
                         first.c * next.b + first.d * next.d,
                         first.e * next.a + first.f * next.c + next.e,
                         first.e * next.b + first.f * next.d + next.f};
    r.Set(v);
    return r;
}

Cpdfmatrix Matrix(double a, double b, double c, double d, double e, double f) {
    Cpdfmatrix m;
    const double v[6] = {a, b, c, d, e, f};
    m.Set(v);
    return m;
}

// The bounding box of the four corners of a box under the matrix: x0, y0, x1, y1.
void TransformedBox(const Cpdfmatrix& m, const double* box, double* out) {
    // All four corners are needed, because under a rotation any of them can become an extreme. The
    // box 0, 0, 10, 20 turned by a quarter (0 1 -1 0 0 0) gives -20, 0, 0, 10. The first corner
    // sets all of out, so the caller need not initialise it.
    const double corners[4][2] = {{box[0], box[1]}, {box[0], box[3]}, {box[2], box[1]}, {box[2], box[3]}};
    for (int i = 0; i < 4; ++i) {
        double x = corners[i][0], y = corners[i][1];
        m.TransformPoint(&x, &y);
        if (i == 0 || x < out[0]) out[0] = x;
        if (i == 0 || y < out[1]) out[1] = y;
        if (i == 0 || x > out[2]) out[2] = x;
        if (i == 0 || y > out[3]) out[3] = y;
    }
}

// Moves every shape of the document's page chain to the end of the target, their
// groups numbered after the target's.
// The figures of an annotation, with its show mode, to the end of the target.
void MoveShapes(Cfigs* from, Ccininfo* target, int showMode) {
    // The show mode is set while the figures are still in their own chain. After AppendList they
    // stand together with the target's earlier figures, whose modes must not change.
    Cfigcininfo& shapes = from->page.shapes;
    for (Ccindata* n = shapes.GetFirst(); n != nullptr; n = n->GetNext())
        if (Cfigcom* shape = shapes.ShapeOf(n)) shape->showMode = showMode;
    target->AppendList(&shapes);
}

}  // namespace

// Builds a clip along the bottom edge of the box with one zigzag line as its member. The box is
// x0, y0, x1, y1 with y growing downwards, so y1 is the bottom. The caller owns the result, which
// is null for a null box or when memory runs out.
Cfigclip* pdftofig_squigglefigure(const double* box, const Cfigcolor& colour) {
    if (box == nullptr) return nullptr;
    const double x0 = box[0], x1 = box[2], y1 = box[3];
    // The height gives all sizes: the band is a seventh of it and the pen a twelfth of the band. A
    // box 14 high has t = 2, g = 1/6 and a period of 10g = 5/3.
    const double h = box[3] - box[1], t = h / 7.0, g = t / 12.0;
    auto clip = std::unique_ptr<Cfigclip>(new (std::nothrow) Cfigclip);
    auto line = std::unique_ptr<Cfigregline>(new (std::nothrow) Cfigregline);
    if (!clip || !line || clip->path.AddEmpty() < 0 || line->path.AddEmpty() < 0) {
        Record(-201, __LINE__);
        return nullptr;
    }
    Cwbflagposlist* band = clip->path.Sub(0);
    // The first point of a subpath carries flag 6, the points after it flag 2.
    band->AddPoint(6, x0, y1 - t);
    band->AddPoint(2, x0, y1);
    band->AddPoint(2, x1, y1);
    band->AddPoint(2, x1, y1 - t);
    clip->UpdateRect();
    line->pen.width = g;
    line->pen.colour.Copy(colour);
    line->fill.kind = -1;
    Cwbflagposlist* zigzag = line->path.Sub(0);
    // The zigzag runs between y1 - g and y1 - t + g, one pen width inside the band's edges, so the
    // clip does not shave its peaks.
    zigzag->AddPoint(6, x0, y1 - g);
    // Up and down in steps of 5g; a zigzag of no height (a box without height) has
    // nothing to draw past its start. A box far longer than it is high would give
    // millions of periods, too fine to see: past kMaxPeriods the period is stretched so
    // that that many cover the box. Counting the periods also ends the line where x is
    // so large that a period no longer moves it.
    constexpr int kMaxPeriods = 16384;
    double period = 10.0 * g;
    // Written as a negated comparison so that a box without height also takes this branch: the
    // quotient is then infinite, or not a number if the width is 0 too. A box 2e8 wide and 14 high
    // would need 1.2e8 periods, so its period is stretched from 5/3 to about 12207.
    if (!((x1 - x0) / period <= kMaxPeriods)) period = (x1 - x0) / kMaxPeriods;
    for (int i = 0; g > 0.0 && i < kMaxPeriods; ++i) {
        // Each x is computed from the start and not added up, so rounding errors do not grow along
        // the line. The last period may run past x1, where the clip cuts it.
        const double x = x0 + i * period;
        zigzag->AddPoint(2, x + period / 2.0, y1 - t + g);
        zigzag->AddPoint(2, x + period, y1 - g);
        if (x + period >= x1) break;
    }
    line->UpdateRect();
    if (clip->clipMembers.AddTail(line->kind, line.get()) == nullptr) {
        Record(-201, __LINE__);
        return nullptr;
    }
    // Both pointers are given up only once the chain has accepted the line. On every earlier
    // return they still free what was built.
    line.release();
    return clip.release();
}

int Cpdftofig::DrawSquiggly(Cpdfannotcom* annotation, const Cpdfmatrix& matrix, Cfigs* document) {
    auto* markup = dynamic_cast<Cpdfannottxtmarkup*>(annotation);
    if (markup == nullptr || markup->m_quadpoints == nullptr) return 0;
    Cpdfstatekeeper keep(GetInput());
    Ccomdoubletbl quad;
    // The annotation holds only the place of its /QuadPoints in the input, so the array is read
    // here by moving the input there. The keeper is taken before the move.
    GetInput()->RestoreState(markup->m_quadpoints);
    if (int r = ReadRealArray(&quad); r < 0) return r;
    // Just one quadrilateral is accepted: eight numbers, four points.
    if (quad.GetCount() != 8) {
        comerr_set(-23, nullptr, __LINE__);
        comerr_addstr("QuadPoints", "not one quadrilateral");
        return -23;
    }
    // The bounds are taken after the transformation, so the order of the four points does not
    // matter. They come out with y growing downwards, as pdftofig_squigglefigure expects.
    double box[4] = {};
    for (int i = 0; i < 4; ++i) {
        double x = quad.GetValue(2 * i, nullptr), y = quad.GetValue(2 * i + 1, nullptr);
        matrix.TransformPoint(&x, &y);
        if (i == 0 || x < box[0]) box[0] = x;
        if (i == 0 || y < box[1]) box[1] = y;
        if (i == 0 || x > box[2]) box[2] = x;
        if (i == 0 || y > box[3]) box[3] = y;
    }
    Cfigcolor colour;
    // Without /C the colour stays as constructed. Components are scaled by 255 and cut, not
    // rounded: 0.5 becomes 127.
    if (annotation->m_color != nullptr) {
        Ccomdoubletbl c;
        GetInput()->RestoreState(annotation->m_color);
        if (int r = ReadRealArray(&c); r < 0) return r;
        if (c.GetCount() != 3) {
            comerr_set(-23, nullptr, __LINE__);
            comerr_addstr("C", "not three numbers");
            return -23;
        }
        colour.Set(static_cast<int>(c.GetValue(0, nullptr) * 255), static_cast<int>(c.GetValue(1, nullptr) * 255),
                   static_cast<int>(c.GetValue(2, nullptr) * 255));
    }
    Cfigclip* clip = pdftofig_squigglefigure(box, colour);
    if (clip == nullptr) return -201;
    if (document->page.shapes.AddTail(clip->kind, clip) == nullptr) {
        delete clip;
        return Record(-201, __LINE__);
    }
    return 0;
}

// Returns 0 with the form read and decoded, 1 when there is nothing to draw, and a negative code
// on an error. The input is moved step by step, from the appearance dictionary to /N and, if a
// state is named, to that state's entry, so the order of the lookups is fixed.
int Cpdftofig::GetAppearance(Cpdfannotcom* annotation, Cpdfxobjform* form) {
    if (annotation == nullptr || form == nullptr) return Record(-11, __LINE__);
    if (annotation->m_ap == nullptr) return 1;
    Cpdfstatekeeper keep(GetInput());
    GetInput()->RestoreState(annotation->m_ap);
    Cpdfreadsts back;
    int followed = 0;
    if (int r = GotoDictionary(&back, &followed); r < 0) return r;
    if (FindKey("/N") < 0) {
        comerr_set(-23, nullptr, __LINE__);
        comerr_addstr("AP", "no /N");
        return -23;
    }
    // With an appearance state, /N is a dictionary of streams and the state is the key: /AS /On
    // takes the stream under /On. A state that /N lacks is an error, while a null /N (kind 7)
    // means nothing to draw.
    if (annotation->m_as != nullptr && annotation->m_as[0] != '\0') {
        int error = 0, refFollowed = 0, number = 0;
        if (ValueKind(&error, &refFollowed, &number) == 7) return 1;
        Cpdfreadsts stateBack;
        int stateFollowed = 0;
        if (int r = GotoDictionary(&stateBack, &stateFollowed); r < 0) return r;
        if (FindKey(annotation->m_as) < 0) {
            comerr_set(-23, nullptr, __LINE__);
            comerr_addstr("AS", annotation->m_as);
            return -23;
        }
    }
    int error = 0, refFollowed = 0, number = 0;
    const int kind = ValueKind(&error, &refFollowed, &number);
    if (error < 0) return error;
    if (kind == 7) return 1;
    // Just a stream (kind 2) can be an appearance.
    if (kind != 2) return Record(-23, __LINE__);
    form->Bind(GetInput(), this);
    int r = form->Read();
    if (r >= 0) r = form->DecodeFilters();
    return r < 0 ? r : 0;
}

// Returns 0 also for an annotation that draws nothing: invisible, without a rectangle or without
// an appearance. The rectangle is handed back before the drawing starts, so the caller has it even
// when the drawing fails.
int Cpdftofig::ConvertAnnotation(Cpdfannotcom* annotation, Cpdfpage* page, Ccininfo* target, int visibility,
                                 Cwbrect* rectangle) {
    if (GetInput() == nullptr) return NoReader(__LINE__);
    if (GetState() < 0) return Record(-200, __LINE__);
    if (annotation == nullptr || target == nullptr || page == nullptr) return Record(-11, __LINE__);
    Cwbrect local;
    Cwbrect* rect = rectangle != nullptr ? rectangle : &local;
    double values[6];
    if (int r = PageMatrix(page, values); r < 0) return r;
    Cpdfmatrix pageMatrix;
    pageMatrix.Set(values);
    // The page matrix followed by a flip of y, since figures count y downwards. With an identity
    // page matrix and a page area ending at 100, y = 30 becomes 70.
    const Cpdfmatrix annotMatrix = Then(pageMatrix, Matrix(1, 0, 0, -1, 0, page->m_pagearea[3]));
    int noRotate = 0;
    if (annotation->m_rect == nullptr || !fig_annotisvisible(annotation, visibility, &noRotate)) return 0;
    const double* r4 = annotation->m_rect;
    double fx0 = r4[0], fy0 = r4[1], fx1 = r4[2], fy1 = r4[3];
    annotMatrix.TransformPoint(&fx0, &fy0);
    annotMatrix.TransformPoint(&fx1, &fy1);
    // The flip and a page rotation can swap the two corners, so the smaller coordinates and
    // absolute differences are taken.
    const double x = std::fmin(fx0, fx1), y = std::fmin(fy0, fy1);
    const double width = std::fabs(fx1 - fx0), height = std::fabs(fy1 - fy0);
    rect->Set(x, y, width, height);
    const int showMode = fig_annotshowmode(annotation);
    // The figures are collected in a document of their own and moved to the target only after
    // everything has succeeded. An annotation that fails halfway leaves nothing behind in the
    // target.
    auto document = std::unique_ptr<Cfigs>(new (std::nothrow) Cfigs(nullptr));
    if (!document) return Record(-201, __LINE__);
    // A Squiggly is drawn from its /QuadPoints; its appearance stream is not looked at.
    if (annotation->m_kind == kAnnotSquiggly) {
        if (int r = DrawSquiggly(annotation, annotMatrix, document.get()); r < 0) return r;
        MoveShapes(document.get(), target, showMode);
        return 0;
    }
    Cpdfxobjform form;
    const int got = GetAppearance(annotation, &form);
    if (got != 0) return got < 0 ? got : 0;
    // The appearance's box, turned by its matrix, fills the rectangle: its origin goes to
    // the rectangle's corner and its sides are scaled to the rectangle's.
    Cpdfmatrix formMatrix;
    if (form.m_matrix != nullptr) form.m_matrix->CopyTo(&formMatrix);
    double box[4];
    TransformedBox(formMatrix, form.m_bbox, box);
    // These sides come from the unturned rectangle. On a page turned by 90 degrees, width and
    // height above are already swapped and would scale the appearance wrongly.
    const double w = std::fabs(r4[2] - r4[0]), hr = std::fabs(r4[3] - r4[1]);
    const double bw = box[2] - box[0], bh = box[3] - box[1];
    if (bw < 1e-9 || bh < 1e-9) return 0;  // an empty appearance draws nothing
    // A box of 10 by 10 in the rectangle 10 10 50 30 is scaled by 4 across and by 2 upwards.
    Cpdfmatrix placement = Then(Matrix(1, 0, 0, 1, -box[0], -box[1]), Matrix(w / bw, 0, 0, hr / bh, 0, 0));
    if (page->m_rotate % 360 != 0 && !noRotate) {
        // The appearance is turned with the page, then shifted so that its smallest coordinates
        // are 0 again. For /Rotate 90 and a size of 40 by 20 the corners go to (0, -40), (20, 0)
        // and (20, -40), and the shift by 40 leaves a box 20 wide and 40 high.
        const double turn = (360 - page->m_rotate % 360) * M_PI / 180.0;
        const double c = std::cos(turn), s = std::sin(turn);
        const Cpdfmatrix rotation = Matrix(c, s, -s, c, 0, 0);
        // The turned size back in non-negative coordinates.
        double tx = w, ty = hr;
        rotation.TransformPoint(&tx, &ty);
        const double corners[3][2] = {{w, 0}, {0, hr}, {w, hr}};
        double minX = std::fmin(0.0, tx), minY = std::fmin(0.0, ty);
        for (const auto& p : corners) {
            double px = p[0], py = p[1];
            rotation.TransformPoint(&px, &py);
            minX = std::fmin(minX, px);
            minY = std::fmin(minY, py);
        }
        placement = Then(placement, Then(rotation, Matrix(1, 0, 0, 1, -minX, -minY)));
    }
    // An annotation that does not turn with the page stays upright with the upper left
    // corner of its rectangle where the page puts that corner.
    double ax = x, ay = y, ah = height;
    if (page->m_rotate % 360 != 0 && noRotate) {
        ax = std::fmin(r4[0], r4[2]), ay = std::fmax(r4[1], r4[3]);
        annotMatrix.TransformPoint(&ax, &ay);
        ah = hr;
    }
    // Takes the form through its own matrix and the placement to the rectangle's corner, still
    // with y growing upwards; outerA then turns it over.
    const Cpdfmatrix outerB = Then(Then(formMatrix, placement), Matrix(1, 0, 0, 1, ax, ay));
    // Mirrors y within the rectangle so that the appearance stands upright on the page. With ay =
    // 70 and ah = 14, y = 70 goes to 84 and y = 84 to 70.
    const Cpdfmatrix outerA = Matrix(1, 0, 0, -1, 0, 2 * ay + ah);
    // The appearance is converted by a child that shares the font cache, the maps and the
    // settings. Its form depth is one more than here, so the nesting goes on being counted inside
    // the appearance.
    Ctmppdftofig child(GetFontCache(), nullptr, nullptr, m_cidmaps, m_sysfonts);
    if (int r = child.CopySettingsFrom(*this); r < 0) return r;
    child.LinkParent(this);
    child.SetFormDepth(GetFormDepth() + 1);
    if (int r = child.ConvertForm(document.get(), form.GetData(), form.GetLength(), form.m_resources.get(), &outerA,
                                  &outerB, form.m_bbox, 1, nullptr);
        r < 0)
        return r;
    MoveShapes(document.get(), target, showMode);
    return 0;
}

// Draws the page's annotations in the order of their list, so later ones come after earlier ones
// in the target.
int Cpdftofig::ConvertAnnotations(Ccininfo* target, int visibility) {
    if (GetInput() == nullptr) return NoReader(__LINE__);
    Cpdfpage* page = GetCurrentPage();
    if (GetState() < 0 || page == nullptr) return Record(-200, __LINE__);
    if (target == nullptr) return Record(-11, __LINE__);
    if (page->m_annots == nullptr) return 0;
    for (int i = 0; i < page->m_annots->GetCount(); ++i) {
        // The list stores the addresses of the annotations as numbers; empty entries are passed
        // over.
        auto* annotation = reinterpret_cast<Cpdfannotcom*>(page->m_annots->GetValue(i, nullptr));
        if (annotation == nullptr) continue;
        const int r = ConvertAnnotation(annotation, page, target, visibility, nullptr);
        if (r >= 0) continue;
        // One annotation that cannot be drawn leaves the others and the page: it is
        // reported and skipped. Running out of memory still ends the page.
        if (r == -201) return r;
        // The error is copied at once, before the calls below can record another in its place.
        Ccomerrlow current;
        comerr_copyto(&current);
        Cwstring text;
        current.GetMessage(&text);
        char subject[64];
        int number = 0, generation = 0;
        annotation->GetObjectNumber(&number, &generation);
        // An annotation without an object number is named by its place in the list, counted from
        // 1: the third entry becomes "annotation 3".
        std::snprintf(subject, sizeof subject, "annotation %d", number != 0 ? number : i + 1);
        ReportUnsupported(kReportAnnotation, subject,
                          ("注釈 (オブジェクト " + std::to_string(number != 0 ? number : i + 1) + ") を描けないため省きました (" +
                           text.GetText() + ")")
                              .c_str(),
                          kLeftOut);
        ++m_skippedannots;
        if (GetTraceLog()->IsEnabled()) GetTraceLog()->Print("%s skipped: %s\r\n", subject, text.GetText());
        // Checked last, so the annotation that ends the page has been reported, counted and logged
        // too.
        if (IsStopOnUnsupported()) return r;
    }
    return 0;
}
