#include "cad/kernel/util/data_array.h"

#include <cstring>

#include "cad/kernel/util/qo_table_archive.h"
#include "platform/mfc/exceptions.h"

VT_IMPLEMENT_SERIAL(CQoDataArray, CObject, 0)

namespace {

constexpr const char* kTag = "@DataArray@";
constexpr std::uint32_t kVersion = 1;
constexpr unsigned kReservedBytes = 128;
// The name of the item records in the exceptions of a load.
constexpr const char* kItemName = "CQoNameData";
// The smallest item: the leading value, the reserved bytes, an empty name and a length.
constexpr std::uint64_t kMinItemBytes = 4 + kReservedBytes + 1 + 4;

}  // namespace

CQoDataArray::~CQoDataArray() = default;

CQoDataArray& CQoDataArray::operator=(const CQoDataArray& other) {
    if (&other == this) return *this;
    RemoveAll();
    m_items.reserve(other.m_items.size());
    for (const auto& item : other.m_items) m_items.push_back(std::make_unique<Item>(*item));
    return *this;
}

int CQoDataArray::Find(const char* name) const {
    if (name == nullptr) return -1;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->name.str() == name) return static_cast<int>(i);
    }
    return -1;
}

const char* CQoDataArray::GetName(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return m_items[static_cast<std::size_t>(index)]->name.GetString();
}

const void* CQoDataArray::GetAt(const char* name, unsigned long* length) const {
    const int index = Find(name);
    if (index < 0) return nullptr;
    const Item& item = *m_items[static_cast<std::size_t>(index)];
    if (length != nullptr) *length = item.data.size();
    static const std::uint8_t kNoBytes = 0;
    return item.data.empty() ? &kNoBytes : item.data.data();
}

int CQoDataArray::SetAt(const char* name, const void* data, unsigned long length) {
    if (name == nullptr) return 0;
    std::vector<std::uint8_t> bytes(length);
    if (data != nullptr && length > 0) std::memcpy(bytes.data(), data, length);
    const int index = Find(name);
    if (index >= 0) {
        m_items[static_cast<std::size_t>(index)]->data = std::move(bytes);
    } else {
        m_items.push_back(std::make_unique<Item>(Item{CString(name), std::move(bytes)}));
    }
    return 1;
}

int CQoDataArray::RemoveAt(const char* name) {
    const int index = Find(name);
    if (index < 0) return 0;
    m_items.erase(m_items.begin() + index);
    return 1;
}

void CQoDataArray::RemoveAll() {
    m_items.clear();
}

void CQoDataArray::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << kTag;
        ar << kVersion;
        ar << static_cast<std::uint32_t>(m_items.size());
        const std::uint8_t reserved[kReservedBytes] = {};
        for (const auto& item : m_items) {
            ar << static_cast<std::uint32_t>(0);
            ar.Write(reserved, kReservedBytes);
            ar << item->name;
            ar << static_cast<std::uint32_t>(item->data.size());
            if (!item->data.empty()) {
                ar.Write(item->data.data(), static_cast<unsigned>(item->data.size()));
            }
        }
        return;
    }

    qo_table_archive::ExpectTag(ar, kTag, GetRuntimeClass()->m_lpszClassName);
    std::uint32_t version = 0;
    ar >> version;
    RemoveAll();
    if (version > kVersion) return;

    std::uint32_t count = 0;
    ar >> count;
    if (count > ar.GetRemainingBytes() / kMinItemBytes) {
        throw CArchiveException(CArchiveException::endOfFile, kItemName);
    }
    m_items.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t leading = 0;
        ar >> leading;
        std::uint8_t reserved[kReservedBytes];
        if (ar.Read(reserved, kReservedBytes) != kReservedBytes) {
            throw CArchiveException(CArchiveException::endOfFile, kItemName);
        }
        auto item = std::make_unique<Item>();
        ar >> item->name;
        std::uint32_t length = 0;
        ar >> length;
        if (ar.GetRemainingBytes() < length) {
            throw CArchiveException(CArchiveException::endOfFile, kItemName);
        }
        item->data.resize(length);
        if (length > 0 && ar.Read(item->data.data(), length) != length) {
            throw CArchiveException(CArchiveException::endOfFile, kItemName);
        }
        m_items.push_back(std::move(item));
    }
}
