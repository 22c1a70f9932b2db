#include "platform/win/system/windows_profile.h"

#include <fstream>
#include <sstream>

#include "platform/files/files.h"
#include "platform/text/text.h"

namespace platform::win::system {
namespace {

std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return std::string(s.substr(b, e - b));
}

// Separators replaced byte by byte, never a trail byte.
std::string WithSeparator(std::string_view s, char from, char to) {
    std::string out(s);
    for (size_t i = 0; i < out.size();) {
        const size_t n = text::CharLength(out, i);
        if (n == 1 && out[i] == from) out[i] = to;
        i += n ? n : 1;
    }
    return out;
}

std::string KeyName(std::string_view key) {
    std::string k = WithSeparator(key, '/', '\\');
    while (!k.empty() && k.front() == '\\') k.erase(0, 1);
    while (!k.empty() && k.back() == '\\') k.pop_back();
    return text::ToUpperAscii(k);
}

std::string RootName(RegistryRoot root) {
    switch (root) {
    case RegistryRoot::LocalMachine: return "HKLM";
    case RegistryRoot::CurrentUser: return "HKCU";
    case RegistryRoot::ClassesRoot: return "HKCR";
    }
    return {};
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

std::string JoinRoot(const std::string& root, std::string_view below) {
    std::string rest = WithSeparator(Trim(below), '\\', '/');
    while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
    if (rest.empty()) return root;
    return root + "/" + rest;
}

// Decimal, or hexadecimal after "0x"; 0 for anything else.
int ToInt(std::string_view s) {
    const std::string t = Trim(s);
    const bool hex = t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X');
    try {
        return static_cast<int>(std::stoll(hex ? t.substr(2) : t, nullptr, hex ? 16 : 10));
    } catch (...) {
        return 0;
    }
}

}  // namespace

std::string WindowsProfile::StoredKey(RegistryRoot r, std::string_view key, RegistryView view) const {
    std::string k = KeyName(key);
    const bool view32 = view != RegistryView::View64 && Is64Bit();
    if (view32) {
        if (r == RegistryRoot::LocalMachine && (k == "SOFTWARE" || StartsWith(k, "SOFTWARE\\")) &&
            !StartsWith(k, "SOFTWARE\\WOW6432NODE")) {
            k = k.size() > 8 ? "SOFTWARE\\WOW6432NODE" + k.substr(8) : "SOFTWARE\\WOW6432NODE";
        } else if (r == RegistryRoot::ClassesRoot && (k == "CLSID" || StartsWith(k, "CLSID\\"))) {
            k = "WOW6432NODE\\" + k;
        }
    }
    return RootName(r) + (k.empty() ? "" : "\\" + k);
}

bool WindowsProfile::KeyExists(RegistryRoot r, std::string_view key, RegistryView view) const {
    const std::string stored = StoredKey(r, key, view);
    if (keys.count(stored)) return true;
    // A key with subkeys exists even when the profile lists none of its own values.
    const std::string prefix = stored + "\\";
    auto it = keys.lower_bound(prefix);
    return it != keys.end() && StartsWith(it->first, prefix);
}

std::optional<ProfileValue> WindowsProfile::QueryValue(RegistryRoot r, std::string_view key,
                                                       std::string_view name, RegistryView view) const {
    auto k = keys.find(StoredKey(r, key, view));
    if (k == keys.end()) return std::nullopt;
    auto v = k->second.find(name.empty() ? std::string("@") : text::ToUpperAscii(name));
    if (v == k->second.end()) return std::nullopt;
    return v->second;
}

const ProfileFile* WindowsProfile::FileInfo(std::string_view path) const {
    if (root.empty()) return nullptr;
    const std::string p = text::ToUpperAscii(WithSeparator(path, '\\', '/'));
    const std::string r = text::ToUpperAscii(root) + "/";
    if (!StartsWith(p, r)) return nullptr;
    std::string rest = p.substr(r.size());
    // "a//b" and "a/./b" name the same file.
    std::string clean;
    std::stringstream parts(rest);
    std::string part;
    while (std::getline(parts, part, '/')) {
        if (part.empty() || part == ".") continue;
        if (!clean.empty()) clean += '/';
        clean += part;
    }
    auto it = files.find(clean);
    return it == files.end() ? nullptr : &it->second;
}

WindowsProfile ParseWindowsProfile(std::string_view text, const std::string& folder) {
    WindowsProfile p;
    std::string section;
    std::map<std::string, std::string> system, folders;
    std::vector<std::pair<std::string, std::string>> fileLines;
    std::vector<std::tuple<std::string, std::string, std::string>> valueLines;
    std::stringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == ';') continue;
        if (line.front() == '[' && line.back() == ']') {
            section = Trim(std::string_view(line).substr(1, line.size() - 2));
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string name = Trim(std::string_view(line).substr(0, eq));
        const std::string value = Trim(std::string_view(line).substr(eq + 1));
        const std::string upper = text::ToUpperAscii(section);
        if (upper == "SYSTEM") {
            system[text::ToUpperAscii(name)] = value;
        } else if (upper == "FOLDERS") {
            folders[text::ToUpperAscii(name)] = value;
        } else if (upper == "FILES") {
            fileLines.emplace_back(name, value);
        } else if (upper == "WINDOWS") {
            if (text::ToUpperAscii(name) == "CLASSES") {
                std::stringstream classes(value);
                std::string c;
                while (std::getline(classes, c, ';'))
                    if (!Trim(c).empty()) p.windowClasses.insert(Trim(c));
            }
        } else if (upper == "MSI") {
            p.msiProducts[text::ToUpperAscii(name)] = ToInt(value);
        } else if (StartsWith(upper, "HKLM\\") || StartsWith(upper, "HKCU\\") || StartsWith(upper, "HKCR\\")) {
            valueLines.emplace_back(upper.substr(0, 4) + "\\" + KeyName(section.substr(5)), name, value);
        }
    }
    auto num = [&](const char* key, auto& field) {
        auto it = system.find(key);
        if (it != system.end()) field = static_cast<std::remove_reference_t<decltype(field)>>(ToInt(it->second));
    };
    num("MAJOR", p.major);
    num("MINOR", p.minor);
    num("BUILD", p.build);
    num("PLATFORMID", p.platformId);
    num("PRODUCTTYPE", p.productType);
    num("SERVICEPACKMAJOR", p.servicePackMajor);
    num("SERVICEPACKMINOR", p.servicePackMinor);
    num("ARCHITECTURE", p.architecture);
    num("PRODUCTINFO", p.productInfo);
    if (system.count("SERVICEPACK")) p.servicePack = system["SERVICEPACK"];
    if (system.count("SERVERR2")) p.serverR2 = ToInt(system["SERVERR2"]) != 0;
    std::string root = system.count("ROOT") ? WithSeparator(system["ROOT"], '\\', '/') : std::string("C");
    if (root.empty() || root.front() != '/') root = folder.empty() ? root : folder + "/" + root;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    p.root = root;
    auto folderOf = [&](const char* key, const char* fallback) {
        auto it = folders.find(key);
        return JoinRoot(p.root, it == folders.end() ? fallback : it->second);
    };
    p.windowsFolder = folderOf("WINDOWS", "Windows");
    p.systemFolder = folderOf("SYSTEM", "Windows/system32");
    p.programFiles = folderOf("PROGRAMFILES", "Program Files");
    p.commonProgramFiles = folderOf("COMMONPROGRAMFILES", "Program Files/Common Files");
    for (const auto& [name, value] : fileLines) {
        ProfileFile f;
        std::string version = value;
        const size_t semi = value.find(';');
        if (semi != std::string::npos) {
            version = Trim(std::string_view(value).substr(0, semi));
            f.binaryBits = ToInt(Trim(std::string_view(value).substr(semi + 1)));
        }
        std::stringstream parts(version);
        std::string part;
        int i = 0;
        while (i < 4 && std::getline(parts, part, '.')) {
            f.version[i++] = static_cast<std::uint16_t>(ToInt(Trim(part)));
            f.hasVersion = true;
        }
        std::string key = text::ToUpperAscii(WithSeparator(name, '\\', '/'));
        while (!key.empty() && key.front() == '/') key.erase(0, 1);
        p.files[key] = f;
    }
    for (const auto& [key, name, value] : valueLines) {
        ProfileValue v;
        if (StartsWith(value, "dword:")) {
            v.isInteger = true;
            v.number = static_cast<std::uint32_t>(ToInt(value.substr(6)));
        } else {
            std::string t = StartsWith(value, "sz:") ? value.substr(3) : value;
            // Registry texts name paths the Windows way.
            const std::string windowsRoot = WithSeparator(p.root, '/', '\\');
            for (size_t at; (at = t.find("%ROOT%")) != std::string::npos;) t.replace(at, 6, windowsRoot);
            v.text = t;
        }
        p.keys[key][name == "@" ? std::string("@") : text::ToUpperAscii(name)] = v;
    }
    return p;
}

std::optional<WindowsProfile> LoadWindowsProfile(const std::string& path) {
    std::ifstream in(files::NativePath(path), std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string folder = WithSeparator(path, '\\', '/');
    const size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
    return ParseWindowsProfile(buffer.str(), folder);
}

}  // namespace platform::win::system
