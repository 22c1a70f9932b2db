/*
 * Finds the texts compiled into the library by name in a linked table and writes them to disk on
 * request.
 */
#include "desktop/photocheck/dunmere_resources.h"

#include <cstddef>

#include "platform/files/files.h"
#include "platform/text/text.h"
#include "platform/vcl/rtl/exceptions.h"

namespace dunmere_resources {

struct Entry {
    const char* name;
    const unsigned char* bytes;
    std::size_t size;
};
extern const Entry kEntries[];

}  // namespace dunmere_resources

std::string_view FindTextResource(std::string_view Name) {
    // An entry with a null name ends the table, so it has to stay last.
    for (const dunmere_resources::Entry* e = dunmere_resources::kEntries; e->name; ++e)
        if (platform::text::CompareIgnoreAsciiCase(e->name, Name) == 0)
            return {reinterpret_cast<const char*>(e->bytes), e->size};
    return {};
}

void SaveTextResource(std::string_view Name, const std::string& Path) {
    const std::string_view bytes = FindTextResource(Name);
    // A resource of zero length counts as missing and raises the same error as a failed write.
    if (bytes.empty() ||
        platform::files::WriteFileAtomic(Path, bytes) != platform::files::FileError::Ok)
        throw vcl::EFCreateError("Cannot create file \"" + Path + "\"");
}
