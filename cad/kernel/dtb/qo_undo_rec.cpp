/*
 * Keeps the two byte blocks of an undo record and moves whole records to and from an archive.
 * Setting and appending go through static helpers that take a block's pointer and length together,
 * so an empty block is a null pointer with length 0. Storing writes a 20-byte head and then the
 * bytes, and loading reads them back in that order. The redraw and reset requests only set
 * condition bits on the undo controller.
 */
#include "cad/kernel/dtb/qo_undo_rec.h"

#include <cstdlib>
#include <cstring>
#include <tuple>

#include "cad/kernel/dtb/fig_host.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"

VT_IMPLEMENT_DYNCREATE(CQoUndoRec, CQoFigBase)

CQoUndoRec::CQoUndoRec(const CQoUndoRec& other) : CQoFigBase(other) {
    *this = other;
}

CQoUndoRec& CQoUndoRec::operator=(const CQoUndoRec& other) {
    // SetRec frees the target block before copying, so assigning a record to itself would copy
    // from freed memory.
    if (this == &other) return *this;
    CQoFigBase::operator=(other);
    m_iStatus = other.m_iStatus;
    m_iDtbNo = other.m_iDtbNo;
    m_iModifiedCount = other.m_iModifiedCount;
    m_dwCondition = other.m_dwCondition;
    SetRec(m_pNew, m_dwNewLength, other.m_pNew, other.m_dwNewLength);
    SetRec(m_pOld, m_dwOldLength, other.m_pOld, other.m_dwOldLength);
    return *this;
}

CQoUndoRec::~CQoUndoRec() {
    m_pNew = Free(m_pNew);
    m_pOld = Free(m_pOld);
}

void CQoUndoRec::SetFig(FigHost* fig) {
    CQoFigBase::SetFig(fig);
    // Unbinding with null keeps the count noted earlier.
    if (fig != nullptr) m_iModifiedCount = ModifiedCountOf(fig);
}

int CQoUndoRec::ModifiedCountOf(FigHost* fig) {
    return fig != nullptr ? static_cast<int>(fig->GetModifiedCount()) : 0;
}

// Field by field: fields gathered on the stack first would be read back in pieces wider
// than their stores, which the processor does not forward.
void CQoUndoRec::PackStoredHead(std::uint8_t* head, int status, int dtbNo, int modified,
                                std::uint32_t newLength, std::uint32_t oldLength) {
    // Five fields of 4 bytes at offsets 0 to 16 fill the 20 of kStoredHeadBytes. Serialize loads
    // them in this same order, so both must change together.
    std::memcpy(head, &status, 4);
    std::memcpy(head + 4, &dtbNo, 4);
    std::memcpy(head + 8, &modified, 4);
    std::memcpy(head + 12, &newLength, 4);
    std::memcpy(head + 16, &oldLength, 4);
}

namespace {

void Request(const CQoUndoRec& rec, std::uint32_t bits) {
    if (CQoUndoCtrl* ctrl = rec.GetUndoCtrl()) ctrl->ConditionON(bits);
}

}  // namespace

void CQoUndoRec::DoResetSegmap() const {
    Request(*this, kUndoResetSegmap);
}

void CQoUndoRec::DoRedraw() const {
    Request(*this, kUndoRedraw);
}

void CQoUndoRec::DoUpdateGdi() const {
    Request(*this, kUndoRedraw | kUndoUpdateGdi);
}

void CQoUndoRec::DoResetViewArea() const {
    Request(*this, kUndoResetViewArea);
}

std::uint8_t* CQoUndoRec::Alloc(std::uint32_t size) {
    // malloc(0) may return null, so one byte is asked for and null means only that memory ran out.
    return static_cast<std::uint8_t*>(std::malloc(size == 0 ? 1 : size));
}

std::uint8_t* CQoUndoRec::Free(std::uint8_t* block) {
    std::free(block);
    return nullptr;
}

std::uint32_t CQoUndoRec::SetRec(std::uint8_t*& block, std::uint32_t& length, const void* data,
                                 std::uint32_t size) {
    if (data == nullptr) size = 0;
    std::uint8_t* room = RecRoom(block, length, size);
    if (room == nullptr) return 0;
    std::memcpy(room, data, size);
    return size;
}

std::uint8_t* CQoUndoRec::RecRoom(std::uint8_t*& block, std::uint32_t& length, std::uint32_t size) {
    // The old block goes first, so after a failed allocation the block is empty rather than
    // unchanged, and data passed to SetRec must not point into it.
    DelRec(block, length);
    if (size == 0) return nullptr;
    block = Alloc(size);
    if (block == nullptr) return nullptr;
    length = size;
    return block;
}

int CQoUndoRec::AddRec(std::uint8_t*& block, std::uint32_t& length, const void* data,
                       std::uint32_t size) {
    if (size == 0) return 1;
    // With length 0xFFFFFFF0 and size 0x20 the limit is 0xFFFFFFDF, so the append is refused
    // before the 32-bit sum can wrap.
    if (data == nullptr || length > UINT32_MAX - size) return 0;
    // realloc leaves the old block valid when it fails, so block is replaced only after success.
    // Length 10 plus 4 bytes gives 14, with the new bytes at 10 to 13.
    auto* grown = static_cast<std::uint8_t*>(std::realloc(block, length + size));
    if (grown == nullptr) return 0;
    std::memcpy(grown + length, data, size);
    block = grown;
    length += size;
    return 1;
}

void CQoUndoRec::DelRec(std::uint8_t*& block, std::uint32_t& length) {
    block = Free(block);
    length = 0;
}

const std::uint8_t* CQoUndoRec::GetRec(const std::uint8_t* block, std::uint32_t length,
                                       std::uint32_t offset) {
    if (block == nullptr || length == 0 || offset >= length) return nullptr;
    return block + offset;
}

void CQoUndoRec::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        std::uint8_t head[kStoredHeadBytes];
        PackStoredHead(head, m_iStatus, m_iDtbNo, m_iModifiedCount, m_dwNewLength, m_dwOldLength);
        ar.Write(head, sizeof head);
        if (m_dwNewLength != 0) ar.Write(m_pNew, m_dwNewLength);
        if (m_dwOldLength != 0) ar.Write(m_pOld, m_dwOldLength);
        return;
    }
    DelRecNew();
    DelRecOld();
    std::int32_t status = 0;
    std::int32_t dtbNo = 0;
    std::int32_t modified = 0;
    std::uint32_t newLength = 0;
    std::uint32_t oldLength = 0;
    ar >> status >> dtbNo >> modified >> newLength >> oldLength;
    m_iStatus = status;
    m_iDtbNo = dtbNo;
    m_iModifiedCount = modified;
    // The lengths are checked against what the archive holds before a block is made.
    ar.CheckRemaining(static_cast<std::uint64_t>(newLength) + oldLength, 1);
    // Each length is set only after its bytes have arrived; when the allocation or the read
    // throws, it is still 0 and the destructor frees whatever block was made.
    for (auto [block, length, size] : {std::tuple{&m_pNew, &m_dwNewLength, newLength},
                                       std::tuple{&m_pOld, &m_dwOldLength, oldLength}}) {
        if (size == 0) continue;
        *block = Alloc(size);
        if (*block == nullptr) throw CMemoryException();
        ar.EnsureRead(*block, size);
        *length = size;
    }
}
