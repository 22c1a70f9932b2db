/*
 * Gives the content interpreter its operand storage, subpath ownership, matrix chain, bounding-box
 * clips and image splitting. Operands gather in a table whose buffers outlive each operator, and
 * their text becomes numbers on demand. The page, flip and outer matrices are multiplied once into
 * a base matrix; the user and text matrices are cached products on top of it, so a change at one
 * level must be followed by the update method of that level, which refreshes those below. Finished
 * subpaths and new figures pass by pointer into tables and chains, and failures come back as
 * negative codes.
 */
#include "cad/pdfimport/pipeline/opcnv.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/figure/figinsfile.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/pdf/pdfcontent.h"
#include "cad/pdfimport/pdf/pdfpage.h"
#include "cad/pdfimport/pdf/wlog.h"
#include "cad/pdfimport/pipeline/pdftofig.h"

// ---- Operand stack ----

Cmemtbl::~Cmemtbl() {
    // Runs to the capacity, not the count: slots above the count still hold buffers from earlier
    // operators. Slots never filled hold null, which free accepts.
    for (int i = 0; i < m_capacity; ++i) std::free(m_slots[i].text);
    std::free(m_slots);
}

// The slow half of Push. The count goes up only at the end, so a failed allocation leaves the
// operands already pushed as they were.
int Cmemtbl::PushGrowing(const char* bytes, int length) {
    if (bytes == nullptr || length <= 0) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    // Must come before the growth below: at the bound a doubling would yield the same capacity
    // again, and the write would land past the last slot.
    if (m_count == kMaxOperands) {
        // The first refusal before the next operator is recorded; the rest only counted,
        // as a run of a million operands would record a million errors.
        if (++m_refused == 1) {
            comerr_set(-23, nullptr, __LINE__);
            comerr_addint("operands", kMaxOperands);
        }
        return -23;
    }
    if (m_count == m_capacity) {
        // Doubling, up to the bound: a long run of operands grows the table a few times.
        const int grown = m_capacity == 0 ? 16 : std::min(2 * m_capacity, kMaxOperands);
        // The result goes to a local first, because a failed realloc leaves the old table
        // allocated and m_slots must still point to it.
        auto* slots = static_cast<Slot*>(std::realloc(m_slots, sizeof(Slot) * static_cast<std::size_t>(grown)));
        if (slots == nullptr) {
            comerr_set(-201, nullptr, __LINE__);
            return -201;
        }
        m_slots = slots;
        // Realloc leaves the new slots undefined. Null text and zero capacity make the code below
        // allocate their buffer and make NextRoom refuse them.
        for (int i = m_capacity; i < grown; ++i) m_slots[i] = Slot{nullptr, 0, 0, 0, 0.0};
        m_capacity = grown;
    }
    Slot& slot = m_slots[m_count];
    // Equal is too small as well, since the terminator needs a byte. A length of 15 gives (15 +
    // 16) & ~15 = 16 bytes, a length of 16 gives 32.
    if (slot.text == nullptr || slot.capacity <= length) {
        // The token and its terminator, in steps of 16 bytes.
        const std::size_t capacity = (static_cast<std::size_t>(length) + 16) & ~std::size_t{15};
        char* text = static_cast<char*>(std::malloc(capacity));
        if (text == nullptr) {
            comerr_set(-201, nullptr, __LINE__);
            return -201;
        }
        // The old buffer goes only once the new one exists, so a failure keeps the slot usable. A
        // realloc would copy text that is about to be overwritten.
        std::free(slot.text);
        slot.text = text;
        slot.capacity = static_cast<int>(std::min<std::size_t>(capacity, INT_MAX));
    }
    std::memcpy(slot.text, bytes, static_cast<std::size_t>(length));
    slot.text[length] = '\0';
    slot.length = length;
    slot.numeric = 0;
    ++m_count;
    return 0;
}

const char* Cmemtbl::Missing(int* error) {
    comerr_set(-11, nullptr, __LINE__);
    if (error != nullptr) *error = -11;
    return nullptr;
}

void Cmemtbl::RemoveAt(int index) {
    if (index < 0 || index >= m_count) return;
    // The removed slot's buffer moves to the end, so no buffer is lost.
    const Slot removed = m_slots[index];
    // Removing index 0 of A, B, C leaves B, C as operands and A's buffer in the third slot, ready
    // for the next push.
    for (int i = index; i + 1 < m_count; ++i) m_slots[i] = m_slots[i + 1];
    m_slots[m_count - 1] = removed;
    --m_count;
}

// ---- Subpaths ----

void* Cpflagpointstbl::CopyItem(void* item) {
    auto* copy = new (std::nothrow) Cpflagpoints;
    if (copy == nullptr) return nullptr;
    copy->CopyFrom(*static_cast<Cwbflagposlist*>(item));
    // A plain list without a state is accepted too; its copy keeps the default state 0.
    if (auto* own = dynamic_cast<Cpflagpoints*>(static_cast<Cwbflagposlist*>(item))) copy->state = own->state;
    return copy;
}

// Takes over sub whatever the outcome: on failure it is deleted here, so a caller must not free or
// use it after a negative result.
int TakeSubpath(Cwbflagposlistlist* table, Cwbflagposlist* sub) {
    // A subpath taken is whole: the room its growth left goes back.
    if (sub != nullptr) sub->ShrinkToFit();
    const int owns = table->IsOwner();
    // Ownership is switched off just for AddItem, so that the pointer itself is stored, then put
    // back so that the table frees the subpath later.
    table->SetOwner(0);
    const int r = table->AddItem(sub);
    table->SetOwner(owns);
    if (r < 0) {
        delete sub;
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    return 0;
}

int Cpflagpointstbl::Take(Cpflagpoints* sub) { return TakeSubpath(this, sub); }

// ---- Numbers ----

double op_readnumber(const char* text) {
    if (text == nullptr) return 0.0;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    // Stays the answer if the reader finds no number and leaves it untouched.
    double value = 0.0;
    PdfReadNumber(p, p + std::strlen(text), &value);
    return value;
}

// ---- The interpreter ----

double Cmywddraw::MeasureTextHeight(Cwdtattr& attributes, const char* text, double* first, double* second, int,
                                    int, const std::int32_t*) {
    double width = 0, height = 0;
    MeasureText(attributes, text, &width, &height, 0);
    // Keeps the text point advancing when the measure comes out as nothing: height 10 with width
    // ratio 0.8 gives 4. The measured height is not used, despite the method's name.
    if (std::fabs(width) < 0.0001) width = 0.5 * attributes.height * attributes.widthRatio;
    if (first != nullptr) *first = width;
    if (second != nullptr) *second = width;
    return width;
}

Coperatorcnv::Coperatorcnv(Cpdftofig* converter, Cwdglobalfont* fontCache, int contentKinds, int textOption)
    : m_cnv(converter),
      m_fontcache(fontCache),
      m_textattributes(fontCache),
      m_contentkinds(contentKinds),
      m_textoption(textOption) {
    m_globals.scale = 40.0;
    m_drawer.SetGlobals(&m_globals);
    m_drawer.SetDimension(&m_dimension);
    m_page = converter != nullptr ? converter->GetCurrentPage() : nullptr;
    m_dropblanks = converter != nullptr ? converter->m_skipblanks : 1;
    if (converter != nullptr) m_outlinefonts = converter->m_textaspathfonts;
    m_current.reset(new (std::nothrow) Cpflagpoints);
    const double h = converter != nullptr ? converter->GetPageRect().height : 0.0;
    // Maps y to h - y, turning PDF's upward axis downward: on a page 800 high, y = 100 becomes
    // 700. Without a converter h is 0 and y is merely negated.
    const double flip[6] = {1, 0, 0, -1, 0, h};
    m_flip.Set(flip);
    UpdateBaseMatrix();
}

Coperatorcnv::~Coperatorcnv() = default;

void Coperatorcnv::SetPageMatrix(const Cpdfmatrix& m) {
    m.CopyTo(&m_pagematrix);
    UpdateBaseMatrix();
}

void Coperatorcnv::SetFlip(const Cpdfmatrix& m) {
    m.CopyTo(&m_flip);
    UpdateBaseMatrix();
}

void Coperatorcnv::SetOuter(const Cpdfmatrix* a, const Cpdfmatrix* b) {
    // Both are reset first, so a null argument means identity. For the same reason the arguments
    // must not be this object's own outer matrices.
    m_outera.SetIdentity();
    m_outerb.SetIdentity();
    if (a != nullptr) a->CopyTo(&m_outera);
    if (b != nullptr) b->CopyTo(&m_outerb);
    UpdateBaseMatrix();
}

void Coperatorcnv::UpdateBaseMatrix() {
    // this := other × this applies the other first, so the chain is built from the end.
    m_outera.CopyTo(&m_base);
    m_base.PreMultiply(&m_outerb);
    m_base.PreMultiply(&m_flip);
    m_base.PreMultiply(&m_pagematrix);
    UpdateUserMatrix();
}

// Call this after any change of the current transformation matrix, also one made through GetState;
// m_user is a stored product and does not follow by itself.
void Coperatorcnv::UpdateUserMatrix() {
    m_base.CopyTo(&m_user);
    m_user.PreMultiply(&m_gstate.ctm);
    UpdateTextMatrix();
}

void Coperatorcnv::UpdateTextMatrix() {
    // A negative size turns the glyphs about the text origin: the half turn acts in
    // text space, before the text matrix.
    m_user.CopyTo(&m_text);
    m_text.PreMultiply(&m_textmatrix);
    if (m_negativefontsize) {
        const double half[6] = {-1, 0, 0, -1, 0, 0};
        Cpdfmatrix turn;
        turn.Set(half);
        m_text.PreMultiply(&turn);
    }
}

void Coperatorcnv::GetTextTransform(double* sx, double* sy, double* angle, int* flag, int vertical) const {
    Cpdfmatrix m;
    // Built apart from m_text because the flip and outer A are left out: the scales and angle are
    // those before the page is turned over.
    m_outerb.CopyTo(&m);
    m.PreMultiply(&m_pagematrix);
    m.PreMultiply(&m_gstate.ctm);
    m.PreMultiply(&m_textmatrix);
    if (m_negativefontsize) {
        const double half[6] = {-1, 0, 0, -1, 0, 0};
        Cpdfmatrix h;
        h.Set(half);
        h.PreMultiply(&m);
        h.CopyTo(&m);
    }
    double x = 1, y = 1, a = 0;
    int f = 0;
    // The scales and angle of the same matrix again (every restore of the state asks for
    // them) are those found the last time.
    const double key[6] = {m.a, m.b, m.c, m.d, m.e, m.f};
    Ctexttransform& last = m_lasttransform;
    // Comparing bytes is stricter than comparing values: 0.0 and -0.0 count as different, which
    // costs one more decomposition but never gives a wrong hit.
    if (last.valid && last.vertical == vertical && std::memcmp(last.matrix, key, sizeof key) == 0) {
        x = last.sx;
        y = last.sy;
        a = last.angle;
        f = last.flag;
    } else {
        m.GetTransValEx(&x, &y, &a, &f, vertical);
        // Stores the values before the quarter-turn adjustment below, which runs again on every
        // call, after a hit too.
        last = {true, vertical, {m.a, m.b, m.c, m.d, m.e, m.f}, x, y, a, f};
    }
    Cwlog* log = GetTraceLog();
    if (log->IsEnabled()) {
        log->Print("gettexttransval:finmat = %f %f %f %f %f %f", m.a, m.b, m.c, m.d, m.e, m.f);
        log->Print("gettexttransval:arg params = %f %f %f ", x, y, a);
    }
    if (a >= 0.0001) {
        double rest = a;
        while (rest >= 90 - 0.0001) rest -= 90;
        if (std::fabs(rest) < 0.0001) {
            // Reached for multiples of 90 degrees. At 90 the turn is 270, so scales 2 and 3 become
            // |-3| and |2|, that is swapped; at 180 they stay as they are.
            const double turn = (360 - a) * M_PI / 180;
            const double nx = std::cos(turn) * x + std::sin(turn) * y, ny = -std::sin(turn) * x + std::cos(turn) * y;
            x = std::fabs(nx);
            y = std::fabs(ny);
        }
    }
    if (log->IsEnabled()) log->Print("gettexttransval:out params = %f %f %f ", x, y, a);
    if (sx != nullptr) *sx = x;
    if (sy != nullptr) *sy = y;
    if (angle != nullptr) *angle = a;
    if (flag != nullptr) *flag = f;
}

// The error output is written only on failure, so the caller must set it to 0 beforehand. A null
// bbox gives the target back with no error.
Ccininfo* Coperatorcnv::AddBBoxClip(const double* bbox, Ccininfo* target, int* error) {
    if (bbox == nullptr || target == nullptr) return target;
    auto* clip = new (std::nothrow) Cfigclip;
    auto* sub = new (std::nothrow) Cwbflagposlist;
    if (clip == nullptr || sub == nullptr) {
        delete clip;
        delete sub;
        comerr_set(-201, nullptr, __LINE__);
        if (error != nullptr) *error = -201;
        return target;
    }
    // Expects the lower corner first, as the widening is outward only then. It happens in user
    // units, before the mapping, so the matrix scales the 0.4 as well.
    const double x0 = bbox[0] - 0.4, y0 = bbox[1] - 0.4, x1 = bbox[2] + 0.4, y1 = bbox[3] + 0.4;
    // The fifth point repeats the first to close the outline. Each corner is mapped by itself, so
    // a rotated matrix gives a rotated clip, not an upright box around it.
    const double corners[5][2] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
    for (int i = 0; i < 5; ++i) {
        double x = corners[i][0], y = corners[i][1];
        UserToFigure(&x, &y);
        sub->AddPoint(i == 0 ? 6 : 2, x, y);
    }
    // Deleting the clip is enough on either failure: TakeSubpath has already freed the subpath, or
    // the clip's path owns it.
    if (TakeSubpath(&clip->path, sub) < 0 || target->AddTail(clip->kind, clip) == nullptr) {
        delete clip;
        if (error != nullptr) *error = -201;
        return target;
    }
    clip->UpdateRect();
    return &clip->clipMembers;
}

// Replaces an oversized picture by horizontal bands among the figure's members. The picture is
// cleared only after the last band, so a failure on the way leaves it in place.
int Coperatorcnv::SplitLargeImage(Cfiginsfile* figure) {
    if (figure == nullptr) return 0;
    Cwbmp* bitmap = figure->picture.GetBitmap();
    if (bitmap == nullptr) return 0;
    // 64-bit: a 70000 x 70000 image overflows 32 bits.
    const long long width = bitmap->GetWidth(), height = bitmap->GetHeight();
    if (width * height <= 16777215LL) return 0;
    // For 5000 x 5000, 25000000 / 16777216 + 1 = 2 parts, so 2500 rows. The + 1 also keeps the
    // divisor from being zero.
    long long rows = height / (width * height / 16777216LL + 1);
    // A very wide image could come out at 0 rows, and start would then never advance. Up to 4 rows
    // make a single band.
    if (rows < 5) rows = height <= 4 ? height : 5;
    if (figure->members == nullptr) {
        figure->members = new (std::nothrow) Cfigcininfo(1);
        if (figure->members == nullptr) {
            comerr_set(-201, nullptr, __LINE__);
            return -201;
        }
    } else {
        // Splitting the same figure again must not add a second set of bands.
        figure->members->Clear();
    }
    const double perRow = figure->rect.height / static_cast<double>(height);
    Cwbmp* mask = figure->picture.GetMask();
    const bool cutMask = mask != nullptr && mask->GetWidth() == width && mask->GetHeight() == height;
    for (long long start = 0; start < height;) {
        long long count = rows + 10;
        const long long remaining = height - start;
        // Each band takes 10 rows of the next one, so that no seam shows between them. With 5000
        // rows the bands are 0 to 2509 and 2500 to 4999; a short remainder joins the last band
        // instead of forming a sliver.
        if (count >= remaining || remaining <= rows) count = remaining;
        auto* band = new (std::nothrow) Cfiginsfile;
        Cwbmp* rowsOf = bitmap->ExtractRows(static_cast<int>(start), static_cast<int>(count));
        if (band == nullptr || rowsOf == nullptr) {
            delete band;
            delete rowsOf;
            comerr_set(-201, nullptr, __LINE__);
            return -201;
        }
        // The qualified call copies the common figure part alone, so the full bitmap is not
        // duplicated. The image's own fields have to be carried over one by one below.
        figure->Cfigcom::CopyTo(band, nullptr);
        band->rop = figure->rop;
        band->maskMode = figure->maskMode;
        band->rect = figure->rect;
        // The offset uses the start row and the height uses the count, so bands overlap in the
        // figure just as their rows do: at 0.02 per row the second band starts 50 lower.
        band->rect.y = figure->rect.y + static_cast<double>(start) * perRow;
        band->rect.height = static_cast<double>(count) * perRow;
        band->picture.SetBitmap(rowsOf, figure->picture.GetKind());
        if (cutMask) {
            Cwbmp* maskRows = mask->ExtractRows(static_cast<int>(start), static_cast<int>(count));
            if (maskRows != nullptr) band->picture.SetMask(maskRows);
        }
        if (figure->members->AddTail(band->kind, band) == nullptr) {
            delete band;
            return -201;
        }
        if (count == remaining) break;
        start += rows;
    }
    // A mask of another size cannot be cut along the bands. It is detached before the picture is
    // cleared and stays with the parent figure.
    Cwbmp* keptMask = cutMask ? nullptr : figure->picture.DetachMask();
    figure->picture.Clear();
    if (keptMask != nullptr) figure->picture.SetMask(keptMask);
    return 0;
}
