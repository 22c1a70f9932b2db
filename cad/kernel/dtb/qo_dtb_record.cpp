// Reading a record from its cell chain and writing it back.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <emmintrin.h>
#include <new>

#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/calc/dtb_etype_set.h"
#include "cad/kernel/dtb/ex_attr_name.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/util/byte_moves.h"
#include "cad/kernel/util/time_print.h"

namespace {

// The size of the kind data of the kinds that fit their first cell.
template <std::uint16_t E>
constexpr std::size_t kSingleKindBytes = E == kEtypePoint     ? sizeof(DtbRecPoint)
                                         : E == kEtypeLine    ? sizeof(DtbRecLine)
                                         : E == kEtypeArc     ? sizeof(DtbRecArc)
                                         : E == kEtypeEllipse ? sizeof(DtbRecEllipse)
                                                              : 0;

// The kind data of a record that fits its first cell, copied at its kind's fixed size: a
// copy of a size the compiler knows is made of vector moves (see byte_moves.h). Inline,
// so that the callers' own visit of the kind picks the copy.
template <std::uint16_t E>
[[gnu::always_inline]] inline void CopySingleKind(void* to, const void* from, DtbEtype<E>) {
    static_assert(kSingleKindBytes<E> != 0, "a kind of more than one cell");
    std::memcpy(to, from, kSingleKindBytes<E>);
}

// The same for a kind known at run time; any other kind copies nothing.
[[gnu::always_inline]] inline void CopySingleKindOf(void* to, const void* from,
                                                    std::uint16_t etype) {
    DispatchEtype(etype, [&](auto k) {
        if constexpr (IsEtype<decltype(k), kEtypePoint, kEtypeLine, kEtypeArc, kEtypeEllipse>)
            CopySingleKind(to, from, k);
    });
}

// A cell cleared as a copy of an empty one, which the compiler makes of vector moves; a
// clear of its 108 bytes it makes a string instruction.
void ClearCell(CellRecord* cell) {
    static const CellRecord kEmpty{};
    std::memcpy(cell, &kEmpty, sizeof(CellRecord));
}

// The most bytes a chain can hold: no chain has more cells than the database.
std::uint64_t ChainCapacity(std::size_t firstBytes, std::uint32_t cells) {
    return firstBytes + static_cast<std::uint64_t>(kCellDataSize) * cells;
}

// Replaces an owned buffer that is smaller than want. 0, or -4 when memory fails.
int GrowForRead(DtbBuffer& b, std::uint64_t want) {
    if ((b.Flags & kDtbBufOwned) == 0 || b.Capacity >= want) return 0;
    std::free(b.Ptr);
    b.Ptr = static_cast<char*>(std::malloc(static_cast<std::size_t>(want)));
    b.Capacity = b.Ptr != nullptr ? static_cast<std::uint32_t>(want) : 0;
    if (b.Ptr == nullptr) {
        qoDebugPrint("CQoDtbCtrl::Read ヒープエラー");
        return -4;
    }
    return 0;
}

std::size_t Piece(std::size_t left, std::size_t room) {
    return left < room ? left : room;
}

}  // namespace

// Walks a chain over want bytes: up to firstRoom bytes in `first` (in cell *last), then
// 92 per continuation cell from `next` on, until want bytes are covered or the chain
// ends; the first `copy` of those bytes go to dst. Gives the bytes covered and leaves the
// number of the last cell read in *last, or -2 for a broken chain (a link beyond the
// records, a cell that is no continuation, a loop).
static long ReadChain(const CQoDtb& dtb, const std::uint8_t* first, std::size_t firstRoom,
                      std::uint32_t next, std::uint8_t* dst, std::size_t copy, std::size_t want,
                      std::uint32_t* last, const char* brokenText) {
    const std::uint32_t count = dtb.GetRecordCount();
    auto take = [&](const std::uint8_t* from, std::size_t at, std::size_t k) {
        if (dst != nullptr && at < copy) qoCopyBytes(dst + at, from, Piece(k, copy - at));
    };
    std::size_t done = Piece(want, firstRoom);
    take(first, 0, done);
    std::uint32_t steps = 0;
    while (done < want && next != 0) {
        const CellRecord* cell = ++steps <= count ? dtb.OwnCPtr(next) : nullptr;
        if (cell == nullptr || (cell->Head.Status & kCellNext) == 0) {
            qoDebugPrint("%s", brokenText);
            return -2;
        }
        const std::size_t k = Piece(want - done, kCellDataSize);
        take(cell->Next.Bytes, done, k);
        done += k;
        *last = next;
        next = cell->Head.Link.Next;
    }
    return static_cast<long>(done);
}

int CQoDtb::ReadExtended(std::uint32_t exNo, DtbRecord* rec, int result) const {
    result |= 2;
    const std::uint32_t count = GetRecordCount();
    const CellRecord* head = OwnCPtr(exNo);
    if (head == nullptr) {
        qoDebugPrint("CQoDtbCtrl::Read 付加情報１セルエラー");
        return -2;
    }
    if ((head->Head.Status & kCellNext) == 0) {
        qoDebugPrint("CQoDtbCtrl::Read 付加情報１セルじゃない");
        return -2;
    }
    std::uint32_t subNo = exNo;
    std::uint32_t lastEx = 0;
    if ((head->Head.Status & kCellSubExAttr) == 0) {
        std::memcpy(rec->ExAttrName, head->Next.ExAttr.Name, kExAttrNameBytes);
        rec->ExAttrName[kExAttrNameBytes - 1] = 0;
        const std::uint64_t size = head->Next.ExAttr.Size;
        if (size > ChainCapacity(kExAttrHeadBytes, count)) {
            qoDebugPrint("CQoDtbCtrl::Read 付加情報２セルエラー");
            return -2;
        }
        if (GrowForRead(rec->ExAttr, size) != 0) return -4;
        const std::size_t copy =
            rec->ExAttr.Ptr != nullptr ? std::min<std::uint64_t>(size, rec->ExAttr.Capacity) : 0;
        lastEx = exNo;
        const long got =
            ReadChain(*this, head->Next.ExAttr.Data, kExAttrHeadBytes, head->Head.Link.Next,
                      reinterpret_cast<std::uint8_t*>(rec->ExAttr.Ptr), copy, size, &lastEx,
                      "CQoDtbCtrl::Read 付加情報２セルじゃない");
        if (got < 0) return -2;
        rec->ExAttr.Length = static_cast<std::uint32_t>(std::min<std::size_t>(got, copy));
        subNo = OwnCPtr(lastEx)->Head.Link.Next;
    }
    if (subNo == 0) return result;
    if (subNo > count) {
        // A link past the records is cut here, as a repair of the store.
        const_cast<CQoDtb*>(this)->OwnPtr(lastEx)->Head.Link.Next = 0;
        return result;
    }
    const CellRecord* sub = OwnCPtr(subNo);
    if (sub == nullptr || (sub->Head.Status & kCellNext) == 0) {
        qoDebugPrint("CQoDtbCtrl::Read 付加情報２セルじゃない");
        return -2;
    }
    if ((sub->Head.Status & kCellSubExAttr) == 0) return result;
    const std::uint64_t size = sub->Next.SubEx.Size;
    if (size > ChainCapacity(kSubExHeadBytes, count)) {
        qoDebugPrint("CQoDtbCtrl::Read 付加情報２セルエラー");
        return -2;
    }
    if (GrowForRead(rec->SubExAttr, size) != 0) return -4;
    const std::size_t copy =
        rec->SubExAttr.Ptr != nullptr ? std::min<std::uint64_t>(size, rec->SubExAttr.Capacity) : 0;
    std::uint32_t last = subNo;
    const long got = ReadChain(*this, sub->Next.SubEx.Data, kSubExHeadBytes, sub->Head.Link.Next,
                               reinterpret_cast<std::uint8_t*>(rec->SubExAttr.Ptr), copy, copy,
                               &last, "CQoDtbCtrl::Read 付加情報２セルじゃない");
    if (got < 0) return -2;
    rec->SubExAttr.Length = static_cast<std::uint32_t>(got);
    return result;
}

int CQoDtb::GetRecord(std::uint32_t n, DtbRecord* rec) const {
    rec->Text.Length = 0;
    rec->Points.Count = 0;
    rec->ExAttrName[0] = 0;
    rec->ExAttr.Length = 0;
    rec->SubExAttr.Length = 0;
    const std::uint32_t count = GetRecordCount();
    const CellRecord* cell = n <= count ? GetCPtr(n) : nullptr;
    if (cell == nullptr) return -2;
    rec->Cell = cell->Head;
    if ((cell->Head.Status & kCellNext) != 0) return -3;
    int result = (cell->Head.Status & kCellDeleted) != 0 ? 1 : 0;
    rec->Rec = cell->First.Rec;
    const CellKind& kind = cell->First.Kind;
    const std::uint16_t etype = rec->Rec.Etype;
    std::uint32_t last = n;
    // Each kind reads its data: 0, or the failure Read answers.
    const int failed = DispatchEtype(
        etype,
        DtbEtypeCases{
            // The kinds the other cases leave: point, line, arc, ellipse, which fit their
            // first cell.
            [&](auto k) -> int {
                CopySingleKind(&rec->Kind, &kind, k);
                return 0;
            },
            [&](DtbEtype<kEtypeChar>) -> int {
                rec->Kind.Char.Info = kind.Char.Info;
                rec->Kind.Char.StyleNo = kind.Char.StyleNo;
                const std::uint32_t length = kind.Char.Length;
                const std::uint64_t stored = length;
                if (stored > ChainCapacity(kTextFirstBytes, count)) {
                    qoDebugPrint("CQoDtbCtrl::Read 文字ネクストセルじゃない");
                    return -2;
                }
                if (GrowForRead(rec->Text, stored + 1) != 0) return -4;
                if (rec->Text.Ptr == nullptr) return 0;
                const std::uint32_t firstNo = cell->Head.Link.Next;
                const CellRecord* next = OwnCPtr(firstNo);
                if (next == nullptr || (next->Head.Status & kCellNext) == 0) {
                    qoDebugPrint("CQoDtbCtrl::Read 文字ネクストセルじゃない");
                    return -2;
                }
                rec->Kind.Char.Base = next->Next.Char.Base;
                const std::size_t want =
                    rec->Text.Capacity == 0
                        ? 0
                        : std::min<std::uint64_t>(stored, rec->Text.Capacity - 1);
                last = firstNo;
                const long got =
                    ReadChain(*this, reinterpret_cast<const std::uint8_t*>(next->Next.Char.Text),
                              kTextFirstBytes, next->Head.Link.Next,
                              reinterpret_cast<std::uint8_t*>(rec->Text.Ptr), want, want, &last,
                              "CQoDtbCtrl::Read 文字ネクストセルじゃない");
                if (got < 0) return -2;
                if (rec->Text.Capacity != 0) rec->Text.Ptr[got] = 0;
                rec->Text.Length = static_cast<std::uint32_t>(got);
                return 0;
            },
            [&](DtbEtype<kEtypePolyLine>) -> int {
                DtbRecPolyLine& pl = rec->Kind.PolyLine;
                pl.Attr = kind.PolyLine.Attr;
                pl.Rect = kind.PolyLine.Rect;
                pl.PolyLine.Count = static_cast<std::int32_t>(kind.PolyLine.Count);
                pl.PolyLine.Condition = kind.PolyLine.Condition;
                const std::uint32_t points = kind.PolyLine.Count;
                if (static_cast<std::uint64_t>(points) >
                    static_cast<std::uint64_t>(count) * kPolyPointsPerCell) {
                    qoDebugPrint("CQoDtbCtrl::Read 文字ネクストセルじゃない");
                    return -2;
                }
                if (rec->Points.Capacity < points) {
                    delete[] rec->Points.Ptr;
                    rec->Points.Ptr = new (std::nothrow) DPoint[points];
                    rec->Points.Capacity = rec->Points.Ptr != nullptr ? points : 0;
                    if (rec->Points.Ptr == nullptr) {
                        qoDebugPrint("CQoDtbCtrl::Read ヒープエラー");
                        return -4;
                    }
                }
                pl.PolyLine.Points = rec->Points.Ptr;
                rec->Points.Count = 0;
                std::uint32_t no = cell->Head.Link.Next;
                for (std::uint32_t steps = 0; rec->Points.Count < points && no != 0; ++steps) {
                    const CellRecord* c = steps < count ? OwnCPtr(no) : nullptr;
                    if (c == nullptr || (c->Head.Status & kCellNext) == 0) {
                        qoDebugPrint("CQoDtbCtrl::Read 文字ネクストセルじゃない");
                        return -2;
                    }
                    const std::uint32_t k =
                        std::min<std::uint32_t>(points - rec->Points.Count, kPolyPointsPerCell);
                    qoCopyBytes(rec->Points.Ptr + rec->Points.Count, c->Next.Points,
                                k * sizeof(DPoint));
                    rec->Points.Count += k;
                    last = no;
                    no = c->Head.Link.Next;
                }
                // A chain that ends before its count (a damaged store) gives the points it
                // holds: the count read would send callers past them into the array's
                // unwritten rest.
                pl.PolyLine.Count = static_cast<std::int32_t>(rec->Points.Count);
                return 0;
            },
            [&](DtbEtype<kEtypeAttr>) -> int {
                const std::uint64_t size = kind.Attr.Size;
                if (size > ChainCapacity(kAttrFirstBytes, count)) {
                    qoDebugPrint("CQoDtbCtrl::Read 属性ネクストセルじゃない");
                    return -2;
                }
                if (GrowForRead(rec->Text, size) != 0) return -4;
                if (rec->Text.Ptr == nullptr) return 0;
                const long got =
                    ReadChain(*this, kind.Attr.Data, kAttrFirstBytes, cell->Head.Link.Next,
                              reinterpret_cast<std::uint8_t*>(rec->Text.Ptr),
                              std::min<std::uint64_t>(size, rec->Text.Capacity),
                              std::min<std::uint64_t>(size, rec->Text.Capacity), &last,
                              "CQoDtbCtrl::Read 属性ネクストセルじゃない");
                if (got < 0) return -2;
                rec->Text.Length = static_cast<std::uint32_t>(got);
                return 0;
            },
            [&](DtbEtype<kEtypeNode>) -> int {
                DtbRecNode& node = rec->Kind.Node;
                node.LinkChild = kind.Node.LinkChild;
                node.LinkAttr = kind.Node.LinkAttr;
                thread_local char empty[1] = {0};
                empty[0] = 0;
                node.Name = empty;
                const bool continues = cell->Head.Link.Next != 0;
                const std::uint64_t stored = continues ? kind.Node.NameLength : kNodeNameBytes;
                if (stored > ChainCapacity(kNodeNameBytes, count)) {
                    qoDebugPrint("CQoDtbCtrl::Read ノードネクストセルじゃない");
                    return -2;
                }
                if (GrowForRead(rec->Text, stored + 1) != 0) return -4;
                if (rec->Text.Ptr == nullptr || rec->Text.Capacity == 0) return 0;
                node.Name = rec->Text.Ptr;
                const std::size_t want = std::min<std::uint64_t>(stored, rec->Text.Capacity - 1);
                const long got = ReadChain(
                    *this, reinterpret_cast<const std::uint8_t*>(kind.Node.Name), kNodeNameBytes,
                    cell->Head.Link.Next, reinterpret_cast<std::uint8_t*>(rec->Text.Ptr), want,
                    want, &last, "CQoDtbCtrl::Read ノードネクストセルじゃない");
                if (got < 0) return -2;
                rec->Text.Ptr[got] = 0;
                rec->Text.Length = static_cast<std::uint32_t>(std::strlen(rec->Text.Ptr) + 1);
                return 0;
            },
            [&](DtbNoEtype) -> int {
                qoDebugPrint("CQoDtbCtrl::Read 要素タイプエラー(ElemNo=%d Etype=%d)",
                             static_cast<int>(n), static_cast<int>(etype));
                return -3;
            }});
    if (failed != 0) return failed;
    // Most records have no extended chain: they are done without the call.
    const std::uint32_t exNo = cell->Head.Link.ExAttr;
    return exNo == 0 ? result : ReadExtended(exNo, rec, result);
}

namespace {

// Cell cand when it is a continuation cell of record n among the c0 cells there were
// before the write, to be written over; else null.
[[gnu::always_inline]] inline CellRecord* OwnContinuation(CQoDtb& dtb, std::uint32_t cand,
                                                          std::uint32_t c0, std::uint32_t n) {
    if (cand < 1 || cand > c0) return nullptr;
    CellRecord* old = dtb.OwnPtr(cand);
    return old != nullptr && (old->Head.Status & kCellNext) != 0 && old->Head.Link.First == n
               ? old
               : nullptr;
}

std::uint32_t PolylineCount(const DtPolyLine& pl) {
    return pl.Count > 0 ? static_cast<std::uint32_t>(pl.Count) : 0;
}

// The first cell of a new polyline record, whole: a cleared head (its links are written
// with the chains), the record's head and the kind's attribute and extent, which lie in
// the record as in the cell, then the point count, the condition and zeros.
void PutPolylineFirst(CellRecord* cell, const DtbRecord& rec) {
    static_assert(
        offsetof(DtbRecord, Rec) == offsetof(CellRecord, First.Rec) &&
        offsetof(DtbRecord, Kind.PolyLine.Attr) == offsetof(CellRecord, First.Kind.PolyLine.Attr) &&
        offsetof(DtbRecord, Kind.PolyLine.Rect) == offsetof(CellRecord, First.Kind.PolyLine.Rect) &&
        offsetof(CellRecord, First.Kind.PolyLine.Rect) + sizeof(DRect) == 80 &&
        offsetof(CellRecord, First.Kind.PolyLine.Count) == 80 &&
        offsetof(CellRecord, First.Kind.PolyLine.Condition) == 84);
    const DtPolyLine& pl = rec.Kind.PolyLine.PolyLine;
    auto* to = reinterpret_cast<std::uint8_t*>(cell);
    const auto* from = reinterpret_cast<const std::uint8_t*>(&rec);
    const __m128i zero = _mm_setzero_si128();
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), zero);
    const auto* in = reinterpret_cast<const __m128i*>(from + 16);
    auto* out = reinterpret_cast<__m128i*>(to + 16);
    _mm_storeu_si128(out, _mm_loadu_si128(in));
    _mm_storeu_si128(out + 1, _mm_loadu_si128(in + 1));
    _mm_storeu_si128(out + 2, _mm_loadu_si128(in + 2));
    _mm_storeu_si128(out + 3, _mm_loadu_si128(in + 3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 92), zero);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 80),
                     _mm_setr_epi32(static_cast<int>(PolylineCount(pl)), pl.Condition, 0, 0));
}

// A fresh extended-attribute head cell of record n, whole: its head (linked nowhere yet),
// the name in its stored form, the size of all the data and its first `first` bytes (at
// most 56), zeros after them.
[[gnu::always_inline]] inline void PutExAttrHead(CellRecord* c, std::uint32_t n,
                                                 const char (&name)[kExAttrNameBytes],
                                                 std::uint32_t size, const void* data,
                                                 std::size_t first) {
    auto* to = reinterpret_cast<std::uint8_t*>(c);
    static_assert(offsetof(CellRecord, Next.ExAttr.Data) == 52 && kExAttrHeadBytes == 56);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                     _mm_setr_epi32(kCellNext, 0, 0, static_cast<int>(n)));
    qoExAttrNamePut(c->Next.ExAttr.Name, name);
    c->Next.ExAttr.Size = size;
    if (first == kExAttrHeadBytes) {
        // Four stores, the last overlapping the third.
        const auto* from = static_cast<const __m128i*>(data);
        const auto* back =
            reinterpret_cast<const __m128i*>(static_cast<const std::uint8_t*>(data) + 40);
        auto* into = reinterpret_cast<__m128i*>(to + 52);
        _mm_storeu_si128(into, _mm_loadu_si128(from));
        _mm_storeu_si128(into + 1, _mm_loadu_si128(from + 1));
        _mm_storeu_si128(into + 2, _mm_loadu_si128(from + 2));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 92), _mm_loadu_si128(back));
        return;
    }
    qoPutBytes(c->Next.ExAttr.Data, kExAttrHeadBytes, data, first);
}

// `count` continuation cells of record n from f on, each its head (linked to the next
// number, from firstNext on), `Room` bytes from src and zeros after them. Fresh cells lie
// beyond what the caches hold: each line is read in before it is written, and its stores
// wait in the store buffer meanwhile, so a cell is written in seven 16-byte stores, which
// leave room there for more lines on their way. The head is kept in a register, its link
// counted up there; the last store of a cell overlaps the data stored before it.
template <std::size_t Room>
void PutWholeCells(CellRecord* f, std::size_t count, const std::uint8_t* src,
                   std::uint32_t firstNext, std::uint32_t n) {
    static_assert(sizeof(CellHead) == 16 && kCellDataSize == 92);
    static_assert(Room == kCellDataSize || Room == kCellDataSize - 12);
    __m128i head = _mm_setr_epi32(kCellNext, static_cast<int>(firstNext), 0, static_cast<int>(n));
    const __m128i step = _mm_setr_epi32(0, 1, 0, 0);
    for (std::size_t i = 0; i < count; ++i, src += Room) {
        auto* to = reinterpret_cast<std::uint8_t*>(&f[i]);
        const __m128i p0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        const __m128i p1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16));
        const __m128i p2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 32));
        const __m128i p3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 48));
        const __m128i p4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 64));
        // Bytes 92 to 107: the data's last 16 bytes, or its last 4 and 12 zeros.
        __m128i tail;
        if constexpr (Room == kCellDataSize)
            tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 76));
        else
            tail = _mm_srli_si128(p4, 12);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), head);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), p0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 32), p1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 48), p2);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 64), p3);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 80), p4);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 92), tail);
        head = _mm_add_epi32(head, step);
    }
}

// Writing one record: cells are reached by number each time, since taking a fresh cell
// may grow the storage and move every cell.
struct CellWriter {
    CQoDtb& dtb;
    std::uint32_t n;
    std::uint32_t c0;
    std::uint32_t k;  // cells appended so far
    CellRecord* first = nullptr;  // record n's first cell, as the (derived) store gave it
    std::size_t mapped = 0;       // the storage's mapped size when `first` was taken
    bool fresh = false;           // the cell Next gave last was taken new, all zeros
    // The cell Next gave last, valid until the next call that may grow the storage.
    CellRecord* taken = nullptr;

    // Member by member: an aggregate's clear the compiler makes a string instruction,
    // whose start-up costs more than the stores.
    CellWriter(CQoDtb& store, std::uint32_t record, std::uint32_t count)
        : dtb(store), n(record), c0(count), k(0) {}

    // The first cell is asked of the store again only after the storage has grown: only
    // a growth moves the cells, and it always changes the mapped size.
    CellRecord* Cell(std::uint32_t no) {
        if (no != n) return dtb.OwnPtr(no);
        if (first == nullptr || mapped != dtb.GetMappingSize()) {
            first = dtb.GetPtr(n);
            mapped = dtb.GetMappingSize();
        }
        return first;
    }

    // The continuation after cell `cur` (through Link.ExAttr when fromExAttr): reused when
    // it is a continuation cell of this record, else a fresh cell linked in, cleared unless
    // the caller writes it whole. 0 on failure. Inline: every record with a chain takes one
    // this way, and the call costs a good part.
    [[gnu::always_inline]] std::uint32_t Next(std::uint32_t cur, bool fromExAttr,
                                              bool whole = false) {
        CellRecord* c = Cell(cur);
        if (c == nullptr) return 0;
        const std::uint32_t cand = fromExAttr ? c->Head.Link.ExAttr : c->Head.Link.Next;
        if (CellRecord* old = OwnContinuation(dtb, cand, c0, n)) {
            fresh = false;
            taken = old;
            return cand;
        }
        const std::uint32_t no = c0 + ++k;
        CellRecord* f = dtb.OwnPtr(no);
        if (f == nullptr) return 0;
        if (!whole) {
            ClearCell(f);
            f->Head.Status = kCellNext;
            f->Head.Link.First = n;
        }
        fresh = true;
        // The cell `cur` is asked again, since taking the fresh one may have moved it; that
        // moves nothing more, so the fresh cell's place holds.
        c = Cell(cur);
        (fromExAttr ? c->Head.Link.ExAttr : c->Head.Link.Next) = no;
        taken = f;
        return no;
    }

    // Bytes into the cell Next gave last, padded with zeros to `room`; a fresh cell has
    // its zeros already.
    void Put(void* to, std::size_t room, const void* from, std::size_t count) const {
        if (fresh)
            qoCopyBytes(to, from, count);
        else
            qoPutBytes(to, room, from, count);
    }

    // Writes bytes from `src`, `Room` per cell, over the continuations after cell `cur`;
    // they are data cells, never a sub-extended head. The last cell written, or 0.
    template <std::size_t Room = kCellDataSize>
    std::uint32_t Rest(std::uint32_t cur, const std::uint8_t* src, std::size_t len) {
        for (std::size_t at = 0; at < len; at += Room) {
            CellRecord* c = Cell(cur);
            if (c == nullptr) return 0;
            CellRecord* old = OwnContinuation(dtb, c->Head.Link.Next, c0, n);
            // A fresh cell links nowhere, so every cell after the first fresh one is
            // fresh too: the rest goes into a run of new cells.
            if (old == nullptr) return Append<Room>(cur, src + at, len - at);
            cur = c->Head.Link.Next;
            fresh = false;
            taken = old;
            old->Head.Status &= static_cast<std::uint16_t>(~kCellSubExAttr);
            qoPutBytes(old->Next.Bytes, kCellDataSize, src + at, Piece(len - at, Room));
        }
        return cur;
    }

    // The cells after `cur` taken new for len (> 0) bytes, in one pass: each written whole,
    // its head, its bytes and its zeros, as Next and Put leave a fresh cell.
    template <std::size_t Room>
    std::uint32_t Append(std::uint32_t cur, const std::uint8_t* src, std::size_t len) {
        const std::size_t cells = (len + Room - 1) / Room;
        const std::uint32_t first = c0 + k + 1;
        const std::uint32_t last = first + static_cast<std::uint32_t>(cells - 1);
        // The room the write took at its start holds these cells, so this moves nothing;
        // the own storage keeps its cells in a row.
        CellRecord* end = dtb.OwnPtr(last);
        if (end == nullptr) return 0;
        CellRecord* f = end - (cells - 1);
        PutWholeCells<Room>(f, cells - 1, src, first + 1, n);
        src += (cells - 1) * Room;
        // The head is stored field by field: a head built in memory and copied whole is
        // read back before its last store has landed.
        end->Head.Status = kCellNext;
        end->Head.Reserve = 0;
        end->Head.Link.Next = 0;
        end->Head.Link.ExAttr = 0;
        end->Head.Link.First = n;
        qoPutBytes(end->Next.Bytes, kCellDataSize, src, len - (cells - 1) * Room);
        CellRecord* c = Cell(cur);
        if (c == nullptr) return 0;
        c->Head.Link.Next = first;
        k += static_cast<std::uint32_t>(cells);
        fresh = true;
        taken = end;
        return last;
    }

    // One fresh cell after `cur` for len bytes, a multiple of 16 from 16 to 80, whole: its
    // head, the bytes and zeros after them in seven vector stores, without the library's
    // copy and fill, as Append leaves it. A curve's extended data ends in such a cell.
    std::uint32_t AppendShort(std::uint32_t cur, const std::uint8_t* src, std::size_t len) {
        const std::uint32_t no = c0 + k + 1;
        CellRecord* end = dtb.OwnPtr(no);
        if (end == nullptr) return 0;
        auto* to = reinterpret_cast<std::uint8_t*>(end);
        const __m128i zero = _mm_setzero_si128();
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                         _mm_setr_epi32(kCellNext, 0, 0, static_cast<int>(n)));
        // The zeros at the end first: the data's fifth piece overlaps them.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 92), zero);
        for (std::size_t at = 0; at < 80; at += 16) {
            const __m128i piece =
                at < len ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + at)) : zero;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16 + at), piece);
        }
        CellRecord* c = Cell(cur);
        if (c == nullptr) return 0;
        c->Head.Link.Next = no;
        ++k;
        fresh = true;
        taken = end;
        return no;
    }
};

bool IsSingleCellKind(std::uint16_t etype) {
    return IsSingleCellEtype(etype);
}

// The record writes an extended-attribute head: it has the data or names its process, and
// has a name.
bool WritesExtended(const DtbRecord& rec) {
    return (rec.ExAttr.Ptr != nullptr || (rec.Rec.Condition & kElemEntityProc) != 0) &&
           rec.ExAttrName[0] != 0;
}

bool HasSubExtended(const DtbRecord& rec) {
    return rec.SubExAttr.Ptr != nullptr && rec.SubExAttr.Length > 0;
}

std::uint32_t Estimate(const DtbRecord& rec) {
    // The cells of the kind's own chain, 0 for an unknown kind.
    std::uint64_t cells = DispatchEtype(rec.Rec.Etype, [&](auto k) -> std::uint64_t {
        using K = decltype(k);
        if constexpr (IsEtype<K, kEtypePoint, kEtypeLine, kEtypeArc, kEtypeEllipse>)
            return 1;
        else if constexpr (IsEtype<K, kEtypeChar>)
            return rec.Text.Length / kCellDataSize + 3;
        else if constexpr (IsEtype<K, kEtypePolyLine>)
            return rec.Points.Count / kPolyPointsPerCell + 2;
        else if constexpr (IsEtype<K, kEtypeAttr>)
            return rec.Text.Length / kCellDataSize + 2;
        else if constexpr (IsEtype<K, kEtypeNode>)
            return rec.Text.Length <= kNodeNameBytes
                       ? 1
                       : (rec.Text.Length - kNodeNameBytes) / kCellDataSize + 2;
        else
            return 0;
    });
    if (cells == 0) return 0;
    if (rec.ExAttr.Ptr != nullptr) cells += rec.ExAttr.Length / kCellDataSize + 2;
    if (rec.SubExAttr.Ptr != nullptr) cells += rec.SubExAttr.Length / kCellDataSize + 2;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(cells, 0xFFFFFFFFu));
}

// The extended-attribute chain behind the kind data. 1, or 0 when a cell is unavailable.
int WriteExtended(CellWriter& w, const DtbRecord* rec) {
    CQoDtb& dtb = w.dtb;
    const std::uint32_t n = w.n;
    const bool hasSub = HasSubExtended(*rec);
    std::uint32_t lastEx = 0;
    // A record that names its entity process keeps the name even without data: the
    // process is found by it when the record is read back.
    const bool namesProc = (rec->Rec.Condition & kElemEntityProc) != 0;
    if (WritesExtended(*rec)) {
        const std::uint32_t len = rec->ExAttr.Ptr != nullptr ? rec->ExAttr.Length : 0;
        const std::uint32_t exNo = w.Cell(n)->Head.Link.ExAttr;
        const CellRecord* ex0 = exNo >= 1 && exNo <= w.c0 ? dtb.OwnPtr(exNo) : nullptr;
        const bool nothing = (exNo == 0 || exNo > w.c0) && len == 0;
        const bool keepSub = ex0 != nullptr && (ex0->Head.Status & kCellSubExAttr) != 0 && len == 0;
        if (namesProc || (!nothing && !keepSub)) {
            const std::uint32_t head = w.Next(n, true, true);
            if (head == 0) {
                w.Cell(n)->Head.Link.ExAttr = 0;
                qoDebugPrint("qoDtbWrite: 付加情報１セルエラー(ElemNo=%d)", static_cast<int>(n));
                return 0;
            }
            CellRecord* c = w.taken;
            const std::size_t first = Piece(len, kExAttrHeadBytes);
            if (w.fresh) {
                PutExAttrHead(c, n, rec->ExAttrName, len, rec->ExAttr.Ptr, first);
            } else {
                c->Head.Status &= static_cast<std::uint16_t>(~kCellSubExAttr);
                qoExAttrNamePut(c->Next.ExAttr.Name, rec->ExAttrName);
                c->Next.ExAttr.Size = len;
                qoPutBytes(c->Next.ExAttr.Data, kExAttrHeadBytes, rec->ExAttr.Ptr, first);
            }
            const auto* rest = reinterpret_cast<const std::uint8_t*>(rec->ExAttr.Ptr) + first;
            const std::size_t restLen = len - first;
            // A fresh head links to no continuation, so the rest goes into new cells.
            if (restLen == 0)
                lastEx = head;
            else if (w.fresh && restLen <= 80 && restLen % 16 == 0)
                lastEx = w.AppendShort(head, rest, restLen);
            else
                lastEx = w.Rest(head, rest, restLen);
            if (lastEx == 0) {
                qoDebugPrint("qoDtbWrite: 付加情報１セルエラー(ElemNo=%d)", static_cast<int>(n));
                return 0;
            }
        }
    }
    if (lastEx == 0 && !hasSub) {
        w.Cell(n)->Head.Link.ExAttr = 0;
        return 1;
    }
    if (hasSub) {
        const std::uint32_t len = rec->SubExAttr.Length;
        const std::uint32_t head = lastEx != 0 ? w.Next(lastEx, false) : w.Next(n, true);
        if (head == 0) {
            qoDebugPrint("qoDtbWrite: 付加情報２セルエラー(ElemNo=%d)", static_cast<int>(n));
            return 0;
        }
        CellRecord* c = w.taken;
        c->Head.Status |= kCellSubExAttr;
        c->Next.SubEx.Size = len;
        const std::size_t first = Piece(len, kSubExHeadBytes);
        w.Put(c->Next.SubEx.Data, kSubExHeadBytes, rec->SubExAttr.Ptr, first);
        if (len > first &&
            w.Rest(head, reinterpret_cast<const std::uint8_t*>(rec->SubExAttr.Ptr) + first,
                   len - first) == 0) {
            qoDebugPrint("qoDtbWrite: 付加情報２セルエラー(ElemNo=%d)", static_cast<int>(n));
            return 0;
        }
        return 1;
    }
    // An older chain behind the extended attribute ends at an empty sub-extended head.
    CellRecord* last = dtb.OwnPtr(lastEx);
    const std::uint32_t cand = last->Head.Link.Next;
    if (cand == 0) return 1;
    CellRecord* c = cand <= w.c0 ? dtb.OwnPtr(cand) : nullptr;
    if (c != nullptr && (c->Head.Status & kCellNext) != 0 && c->Head.Link.First == n) {
        c->Head.Status |= kCellSubExAttr;
        c->Next.SubEx.Size = 0;
    } else {
        dtb.OwnPtr(lastEx)->Head.Link.Next = 0;
    }
    return 1;
}

// SetRecord's way for a record of a single-cell kind whose blocks fit their head cells,
// from the first cell on (cleared when new, *k cells taken so far): 1 with *k the cells
// taken in all, or 0. The fresh cells lie inside the room SetRecord took, so none of them
// moves a cell.
int WriteSingleCell(CQoDtb& dtb, std::uint32_t n, const DtbRecord* rec, CellRecord* cell,
                    std::uint32_t c0, std::uint32_t* k, bool writesEx, std::uint32_t exLen,
                    bool hasSub) {
    cell->First.Rec = rec->Rec;
    CopySingleKindOf(&cell->First.Kind, &rec->Kind, rec->Rec.Etype);
    // A record that names its entity process keeps the name even without data.
    const bool exHead = writesEx && ((rec->Rec.Condition & kElemEntityProc) != 0 || exLen > 0);
    // The extended head written here, which the sub-extended head then follows.
    CellRecord* exCell = nullptr;
    if (exHead) {
        const std::uint32_t no = c0 + ++*k;
        CellRecord* head = dtb.OwnPtr(no);
        if (head == nullptr) {
            cell->Head.Link.ExAttr = 0;
            qoDebugPrint("qoDtbWrite: 付加情報１セルエラー(ElemNo=%d)", static_cast<int>(n));
            return 0;
        }
        PutExAttrHead(head, n, rec->ExAttrName, exLen, rec->ExAttr.Ptr, exLen);
        cell->Head.Link.ExAttr = no;
        exCell = head;
    }
    const std::uint32_t len = rec->SubExAttr.Length;
    if (!hasSub) {
        if (exCell == nullptr) cell->Head.Link.ExAttr = 0;
    } else if (CellRecord* old = exCell == nullptr
                                     ? OwnContinuation(dtb, cell->Head.Link.ExAttr, c0, n)
                                     : nullptr) {
        old->Head.Status |= kCellSubExAttr;
        old->Next.SubEx.Size = len;
        qoPutBytes(old->Next.SubEx.Data, kSubExHeadBytes, rec->SubExAttr.Ptr, len);
    } else {
        const std::uint32_t no = c0 + ++*k;
        CellRecord* head = dtb.OwnPtr(no);
        if (head == nullptr) {
            qoDebugPrint("qoDtbWrite: 付加情報２セルエラー(ElemNo=%d)", static_cast<int>(n));
            return 0;
        }
        ClearCell(head);
        head->Head.Status = kCellNext | kCellSubExAttr;
        head->Head.Link.First = n;
        head->Next.SubEx.Size = len;
        qoCopyBytes(head->Next.SubEx.Data, rec->SubExAttr.Ptr, len);
        (exCell != nullptr ? exCell->Head.Link.Next : cell->Head.Link.ExAttr) = no;
    }
    return 1;
}

}  // namespace

int CQoDtb::SetRecord(std::uint32_t n, const DtbRecord* rec) {
    const std::uint32_t c0 = GetRecordCount();
    const std::uint16_t etype = rec->Rec.Etype;
    const std::uint32_t estimate = Estimate(*rec);
    if (estimate == 0) {
        qoDebugPrint("CQoDtb::SetRecord　要素タイプエラー(0x%04X)", etype);
        return 0;
    }
    // The room is taken in the own storage, whatever a derived store numbers there.
    if (static_cast<std::uint64_t>(c0) + estimate > 0xFFFFFFFFu ||
        OwnPtr(c0 + estimate) == nullptr) {
        qoDebugPrint("CQoDtb::SetRecord: コミットエラー (要素数=%d)", static_cast<int>(c0));
        return 0;
    }
    // A new record takes the next number; an old one must be a first cell.
    if (n == 0 || n > c0 + 1) return 0;
    // Records of the single-cell kinds whose extended and sub-extended blocks each fit
    // their head cell (as converters write them) are most writes: they take their cells
    // directly, as the chain writer below would write them. An extended head is written
    // so only where the record has no extended chain yet; an older one is the chain
    // writer's to take over.
    const bool hasSub = HasSubExtended(*rec);
    const bool writesEx = WritesExtended(*rec);
    const std::uint32_t exLen = rec->ExAttr.Ptr != nullptr ? rec->ExAttr.Length : 0;
    if (IsSingleCellKind(etype) && (!writesEx || exLen <= kExAttrHeadBytes) &&
        (!hasSub || rec->SubExAttr.Length <= kSubExHeadBytes)) {
        CellRecord* cell = GetPtr(n);
        if (cell == nullptr) {
            qoDebugPrint("qoDtbWrite: ファーストセルエラー(ElemNo=%d)", static_cast<int>(n));
            return 0;
        }
        std::uint32_t k = 0;
        if (n > c0) {
            ClearCell(cell);
            k = 1;
        } else if ((cell->Head.Status & kCellNext) != 0) {
            return 0;
        }
        if (!writesEx || n > c0 || cell->Head.Link.ExAttr == 0) {
            if (WriteSingleCell(*this, n, rec, cell, c0, &k, writesEx, exLen, hasSub) == 0)
                return 0;
            m_dwRecordCount += k;
            return 1;
        }
    }
    CellWriter w(*this, n, c0);
    CellRecord* cell = w.Cell(n);
    if (cell == nullptr) {
        qoDebugPrint("qoDtbWrite: ファーストセルエラー(ElemNo=%d)", static_cast<int>(n));
        return 0;
    }
    // A new polyline's first cell is written whole, once, rather than cleared and then
    // written over.
    const bool newPolyline =
        n > c0 && etype == kEtypePolyLine && rec->Kind.PolyLine.PolyLine.Points != nullptr;
    if (newPolyline) {
        PutPolylineFirst(cell, *rec);
        w.k = 1;
    } else if (n > c0) {
        ClearCell(cell);
        w.k = 1;
    } else if ((cell->Head.Status & kCellNext) != 0) {
        return 0;
    }
    if (!newPolyline) cell->First.Rec = rec->Rec;
    CellKind& kind = cell->First.Kind;
    // Each kind writes its data: false when it could not.
    const bool written = DispatchEtype(
        etype,
        DtbEtypeCases{
            // The kinds the other cases leave: point, line, arc, ellipse, which fit their
            // first cell.
            [&](auto k) -> bool {
                CopySingleKind(&kind, &rec->Kind, k);
                return true;
            },
            [&](DtbEtype<kEtypeChar>) -> bool {
                if (rec->Text.Ptr == nullptr) return false;
                const std::uint32_t len = rec->Text.Length;
                kind.Char.Info = rec->Kind.Char.Info;
                kind.Char.StyleNo = rec->Kind.Char.StyleNo;
                kind.Char.Length = len;
                const std::uint32_t first = w.Next(n, false);
                CellRecord* c = first != 0 ? w.taken : nullptr;
                if (c == nullptr) {
                    qoDebugPrint("qoDtbWrite: 文字ネクストセルエラー(ElemNo=%d)",
                                 static_cast<int>(n));
                    return false;
                }
                c->Next.Char.Base = rec->Kind.Char.Base;
                const std::size_t head = Piece(len, kTextFirstBytes);
                w.Put(c->Next.Char.Text, kTextFirstBytes, rec->Text.Ptr, head);
                if (len > head &&
                    w.Rest(first, reinterpret_cast<const std::uint8_t*>(rec->Text.Ptr) + head,
                           len - head) == 0) {
                    qoDebugPrint("qoDtbWrite: 文字ネクストセルエラー(ElemNo=%d)",
                                 static_cast<int>(n));
                    return false;
                }
                return true;
            },
            [&](DtbEtype<kEtypeNode>) -> bool {
                cell->First.Rec.Segmap = 0;
                kind.Node.LinkChild = rec->Kind.Node.LinkChild;
                kind.Node.LinkAttr = rec->Kind.Node.LinkAttr;
                if (rec->Text.Ptr == nullptr) {
                    const char* name = rec->Kind.Node.Name;
                    qoPutBytes(kind.Node.Name, kNodeNameBytes, name,
                               name != nullptr ? strnlen(name, kNodeNameBytes) : 0);
                    kind.Node.NameLength = kNodeNameBytes;
                    return true;
                }
                const std::uint32_t len = rec->Text.Length;
                kind.Node.NameLength = len;
                const std::size_t head = Piece(len, kNodeNameBytes);
                qoPutBytes(kind.Node.Name, kNodeNameBytes, rec->Text.Ptr, head);
                if (len > head &&
                    w.Rest(n, reinterpret_cast<const std::uint8_t*>(rec->Text.Ptr) + head,
                           len - head) == 0) {
                    qoDebugPrint("qoDtbWrite: ノードネクストセルエラー(ElemNo=%d)",
                                 static_cast<int>(n));
                    return false;
                }
                return true;
            },
            [&](DtbEtype<kEtypeAttr>) -> bool {
                cell->First.Rec.Segmap = 0;
                if (rec->Text.Ptr == nullptr) return false;
                const std::uint32_t len = rec->Text.Length;
                kind.Attr.Size = len;
                const std::size_t head = Piece(len, kAttrFirstBytes);
                qoPutBytes(kind.Attr.Data, kAttrFirstBytes, rec->Text.Ptr, head);
                if (len > head &&
                    w.Rest(n, reinterpret_cast<const std::uint8_t*>(rec->Text.Ptr) + head,
                           len - head) == 0) {
                    qoDebugPrint("qoDtbWrite: 属性ネクストセルエラー(NextCell=%d)",
                                 static_cast<int>(n));
                    return false;
                }
                return true;
            },
            [&](DtbEtype<kEtypePolyLine>) -> bool {
                const DtPolyLine& pl = rec->Kind.PolyLine.PolyLine;
                if (pl.Points == nullptr) return false;
                const std::uint32_t points = PolylineCount(pl);
                if (!newPolyline) {
                    kind.PolyLine.Attr = rec->Kind.PolyLine.Attr;
                    kind.PolyLine.Rect = rec->Kind.PolyLine.Rect;
                    kind.PolyLine.Count = points;
                    kind.PolyLine.Condition = pl.Condition;
                }
                if (points != 0 && w.Rest<kPolyPointsPerCell * sizeof(DPoint)>(
                                       n, reinterpret_cast<const std::uint8_t*>(pl.Points),
                                       static_cast<std::size_t>(points) * sizeof(DPoint)) == 0) {
                    qoDebugPrint("qoDtbWrite: ポリラインネクストセルエラー(ElemNo=%d)",
                                 static_cast<int>(n));
                    return false;
                }
                return true;
            },
            [](DtbNoEtype) { return true; }});
    if (!written) return false;
    if (WriteExtended(w, rec) == 0) return 0;
    m_dwRecordCount += w.k;
    return 1;
}
