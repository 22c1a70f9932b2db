#include "cad/convkernel/road/zucv_rosen_data.h"

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "cad/convkernel/xmlzip/zip_helper.h"
#include "cad/convkernel/xmlzip/zip_xml_document.h"
#include "platform/files/user_folders.h"
#include "platform/mfc/list.h"
#include "platform/text/text.h"

namespace {

// The format versions (times 1000) from this one on are a newer kernel's.
constexpr int kFirstUnreadVersion = 102;

// A folder of its own below the private temporary folder, removed with the object.
class UnpackFolder {
public:
    UnpackFolder() {
        std::string pattern = platform::files::PrivateTempFolder();
        if (!pattern.empty() && pattern.back() != '/') pattern += '/';
        pattern += "rosenXXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) m_native = pattern;
    }
    ~UnpackFolder() {
        std::error_code ignored;
        if (!m_native.empty()) std::filesystem::remove_all(m_native, ignored);
    }
    UnpackFolder(const UnpackFolder&) = delete;
    UnpackFolder& operator=(const UnpackFolder&) = delete;
    bool IsMade() const { return !m_native.empty(); }
    CString Path() const { return CString(platform::text::Utf8ToCp932(m_native + "/")); }

private:
    std::string m_native;
};

}  // namespace

int CZuCvRosenData::IsReadVersion(const char* path) {
    if (path == nullptr) return 0;
    UnpackFolder folder;
    if (!folder.IsMade()) return 0;
    CStringList files;
    if (!CZuZipHelper::Instance()->DoDecompress(path, &files, folder.Path()) || files.IsEmpty()) return 0;
    CZuXmlDocument document;
    if (!document.LoadXml(files.GetHead())) return 0;
    const CZuXmlNode root = document.GetChildNode(0);
    if (root.IsNull() || document.IsExistNode("ZuRosenData") == 0) return 0;
    CString version;
    if (!root.GetAttr("version", version)) return 1;
    return std::atoi(version) / 1000 < kFirstUnreadVersion ? 1 : 0;
}
