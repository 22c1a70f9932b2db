#include "desktop/photocheck/quistrel_interface.h"

#include <fstream>
#include <iterator>

#include "platform/files/files.h"
#include "platform/text/text.h"

void ConvertUtf8FileToAnsi(const std::string& Source, const std::string& Target) {
    std::ifstream in(platform::files::NativePath(Source), std::ios::binary);
    if (!in) return;
    std::string utf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return;
    std::string_view text = utf8;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    // Written whole or not at all: the reader takes a missing file for "no records",
    // never a truncated one for a short ledger.
    platform::files::WriteFileAtomic(Target, platform::text::FromUtf8(text).text);
}
