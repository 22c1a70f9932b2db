// Image and XObject operators: images become inserted-image shapes holding a bitmap placed
// in figure coordinates; forms are interpreted by a child converter whose shapes join the
// current list; BI reads an inline image from the content stream.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/figure/figinsfile.h"
#include "cad/pdfimport/figure/figs.h"
#include "cad/pdfimport/pdf/pdfcolor.h"
#include "cad/pdfimport/pdf/pdfcontent.h"
#include "cad/pdfimport/pdf/pdfstream.h"
#include "cad/pdfimport/pdf/pdfxobjform.h"
#include "cad/pdfimport/pdf/pdfxobjimg.h"
#include "cad/pdfimport/pipeline/opcnv.h"
#include "cad/pdfimport/pipeline/pdfimage.h"
#include "cad/pdfimport/pipeline/pdftofig.h"
#include "cad/pdfimport/pipeline/tile.h"

namespace {

// Draws images and forms into the current shape list. An image, named in the resources or read
// inline, goes through PlaceImage, which sends masked kinds to their own methods and otherwise has
// BuildImageFigure decode, turn and size the bitmap. A form runs in a child converter that gets
// its matrices, depth and chain from this one; its shapes are collected apart and moved over once
// it has succeeded. A new shape belongs to the method holding it until a list accepts it, so a
// failed addition is followed by a delete.
int Fail(int code, int line) {
    comerr_set(code, nullptr, line);
    return code;
}

double Normalize(double a) {
    // fmod keeps the sign of its argument, so a negative remainder is lifted: -90 becomes 270,
    // while 450 becomes 90.
    a = std::fmod(a, 360.0);
    return a < 0 ? a + 360.0 : a;
}

// Within the tolerance of a quarter turn: the turn, else the angle snapped to one.
void RotateBitmap(Cwbmp* bitmap, double angle) {
    double a = Normalize(angle);
    // An angle off a quarter turn is snapped at the foot of the loop and tested again. The bound
    // ends the loop for an angle that matches nothing, such as NaN.
    for (int guard = 0; guard < 4; ++guard) {
        if (std::fabs(a) < 0.0001 || std::fabs(a - 360) < 0.0001) return;
        if (std::fabs(a - 90) < 0.0001) {
            bitmap->Rotate90(nullptr);
            return;
        }
        if (std::fabs(a - 270) < 0.0001) {
            bitmap->Rotate270(nullptr);
            return;
        }
        if (std::fabs(a - 180) < 0.0001) {
            bitmap->Rotate180(nullptr);
            return;
        }
        // 44 goes down to 0, 45 up to 90, and 350 up to 360, which is why 360 is tested beside 0
        // above.
        const double rest = std::fmod(a, 90.0);
        a = rest < 45 ? a - rest : a - rest + 90;
    }
}

double AngleOf(const Cpdfmatrix& m) {
    double sx = 0, sy = 0, a = 0;
    int skew = 0;
    m.GetTransVal(&sx, &sy, &a, &skew);
    return a;
}

// The decode parameters of an inline image read by the stream's own reader, the
// document's tokenizer standing on the parameters' source meanwhile. 0 or the error.
int ReadInlineDecodeParms(Cpdfxobjimg* image, Cpdfinput* parms) {
    // ReadDecodeParms reads through the image's own m_ipdf, so that tokenizer is lent the state of
    // parms for the call. It is put back before the result is returned, so a failed read also
    // leaves the document where it stood.
    Cpdfinput* document = image->m_ipdf;
    if (document == nullptr) return Fail(-13, __LINE__);
    Cpdfreadsts back, start;
    document->SaveState(&back);
    parms->SaveState(&start);
    start.m_inobject = 1;
    document->RestoreState(&start);
    const int result = image->ReadDecodeParms();
    document->RestoreState(&back);
    return result;
}

}  // namespace

// Makes the shape for one image as placed by the current matrix. Null means failure, with *error
// set; otherwise the caller owns the figure. companion, if given, gets the same shear and turns so
// that its pixels keep matching the picture's; it is changed in place and stays the caller's.
Cfiginsfile* Coperatorcnv::BuildImageFigure(Cpdfxobjimg* image, int* error, Cwbmp* companion) {
    *error = 0;
    auto figure = std::unique_ptr<Cfiginsfile>(new (std::nothrow) Cfiginsfile);
    auto bitmap = std::unique_ptr<Cwbmp>(new (std::nothrow) Cwbmp);
    if (!figure || !bitmap) {
        *error = Fail(-201, __LINE__);
        return nullptr;
    }
    figure->layerIds.CopyFrom(m_gstate.layerIds);
    int kind = 4;
    if (int e = DecodeImageBitmap(image, bitmap.get(), &kind); e < 0) {
        *error = e;
        return nullptr;
    }
    double sx = 0, sy = 0, a = 0;
    int skew = 0;
    m_gstate.ctm.GetTransVal(&sx, &sy, &a, &skew);
    // Keeps very thin images from vanishing: 0.1 becomes 0.3, -0.1 becomes -0.3 and 0 becomes 0.3.
    const double minimum = 0.3;
    auto widen = [minimum](double v) { return std::fabs(v) < minimum ? (v < 0 ? -minimum : minimum) : v; };
    if (!skew) {
        // theta turns the pixels. The flip is left out of it and enters only phi, which decides
        // the corner where the rectangle starts.
        const double theta = Normalize(a + AngleOf(m_pagematrix) + AngleOf(m_outerb));
        double x0 = 0, y0 = 0, x1 = 1, y1 = 1;
        UserToFigure(&x0, &y0);
        UserToFigure(&x1, &y1);
        double phi = Normalize(theta + AngleOf(m_flip) + (std::fabs(m_formheight) >= 0.0001 ? 180 : 0));
        // phi is snapped to 0, 90, 180 or 270. The second Normalize is needed because 350 snaps to
        // 360 and has to become 0, or the last branch would be taken instead of the first.
        const double rest = std::fmod(phi, 90.0);
        phi = Normalize(rest < 45 ? phi - rest : phi - rest + 90);
        double w, h, ox, oy;
        // Each branch picks the origin and the order of subtraction for its turn. With phi 0,
        // (0,0) placed at (100,20) and (1,1) at (40,80), the origin is (40,20) and the size 60 by
        // 60.
        if (phi < 45) w = x0 - x1, h = y1 - y0, ox = x1, oy = y0;
        else if (phi < 135) w = x1 - x0, h = y1 - y0, ox = x0, oy = y0;
        else if (phi < 225) w = x1 - x0, h = y0 - y1, ox = x0, oy = y1;
        else w = x0 - x1, h = y0 - y1, ox = x1, oy = y1;
        figure->rect.Set(ox, oy, widen(w), widen(h));
        RotateBitmap(bitmap.get(), theta);
        if (companion != nullptr) RotateBitmap(companion, theta);
    } else {
        double xs[4] = {0, 0, 1, 1}, ys[4] = {0, 1, 1, 0};
        // Two corners do not bound a skewed square, so all four are placed and boxed. The extremes
        // start reversed so that the first corner replaces them.
        double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
        for (int i = 0; i < 4; ++i) {
            UserToFigure(&xs[i], &ys[i]);
            minX = std::min(minX, xs[i]), maxX = std::max(maxX, xs[i]);
            minY = std::min(minY, ys[i]), maxY = std::max(maxY, ys[i]);
        }
        figure->rect.Set(minX, minY, widen(maxX - minX), widen(maxY - minY));
        Cpdfmatrix m;
        m_gstate.ctm.CopyTo(&m);
        // The rectangle already holds the position, so only the linear part goes to the shear.
        m.e = m.f = 0;
        // The picture and its companion are sheared together or not at all.
        long long pixels = 0;
        for (const Cwbmp* b : {static_cast<const Cwbmp*>(bitmap.get()), static_cast<const Cwbmp*>(companion)})
            if (b != nullptr) pixels += ShearedPixels(*b, m);
        // A refusal is no error: the picture goes unsheared into the box computed above.
        if (m_cnv->TakeShearedPixels(pixels)) {
            for (Cwbmp* b : {bitmap.get(), companion}) {
                if (b == nullptr) continue;
                if (int e = ShearBitmap(b, m); e < 0) {
                    *error = e;
                    return nullptr;
                }
            }
        }
        // Only the page and outer matrices are in this turn; the current matrix was the one given
        // to the shear.
        Cpdfmatrix turn;
        m_outerb.CopyTo(&turn);
        turn.PreMultiply(&m_pagematrix);
        RotateBitmap(bitmap.get(), AngleOf(turn));
        if (companion != nullptr) RotateBitmap(companion, AngleOf(turn));
    }
    // Up to here the unique_ptrs free the figure and the bitmap on an early return; release() now
    // gives the bitmap to the picture.
    figure->picture.SetBitmap(bitmap.release(), kind);
    figure->imageType = kind;
    return figure.release();
}

// spent says that the caller will not need the samples again, so they may be dropped once the
// figure is built.
int Coperatorcnv::PlaceImage(Cpdfxobjimg* image, Ccininfo* target, bool spent) {
    if (image == nullptr) return Fail(-11, __LINE__);
    Ccininfo* list = ShapeTarget(target);
    // The first match wins. A mask image counts only together with its m_maskkind, and m_imagemask
    // is asked last, before the plain path.
    if (image->GetMaskImage() != nullptr && image->m_maskkind == kMaskStencil) return DrawMaskedImage(image, list);
    if (image->m_maskkind == kMaskColorKey && image->m_colorkeymask != nullptr) return DrawColourKeyedImage(image, list);
    if (image->GetMaskImage() != nullptr && image->m_maskkind == kMaskSoft) return DrawSoftMaskedImage(image, list);
    if (image->m_imagemask) return DrawStencilImage(image, list);
    int error = 0;
    Cfiginsfile* figure = BuildImageFigure(image, &error);
    if (figure == nullptr) return error;
    // A large picture is cut into bands next: without the samples beside it.
    if (spent) image->DropData();
    if (int e = SplitLargeImage(figure); e < 0) {
        delete figure;
        return e;
    }
    if (list->AddTail(figure->kind, figure) == nullptr) {
        delete figure;
        return -201;
    }
    return 0;
}

// Runs a form in a child converter that collects the shapes in document. The work allowance is
// asked last, so a form refused for its depth or for drawing itself takes nothing from it.
int Coperatorcnv::ConvertFormInto(Cpdfxobjform* form, Cfigs* document, int clip) {
    using platform::pdf::FormRefusal;
    if (m_cnv->GetFormDepth() >= platform::pdf::kMostNestedForms) return m_cnv->RefuseForm(FormRefusal::kNestedTooDeep);
    // A form that draws itself, directly or through others, is not drawn again.
    int number = 0;
    form->GetObjectNumber(&number, nullptr);
    // If form 12 draws 15 and 15 draws 12, the chain holds 12 and 15 when 12 comes again, and it
    // is refused. A form numbered 0 cannot be recognised this way; the depth limit stops it.
    const std::vector<int>& chain = m_cnv->FormChain();
    if (number != 0 && std::find(chain.begin(), chain.end(), number) != chain.end())
        return m_cnv->RefuseForm(FormRefusal::kDrawsItself);
    if (!m_cnv->TakeFormWork(form->GetLength())) return m_cnv->RefuseForm(FormRefusal::kWorkSpent);
    Ctmppdftofig child(m_fontcache, nullptr, nullptr, m_cnv->GetCidMaps(), m_cnv->GetSystemFonts());
    if (int e = child.CopySettingsFrom(*m_cnv); e < 0) return e;
    child.LinkParent(m_cnv);
    child.SetFormDepth(m_cnv->GetFormDepth() + 1);
    // The child gets a copy, so a number pushed for this form does not show up for forms drawn
    // after it.
    child.FormChain() = chain;
    if (number != 0) child.FormChain().push_back(number);
    Cpdfmatrix outerA;
    // A form height near 0 is taken as the page itself, where the child starts from m_flip; a form
    // passes on the m_outera it has.
    const bool page = std::fabs(m_formheight) < 0.0001;
    (page ? m_flip : m_outera).CopyTo(&outerA);
    Cpdfmatrix outerB;
    // Built from the outside in: outer matrix, page matrix (on the page only), current matrix, the
    // form's own matrix. Another order would place the form elsewhere.
    m_outerb.CopyTo(&outerB);
    if (page) outerB.PreMultiply(&m_pagematrix);
    outerB.PreMultiply(&m_gstate.ctm);
    if (form->m_matrix != nullptr) outerB.PreMultiply(form->m_matrix.get());
    return child.ConvertForm(document, form->GetData(), form->GetLength(), form->m_resources.get(), &outerA, &outerB,
                             form->m_bbox, clip, &m_gstate);
}

int Coperatorcnv::ConvertFormXObject(Cpdfxobjform* form, Ccininfo* target) {
    // Collected apart, so that a form failing half way adds nothing to target.
    Cfigs temporary(nullptr);
    const int result = ConvertFormInto(form, &temporary, 1);
    if (result < 0) return result;
    Cfigcininfo& shapes = temporary.page.shapes;
    // kind and object are read before the node is removed, and the object leaves one list before
    // it enters the other. If AddTail refuses, the object in hand is deleted, while shapes already
    // moved stay in target.
    while (Ccindata* n = shapes.GetFirst()) {
        int kind = 0;
        void* object = n->GetData(&kind, nullptr, nullptr);
        shapes.RemoveNode(n);
        if (target->AddTail(kind, object) == nullptr) {
            delete static_cast<Cfigcom*>(object);
            return -201;
        }
    }
    return 0;
}

int Coperatorcnv::op_xobject(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, 1, __LINE__); e < 0) return e;
    const char* name = o->Get(0, nullptr, nullptr);
    const int mode = m_cnv->GetAnnotLayerMode();
    // Mode 1 skips names of "/n" and a digit except "/n1", so "/n3" and "/n12" are left out but
    // "/Im1" is drawn. Mode 2 skips only "/n1".
    if (mode == 1 && name[1] == 'n' && name[2] >= '0' && name[2] <= '9' && std::strcmp(name, "/n1") != 0) return 0;
    if (mode == 2 && std::strcmp(name, "/n1") == 0) return 0;
    Ccininfo* list = ShapeTarget(t);
    int kind = 0, owned = 0, error = 0;
    void* object = m_cnv->GetXObject(name, &kind, &owned, &error);
    if (object == nullptr) return error < 0 ? error : Fail(-23, __LINE__);
    int result;
    if (kind == 1) {
        // An owned image is deleted right after placing, so its samples count as spent; one that
        // is not owned keeps them.
        result = PlaceImage(static_cast<Cpdfxobjimg*>(object), list, owned != 0);
        if (owned) delete static_cast<Cpdfxobjimg*>(object);
    } else {
        result = ConvertFormXObject(static_cast<Cpdfxobjform*>(object), list);
        if (owned) delete static_cast<Cpdfxobjform*>(object);
    }
    MarkStateChanged();
    return result;
}

// Reads keys and values up to ID, then the raw bytes, and draws a local image by the same path as
// a named one. An image without a usable size or over the limit is reported and answered with 0,
// so the content goes on.
int Coperatorcnv::op_inlineimage(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, 0, __LINE__); e < 0) return e;
    MarkStateChanged();
    Cpdfxobjimg image;
    image.Bind(m_cnv->GetInput(), m_cnv);
    // Holds a device space made here; space may instead point into the resources. The image only
    // borrows either one, hence m_ownscolorspace 0 below.
    std::unique_ptr<Cpdfcscom> ownSpace;
    Cpdfcscom* space = nullptr;
    int imageMask = 0;
    std::vector<std::string> filters;
    std::string parmsText;
    // False at the end of the tokens or on an empty one, which also ends the loops inside a key
    // when the content is cut short.
    auto next = [&](std::string* out) {
        int error = 0, length = 0;
        const char* token = r->GetToken(&error, &length);
        if (token == nullptr || length <= 0 || token[0] == '\0') return false;
        out->assign(token, static_cast<std::size_t>(length));
        return true;
    };
    // Keys may be written short (/W) or in full (/Width): both are read.
    auto is = [](const std::string& k, const char* brief, const char* full) { return k == brief || k == full; };
    std::string token;
    bool atData = false;
    while (next(&token)) {
        if (token == "ID") {
            atData = true;
            break;
        }
        if (token == "EI") break;
        std::string value;
        // A key that no branch knows is passed over, and its value comes round as the next token:
        // "/I true" takes two turns without effect.
        if (is(token, "/W", "/Width")) {
            if (next(&value)) image.m_width = static_cast<int>(op_readnumber(value.c_str()));
        } else if (is(token, "/H", "/Height")) {
            if (next(&value)) image.m_height = static_cast<int>(op_readnumber(value.c_str()));
        } else if (is(token, "/BPC", "/BitsPerComponent")) {
            if (next(&value)) image.m_bitspercomponent = static_cast<int>(op_readnumber(value.c_str()));
        } else if (is(token, "/CS", "/ColorSpace")) {
            if (!next(&value)) break;
            if (value == "/RGB" || value == "/DeviceRGB") ownSpace.reset(new (std::nothrow) Cpdfcsrgb);
            else if (value == "/CMYK" || value == "/DeviceCMYK") ownSpace.reset(new (std::nothrow) Cpdfcscmyk);
            else if (value == "/G" || value == "/DeviceGray") ownSpace.reset(new (std::nothrow) Cpdfcsgray);
            else {
                // Any other name is looked up in the resources; one not found is read as gray.
                space = static_cast<Cpdfcscom*>(m_cnv->FindResource(m_cnv->ColourSpaces(), value.c_str()));
                if (space == nullptr) ownSpace.reset(new (std::nothrow) Cpdfcsgray);
            }
        } else if (is(token, "/IM", "/ImageMask")) {
            if (next(&value)) imageMask = value == "true" ? 1 : 0;
        } else if (is(token, "/D", "/Decode")) {
            while (next(&value) && value != "]")
                if (value != "[") image.m_decode.Add(op_readnumber(value.c_str()));
        } else if (is(token, "/F", "/Filter")) {
            if (!next(&value)) break;
            // One name or an array of them; the order is kept when the codes are added to the
            // image.
            if (value == "[") {
                while (next(&value) && value != "]") filters.push_back(value);
            } else {
                filters.push_back(value);
            }
        } else if (is(token, "/DP", "/DecodeParms")) {
            // A dictionary, or an array of them (and nulls) for several filters: its
            // tokens joined by single spaces.
            int depth = 0;
            // For "<< /K -1 >>" depth goes to 1 and the closing ">>" brings it back to 0, ending
            // the loop. A lone "null" leaves depth at 0 and ends it after one token.
            while (next(&value)) {
                parmsText += (parmsText.empty() ? "" : " ") + value;
                if (value == "<<" || value == "[") ++depth;
                else if (value == ">>" || value == "]") --depth;
                if (depth <= 0) break;
            }
        }
    }
    if (!atData) return 0;
    image.m_imagemask = imageMask;
    if (ownSpace) space = ownSpace.get();
    image.m_colorspace = space;
    image.m_ownscolorspace = 0;
    // Serves only to check the size. A mask has one bit a pixel in whole bytes, so width 10 gives
    // 17 / 8 = 2; with no space, kind 2 (gray) is assumed.
    const std::int64_t rowBytes =
        imageMask ? (static_cast<std::int64_t>(image.m_width) + 7) / 8
                  : ImageRowBytes(space != nullptr ? space->m_kind : 2, image.m_width, image.m_bitspercomponent, space);
    if (rowBytes <= 0 || image.m_height <= 0) {
        comerr_set(-23, nullptr, __LINE__);
        comerr_addstr("BI", "no image size");
        m_cnv->ReportLeftOut(Cpdfbase::kReportXObject, "BI", "大きさまたは色空間のわからないインライン画像を省きました");
        return 0;
    }
    // The data: from one byte after ID up to white space, "EI", white space.
    std::string data;
    {
        const unsigned char* p = r->GetCurrent();
        const unsigned char* end = r->GetEnd();
        if (p == nullptr || end == nullptr) return 0;
        if (p < end) ++p;  // the white-space byte after ID
        const unsigned char* start = p;
        // "EI" inside the data is no end unless white space stands on both sides.
        p = pdftofig_inlinedataend(start, end);
        data.assign(reinterpret_cast<const char*>(start), static_cast<std::size_t>(p - start));
        // p stands on the white space before EI, so 3 bytes pass it and both letters. The reader
        // moves on before the checks below, so that the bytes of an image given up there are not
        // read as operators.
        r->SetCurrent(p < end ? p + 3 : end);
    }
    // Past the limit the samples are not decoded (DecodeFilters refuses them).
    if (image.IsOverLimit()) {
        m_cnv->ReportUnsupported(Cpdfbase::kReportXObject, "BI", LargeImageNotice("インライン画像", image, m_cnv->GetDecodeLimit()).c_str(),
                                 Cpdfbase::kLeftOut);
        return 0;
    }
    // The extra byte holds a closing zero and makes the request non-zero even for empty data.
    auto* block = static_cast<unsigned char*>(std::malloc(data.size() + 1));
    if (block == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        m_cnv->ReportLeftOut(Cpdfbase::kReportXObject, "BI", "インライン画像を省きました");
        return 0;
    }
    std::memcpy(block, data.data(), data.size());
    block[data.size()] = '\0';
    image.TakeData(block, static_cast<std::int64_t>(data.size()));
    for (const std::string& f : filters) image.m_filters.Add(FilterCode(f.c_str()));
    // The decode parameters are read from their own memory source, which the image's
    // saved positions point into until it is decoded.
    std::unique_ptr<Cpdfmemsource> parmsSource;
    // Declared after its source and so destroyed before it.
    std::unique_ptr<Cpdfinput> parmsInput;
    if (!parmsText.empty()) {
        parmsSource = std::make_unique<Cpdfmemsource>(parmsText);
        parmsInput = std::make_unique<Cpdfinput>(parmsSource.get());
        // Recorded and told; the content goes on.
        if (ReadInlineDecodeParms(&image, parmsInput.get()) < 0) {
            m_cnv->ReportLeftOut(Cpdfbase::kReportXObject, "BI", "デコードパラメータを読めないインライン画像を省きました");
            return 0;
        }
    }
    // Decoding applies /Decode as for image XObjects.
    int result = image.DecodeFilters();
    if (result < 0) m_cnv->ReportLeftOut(Cpdfbase::kReportXObject, "BI", "展開できないインライン画像を省きました");
    if (result >= 0) result = PlaceImage(&image, t, true);
    // Locals are destroyed in reverse order, so ownSpace goes before image; clearing the pointer
    // keeps the image from holding a freed space.
    image.m_colorspace = nullptr;
    return result;
}
