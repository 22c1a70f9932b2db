// The archive form of one element record: a byte count, the 200-byte record image in the
// 32-bit layout (pointer slots 0) and the variable parts after it. The image is written
// and read field by field; the in-memory record, which holds native pointers, never
// reaches the archive as a struct.
#include <cstring>
#include <new>
#include <vector>

#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/dtb/dtb_record_image.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/sch_point.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"

namespace {

using namespace dtb_image;
using Bytes = std::vector<std::uint8_t>;

// The kinds without pointers lie in the image as they lie in memory.
static_assert(offsetof(DtbRecord, Kind) == kKind && offsetof(DtbRecord, Kind.Point.Point) == 44 &&
              offsetof(DtbRecord, Kind.Line.Line) == 48 &&
              offsetof(DtbRecord, Kind.Arc.Arc.Condition) == 88 &&
              offsetof(DtbRecord, Kind.Ellipse.Ellipse.Condition) == 104 &&
              offsetof(DtbRecord, Kind.Char.Info) == 56 &&
              offsetof(DtbRecord, Kind.Char.Info.Attr) == 104 &&
              offsetof(DtbRecord, Kind.Char.Info.Attr.FontNo) == 110 &&
              offsetof(DtbRecord, Kind.Char.StyleNo) == 112 &&
              offsetof(DtbRecord, Kind.PolyLine.Rect) == 48 &&
              offsetof(DtbRecord, Kind.PolyLine.PolyLine) == kPolyCount);

template <class T>
void Put(std::uint8_t* image, std::size_t at, const T& v) {
    std::memcpy(image + at, &v, sizeof v);
}

template <class T>
T Get(const std::uint8_t* image, std::size_t at) {
    T v;
    std::memcpy(&v, image + at, sizeof v);
    return v;
}

// The bytes of a buffer that go into the archive: none without memory.
std::uint32_t BlockBytes(const DtbBuffer& b) {
    return b.Ptr != nullptr ? b.Length : 0;
}
std::uint32_t PointCount(const DtbPoints& p) {
    return p.Ptr != nullptr ? p.Count : 0;
}

void PutBuffer(std::uint8_t* image, std::size_t at, const DtbBuffer& b) {
    Put<std::uint32_t>(image, at, 0);
    Put(image, at + 4, b.Capacity);
    Put(image, at + 8, BlockBytes(b));
    Put(image, at + 12, b.Flags);
}

// The image starts as a copy of an empty one: the compiler makes a clear of its 200 bytes
// a string instruction, which costs more than the copy.
const std::uint8_t kEmptyImage[kBytes] = {};

// Writes the fields into an image that starts cleared.
void WriteImage(const DtbRecord& r, std::uint8_t* image) {
    Put(image, 0, r.Cell.Status);
    Put(image, 2, r.Cell.Reserve);
    Put(image, 4, r.Cell.Link.Next);
    Put(image, 8, r.Cell.Link.ExAttr);
    Put(image, 12, r.Cell.Link.First);
    Put(image, 16, r.Rec.Condition);
    Put(image, 20, r.Rec.Etype);
    Put(image, 22, r.Rec.Level);
    Put(image, 23, r.Rec.Reserve);
    Put(image, 24, r.Rec.LayNo);
    Put(image, 26, r.Rec.Segmap);
    Put(image, 28, r.Rec.Link.Father);
    Put(image, 32, r.Rec.Link.Next);
    Put(image, 36, r.Rec.Link.Reserve);
    DispatchEtype(
        r.Rec.Etype,
        DtbEtypeCases{[&](DtbEtype<kEtypePolyLine>) {
                          Put(image, 40, r.Kind.PolyLine.Attr);
                          Put(image, 48, r.Kind.PolyLine.Rect);
                          Put(image, kPolyCount, r.Kind.PolyLine.PolyLine.Count);
                          Put(image, kPolyCondition, r.Kind.PolyLine.PolyLine.Condition);
                      },
                      [&](DtbEtype<kEtypeNode>) {
                          Put(image, 40, r.Kind.Node.LinkChild);
                          Put(image, 44, r.Kind.Node.LinkAttr);
                      },
                      [&](auto) { std::memcpy(image + kKind, &r.Kind, sizeof(DtbRecKind)); }});
    PutBuffer(image, kText, r.Text);
    Put(image, kPoints, PointCount(r.Points));
    Put(image, kPoints + 8, r.Points.Capacity);
    std::memcpy(image + kExAttrName, r.ExAttrName, kExAttrNameBytes);
    PutBuffer(image, kExAttr, r.ExAttr);
    PutBuffer(image, kSubExAttr, r.SubExAttr);
}

// Takes a block into a buffer. A borrowed buffer was detached by the clear before, and
// the bytes read here do not outlive the load, so it becomes an owned one.
void TakeBlock(DtbRecord* rec, DtbBuffer& b, const std::uint8_t* data, std::uint32_t size,
               int (*set)(DtbRecord*, const void*, std::uint32_t)) {
    if ((b.Flags & kDtbBufOwned) == 0) {
        b.Flags |= kDtbBufOwned;
        b.Ptr = nullptr;
        b.Capacity = 0;
    }
    set(rec, data, size);
}

struct Layout {
    std::uint32_t text, points, exAttr, subExAttr;  // recorded sizes, 0 for none
};

// The recorded sizes of the blocks; a damaged image whose blocks do not fit in its count
// raises endOfFile before the record is touched.
Layout CheckBlocks(const std::uint8_t* image, std::uint32_t n, const char* className) {
    const auto size = [&](std::size_t at) {
        const auto v = Get<std::int32_t>(image, at);
        return v > 0 ? static_cast<std::uint32_t>(v) : 0u;
    };
    Layout l{size(kText + 8), size(kPoints), size(kExAttr + 8), size(kSubExAttr + 8)};
    const std::uint64_t need = kBytes + std::uint64_t{qoDtbImagePadded(l.text)} +
                               qoDtbImagePadded(std::uint64_t{l.points} * sizeof(DPoint)) + qoDtbImagePadded(l.exAttr) +
                               qoDtbImagePadded(l.subExAttr);
    if (l.points > 0x0FFFFFFF || need > n)
        throw CArchiveException(CArchiveException::endOfFile, className);
    return l;
}

void ReadImage(DtbRecord* rec, const std::uint8_t* image, const Layout& l) {
    qoDtbRecordClear(rec);
    rec->Cell.Status = Get<std::uint16_t>(image, 0);
    rec->Cell.Reserve = Get<std::uint16_t>(image, 2);
    rec->Cell.Link.Next = Get<std::uint32_t>(image, 4);
    rec->Cell.Link.ExAttr = Get<std::uint32_t>(image, 8);
    rec->Cell.Link.First = Get<std::uint32_t>(image, 12);
    rec->Rec.Condition = Get<std::uint32_t>(image, 16);
    rec->Rec.Etype = Get<std::uint16_t>(image, 20);
    rec->Rec.Level = image[22];
    rec->Rec.Reserve = image[23];
    rec->Rec.LayNo = Get<std::uint16_t>(image, 24);
    rec->Rec.Segmap = Get<std::uint16_t>(image, 26);
    rec->Rec.Link.Father = Get<std::uint32_t>(image, 28);
    rec->Rec.Link.Next = Get<std::uint32_t>(image, 32);
    rec->Rec.Link.Reserve = Get<std::uint32_t>(image, 36);
    DispatchEtype(
        rec->Rec.Etype,
        DtbEtypeCases{[&](DtbEtype<kEtypePolyLine>) {
                          rec->Kind.PolyLine.Attr = Get<LinAttr>(image, 40);
                          rec->Kind.PolyLine.Rect = Get<DRect>(image, 48);
                          rec->Kind.PolyLine.PolyLine.Count = Get<std::int32_t>(image, kPolyCount);
                          rec->Kind.PolyLine.PolyLine.Condition =
                              Get<std::uint16_t>(image, kPolyCondition);
                      },
                      [&](DtbEtype<kEtypeNode>) {
                          rec->Kind.Node.LinkChild = Get<std::uint32_t>(image, 40);
                          rec->Kind.Node.LinkAttr = Get<std::uint32_t>(image, 44);
                      },
                      [&](auto) { std::memcpy(&rec->Kind, image + kKind, sizeof(DtbRecKind)); }});
    std::memcpy(rec->ExAttrName, image + kExAttrName, kExAttrNameBytes);

    const std::uint8_t* block = image + kBytes;
    if (l.text != 0) {
        TakeBlock(rec, rec->Text, block, l.text, qoDtbRecordSetString);
        // A text or name from a damaged file may lack its NUL: a zero byte after the used
        // ones keeps the readers of the text inside the buffer.
        if (rec->Text.Ptr != nullptr && std::memchr(rec->Text.Ptr, 0, l.text) == nullptr &&
            qoDtbRecordSetString(rec, nullptr, l.text + 1) != 0)
            rec->Text.Length = l.text;
        block += qoDtbImagePadded(l.text);
    }
    delete[] rec->Points.Ptr;
    rec->Points.Ptr = nullptr;
    rec->Points.Count = rec->Points.Capacity = 0;
    if (l.points != 0) {
        rec->Points.Ptr = new (std::nothrow) DPoint[l.points];
        if (rec->Points.Ptr != nullptr) {
            std::memcpy(rec->Points.Ptr, block, l.points * sizeof(DPoint));
            rec->Points.Count = rec->Points.Capacity = l.points;
        }
        block += qoDtbImagePadded(std::uint64_t{l.points} * sizeof(DPoint));
    }
    if (l.exAttr != 0) {
        TakeBlock(rec, rec->ExAttr, block, l.exAttr, qoDtbRecordSetExAttr);
        block += qoDtbImagePadded(l.exAttr);
    }
    if (l.subExAttr != 0)
        TakeBlock(rec, rec->SubExAttr, block, l.subExAttr, qoDtbRecordSetSubExAttr);
    if (rec->Rec.Etype == kEtypePolyLine) {
        // The polyline refers to the points read here: it never counts more than they are.
        DtPolyLine& pl = rec->Kind.PolyLine.PolyLine;
        pl.Points = rec->Points.Ptr;
        if (pl.Count > 0 && static_cast<std::uint32_t>(pl.Count) > rec->Points.Count)
            pl.Count = static_cast<std::int32_t>(rec->Points.Count);
    }
    if (rec->Rec.Etype == kEtypeNode) rec->Kind.Node.Name = rec->Text.Ptr;
}

// Copies a block and the zero bytes that pad it to 4; the next block's place.
std::uint8_t* PutBlock(std::uint8_t* out, const void* data, std::uint64_t size) {
    if (size == 0) return out;
    // A zero word under the block's last bytes is its padding: a store, not a call.
    const std::uint64_t padded = qoDtbImagePadded(size);
    std::memset(out + padded - 4, 0, 4);
    std::memcpy(out, data, size);
    return out + padded;
}

// An entered or group point's hit names its databases by ids of this process, which mean nothing
// (or another database) once read back: the archive holds 0 in their place.
void ClearHandleSlots(const char* name, std::uint64_t bytes, std::uint8_t* exAttr) {
    if (bytes < sizeof(SchPoint) || !IsSchPointExAttrName(name)) return;
    SchPoint hit;
    std::memcpy(&hit, exAttr, sizeof hit);
    hit = SchPointForFile(hit);
    std::memcpy(exAttr, &hit, sizeof hit);
}

DtbImageParts RecordParts(const DtbRecord& r) {
    return {{r.Text.Ptr, BlockBytes(r.Text)},
            {r.Points.Ptr, std::uint64_t{PointCount(r.Points)} * sizeof(DPoint)},
            {r.ExAttr.Ptr, BlockBytes(r.ExAttr)},
            {r.SubExAttr.Ptr, BlockBytes(r.SubExAttr)}};
}

}  // namespace

void qoDtbImagePackParts(const DtbImageParts& parts, std::uint8_t* image) {
    std::uint8_t* out = PutBlock(image + kBytes, parts.text.data, parts.text.bytes);
    out = PutBlock(out, parts.points.data, parts.points.bytes);
    std::uint8_t* exAttr = out;
    out = PutBlock(out, parts.exAttr.data, parts.exAttr.bytes);
    ClearHandleSlots(reinterpret_cast<const char*>(image + kExAttrName), parts.exAttr.bytes, exAttr);
    PutBlock(out, parts.subExAttr.data, parts.subExAttr.bytes);
}

std::uint64_t qoDtbRecordImageBytes(const DtbRecord& r) {
    return qoDtbImageBytes(RecordParts(r));
}

void qoDtbRecordPackImageTo(const DtbRecord& r, std::uint8_t* image) {
    std::memcpy(image, kEmptyImage, kBytes);
    WriteImage(r, image);
    qoDtbImagePackParts(RecordParts(r), image);
}

int qoDtbRecordPackImage(const DtbRecord& r, std::vector<std::uint8_t>& image) {
    image.clear();
    try {
        image.resize(qoDtbRecordImageBytes(r));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    qoDtbRecordPackImageTo(r, image.data());
    return 1;
}

int qoDtbRecordUnpackImage(DtbRecord* rec, const std::uint8_t* image, std::uint32_t size) {
    if (rec == nullptr || image == nullptr || size < kBytes) return 0;
    const Layout layout = CheckBlocks(image, size, "DtbRecord");
    ReadImage(rec, image, layout);
    return 1;
}

void CQoDtbRecord::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        Bytes image;
        if (qoDtbRecordPackImage(*m_pRec, image) == 0) {
            ar << std::uint32_t{0};
            return;
        }
        ar << static_cast<std::uint32_t>(image.size());
        ar.Write(image.data(), static_cast<unsigned>(image.size()));
        return;
    }
    const char* className = GetRuntimeClass()->m_lpszClassName;
    std::uint32_t n = 0;
    ar >> n;
    if (n == 0) return;
    if (n < kBytes) throw CArchiveException(CArchiveException::endOfFile, className);
    ar.CheckRemaining(n, 1);
    Bytes image(n);
    ar.EnsureRead(image.data(), n);
    const Layout layout = CheckBlocks(image.data(), n, className);
    ReadImage(m_pRec, image.data(), layout);
}
