#include "cad/convkernel/bindings/outside_library.h"

#include <optional>
#include <vector>

#include "cad/convkernel/base/install_folders.h"
#include "platform/files/files.h"

namespace dynlib = platform::win::dynlib;

namespace {

// A longer announced text is taken for a broken answer, not allocated.
constexpr std::int32_t kMaxTextSize = 1 << 20;

std::optional<std::string>& PinnedRoot() {
    static std::optional<std::string> root;
    return root;
}

}  // namespace

CString GetZuOutsideLibraryRoot() {
    return PinnedRoot() ? CString(PinnedRoot()->c_str()) : GetCorlattPath();
}

void PinZuOutsideLibraryRootForTesting(const char* root) {
    if (root != nullptr)
        PinnedRoot() = root;
    else
        PinnedRoot().reset();
}

CZuOutsideLibrary::~CZuOutsideLibrary() {
    Free();
}

CZuOutsideLibrary& CZuOutsideLibrary::operator=(const CZuOutsideLibrary& other) {
    if (this == &other) return *this;
    Free();
    m_path = other.m_path;
    m_keep = other.m_keep;
    if (other.m_module != nullptr) m_module = dynlib::LoadLibrary(m_path.GetString());
    return *this;
}

bool CZuOutsideLibrary::Load(const char* folder, const char* file) {
    return LoadPath(GetZuOutsideLibraryRoot() + folder + file);
}

bool CZuOutsideLibrary::LoadPath(const char* path) {
    Free();
    m_path = path;
    m_module = dynlib::LoadLibrary(m_path.GetString());
    return m_module != nullptr;
}

int CZuOutsideLibrary::IsFileExist() const {
    const std::string folder = m_path.str().substr(0, m_path.str().find_last_of("/\\") + 1);
    const std::string name = dynlib::LibraryFileName(m_path.GetString());
    return platform::files::FileExists(folder + name) ? 1 : 0;
}

void* CZuOutsideLibrary::Find(const char* exportName) const {
    return m_module != nullptr ? dynlib::GetProcAddress(m_module, exportName) : nullptr;
}

void CZuOutsideLibrary::Free() {
    if (m_module != nullptr && !m_keep) dynlib::FreeLibrary(m_module);
    m_module = nullptr;
}

std::string ZuReadOutsideText(const std::function<std::int32_t(char*)>& call, bool exactLength) {
    const std::int32_t size = call(nullptr);
    if (size <= 0 || size > kMaxTextSize) return {};
    std::vector<char> buffer(static_cast<size_t>(size) + 1, '\0');
    call(buffer.data());
    if (exactLength) return std::string(buffer.data(), static_cast<size_t>(size));
    return std::string(buffer.data());
}
