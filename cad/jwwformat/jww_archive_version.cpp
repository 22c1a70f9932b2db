/*
 * Keeps one process-wide version number and one recursive mutex.
 */
#include "cad/jwwformat/jww_archive_version.h"

#include <atomic>

namespace {

std::atomic<int> g_archiveVersion{300};

std::recursive_mutex& JwwLock() {
    static std::recursive_mutex lock;
    return lock;
}

}  // namespace

int JwwGetArchiveVersion() { return g_archiveVersion.load(std::memory_order_relaxed); }

void JwwSetArchiveVersion(int version) { g_archiveVersion.store(version, std::memory_order_relaxed); }

// The mutex is held before the reset, so a waiting thread cannot disturb a running operation's
// version.
CJwwArchiveLock::CJwwArchiveLock() : m_lock(JwwLock()) { JwwSetArchiveVersion(300); }
