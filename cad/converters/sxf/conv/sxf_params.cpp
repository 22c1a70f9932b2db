// The options of the SXF converters in their files: the registration file "<Class>.ini",
// which names the active parameter file, and the parameter file itself.
//
// Both are kept in the user's config folder for the library ("Savrel/"), since the
// library's own folder is read-only; a file missing there is looked for beside the
// library, where shipped parameter files lie.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/kernel/util/debug_output.h"
#include "cad/kernel/util/locale_helper.h"
#include "cad/kernel/util/relative_path.h"
#include "platform/files/files.h"
#include "platform/files/user_folders.h"
#include "platform/text/text.h"
#include "platform/win/profile/profile.h"

namespace {

namespace profile = platform::win::profile;
namespace files = platform::files;

// Carries the converter's options between its members and two text files. LoadRegistration finds
// the active parameter file through the registration and hands it to LoadParamFile;
// SaveRegistration and SaveParamFile write the same two files back. Both files are tied to the
// runtime class name, by a key in the registration and by a header line in the parameter file, so
// each converter class accepts only its own. Options that are left out of a saved file are those
// that are off.
constexpr char kInvalid[] = "Invalid";

// The default "Invalid" comes back when the key or the file is missing, which lets a caller tell
// that from an empty value. The buffer holds 260 characters and the closing zero.
CString ReadString(const char* section, const char* key, const std::string& file) {
    char buffer[261] = {};
    profile::GetPrivateProfileStringA(section, key, kInvalid, buffer, sizeof buffer, file.c_str());
    return CString(buffer);
}

std::string Trim(const std::string& line) {
    const char* blanks = " \t\r\n";
    const std::size_t first = line.find_first_not_of(blanks);
    // A line of blanks ends here, so the search for the last character below always finds one.
    if (first == std::string::npos) return {};
    return line.substr(first, line.find_last_not_of(blanks) - first + 1);
}

bool EqualsIgnoreCase(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    // Both must end together: "Input" against "InputLevel" leaves the loop without a difference
    // but fails here.
    return i == a.size() && b[i] == '\0';
}

// The lines of a text file without their line ends; false when it cannot be read.
bool ReadLines(const char* path, std::vector<std::string>* lines) {
    if (path == nullptr) return false;
    std::FILE* file = std::fopen(files::NativePath(path).c_str(), "rb");
    if (file == nullptr) return false;
    std::string data;
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) data.append(chunk, n);
    std::fclose(file);
    std::size_t start = 0;
    // A last line without a line end is still read, and a closing line end adds no empty line:
    // "a\r\nb\n" gives "a" and "b". Lines are added to what the caller's list already holds.
    while (start < data.size()) {
        std::size_t end = data.find('\n', start);
        if (end == std::string::npos) end = data.size();
        std::string line = data.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines->push_back(line);
        start = end + 1;
    }
    return true;
}

}  // namespace

CString CQoSfcConv::GetSettingsFolder() {
    return CString(files::UserConfigFolder() + "Savrel/");
}

// The user's own file wins over the shipped one. When neither exists the user's path is returned,
// and the reader then fails on it.
CString CQoSfcConv::SettingsFile(const char* name) const {
    const CString own = GetSettingsFolder() + name;
    if (files::FileExists(own.str()) || m_strModuleDir.IsEmpty()) return own;
    const CString shipped = m_strModuleDir + name;
    return files::FileExists(shipped.str()) ? shipped : own;
}

// The line is compared whole and exactly, so a parameter file made for another converter class, or
// one with another version text, is not recognised.
CString CQoSfcConv::HeaderLine() const {
    char line[300];
    std::snprintf(line, sizeof line, ";%s Version 1.00", GetRuntimeClass()->m_lpszClassName);
    return CString(line);
}

// The background, attribute and template options are cleared before any check, so a return of 0
// leaves them off, while the version, level and read and write options keep their values.
int CQoSfcConv::LoadRegistration() {
    m_bWhiteBack = 0;
    m_nOptimizeAttr = 0;
    m_strTemplate.Empty();
    if (m_strModuleDir.IsEmpty()) CheckLibrary();
    if (m_strModuleDir.IsEmpty()) return 0;
    const std::string ini = SettingsFile(CString(GetRuntimeClass()->m_lpszClassName) + ".ini").str();
    const CString className = ReadString("Registration", "ClassName", ini);
    // A missing registration also ends here, since "Invalid" does not match the class name.
    if (className != GetRuntimeClass()->m_lpszClassName) return 0;
    const CString param = ReadString("Settings", "ParamName", ini);
    if (param.IsEmpty() || param == kInvalid) return 0;
    m_strParamName = param;
    // The result is kept, so DoLoad reads the registration again only as long as this has not
    // succeeded.
    m_bInitialized = LoadParamFile(SettingsFile(m_strParamName), nullptr);
    return m_bInitialized;
}

int CQoSfcConv::IsParamFile(const char* path) const {
    std::vector<std::string> lines;
    if (!ReadLines(path, &lines)) return 0;
    const std::string header = HeaderLine().str();
    // The header may stand on any line, but without blanks around it, as the lines are not
    // trimmed.
    for (const std::string& line : lines)
        if (line == header) return 1;
    return 0;
}

// Without a key the whole file is read; with one, only the first setting of that name, given as
// "OutputVer" or, for a section, as "[Template]". The result is 1 as soon as the file could be
// read, even if nothing in it was used.
int CQoSfcConv::LoadParamFile(const char* path, const char* key) {
    // A file has no section for an option that is off, so a full read has to start from off;
    // otherwise an older value would survive it.
    if (key == nullptr) {
        m_bWhiteBack = 0;
        m_nOptimizeAttr = 0;
    }
    std::vector<std::string> lines;
    if (!ReadLines(path, &lines)) return 0;
    const std::string header = HeaderLine().str();
    std::size_t i = 0;
    while (i < lines.size() && lines[i] != header) ++i;
    bool inSections = false;
    // Steps past the header; what stands above it is ignored. Without a header the index is
    // already beyond the last line and no setting is read.
    for (++i; i < lines.size(); ++i) {
        std::string line = Trim(lines[i]);
        if (line.empty() || line[0] == ';') continue;
        // Cuts off a remark behind the value, such as those SaveParamFile adds in Japanese, before
        // the value is trimmed and converted.
        line = line.substr(0, line.find(';'));
        if (line == "[BackColor]" || line == "[Template]" || line == "[OptimizeAttr]") {
            inSections = true;
            if (key != nullptr && line != key) continue;
            // A section keeps its value on the line after its name. If that line opens another
            // section, the present one has no value and its option is left alone.
            const std::string value = i + 1 < lines.size() ? Trim(lines[i + 1]) : std::string();
            if (!value.empty() && value[0] == '[') {
                if (key != nullptr) break;
                continue;  // the next line is read again as a section
            }
            if (i + 1 >= lines.size()) break;
            ++i;
            if (line == "[BackColor]") {
                // Only the exact word "White" switches the option on; any other value switches it
                // off.
                m_bWhiteBack = value == "White" ? 1 : 0;
            } else if (line == "[Template]") {
                const bool absolute = value.rfind("\\\\", 0) == 0 || value.compare(1, 2, ":\\") == 0 ||
                                      (!value.empty() && value[0] == '/');
                // A relative path is joined to the library's folder, the same base from which
                // SaveParamFile makes it relative.
                m_strTemplate = absolute ? CString(value) : m_strModuleDir + value.c_str();
            } else {
                m_nOptimizeAttr = std::atoi(value.c_str());
            }
            if (key != nullptr) break;
            continue;
        }
        // The plain settings belong above the first section; once a section was seen, lines with
        // "=" are passed over.
        if (inSections) continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0) continue;
        const std::string name = Trim(line.substr(0, eq));
        const std::string value = Trim(line.substr(eq + 1));
        if (key != nullptr && !EqualsIgnoreCase(name, key)) continue;
        const long n = std::strtol(value.c_str(), nullptr, 10);
        if (EqualsIgnoreCase(name, "OutputVer")) {
            // A number outside 0 to 2 is ignored and the present value stays: "OutputVer=5"
            // changes nothing.
            if (n >= 0 && n <= 2) m_nOutputVer = static_cast<int>(n);
        } else if (EqualsIgnoreCase(name, "InputLevel")) {
            if (n >= 0 && n <= 2) m_nInputLevel = static_cast<int>(n);
        } else if (EqualsIgnoreCase(name, "ReadOption")) {
            m_nReadOption = static_cast<std::uint32_t>(std::strtoul(value.c_str(), nullptr, 10)) & 1u;
        } else if (EqualsIgnoreCase(name, "WriteOption")) {
            // Only the two lowest bits are kept, so 6 becomes 2; ReadOption above keeps only the
            // lowest.
            m_nWriteOption = static_cast<std::uint32_t>(std::strtoul(value.c_str(), nullptr, 10)) & 3u;
        } else {
            continue;
        }
        if (key != nullptr) break;
    }
    // A template takes precedence over the white background, also when just one setting was read.
    if (!m_strTemplate.IsEmpty()) m_bWhiteBack = 0;
    return 1;
}

CString CQoSfcConv::MakeRelativePath(const char* path, const char* base) { return qoMakeRelativePath(path, base); }

int CQoSfcConv::SaveRegistration() {
    if (m_strModuleDir.IsEmpty()) CheckLibrary();
    if (m_strModuleDir.IsEmpty()) return 0;
    const CString folder = GetSettingsFolder();
    // The registration is written to the user's folder even if it was read from beside the
    // library, so the folder may not exist yet.
    files::CreateFolders(folder.str());
    const std::string ini = (folder + GetRuntimeClass()->m_lpszClassName + ".ini").str();
    bool written = profile::WritePrivateProfileStringA("Registration", "ClassName", GetRuntimeClass()->m_lpszClassName,
                                                       ini.c_str()) != 0;
    // The call stands before "&& written" so that every key is tried even after an earlier one
    // failed.
    written = profile::WritePrivateProfileStringA("Registration", "Version", "1", ini.c_str()) != 0 && written;
    written = profile::WritePrivateProfileStringA("Settings", "ParamName", m_strParamName, ini.c_str()) != 0 && written;
    if (!written) cad::util::DebugOutput("CQoSfcConv::SaveRegistration: " + ini + " was not written\n");
    // A failed write is told only through the debug output; 0 is returned just when the library's
    // folder is unknown.
    return 1;
}

// Rebuilds the whole file from the members. Of an existing file only the remarks right below the
// header are carried over.
int CQoSfcConv::SaveParamFile(const char* path) {
    if (path == nullptr || path[0] == '\0') return 0;
    const bool japan = CQoLocaleHelper::IsJapan() != 0;
    const std::string header = HeaderLine().str();
    std::vector<std::string> lines{header};
    std::vector<std::string> old;
    if (ReadLines(path, &old)) {
        bool seen = false;
        for (const std::string& line : old) {
            if (!seen) {
                // Skips everything up to and including the old header, which is already the first
                // line of the new text.
                seen = line == header;
                continue;
            }
            const std::string trimmed = Trim(line);
            if (trimmed.empty()) continue;
            // The first line that is no remark ends the copying, so remarks further down are not
            // kept. Empty lines among the remarks are dropped.
            if (trimmed[0] != ';') break;
            lines.push_back(line);  // as read, leading blanks included
        }
    } else {
        const std::string rule = ";" + std::string(78, '=');
        const bool sfc = header.find("Sfc", 1) != std::string::npos;
        lines.push_back(rule);
        if (japan)
            lines.push_back(sfc ? ";\tSFCファイル変換時に使用する変換パラメータです。"
                                : ";\tP21ファイル変換時に使用する変換パラメータです。");
        else
            lines.push_back(sfc ? ";\tfor SFC Converter Settings" : ";\tfor P21 Converter Settings");
        lines.push_back(rule);
    }
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    char key[160];
    // The Japanese remarks start with ";" and so are cut off again when LoadParamFile reads the
    // line.
    std::snprintf(key, sizeof key, japan ? "OutputVer=%d\t\t\t;書き出しバージョン\r\n" : "OutputVer=%d\r\n", m_nOutputVer);
    text += key;
    std::snprintf(key, sizeof key, japan ? "InputLevel=%d\t\t;読み込みレベル\r\n" : "InputLevel=%d\r\n", m_nInputLevel);
    text += key;
    std::snprintf(key, sizeof key, japan ? "ReadOption=%u\t\t;読み込みオプション\r\n" : "ReadOption=%u\r\n",
                  m_nReadOption);
    text += key;
    std::snprintf(key, sizeof key, japan ? "WriteOption=%u\t\t;書き出しオプション\r\n" : "WriteOption=%u\r\n",
                  m_nWriteOption);
    text += key;
    if (!m_strTemplate.IsEmpty()) {
        const CString relative = MakeRelativePath(m_strTemplate, m_strModuleDir);
        // The path goes on the line right below the section name, where LoadParamFile expects it.
        // An empty relative path leaves the section out.
        if (!relative.IsEmpty()) text += "\r\n\r\n[Template]\r\n" + relative.str() + "\r\n";
    }
    if (m_bWhiteBack != 0) text += "\r\n[BackColor]\r\nWhite\r\n";
    // Only the five lowest bits are written: 33 is saved as 1.
    if (m_nOptimizeAttr != 0) text += "\r\n[OptimizeAttr]\r\n" + std::to_string(m_nOptimizeAttr & 31) + "\r\n";
    text += "\r\n";
    // Through a temporary file beside it: a failed write leaves the old file whole.
    if (files::WriteFileAtomic(path, text) != files::FileError::Ok) {
        cad::util::DebugOutput(std::string("CQoSfcConv::SaveParamFile: ") + path + " was not written\n");
        return 0;
    }
    return 1;
}
