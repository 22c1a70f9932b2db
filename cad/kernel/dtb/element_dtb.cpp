/*
 * Keeps geometric elements as byte records tagged with a kind, and reads, overwrites and walks
 * them by number. Fixed-size shapes are stored as the plain bytes of their structs, while a
 * polyline is first packed into a head and its points. Writing goes through Add; reading and
 * updating go through GetDt, and they check the stored kind and length before any bytes are
 * copied. The CQoElem forms choose the matching typed form from the element's kind, and LoopRead
 * builds on them to hand each readable record to a callback.
 */
#include "cad/kernel/dtb/element_dtb.h"

#include <cstdint>
#include <cstring>
#include <vector>

VT_IMPLEMENT_DYNCREATE(CQoElementDtb, CQoVariableDtb)

namespace {

// Four bytes of count, four zero bytes and two of Condition. The points therefore start at offset
// 10, which is not aligned for doubles, so they are moved with memcpy and not accessed in place.
constexpr unsigned long kPolyHead = 10;

}  // namespace

// The struct's memory layout is the stored format, so changing a struct changes what existing
// records mean.
int CQoElementDtb::Write(const DPoint* p) { return Add(kDtElemPoint, p, sizeof(DPoint)); }
int CQoElementDtb::Write(const DtLine* l) { return Add(kDtElemLine, l, sizeof(DtLine)); }
int CQoElementDtb::Write(const DtArc* a) { return Add(kDtElemArc, a, sizeof(DtArc)); }
int CQoElementDtb::Write(const DRect* r) { return Add(kDtElemRect, r, sizeof(DRect)); }
int CQoElementDtb::Write(const DtEllipse* e) { return Add(kDtElemEllipse, e, sizeof(DtEllipse)); }

namespace {

// The stored polyline record: the head (count, zero bytes, Condition) and the points.
std::vector<unsigned char> PolyLineBytes(const CDtPolyLine& pl) {
    const std::int32_t n = pl.GetCount();
    // Each point takes 16 bytes, so three points give 10 + 48 = 58. Filling with zeros also sets
    // bytes 4 to 7 of the head.
    std::vector<unsigned char> bytes(kPolyHead + 16u * static_cast<unsigned>(n), 0);
    const std::uint16_t condition = static_cast<std::uint16_t>(pl.GetCondition());
    std::memcpy(bytes.data(), &n, 4);
    std::memcpy(bytes.data() + 8, &condition, 2);
    if (n > 0) std::memcpy(bytes.data() + kPolyHead, static_cast<const DPoint*>(pl), 16u * static_cast<unsigned>(n));
    return bytes;
}

}  // namespace

int CQoElementDtb::Write(CDtPolyLine pl) {
    const std::vector<unsigned char> bytes = PolyLineBytes(pl);
    return Add(kDtElemPolyLine, bytes.data(), bytes.size());
}

// An element without a shape stores nothing yet returns 1, so a nonzero result does not prove that
// a record was added.
int CQoElementDtb::Write(const CQoElem& e) {
    return VisitDtElem(
        e, DtElemCases{[this](const CDtPolyLine& pl) { return Write(CDtPolyLine(pl)); },
                       [](DtNoElem) { return 1; }, [this](const auto& g) { return Write(&g); }});
}

// A record longer than len is accepted and its tail ignored; a shorter one or one of another kind
// gives 0 and leaves out untouched.
int CQoElementDtb::ReadRaw(unsigned long n, int kind, void* out, unsigned long len) const {
    int k = 0;
    unsigned long l = 0;
    const void* bytes = GetDt(n, &k, &l);
    if (bytes == nullptr || k != kind || l < len) return 0;
    std::memcpy(out, bytes, len);
    return 1;
}

int CQoElementDtb::Read(unsigned long n, DPoint* p) const { return ReadRaw(n, kDtElemPoint, p, sizeof *p); }
int CQoElementDtb::Read(unsigned long n, DtLine* l) const { return ReadRaw(n, kDtElemLine, l, sizeof *l); }
int CQoElementDtb::Read(unsigned long n, DtArc* a) const { return ReadRaw(n, kDtElemArc, a, sizeof *a); }
int CQoElementDtb::Read(unsigned long n, DRect* r) const { return ReadRaw(n, kDtElemRect, r, sizeof *r); }
int CQoElementDtb::Read(unsigned long n, DtEllipse* e) const {
    return ReadRaw(n, kDtElemEllipse, e, sizeof *e);
}

int CQoElementDtb::ReadPolyLine(const void* bytes, unsigned long len, CDtPolyLine* pl) {
    // Must come before the subtraction below, which is unsigned and would wrap to a huge length.
    if (len < kPolyHead) return 0;
    const auto* b = static_cast<const unsigned char*>(bytes);
    std::int32_t n;
    std::uint16_t condition;
    std::memcpy(&n, b, 4);
    std::memcpy(&condition, b + 8, 2);
    // The count must agree with the record's length.
    if (n < 0 || (len - kPolyHead) / 16 < static_cast<unsigned long>(n)) return 0;
    // The count is now known to fit the record, so a damaged count cannot cause an oversized
    // allocation. For 58 bytes, counts 0 to 3 pass and 4 fails.
    std::vector<DPoint> pts(static_cast<std::size_t>(n));
    if (n > 0) std::memcpy(pts.data(), b + kPolyHead, 16u * static_cast<unsigned>(n));
    // Only bit 0 of the stored Condition is passed on; a stored 3 arrives as 1.
    pl->SetDt(pts.data(), n, condition & 1);
    return 1;
}

int CQoElementDtb::Read(unsigned long n, CDtPolyLine* pl) const {
    int k = 0;
    unsigned long l = 0;
    const void* bytes = GetDt(n, &k, &l);
    if (bytes == nullptr || k != kDtElemPolyLine) return 0;
    return ReadPolyLine(bytes, l, pl);
}

int CQoElementDtb::Read(unsigned long n, CQoElem* e) const {
    int k = 0;
    unsigned long l = 0;
    const void* bytes = GetDt(n, &k, &l);
    if (bytes == nullptr) return 0;
    // The stored kind picks the member read into; the element takes the kind after.
    const bool read = DispatchDtElemKind(
        k,
        DtElemCases{
            [&](DtElemKind<kDtElemPoint>) { return Read(n, &e->m_Point) != 0; },
            [&](DtElemKind<kDtElemLine>) { return Read(n, static_cast<DtLine*>(&e->m_Line)) != 0; },
            [&](DtElemKind<kDtElemArc>) { return Read(n, static_cast<DtArc*>(&e->m_Arc)) != 0; },
            [&](DtElemKind<kDtElemRect>) { return Read(n, static_cast<DRect*>(&e->m_Rect)) != 0; },
            [&](DtElemKind<kDtElemEllipse>) {
                return Read(n, static_cast<DtEllipse*>(&e->m_Ellipse)) != 0;
            },
            [&](DtElemKind<kDtElemPolyLine>) {
                // Uses the bytes already fetched, where the other shapes look the record up again
                // through their own Read.
                return ReadPolyLine(bytes, l, &e->m_PolyLine) != 0;
            },
            [](auto) { return true; }});
    // On failure the element keeps its former kind.
    if (!read) return 0;
    e->m_nKind = k;
    return 1;
}

// Overwrites in place and never resizes: new data longer than the record gives 0, and shorter data
// leaves the old tail behind it.
int CQoElementDtb::UpdateRaw(unsigned long n, int kind, const void* in, unsigned long len) {
    int k = 0;
    unsigned long l = 0;
    void* bytes = GetDt(n, &k, &l);
    if (bytes == nullptr || k != kind || l < len) return 0;
    std::memcpy(bytes, in, len);
    return 1;
}

int CQoElementDtb::Update(unsigned long n, const DPoint* p) { return UpdateRaw(n, kDtElemPoint, p, sizeof *p); }
int CQoElementDtb::Update(unsigned long n, const DtLine* l) { return UpdateRaw(n, kDtElemLine, l, sizeof *l); }
int CQoElementDtb::Update(unsigned long n, const DtArc* a) { return UpdateRaw(n, kDtElemArc, a, sizeof *a); }
int CQoElementDtb::Update(unsigned long n, const DRect* r) { return UpdateRaw(n, kDtElemRect, r, sizeof *r); }
int CQoElementDtb::Update(unsigned long n, const DtEllipse* e) {
    return UpdateRaw(n, kDtElemEllipse, e, sizeof *e);
}

// A record written with three points takes two (42 of 58 bytes) but not four (74 bytes). After the
// shorter update the stored count, not the record length, tells how many points are valid.
int CQoElementDtb::Update(unsigned long n, const CDtPolyLine& pl) {
    const std::vector<unsigned char> bytes = PolyLineBytes(pl);
    return UpdateRaw(n, kDtElemPolyLine, bytes.data(), bytes.size());
}

// An element without a shape gives 0 here, whereas Write returns 1 for it.
int CQoElementDtb::Update(unsigned long n, const CQoElem& e) {
    return VisitDtElem(
        e, DtElemCases{[&](const CDtPolyLine& pl) { return Update(n, pl); },
                       [](DtNoElem) { return 0; }, [&](const auto& g) { return Update(n, &g); }});
}

// Returns the last nonzero callback result, or 0 if there was none; a negative result also stops
// the walk. Results 0, 5, 0 give 5, and 5, -1 give -1 at once. A negative start counts as 0, and
// records that cannot be read are skipped without a call.
int CQoElementDtb::LoopRead(LoopReadProc fn, long user, int start) const {
    int last = 0;
    // One element serves every record, so the callback must copy what it wants to keep; the next
    // read overwrites it and it ends with this call.
    CQoElem e;
    for (unsigned long n = start < 0 ? 0 : static_cast<unsigned long>(start); n < GetCount(); ++n) {
        if (!Read(n, &e)) continue;
        const int r = fn(n, &e, user);
        if (r != 0) last = r;
        if (r < 0) break;
    }
    return last;
}
