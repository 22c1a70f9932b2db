#include "platform/win/registry/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

#include "platform/files/files.h"
#include "platform/files/user_folders.h"
#include "platform/win/registry/hive_file.h"

namespace platform::win::registry {

namespace {

// What identifies one state of the hive file: a rename gives a new inode, and an edit in
// place moves the size or the modification time.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified = {};

    static FileStamp Of(const struct stat& st) {
        return FileStamp{true, st.st_dev, st.st_ino, st.st_size, st.st_mtim};
    }
    bool operator==(const FileStamp& other) const {
        return exists == other.exists && device == other.device && inode == other.inode &&
               size == other.size && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

// The outcome of a change to the tree: the call's result, and whether the file must be
// written.
struct Outcome {
    bool result;
    bool changed;
};

class HiveStore {
public:
    HiveStore(const char* fileName, bool writable) : fileName_(fileName), writable_(writable) {}

    template <typename Reader>
    auto Read(Reader&& reader) {
        const std::lock_guard<std::mutex> lock(mutex_);
        Refresh();
        return reader(static_cast<const KeyNode&>(root_));
    }

    template <typename Changer>
    bool Change(Changer&& changer) {
        if (!writable_) return false;
        const std::lock_guard<std::mutex> lock(mutex_);
        const std::string folder = files::UserConfigFolder();
        if (files::CreateFolders(folder) != files::FileError::Ok) return false;
        const std::string lockPath = files::NativePath(folder + fileName_ + ".lock");
        const int lockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lockFd < 0) return false;
        while (flock(lockFd, LOCK_EX) != 0 && errno == EINTR) {
        }
        // Under the lock the file is what the other writers left: read it again if it
        // moved, so that their values survive our write.
        Refresh();
        const Outcome outcome = changer(root_);
        bool result = outcome.result;
        if (outcome.changed) {
            const files::FileError written =
                files::WriteFileAtomic(filePath_, WriteHiveText(root_), 0600);
            struct stat st;
            if (written == files::FileError::Ok &&
                stat(files::NativePath(filePath_).c_str(), &st) == 0) {
                stamp_ = FileStamp::Of(st);
            } else {
                // The tree holds a change the file does not: read the file again next time.
                loaded_ = false;
                result = false;
            }
        }
        close(lockFd);
        return result;
    }

private:
    // Follows the config folder (a test may point $XDG_CONFIG_HOME elsewhere) and reads
    // the file when it is not the one read last.
    void Refresh() {
        const std::string path = files::UserConfigFolder() + fileName_;
        if (path != filePath_) {
            filePath_ = path;
            loaded_ = false;
        }
        const std::string native = files::NativePath(filePath_);
        struct stat st;
        const FileStamp now = stat(native.c_str(), &st) == 0 ? FileStamp::Of(st) : FileStamp{};
        if (loaded_ && now == stamp_) return;

        root_ = KeyNode{};
        stamp_ = FileStamp{};
        loaded_ = true;
        const int fd = open(native.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        // The stamp of what was read, not of what was looked at before.
        if (fstat(fd, &st) == 0) {
            std::string content;
            char buffer[65536];
            ssize_t got;
            while ((got = read(fd, buffer, sizeof buffer)) != 0) {
                if (got < 0) {
                    if (errno == EINTR) continue;
                    content.clear();
                    break;
                }
                content.append(buffer, static_cast<size_t>(got));
            }
            root_ = ReadHiveText(content);
            stamp_ = FileStamp::Of(st);
        }
        close(fd);
    }

    const char* fileName_;
    const bool writable_;
    std::mutex mutex_;
    std::string filePath_;
    bool loaded_ = false;
    FileStamp stamp_;
    KeyNode root_;
};

// One store per hive for the whole process: this file is part of libPlatform.
HiveStore& StoreOf(Hive hive) {
    static HiveStore currentUser("registry-hkcu.txt", true);
    static HiveStore localMachine("registry-hklm.txt", false);
    return hive == Hive::CurrentUser ? currentUser : localMachine;
}

// The key of the names, const or not as the tree is; null when a name is missing.
template <typename Node>
Node* FindKey(Node& root, const std::vector<std::string_view>& names) {
    Node* node = &root;
    for (const std::string_view name : names) {
        const auto found = node->subkeys.find(name);
        if (found == node->subkeys.end()) return nullptr;
        node = found->second.get();
    }
    return node;
}

// The key made with its missing parents; `made` tells whether anything was new.
KeyNode& MakeKey(KeyNode& root, const std::vector<std::string_view>& names, bool& made) {
    KeyNode* node = &root;
    made = false;
    for (const std::string_view name : names) {
        made = made || node->FindSubkey(name) == nullptr;
        node = &node->Subkey(name);
    }
    return *node;
}

// The names of one of a key's lists (subkeys or values), in the list's order.
template <typename Entries>
std::vector<std::string> NamesIn(Hive hive, std::string_view key, Entries KeyNode::*entries) {
    const std::vector<std::string_view> path = SplitKeyPath(key);
    return StoreOf(hive).Read([&](const KeyNode& root) {
        std::vector<std::string> names;
        if (const KeyNode* node = FindKey(root, path)) {
            for (const auto& entry : node->*entries) names.push_back(entry.first);
        }
        return names;
    });
}

std::optional<Value> QueryTyped(Hive hive, std::string_view key, std::string_view name,
                                ValueType type) {
    std::optional<Value> value = QueryValue(hive, key, name);
    if (value && (value->type != type || (type == ValueType::Integer && value->data.size() != 4))) {
        throw RegistryError("Invalid data type for '" + std::string(name) + "'");
    }
    return value;
}

// The window metrics' source, shared by every thread of the process.
struct MetricsSource {
    std::mutex mutex;
    WindowMetricsSource source;
};

MetricsSource& Metrics() {
    static MetricsSource metrics;
    return metrics;
}

WindowMetricsSource CurrentMetricsSource() {
    MetricsSource& metrics = Metrics();
    const std::lock_guard<std::mutex> lock(metrics.mutex);
    return metrics.source;
}

// How many leading names of the window metrics' key the path holds: its length when the
// path is that key or one of its parents, else -1.
int MetricsKeyPrefix(Hive hive, const std::vector<std::string_view>& path) {
    if (hive != Hive::CurrentUser) return -1;
    const std::vector<std::string_view> metrics = SplitKeyPath(kWindowMetricsKey);
    if (path.size() > metrics.size()) return -1;
    for (size_t i = 0; i < path.size(); ++i)
        if (text::CompareIgnoreAsciiCase(path[i], metrics[i]) != 0) return -1;
    return static_cast<int>(path.size());
}

bool IsMetricsKey(Hive hive, const std::vector<std::string_view>& path) {
    return MetricsKeyPrefix(hive, path) == static_cast<int>(SplitKeyPath(kWindowMetricsKey).size());
}

void SetTyped(Hive hive, std::string_view key, std::string_view name, Value value) {
    if (!SetValue(hive, key, name, value)) {
        throw RegistryError("Failed to set data for '" + std::string(name) + "'");
    }
}

}  // namespace

bool KeyExists(Hive hive, std::string_view key) {
    const std::vector<std::string_view> names = SplitKeyPath(key);
    if (MetricsKeyPrefix(hive, names) >= 0 && CurrentMetricsSource()) return true;
    return StoreOf(hive).Read([&](const KeyNode& root) { return FindKey(root, names) != nullptr; });
}

bool CreateKey(Hive hive, std::string_view key) {
    const std::vector<std::string_view> names = SplitKeyPath(key);
    return StoreOf(hive).Change([&](KeyNode& root) {
        bool made;
        MakeKey(root, names, made);
        return Outcome{true, made};
    });
}

bool DeleteKey(Hive hive, std::string_view key) {
    std::vector<std::string_view> names = SplitKeyPath(key);
    if (names.empty()) return false;
    const std::string_view last = names.back();
    names.pop_back();
    return StoreOf(hive).Change([&](KeyNode& root) {
        KeyNode* parent = FindKey(root, names);
        if (!parent) return Outcome{false, false};
        const auto found = parent->subkeys.find(last);
        if (found == parent->subkeys.end()) return Outcome{false, false};
        parent->subkeys.erase(found);
        return Outcome{true, true};
    });
}

std::vector<std::string> SubkeyNames(Hive hive, std::string_view key) {
    return NamesIn(hive, key, &KeyNode::subkeys);
}

std::vector<std::string> ValueNames(Hive hive, std::string_view key) {
    return NamesIn(hive, key, &KeyNode::values);
}

std::optional<Value> QueryValue(Hive hive, std::string_view key, std::string_view name) {
    const std::vector<std::string_view> path = SplitKeyPath(key);
    std::optional<Value> stored = StoreOf(hive).Read([&](const KeyNode& root) -> std::optional<Value> {
        const KeyNode* node = FindKey(root, path);
        const Value* value = node ? node->FindValue(name) : nullptr;
        if (!value) return std::nullopt;
        return *value;
    });
    if (stored || !IsMetricsKey(hive, path)) return stored;
    // Asked outside the store's lock: the source may take locks of its own.
    const WindowMetricsSource source = CurrentMetricsSource();
    if (!source) return std::nullopt;
    std::optional<std::string> text = source(name);
    if (!text) return std::nullopt;
    return Value{ValueType::String, std::move(*text)};
}

bool SetValue(Hive hive, std::string_view key, std::string_view name, const Value& value) {
    const std::vector<std::string_view> names = SplitKeyPath(key);
    if (names.empty()) return false;
    return StoreOf(hive).Change([&](KeyNode& root) {
        bool made;
        KeyNode& node = MakeKey(root, names, made);
        if (Value* existing = node.FindValue(name)) {
            *existing = value;
        } else {
            node.values.emplace_back(std::string(name), value);
        }
        return Outcome{true, true};
    });
}

bool DeleteValue(Hive hive, std::string_view key, std::string_view name) {
    const std::vector<std::string_view> path = SplitKeyPath(key);
    return StoreOf(hive).Change([&](KeyNode& root) {
        KeyNode* node = FindKey(root, path);
        if (!node) return Outcome{false, false};
        auto& values = node->values;
        const auto found = std::find_if(values.begin(), values.end(), [&](const auto& entry) {
            return text::CompareIgnoreAsciiCase(entry.first, name) == 0;
        });
        if (found == values.end()) return Outcome{false, false};
        values.erase(found);
        return Outcome{true, true};
    });
}

std::optional<std::string> ReadString(Hive hive, std::string_view key, std::string_view name) {
    std::optional<Value> value = QueryTyped(hive, key, name, ValueType::String);
    if (!value) return std::nullopt;
    return std::move(value->data);
}

std::optional<std::int32_t> ReadInteger(Hive hive, std::string_view key, std::string_view name) {
    const std::optional<Value> value = QueryTyped(hive, key, name, ValueType::Integer);
    if (!value) return std::nullopt;
    return static_cast<std::int32_t>(IntegerOf(value->data));
}

std::optional<std::string> ReadBinary(Hive hive, std::string_view key, std::string_view name) {
    std::optional<Value> value = QueryTyped(hive, key, name, ValueType::Binary);
    if (!value) return std::nullopt;
    return std::move(value->data);
}

void WriteString(Hive hive, std::string_view key, std::string_view name, std::string_view text) {
    SetTyped(hive, key, name, Value{ValueType::String, std::string(text)});
}

void WriteInteger(Hive hive, std::string_view key, std::string_view name, std::int32_t number) {
    SetTyped(hive, key, name,
             Value{ValueType::Integer, IntegerBytes(static_cast<std::uint32_t>(number))});
}

void WriteBinary(Hive hive, std::string_view key, std::string_view name, std::string_view bytes) {
    SetTyped(hive, key, name, Value{ValueType::Binary, std::string(bytes)});
}

void SetWindowMetricsSource(WindowMetricsSource source) {
    MetricsSource& metrics = Metrics();
    const std::lock_guard<std::mutex> lock(metrics.mutex);
    metrics.source = std::move(source);
}

}  // namespace platform::win::registry
