// How every converter record keeps its kind-specific data block: the whole block is the
// record's extended attribute under the name of the entity process that gives the record
// its behaviour. Storing it marks the record as having an entity process (condition bit
// 31); a record holds one such block only, so storing under another name fails.
//
// A block read back is taken only when the stored entry has exactly the block's size: a
// figure file may bring a short or oversized entry, which is refused rather than read past.
#pragma once

#include <cstdint>
#include <cstring>

#include "cad/convkernel/entity/zucv_record.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/dtb/qo_dtb.h"

class CQoDtbCtrl;

namespace carrowby {

// Condition bit of a record made by the converter records (the kernel clears it together
// with the extended attribute).
inline constexpr std::uint32_t kZuCvElemCondition = kElemExAttrState;

template <class Block>
int SetRecBlock(CZuCvRecord& rec, const char* name, const Block* block) {
    return block != nullptr ? rec.SetZuCvEntityProc(name, block, sizeof(Block)) : 0;
}

// The stored block inside the record, or null when the name differs or the size is not
// the block's.
template <class Block>
Block* FindRecBlock(const CQoDtbRecord& rec, const char* name) {
    std::uint32_t size = 0;
    const void* data = rec.GetExAttr(name, &size);
    if (data == nullptr || size != sizeof(Block)) return nullptr;
    return static_cast<Block*>(const_cast<void*>(data));
}

// The same by the name's stored form, for the blocks asked for every record converted.
template <class Block>
Block* FindRecBlock(const CQoDtbRecord& rec, const ZuCvStoredName& name) {
    const DtbRecord* r = rec.GetDtbRecordPtr();
    if (!name.Names(r->ExAttrName) || r->ExAttr.Ptr == nullptr || r->ExAttr.Length != sizeof(Block)) return nullptr;
    return reinterpret_cast<Block*>(r->ExAttr.Ptr);
}

// Copies the stored block; 0 with the caller's block unchanged when there is none.
template <class Block>
int CopyRecBlock(const CQoDtbRecord& rec, const char* name, Block* out) {
    const Block* block = FindRecBlock<Block>(rec, name);
    if (block == nullptr || out == nullptr) return 0;
    std::memcpy(out, block, sizeof(Block));
    return 1;
}

// 1 when the record has an entity process of the name.
inline int HasRecEntityProc(const CQoDtbRecord& rec, const char* name) {
    return (rec.GetCondition() & kElemEntityProc) != 0 && rec.ExAttrIdNameCompare(name) ? 1 : 0;
}

// A fill word: the fill colour number in the low 12 bits, the fill style number in the
// top 4; the whole word is the fill number.
inline std::uint16_t WithFillColor(std::uint16_t word, int color) {
    return static_cast<std::uint16_t>((word & 0xF000) | (color & 0x0FFF));
}
inline std::uint16_t WithFillStyle(std::uint16_t word, int style) {
    return static_cast<std::uint16_t>((word & 0x0FFF) | ((style & 0xF) << 12));
}

// Stores the block as the record's entity process of the name. The name comes in its
// stored form: every record converted stores one.
template <class Block>
int StoreRecBlock(CZuCvRecord& rec, const ZuCvStoredName& name, const Block& block) {
    // A record without a block yet whose own buffer has room (a record read by a walk) takes
    // the name and the bytes in place, as the kernel's setter would store them; any other
    // goes through the setter.
    DtbRecord* r = rec.GetDtbRecordPtr();
    DtbBuffer& b = r->ExAttr;
    if (r->ExAttrName[0] == 0 && (b.Flags & kDtbBufOwned) != 0 && b.Ptr != nullptr && b.Capacity >= sizeof(Block)) {
        std::memcpy(r->ExAttrName, name.Bytes, kExAttrNameBytes);
        std::memmove(b.Ptr, &block, sizeof(Block));
        b.Length = sizeof(Block);
        r->Rec.Condition |= kElemEntityProc;
        return 1;
    }
    return rec.SetEntityProcStored(name.Bytes, &block, sizeof(Block)) != 0 ? 1 : 0;
}

// A record's initial block under its entity-process name, then its data type: a block that
// cannot be stored leaves the type unset. 1, or 0 when the block was not stored.
template <class Block>
int InitElementData(CZuCvRecord& rec, const ZuCvStoredName& name, const Block& block, int dataType) {
    rec.ConditionON(kZuCvElemCondition);
    if (!StoreRecBlock(rec, name, block)) return 0;
    rec.SetZuCvDataType(dataType);
    return 1;
}

// A fresh converter element of the kind: base information, element kind, the kind's
// initial data, pen and colour 0 replaced by 1. The result of the initial data.
template <class Rec>
int InitElementRecord(Rec& rec, int etype) {
    rec.CZuCvRecord::InitZuCvRecord();
    rec.SetEtype(etype);
    const int result = rec.SetInitRecData();
    rec.InitNonColor();
    return result;
}

// The sheet number of a database, -1 when it is no sheet.
int SheetNoOfDtb(CQoDtbCtrl* ctrl, int dtbNo);

// Makes the node that the kernel wrote at recNo (a hatching, a picture) a converter record
// with init and gives it the sheet number of its database; nothing when recNo is no
// record or init fails.
void MakeWrittenNodeConverter(CQoDtbCtrl* ctrl, int dtbNo, long recNo, int (*init)(CQoDtbRecord*));

}  // namespace carrowby
