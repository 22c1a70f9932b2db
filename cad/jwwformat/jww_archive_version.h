// The one archive version of the process that the JW element classes read while they are
// stored or loaded (the pen-width word, the dimension extension and the image section
// depend on it), and the lock that keeps two JWW loads or saves of the process apart.
//
// A load or save holds a CJwwArchiveLock for its whole length: taking it sets the version
// to 300, the start value of every load and save; the operation then sets the version of
// the head it read. Threads wait for each other; one thread may take the lock again
// inside its own operation.
#pragma once

#include <mutex>

// The current archive version (300 until an operation sets another).
int JwwGetArchiveVersion();
void JwwSetArchiveVersion(int version);

class CJwwArchiveLock {
public:
    CJwwArchiveLock();
    ~CJwwArchiveLock() = default;
    CJwwArchiveLock(const CJwwArchiveLock&) = delete;
    CJwwArchiveLock& operator=(const CJwwArchiveLock&) = delete;

private:
    std::unique_lock<std::recursive_mutex> m_lock;
};
