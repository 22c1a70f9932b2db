// The record checks of the metafile readers, libUEMF's, loaded with the first metafile
// read: a process that reads none (a PDF converter) does not map the library.
#pragma once

#include <cstddef>

namespace platform::gdi {

// Whether an enhanced metafile record's own sizes, counts and offsets hold; false too
// when the checks cannot be had, so that the record is skipped. A record of a type the
// library has no check for passes unasked, as the library would pass it: the readers
// interpret no such record.
bool EmfRecordSafe(const char* record);
// Whether a Windows metafile record ending at most at `limit` holds, as above.
bool WmfRecordSafe(const char* record, const char* limit);

}  // namespace platform::gdi
