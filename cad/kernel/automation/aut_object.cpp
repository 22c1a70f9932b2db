#include "cad/kernel/automation/aut_object.h"

#include "cad/kernel/automation/aut_type_info.h"

#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "platform/threads/work_threads.h"

VT_IMPLEMENT_DYNAMIC(CAutQoObject, CCmdTarget)

namespace {

// Freed object blocks in sizes of 16 bytes up to 512; up to a thousand are kept of each
// size and the rest go back to the heap. Only the thread that first made an object (the
// host's, which drives the kernel) uses them, so nothing locks; objects of other threads
// come from the heap and go back to it. The sanitizer builds use the heap directly so that
// a use after free is still seen.
class ObjectBlocks {
public:
    static constexpr std::size_t kGrain = 16;
    static constexpr std::size_t kSizes = 32;
    static constexpr std::size_t kKept = 1024;

    static std::size_t Rounded(std::size_t size) { return (size + kGrain - 1) / kGrain * kGrain; }
    static bool Pooled(std::size_t size) {
#if defined(__SANITIZE_ADDRESS__)
        (void)size;
        return false;
#else
        return size > 0 && size <= kGrain * kSizes;
#endif
    }

    // True on the thread that owns the blocks; the first thread to ask becomes it.
    bool Mine() { return m_Owner.Mine(); }
    void* Take(std::size_t size) {
        const std::size_t n = Rounded(size) / kGrain - 1;
        Block* block = m_Free[n];
        if (!block) return nullptr;
        m_Free[n] = block->next;
        --m_nKept[n];
        return block;
    }
    // False when the block is not kept.
    bool Give(void* memory, std::size_t size) {
        const std::size_t n = Rounded(size) / kGrain - 1;
        if (m_nKept[n] >= kKept) return false;
        auto* block = static_cast<Block*>(memory);
        block->next = m_Free[n];
        m_Free[n] = block;
        ++m_nKept[n];
        return true;
    }

private:
    struct Block {
        Block* next;
    };
    platform::threads::FirstThread m_Owner;
    Block* m_Free[kSizes] = {};
    std::size_t m_nKept[kSizes] = {};
};

// Never destroyed: objects may be dropped while the process ends.
ObjectBlocks& Blocks() {
    static ObjectBlocks* blocks = new ObjectBlocks;
    return *blocks;
}

}  // namespace

void* CAutQoObject::operator new(std::size_t size) {
    if (!ObjectBlocks::Pooled(size)) return ::operator new(size);
    ObjectBlocks& blocks = Blocks();
    if (blocks.Mine()) {
        if (void* block = blocks.Take(size)) return block;
    }
    // Every pooled size is rounded up, so a block fits any object of its size.
    return ::operator new(ObjectBlocks::Rounded(size));
}

void* CAutQoObject::operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void CAutQoObject::operator delete(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (ObjectBlocks::Pooled(size)) {
        ObjectBlocks& blocks = Blocks();
        if (blocks.Mine() && blocks.Give(block, size)) return;
    }
    ::operator delete(block);
}

void CAutQoObject::operator delete(void* block, const std::nothrow_t&) noexcept {
    // Only reached when a constructor raised inside a nothrow new; the size is unknown
    // then, so the block goes back to the heap.
    ::operator delete(block);
}

CAutQoObject::~CAutQoObject() {
    CAutQoCollection::Remove(this, GetIDispatch());
    if (m_pOwner) m_pOwner->Release();
}

void CAutQoObject::KeepAlive(platform::com::DispatchObject* owner) {
    if (owner == m_pOwner) return;
    if (owner) owner->AddRef();
    if (m_pOwner) m_pOwner->Release();
    m_pOwner = owner;
}

platform::com::IDispatch* CAutQoObject::HandOut(CAutQoObject* made) {
    if (!made) platform::com::ThrowDispatchException(kNoObjectError);
    CAutQoCollection::Add(made, made->GetIDispatch());
    return made->GetIDispatch();
}

platform::com::VARIANT CAutQoObject::HandOutArray(const std::vector<CAutQoObject*>& made) {
    using namespace platform::com;
    bool complete = true;
    for (CAutQoObject* object : made) complete = complete && object;
    SAFEARRAY* array = complete ? SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(made.size()))
                                : nullptr;
    if (!array) {
        for (CAutQoObject* object : made) {
            if (object) object->Release();
        }
        ThrowDispatchException(kNoObjectError);
    }
    for (std::size_t i = 0; i < made.size(); ++i) {
        VARIANT element;
        VariantInit(&element);
        element.vt = VT_DISPATCH;
        element.pdispVal = HandOut(made[i]);
        LONG index = static_cast<LONG>(i);
        SafeArrayPutElement(array, &index, &element);  // takes a reference of its own
        element.pdispVal->Release();
    }
    VARIANT result;
    VariantInit(&result);
    result.vt = VT_ARRAY | VT_VARIANT;
    result.parray = array;
    return result;
}

const platform::com::IID* AutDispatchIID(const char* coclass) {
    const AutTypeInfo* info = FindAutTypeInfo(coclass);
    return info ? &info->iid : nullptr;
}

void CAutQoFigRef::Set(CQoFig* fig) {
    m_pFig = fig;
    m_Id = fig ? fig->GetFigID() : platform::win::FILETIME{};
}

CQoFig* CAutQoFigRef::Get() const {
    // Only the list of live figures is asked before the figure itself is touched; while
    // figures are kept out of that list, the figure manager's own list is asked.
    if (!m_pFig) return nullptr;
    const bool listed = CQoFig::m_bNotUseLstFig ? qoGetFigManager().GetIndex(m_pFig) >= 0
                                                : CQoFig::m_lstFig.Find(m_pFig) != nullptr;
    if (!listed) return nullptr;
    platform::win::FILETIME id = m_pFig->GetFigID();
    return id.dwLowDateTime == m_Id.dwLowDateTime && id.dwHighDateTime == m_Id.dwHighDateTime
               ? m_pFig
               : nullptr;
}
