// The flat functions on a caller's DtbRecord: setting up, filling, clearing and releasing
// its text, point, extended and sub-extended buffers.
#include <cstdlib>
#include <cstring>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"

namespace {

// Each buffer is either owned, a heap block that the setters grow and Term frees, or borrowed, a
// pointer to the caller's bytes that is not freed here; kDtbBufOwned decides which path a helper
// takes. Init must come first, since the setters and Term read the flags and pointers it lays
// down. Capacity is the room and Length the bytes in use, so an owned buffer can be cleared and
// refilled without a new allocation while the data fits.
constexpr std::uint32_t kInitialBytes = 1024;
constexpr std::uint32_t kNoText = 0x1;
constexpr std::uint32_t kNoExAttr = 0x2;

void InitBuffer(DtbBuffer& b) {
    b.Flags = kDtbBufOwned;
    b.Ptr = static_cast<char*>(std::calloc(kInitialBytes, 1));
    // A failed allocation leaves an owned buffer with no room, so the next set of a nonzero size
    // tries again through realloc on the null pointer.
    b.Capacity = b.Ptr != nullptr ? kInitialBytes : 0;
    b.Length = 0;
}

void TermBuffer(DtbBuffer& b) {
    if (b.Ptr == nullptr) return;
    if ((b.Flags & kDtbBufOwned) != 0) {
        std::free(b.Ptr);
        b.Ptr = nullptr;
        b.Capacity = 0;
    }
    b.Length = 0;
}

// Grows an owned buffer to exactly size; on failure the buffer reads as empty.
bool GrowOwned(DtbBuffer& b, std::uint32_t size, bool zeroNew) {
    // Size 0 returns here, so realloc is not asked for zero bytes.
    if (b.Capacity >= size) return true;
    void* grown = std::realloc(b.Ptr, size);
    if (grown == nullptr) {
        std::free(b.Ptr);
        b.Ptr = nullptr;
        b.Length = 0;
        b.Capacity = 0;
        return false;
    }
    b.Ptr = static_cast<char*>(grown);
    // Growing from 1024 to 1025 zeroes byte 1024 alone; the bytes before it keep their contents.
    if (zeroNew) std::memset(b.Ptr + b.Capacity, 0, size - b.Capacity);
    b.Capacity = size;
    return true;
}

int SetExBuffer(DtbBuffer& b, const void* src, std::uint32_t size) {
    if ((b.Flags & kDtbBufOwned) == 0) {
        b.Ptr = static_cast<char*>(const_cast<void*>(src));
        b.Capacity = b.Length = src != nullptr ? size : 0;
        return 1;
    }
    if (!GrowOwned(b, size, false)) return 0;
    if (src != nullptr && size != 0) std::memmove(b.Ptr, src, size);
    b.Length = size;
    return 1;
}

// A buffer set to no bytes, as the setters leave it: an owned one keeps its room, a
// borrowed one lets go of the caller's bytes.
void EmptyBuffer(DtbBuffer& b) {
    if ((b.Flags & kDtbBufOwned) == 0) {
        b.Ptr = nullptr;
        b.Capacity = 0;
    }
    b.Length = 0;
}

}  // namespace

extern "C" {

// Overwrites the record without freeing, so one that still owns buffers must go through
// qoDtbRecordTerm first.
void qoDtbRecordInit(std::uint32_t flags, DtbRecord* rec) {
    *rec = CQoDtbRecord::kEmptyRecord;
    if ((flags & kNoText) == 0) InitBuffer(rec->Text);
    if ((flags & kNoExAttr) == 0) {
        InitBuffer(rec->ExAttr);
        InitBuffer(rec->SubExAttr);
    }
}

void qoDtbRecordTerm(DtbRecord* rec) {
    TermBuffer(rec->Text);
    TermBuffer(rec->ExAttr);
    TermBuffer(rec->SubExAttr);
    if (rec->Points.Ptr != nullptr) {
        // The points are an array from new[], unlike the byte buffers, which come from calloc and
        // realloc.
        delete[] rec->Points.Ptr;
        rec->Points.Ptr = nullptr;
        rec->Points.Count = 0;
        rec->Points.Capacity = 0;
    }
}

int qoDtbRecordSetString(DtbRecord* rec, const void* src, std::uint32_t size) {
    DtbBuffer& b = rec->Text;
    if ((b.Flags & kDtbBufOwned) != 0) {
        if (src != nullptr && src == b.Ptr) return 1;
        if (!GrowOwned(b, size, true)) return 0;
        if (src != nullptr && size != 0) std::memcpy(b.Ptr, src, size);
    } else {
        b.Ptr = static_cast<char*>(const_cast<void*>(src));
        b.Capacity = size;
    }
    b.Length = size;
    return 1;
}

int qoDtbRecordSetExAttr(DtbRecord* rec, const void* src, std::uint32_t size) {
    return SetExBuffer(rec->ExAttr, src, size);
}

int qoDtbRecordSetSubExAttr(DtbRecord* rec, const void* src, std::uint32_t size) {
    return SetExBuffer(rec->SubExAttr, src, size);
}

// Cell and Points stay as they are.
int qoDtbRecordClear(DtbRecord* rec) {
    std::memset(&rec->Rec, 0, sizeof(RecHead));
    std::memset(&rec->Kind, 0, sizeof(DtbRecKind));
    EmptyBuffer(rec->Text);
    std::memset(rec->ExAttrName, 0, sizeof(rec->ExAttrName));
    EmptyBuffer(rec->ExAttr);
    EmptyBuffer(rec->SubExAttr);
    return 1;
}

}  // extern "C"
