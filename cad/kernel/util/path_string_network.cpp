#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cad/kernel/util/local_resource.h"
#include "cad/kernel/util/path_string.h"
#include "cad/kernel/util/unc.h"
#include "platform/text/text.h"
#include "platform/win/resources/version.h"

namespace resources = platform::win::resources;

namespace {

// A name of the pair that is a prefix of the path, letter case ignored.
bool StartsWithName(std::string_view path, const std::string& name) {
    return name.size() <= path.size() &&
           platform::text::CompareIgnoreAsciiCase(path.substr(0, name.size()), name) == 0;
}

bool IsUnc(std::string_view path) {
    return path.size() >= 2 && path[0] == '\\' && path[1] == '\\';
}

// The kernel's own version record, read once from its file.
const std::optional<resources::VersionRecord>& KernelRecord() {
    static const std::optional<resources::VersionRecord> record = [] {
        const std::string path = resources::ModuleFilePath(KernelExtensionModule().hModule);
        if (path.empty()) return std::optional<resources::VersionRecord>();
        return resources::InspectLibraryFile(path).record;
    }();
    return record;
}

bool SameValue(const resources::VersionRecord& a, const resources::VersionRecord& b,
               std::string_view key) {
    const std::string* x = a.Find(key);
    const std::string* y = b.Find(key);
    return x != nullptr && y != nullptr && *x == *y;
}

}  // namespace

CQoUNC::CQoUNC(const std::vector<Connection>& connections) {
    for (const Connection& c : connections) {
        if (m_pairs.size() == 64) break;
        if (c.first.empty() || c.second.empty() || c.first.size() > 259 || c.second.size() > 259)
            continue;
        m_pairs.push_back(c);
    }
}

const char* CQoUNC::GetLocalName(int i) const {
    return i >= 0 && i < GetCount() ? m_pairs[static_cast<size_t>(i)].first.c_str() : nullptr;
}

const char* CQoUNC::GetRemoteName(int i) const {
    return i >= 0 && i < GetCount() ? m_pairs[static_cast<size_t>(i)].second.c_str() : nullptr;
}

namespace {

// The first pair whose name on one side starts the path, -1 when none; and the path with
// that name replaced by the pair's name on the other side.
using Side = std::string CQoUNC::Connection::*;

int FindPair(const std::vector<CQoUNC::Connection>& pairs, std::string_view path, Side side) {
    for (size_t i = 0; i < pairs.size(); ++i)
        if (StartsWithName(path, pairs[i].*side)) return static_cast<int>(i);
    return -1;
}

int Convert(const std::vector<CQoUNC::Connection>& pairs, std::string_view path, Side from, Side to,
            CString& out) {
    const int i = FindPair(pairs, path, from);
    if (i < 0) return 0;
    const CQoUNC::Connection& c = pairs[static_cast<size_t>(i)];
    out = CString(c.*to + std::string(path.substr((c.*from).size())));
    return 1;
}

}  // namespace

int CQoUNC::FindLocal(std::string_view path) const {
    return FindPair(m_pairs, path, &Connection::first);
}

int CQoUNC::FindRemote(std::string_view path) const {
    return FindPair(m_pairs, path, &Connection::second);
}

int CQoUNC::ToUnc(std::string_view path, CString& out) const {
    return Convert(m_pairs, path, &Connection::first, &Connection::second, out);
}

int CQoUNC::ToLocal(std::string_view path, CString& out) const {
    return Convert(m_pairs, path, &Connection::second, &Connection::first, out);
}

int CQoPathString::CheckMFCEnviron(const char* libraryPath) {
    if (libraryPath == nullptr) return kNotReadable;
    const resources::LibraryFile file = resources::InspectLibraryFile(libraryPath);
    switch (file.kind) {
        case resources::LibraryFile::Kind::Unreadable:
        case resources::LibraryFile::Kind::NotElf:
            return kNotReadable;
        case resources::LibraryFile::Kind::OtherMachine:
            return kNotNative | kOtherText | kOtherDebug | kOtherVersion;
        case resources::LibraryFile::Kind::Native:
            break;
    }
    int result = kOtherText | kOtherDebug | kOtherVersion;
    const std::optional<resources::VersionRecord>& kernel = KernelRecord();
    if (!file.record || !kernel) return result;
    if (SameValue(*file.record, *kernel, "AbiTag")) result = kOtherText | kOtherDebug;
    if (SameValue(*file.record, *kernel, "NarrowText")) result &= ~kOtherText;
    if ((file.record->fixed.dwFileFlags & resources::VS_FF_DEBUG) ==
        (kernel->fixed.dwFileFlags & resources::VS_FF_DEBUG))
        result &= ~kOtherDebug;
    return result;
}

int CQoPathString::IsUncPath() const {
    return IsUnc(str()) ? 1 : 0;
}

int CQoPathString::SetUncPath(const char* path) {
    const std::string_view p = path != nullptr ? path : "";
    if (IsUnc(p)) {
        *this = CQoPathString(path);
        return 1;
    }
    const CQoUNC connections;
    CString unc;
    if (p.empty() || !connections.ToUnc(p, unc)) return 0;
    *this = CQoPathString(unc);
    return 1;
}

int CQoPathString::SetLocalPath(const char* path) {
    const std::string_view p = path != nullptr ? path : "";
    if (!IsUnc(p)) {
        *this = CQoPathString(path);
        return 1;
    }
    const CQoUNC connections;
    CString local;
    if (!connections.ToLocal(p, local)) return 0;
    *this = CQoPathString(local);
    return 1;
}

int CQoPathString::CompareUNC(const char* a, const char* b) {
    const CString x(a);
    if (x.CompareNoCase(b != nullptr ? b : "") == 0) return 1;
    CQoPathString ua;
    CQoPathString ub;
    if (!ua.SetUncPath(a) || !ub.SetUncPath(b)) return 0;
    return ua.CompareNoCase(ub) == 0 ? 1 : 0;
}
