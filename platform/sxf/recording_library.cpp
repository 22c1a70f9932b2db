/*
 * Plays the part of the SXF engine from one in-memory script. The Script... setters fill per-kind
 * lists with owned struct copies, and the reads walk those lists with cursors that move forward
 * and are not rewound by Open or Close. Reading features depends on the assembly read just before,
 * which is kept as a pointer shared by the two read methods. Open, reads, writes and Close first
 * ask TakeFailure for a waiting failure, then check their arguments. Calls end by adding one line
 * with the result to the record.
 */
#include "platform/sxf/recording_library.h"

#include <cstring>

#include "platform/sxf/sxf_messages.h"
#include "platform/sxf/sxf_structs.h"
#include "platform/sxf/struct_text.h"

namespace platform::sxf {

namespace {

// A struct of some item kind owned by the script.
struct Held {
    Item item;
    void* data;
    int id;
    std::string name;
    // The struct is allocated by item kind and filled from the caller's, so the caller may change
    // or drop its own afterwards. The same item kind must be used to make, copy and delete it.
    Held(Item i, const void* from, int identity, std::string n)
        : item(i), data(MakeItemStruct(i)), id(identity), name(std::move(n)) {
        CopyItemStruct(i, from, data);
    }
    Held(Held&& other) noexcept
        : item(other.item), data(other.data), id(other.id), name(std::move(other.name)) {
        // Leaves one owner when a growing vector moves its elements; otherwise both destructors
        // would delete the same struct.
        other.data = nullptr;
    }
    Held(const Held&) = delete;
    ~Held() { DeleteItemStruct(item, data); }
    // The copy belongs to the caller, who hands it back through DeleteFeature or DeleteAssembly.
    // The scripted struct itself stays here.
    void* Copy() const {
        void* copy = MakeItemStruct(item);
        CopyItemStruct(item, data, copy);
        return copy;
    }
};

// Null comes out without quotes, so the record tells a null pointer from the text 'null'.
std::string Text(const char* s) {
    return s ? "'" + std::string(s) + "'" : std::string("null");
}

}  // namespace

struct RecordingSxfLibrary::Script {
    std::string header[4];
    // Indexed directly by table number once FindTable has accepted it, so accepted numbers must
    // stay below 8. The assembly lists are indexed by kind in the same way, below 4.
    std::vector<Held> tables[8];
    std::size_t tableNext[8] = {};
    struct Assembly {
        Held held;
        std::vector<Held> members;
    };
    std::vector<Assembly> assemblies[4];
    std::size_t assemblyNext[4] = {};
    // Points into one of the assembly lists, so it holds only until that list grows;
    // ScriptAssembly sets it anew after each push.
    Assembly* lastScripted = nullptr;
    // The assembly whose members ReadNextFeature hands out, or null when none was read
    // successfully last.
    Assembly* current = nullptr;
    std::size_t memberNext = 0;
    // One slot, not a queue: a second ScriptFailure before the first is taken replaces it.
    bool failNext = false;
    int failResult = 0;
    std::string failText;
    // Filled by scripted failures and by rejected arguments, emptied through PopMsg.
    MessageQueue messages;
    bool open = false;
    int writtenTables[8] = {};
    int writtenAssemblies[4] = {};
    int nextFeature = 10;

    // The scripted failure, when one is waiting.
    bool TakeFailure(const char* ident, int& result) {
        // Takes the failure at most once, for whichever asking call comes first. Deletes, PopMsg
        // and the version and abort calls do not ask, so they leave it waiting.
        if (!failNext) return false;
        failNext = false;
        result = failResult;
        // Messages carry the positive code: a result of -40004 queues 40004. A result of zero or
        // more, or an empty text, queues nothing.
        if (result < 0 && !failText.empty()) messages.Fail(-result, ident, failText);
        return true;
    }
};

RecordingSxfLibrary::RecordingSxfLibrary() : script_(std::make_unique<Script>()) {}
RecordingSxfLibrary::~RecordingSxfLibrary() = default;

void RecordingSxfLibrary::Log(const std::string& line) {
    record_ += line;
    record_ += '\n';
}

void RecordingSxfLibrary::ScriptHeader(std::string author, std::string organization,
                                       std::string translator, std::string version) {
    script_->header[0] = std::move(author);
    script_->header[1] = std::move(organization);
    script_->header[2] = std::move(translator);
    script_->header[3] = std::move(version);
}

void RecordingSxfLibrary::ScriptTable(int table, int code, const void* entry) {
    const ItemInfo* info = FindTable(table);
    // An unknown table number or a null entry is dropped without a message, so a mistake in a
    // script shows up only as a missing entry.
    if (info && entry) script_->tables[table].emplace_back(info->item, entry, code, "");
}

void RecordingSxfLibrary::ScriptAssembly(int kind, int id, const void* data) {
    const ItemInfo* info = FindAssembly(kind);
    if (!info || !data) return;
    script_->assemblies[kind].push_back({Held(info->item, data, id, ""), {}});
    // Taken after the push, which may have moved the whole list.
    script_->lastScripted = &script_->assemblies[kind].back();
    // Pointers into the other kinds' lists stay valid; this kind's may have moved.
    script_->current = nullptr;
}

void RecordingSxfLibrary::ScriptFeature(const char* name, int id, const void* data) {
    const ItemInfo* info = name ? FindFeature(name) : nullptr;
    // A feature scripted before any assembly has nowhere to go and is dropped.
    if (!info || !data || !script_->lastScripted) return;
    script_->lastScripted->members.emplace_back(info->item, data, id, name);
}

void RecordingSxfLibrary::ScriptFailure(int result, std::string text) {
    script_->failNext = true;
    script_->failResult = result;
    script_->failText = std::move(text);
}

int RecordingSxfLibrary::Open(const char* path, int access, double t1, double t2, double t3,
                              int level, int mode, char* author, char* organization,
                              char* translator, char* version) {
    // The null extra makes OpenEx record the plain call name.
    return OpenEx(path, access, t1, t2, t3, level, mode, author, organization, translator,
                  version, nullptr);
}

int RecordingSxfLibrary::OpenEx(const char* path, int access, double t1, double t2, double t3,
                                int level, int mode, char* author, char* organization,
                                char* translator, char* version, const char* extra) {
    Script& s = *script_;
    // Room for the longest case: three doubles of up to 24 characters, three ints of up to 11 and
    // 35 characters of labels make 140, plus the terminator.
    char numbers[160];
    std::snprintf(numbers, sizeof numbers, " access=%d tolerances=%.17g,%.17g,%.17g level=%d mode=%d",
                  access, t1, t2, t3, level, mode);
    std::string line = std::string(extra ? "SXFopen_part21Ex " : "SXFopen_part21 ") + Text(path) +
                       numbers;
    int result = 0;
    // A failed open leaves the caller's buffers and the open state untouched, and its line lacks
    // the header texts even when writing.
    if (s.TakeFailure("SXFopen_part21", result)) {
        Log(line + " -> " + std::to_string(result));
        return result;
    }
    // The four text pointers change direction with the access: inputs to record when writing,
    // otherwise buffers of at least kTextSize bytes that receive the scripted header.
    if (access == kAccessWrite) {
        line += " author=" + Text(author) + " organization=" + Text(organization) +
                " translator=" + Text(translator) + " version=" + Text(version);
        if (extra) line += " extra=" + Text(extra);
    } else {
        CopyText(author, kTextSize, s.header[0]);
        CopyText(organization, kTextSize, s.header[1]);
        CopyText(translator, kTextSize, s.header[2]);
        CopyText(version, kTextSize, s.header[3]);
    }
    s.open = true;
    Log(line + " -> 0");
    return 0;
}

int RecordingSxfLibrary::SetAbortProc(SxfAbortProc proc, void*) {
    Log(std::string("SXFEXTset_abortproc ") + (proc ? "set" : "null") + " -> 0");
    return 0;
}

int RecordingSxfLibrary::SetFileVersion(const char* version) {
    Log("SXFset_file_version_part21 " + Text(version) + " -> 0");
    return 0;
}

int RecordingSxfLibrary::GetFileVersion(char* version) {
    // Answers the scripted version; what SetFileVersion was given is only recorded.
    CopyText(version, kTextSize, script_->header[3]);
    Log("SXFget_file_version_part21 -> 0");
    return 0;
}

int RecordingSxfLibrary::ReadTable(int table, void* entry, int* end) {
    Script& s = *script_;
    // Preset to "no more", so a failure, a bad argument or an exhausted table needs no code of its
    // own for it.
    if (end) *end = 1;
    int result = 0;
    const ItemInfo* info = FindTable(table);
    if (s.TakeFailure("SXFread_table", result)) {
    } else if (!info || !entry) {
        result = s.messages.Fail(kMsgBadArgument, "SXFread_table", "表の番号が正しくありません");
    } else if (s.tableNext[table] >= s.tables[table].size()) {
        // The answer differs per table: table 2 gives kNoTableEntry - 2.
        result = kNoTableEntry - table;
    } else {
        const Held& held = s.tables[table][s.tableNext[table]++];
        CopyItemStruct(held.item, held.data, entry);
        // Tested after the cursor has moved, so the last entry itself carries the flag: of two
        // entries, the first read gives 0 and the second 1.
        if (end) *end = s.tableNext[table] >= s.tables[table].size() ? 1 : 0;
        result = held.id;
    }
    Log("SXFread_table " + std::to_string(table) + " -> " + std::to_string(result));
    return result;
}

int RecordingSxfLibrary::ReadAssemblyName(int kind, void** data, int* end) {
    Script& s = *script_;
    if (end) *end = 1;
    if (data) *data = nullptr;
    int result = 0;
    // Cleared before anything can fail, so after an unsuccessful read the features of the previous
    // assembly are no longer handed out.
    s.current = nullptr;
    if (s.TakeFailure("SXFread_assembly_name", result)) {
    } else if (!FindAssembly(kind) || !data) {
        result = s.messages.Fail(kMsgBadArgument, "SXFread_assembly_name",
                                 "アセンブリの種類が正しくありません");
    } else if (s.assemblyNext[kind] >= s.assemblies[kind].size()) {
        result = kNoFurtherAssembly;
    } else {
        Script::Assembly& a = s.assemblies[kind][s.assemblyNext[kind]++];
        *data = a.held.Copy();
        if (end) *end = s.assemblyNext[kind] >= s.assemblies[kind].size() ? 1 : 0;
        s.current = &a;
        // Member reading starts over for each assembly.
        s.memberNext = 0;
        result = a.held.id;
    }
    Log("SXFread_assembly_name " + std::to_string(kind) + " -> " + std::to_string(result));
    return result;
}

int RecordingSxfLibrary::ReadNextFeature(char* name, void** data, int* end) {
    Script& s = *script_;
    if (end) *end = 1;
    if (data) *data = nullptr;
    if (name) *name = 0;
    int result = 0;
    std::string type;
    if (s.TakeFailure("SXFread_next_feature", result)) {
        // A failure uses up the member it stands for. With three members and a failure on the
        // second read, the third read gives the third member. ReadTable and ReadAssemblyName keep
        // their place instead.
        if (s.current && s.memberNext < s.current->members.size()) ++s.memberNext;
        // Unlike the other reads, a failure here still reports whether members remain, so a caller
        // can skip the bad one and go on.
        if (end && s.current) *end = s.memberNext >= s.current->members.size() ? 1 : 0;
    } else if (!data) {
        result = s.messages.Fail(kMsgBadArgument, "SXFread_next_feature", "受け取り先がありません");
    } else if (!s.current || s.memberNext >= s.current->members.size()) {
        result = kNoFurtherFeature;
    } else {
        const Held& held = s.current->members[s.memberNext++];
        *data = held.Copy();
        CopyText(name, kFeatureNameSize, held.name);
        type = " " + held.name;
        if (end) *end = s.memberNext >= s.current->members.size() ? 1 : 0;
        result = held.id;
    }
    Log("SXFread_next_feature" + type + " -> " + std::to_string(result));
    return result;
}

int RecordingSxfLibrary::DeleteFeature(const char* name, void* data) {
    const ItemInfo* info = name ? FindFeature(name) : nullptr;
    int result = 0;
    if (info) {
        // The name picks the struct type to delete, so it must be the one the data was read with.
        DeleteItemStruct(info->item, data);
    } else {
        result = script_->messages.Fail(kMsgBadArgument, "SXFdelete_feature", "フィーチャ名が正しくありません");
    }
    Log("SXFdelete_feature " + Text(name) + " -> " + std::to_string(result));
    return result;
}

int RecordingSxfLibrary::DeleteAssembly(int kind, void* data) {
    const ItemInfo* info = FindAssembly(kind);
    int result = 0;
    if (info) {
        DeleteItemStruct(info->item, data);
    } else {
        result = script_->messages.Fail(kMsgBadArgument, "SXFdelete_assembly",
                                        "アセンブリの種類が正しくありません");
    }
    Log("SXFdelete_assembly " + std::to_string(kind) + " -> " + std::to_string(result));
    return result;
}

int RecordingSxfLibrary::WriteTable(int table, const void* entry) {
    Script& s = *script_;
    const ItemInfo* info = FindTable(table);
    int result = 0;
    std::string fields;
    if (s.TakeFailure("SXFwrite_table", result)) {
    } else if (!info || !entry) {
        result = s.messages.Fail(kMsgBadArgument, "SXFwrite_table", "表の番号が正しくありません");
    } else {
        fields = " " + DescribeItem(info->item, entry);
        // Counted before answering, so the first entry of each table gets 1. The counts run on for
        // the life of the object, across Open and Close.
        result = ++s.writtenTables[table];
    }
    Log("SXFwrite_table " + std::to_string(table) + fields + " -> " + std::to_string(result));
    return result;
}

int RecordingSxfLibrary::WriteAssemblyName(int kind, const void* data) {
    Script& s = *script_;
    const ItemInfo* info = FindAssembly(kind);
    int result = 0;
    std::string fields;
    if (s.TakeFailure("SXFwrite_assembly_name", result)) {
    } else if (!info || !data) {
        result = s.messages.Fail(kMsgBadArgument, "SXFwrite_assembly_name",
                                 "アセンブリの種類が正しくありません");
    } else {
        fields = " " + DescribeItem(info->item, data);
        result = ++s.writtenAssemblies[kind];
    }
    Log("SXFwrite_assembly_name " + std::to_string(kind) + fields + " -> " + std::to_string(result));
    return result;
}

int RecordingSxfLibrary::WriteNextFeature(const char* name, const void* data) {
    Script& s = *script_;
    const ItemInfo* info = name ? FindFeature(name) : nullptr;
    int result = 0;
    std::string fields;
    if (s.TakeFailure("SXFwrite_next_feature", result)) {
    } else if (!info || !data) {
        result = s.messages.Fail(kMsgBadArgument, "SXFwrite_next_feature",
                                 "フィーチャ名が正しくありません");
    } else {
        fields = " " + DescribeItem(info->item, data);
        // Rejected or failed writes do not use up a number, so the accepted features stay 10
        // apart.
        result = s.nextFeature;
        s.nextFeature += 10;
    }
    Log("SXFwrite_next_feature " + Text(name) + fields + " -> " + std::to_string(result));
    return result;
}

int RecordingSxfLibrary::Close() {
    Script& s = *script_;
    int result = 0;
    if (!s.TakeFailure("SXFclose_part21", result)) {
        // Closing without a successful open since the last close is an error with a queued
        // message.
        result = s.open ? 0 : s.messages.Fail(kMsgNotOpen, "SXFclose_part21", "開いたファイルがありません");
    }
    // Also after a scripted failure, so a repeated Close reports that nothing is open.
    s.open = false;
    Log("SXFclose_part21 -> " + std::to_string(result));
    return result;
}

int RecordingSxfLibrary::PopMsg(char* ident, int* code, char* text) {
    const int result = script_->messages.Pop(ident, code, text);
    Log("SXFPopMsg -> " + std::to_string(result));
    return result;
}

}  // namespace platform::sxf
