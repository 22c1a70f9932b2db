// CQoUNC: a snapshot of the network disk drives connected at the moment it is made, and
// the conversions of paths through it. Used by CQoPathString's UNC operations.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"

class CQoUNC : public CObject {
public:
    using Connection = std::pair<std::string, std::string>;  // local name, remote name

    // The drives connected now. This platform connects no network drives (UNC names
    // never exist here), so the snapshot is empty.
    CQoUNC() = default;
    // A snapshot of the given connections in their order: at most 64 pairs; a pair
    // without a local or a remote name, or with a name longer than 259 bytes, is skipped.
    explicit CQoUNC(const std::vector<Connection>& connections);

    int GetCount() const { return static_cast<int>(m_pairs.size()); }
    // The local ("Z:") or remote ("\\server\share") name of pair i; null beyond the count.
    const char* GetLocalName(int i) const;
    const char* GetRemoteName(int i) const;

    // The first pair whose local (remote) name is a prefix of the path, letter case
    // ignored; -1 when none.
    int FindLocal(std::string_view path) const;
    int FindRemote(std::string_view path) const;

    // The path with the local name of its drive replaced by the remote name (or the other
    // way round): 1 with the result in out, 0 when no pair matches (out unchanged).
    int ToUnc(std::string_view path, CString& out) const;
    int ToLocal(std::string_view path, CString& out) const;

private:
    std::vector<Connection> m_pairs;
};
