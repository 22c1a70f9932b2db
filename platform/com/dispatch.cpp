#include "platform/com/dispatch.h"

namespace platform::com {

VariantEnumerator::VariantEnumerator(const std::vector<VARIANT>& values) {
    values_.reserve(values.size());
    for (const VARIANT& value : values) {
        VARIANT copy;
        VariantInit(&copy);
        VariantCopy(&copy, &value);
        values_.push_back(copy);
    }
}

VariantEnumerator::~VariantEnumerator() {
    for (VARIANT& value : values_) VariantClear(&value);
}

HRESULT VariantEnumerator::QueryInterface(const IID& iid, void** object) {
    return QueryOneInterface<IEnumVARIANT>(this, IID_IEnumVARIANT, iid, object);
}

ULONG VariantEnumerator::AddRef() { return ++references_; }

ULONG VariantEnumerator::Release() {
    ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

HRESULT VariantEnumerator::Next(ULONG count, VARIANT* out, ULONG* fetched) {
    if (!out && count) return E_POINTER;
    ULONG done = 0;
    while (done < count && next_ < values_.size()) {
        HRESULT hr = VariantCopy(&out[done], &values_[next_]);
        if (FAILED(hr)) break;
        ++done;
        ++next_;
    }
    if (fetched) *fetched = done;
    return done == count ? S_OK : S_FALSE;
}

HRESULT VariantEnumerator::Skip(ULONG count) {
    std::size_t left = values_.size() - next_;
    next_ += count < left ? count : left;
    return count <= left ? S_OK : S_FALSE;
}

HRESULT VariantEnumerator::Reset() {
    next_ = 0;
    return S_OK;
}

HRESULT VariantEnumerator::Clone(IEnumVARIANT** copy) {
    if (!copy) return E_POINTER;
    auto* clone = new VariantEnumerator(values_);
    clone->next_ = next_;
    *copy = clone;
    return S_OK;
}

}  // namespace platform::com
