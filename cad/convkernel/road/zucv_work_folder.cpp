/*
 * Makes a uniquely named temporary folder on construction and deletes it on destruction, ignoring
 * errors while deleting.
 */
#include "cad/convkernel/road/zucv_work_folder.h"

#include <stdlib.h>

#include <filesystem>

#include "platform/files/user_folders.h"
#include "platform/text/text.h"

CZuCvWorkFolder::CZuCvWorkFolder() {
    std::string pattern = platform::files::PrivateTempFolder();
    if (pattern.empty()) return;
    if (pattern.back() != '/') pattern += '/';
    pattern += "zucvXXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return;
    // Set only once mkdtemp has succeeded and filled in the name, so after a failure the
    // destructor deletes nothing.
    m_native = pattern;
    m_path = CString(platform::text::Utf8ToCp932(m_native + "/"));
}

CZuCvWorkFolder::~CZuCvWorkFolder() {
    std::error_code ignored;
    if (!m_native.empty()) std::filesystem::remove_all(m_native, ignored);
}
