/*
 * Copies, compares and changes the pens, fills and joins of shapes. Line kinds share one counted
 * dash table: Copy adds a holder, RemoveAll drops one, and changes go through MakeDashes, which
 * gives the caller a table of its own first. Code that alters lengths must take that path, or
 * other pens would change too. Fills, by contrast, each own their bitmap and copy its contents.
 */
#include "cad/pdfimport/figure/figpen.h"

#include <new>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/figure/figbmp.h"

const Ccomdoubletbl& Cfiglkind::Items() const {
    static const Ccomdoubletbl empty;
    return m_dashes != nullptr ? m_dashes->table : empty;
}

void Cfiglkind::RemoveAll() {
    // The pointer is detached first, then the holder that brings the count from 1 to 0 deletes the
    // table.
    Dashes* dashes = m_dashes;
    m_dashes = nullptr;
    if (dashes != nullptr && dashes->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete dashes;
}

int Cfiglkind::IsEqual(const Cfiglkind& other) const {
    const int a = kind == 1 ? 0 : kind;
    const int b = other.kind == 1 ? 0 : other.kind;
    if (a != b || baseKind != other.baseKind) return 0;
    // The same pointer means the same lengths, and this also covers two kinds without a table.
    if (m_dashes == other.m_dashes) return 1;
    return Items().IsEqual(other.Items());
}

int Cfiglkind::Copy(const Cfiglkind& source) {
    if (&source == this) return 0;
    kind = source.kind;
    baseKind = source.baseKind;
    if (source.m_dashes == m_dashes) return 0;
    RemoveAll();
    // A source with an empty table gives none, as copying its lengths would.
    if (source.GetCount() == 0) return 0;
    m_dashes = source.m_dashes;
    // The source's own hold keeps the table alive during this step, so the count needs no stronger
    // ordering.
    m_dashes->holders.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

Ccomdoubletbl* Cfiglkind::MakeDashes(bool keepLengths) {
    // A sole holder may change the table in place. With two holders, the one that changes gets a
    // new table of count 1 and the old count falls to 1.
    if (m_dashes != nullptr && m_dashes->holders.load(std::memory_order_acquire) == 1) return &m_dashes->table;
    auto* own = new (std::nothrow) Dashes;
    if (own == nullptr || (keepLengths && m_dashes != nullptr && own->table.CopyFrom(m_dashes->table) < 0)) {
        delete own;
        comerr_set(-201, nullptr, __LINE__);
        return nullptr;
    }
    // The old table is let go only after the new one is complete, so a failure above leaves the
    // old lengths in place.
    RemoveAll();
    m_dashes = own;
    return &own->table;
}

int Cfiglkind::Add(double value) {
    Ccomdoubletbl* dashes = MakeDashes(true);
    return dashes != nullptr ? dashes->Add(value) : -201;
}

int Cfiglkind::CopyFrom(const Ccomdoubletbl& lengths) {
    if (m_dashes != nullptr && &lengths == &m_dashes->table) return 0;
    if (lengths.GetCount() == 0) {
        RemoveAll();
        return 0;
    }
    Ccomdoubletbl* dashes = MakeDashes(false);
    return dashes != nullptr ? dashes->CopyFrom(lengths) : -201;
}

int Cfiglkind::AddDash(double length) {
    // The kind stays -2 even when the append fails with -201.
    kind = -2;
    return Add(length > 0.0 ? length : 1.0);
}

double Cfiglkind::GetDash(int i) const {
    double v = 0.0;
    if (GetAt(i, &v) < 0 || v <= 0.0) return 1.0;
    return v;
}

void Cfigpen::Reset(int keepKindAndColour) {
    width = 0.0;
    visible = 1;
    if (!keepKindAndColour) {
        lineKind.ResetKind();
        colour.Reset();
    }
}

int Cfigpen::Copy(const Cfigpen& source) {
    if (&source == this) return 0;
    visible = source.visible;
    lineKind.Copy(source.lineKind);
    width = source.width;
    colour.Copy(source.colour);
    return 0;
}

Cfigfill::~Cfigfill() { delete pattern; }

void Cfigfill::SetPattern(Cfigbmp* bitmap) {
    // Handing in the bitmap already held must change nothing, as the delete below would destroy
    // it.
    if (bitmap == pattern) return;
    delete pattern;
    pattern = bitmap;
}

int Cfigfill::Copy(const Cfigfill& source) {
    if (&source == this) return 0;
    kind = source.kind;
    colour.Copy(source.colour);
    if (source.kind == -3 && source.pattern != nullptr) {
        if (pattern != nullptr) pattern->Free();
        else pattern = new (std::nothrow) Cfigbmp;
        // A failed pattern copy leaves the fill without pixels; the copy itself succeeds.
        if (pattern != nullptr) pattern->CopyFrom(source.pattern);
    } else {
        // A source of kind -3 without a bitmap also ends here, leaving kind -3 with a null
        // pattern.
        SetPattern(nullptr);
    }
    return 0;
}

int Cfigjoin::Copy(const Cfigjoin* source) {
    if (source == nullptr || source == this) return 0;
    join = source->join;
    miterLimit = source->miterLimit;
    cap = source->cap;
    return 0;
}
