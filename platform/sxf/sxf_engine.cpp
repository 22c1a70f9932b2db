#include "platform/sxf/sxf_engine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/files/durable_batch.h"
#include "platform/files/files.h"
#include "platform/files/mapped_file.h"
#include "platform/sxf/ap202_reader.h"
#include "platform/sxf/ap202_texts.h"
#include "platform/sxf/ap202_writer.h"
#include "platform/sxf/item_types.h"
#include "platform/sxf/p21_file.h"
#include "platform/sxf/p21_lexer.h"
#include "platform/sxf/p21_text.h"
#include "platform/sxf/sfc_syntax.h"
#include "platform/sxf/sxf_messages.h"
#include "platform/sxf/sxf_mode.h"
#include "platform/sxf/sxf_structs.h"
#include "platform/sxf/sxf_tables.h"
#include "platform/text/text.h"

namespace platform::sxf {

namespace {

// Each item's feature-type name as CopyText leaves it in the caller's buffer (the names
// are ASCII, so no character is cut): its bytes and zeros after them to the buffer's end.
struct FeatureNames {
    char padded[static_cast<std::size_t>(Item::Count)][kFeatureNameSize] = {};
    FeatureNames() {
        for (std::size_t i = 0; i < static_cast<std::size_t>(Item::Count); ++i) {
            const char* name = GetItemInfo(static_cast<Item>(i)).name;
            std::memcpy(padded[i], name, std::min<std::size_t>(std::strlen(name), kFeatureNameSize - 1));
        }
    }
    const char* Of(Item item) const { return padded[static_cast<std::size_t>(item)]; }
};
// Made as the library loads: the item table it reads is constant data.
const FeatureNames kFeatureNames;

// The fixed text of each item's block around its instance number and its arguments:
// "\r\n/*SXF<version>\r\n#", " = <name>(" and ")\r\nSXF<version>*/\r\n".
struct BlockFrames {
    struct Frame {
        std::string head, middle, tail;
    };
    Frame frames[static_cast<std::size_t>(Item::Count)];
    BlockFrames() {
        for (std::size_t i = 0; i < static_cast<std::size_t>(Item::Count); ++i) {
            const ItemInfo& info = GetItemInfo(static_cast<Item>(i));
            const std::string version = info.sfcVersion != nullptr ? info.sfcVersion : "";
            frames[i].head = "\r\n/*SXF" + version + "\r\n#";
            frames[i].middle = std::string(" = ") + (info.sfcName != nullptr ? info.sfcName : "") + "(";
            frames[i].tail = ")\r\nSXF" + version + "*/\r\n";
        }
    }
    const Frame& Of(Item item) const { return frames[static_cast<std::size_t>(item)]; }
};
// Made as the library loads, from the same constant item table.
const BlockFrames kBlockFrames;

// The name into the caller's buffer in one copy of the buffer's size.
void GiveFeatureName(char* out, Item item) {
    if (out != nullptr) std::memcpy(out, kFeatureNames.Of(item), kFeatureNameSize);
}

constexpr std::size_t npos = std::string_view::npos;

constexpr int kAbortEvery = 4096;
// Ends the message of a break that the open read up to.
constexpr const char* kReadBeforeBreak = " (その前までを読みました)";

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

bool IsHatch(Item item) {
    return item == Item::ExternallyDefinedHatch || item == Item::FillAreaStyleColour ||
           item == Item::FillAreaStyleHatching || item == Item::FillAreaStyleTiles;
}

// The struct type To, const where From is.
template <class From, class To>
using ConstLike = std::conditional_t<std::is_const_v<From>, const To, To>;

// Gives each of a hatch's boundary ids to `resolve`, which may replace them in a struct it
// may change (reading) or only look at them (writing); false when it refuses one of them.
template <class Data, class Resolve>
bool ResolveBoundaries(Item item, Data* data, Resolve&& resolve) {
    auto each = [&](auto* s) {
        bool known = resolve(s->out_id);
        for (auto& id : s->in_id) known = resolve(id) && known;
        return known;
    };
    switch (item) {
        case Item::ExternallyDefinedHatch: return each(static_cast<ConstLike<Data, ExternallyDefinedHatchStruct>*>(data));
        case Item::FillAreaStyleColour: return each(static_cast<ConstLike<Data, FillAreaStyleColourStruct>*>(data));
        case Item::FillAreaStyleHatching: return each(static_cast<ConstLike<Data, FillAreaStyleHatchingStruct>*>(data));
        case Item::FillAreaStyleTiles: return each(static_cast<ConstLike<Data, FillAreaStyleTilesStruct>*>(data));
        default: return true;
    }
}

struct OwnedStruct {
    Item item;
    void* data;
    OwnedStruct(Item i) : item(i), data(MakeItemStruct(i)) {}
    OwnedStruct(Item i, ItemStructSpares& spares) : item(i), data(spares.Make(i)) {}
    ~OwnedStruct() { DeleteItemStruct(item, data); }
    void* Release() {
        void* d = data;
        data = nullptr;
        return d;
    }
};

std::string LocalTimeStamp(bool padded) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, padded ? "%04d-%02d-%02dT%02d:%02d:%02d" : "%d-%d-%dT%d:%d:%d",
                  tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buffer;
}

// The file name of a CP932 path (after its last separator, lead-byte aware).
std::string BaseName(std::string_view path) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < path.size(); i += text::CharLength(path, i)) {
        if (path[i] == '/' || path[i] == '\\') start = i + 1;
    }
    return std::string(path.substr(start));
}

std::string Quoted(std::string_view cp932) {
    return "'" + EncodeP21String(cp932) + "'";
}

}  // namespace

struct SxfEngine::State {
    enum class Access { Closed, Reading, Writing };

    Access access = Access::Closed;
    int mode = 0;
    MessageQueue messages;
    SxfAbortProc abortProc = nullptr;
    void* abortUser = nullptr;
    std::string version = "3.1";
    HeaderForm headerForm = HeaderForm::Library;
    std::string timeStamp;

    // ---- Reading ----
    files::MappedFile file;
    std::string_view data;
    // Reading up to a break: the option, whether the open file was, and the bytes of a P21
    // read up to its break (`data` then views them).
    bool readBeforeBreak = false, brokenOff = false;
    std::string beforeBreak;
    struct TableEntry {
        int code;
        std::string bytes;  // the table's struct
        std::string error;  // why the entry does not read
        std::int64_t instance;
    };
    std::vector<TableEntry> tables[8];
    std::size_t tableNext[8] = {};
    struct FeatureRef {
        std::size_t args;  // offset just after the "("
        std::int32_t instance;
        Item item;
    };
    std::vector<FeatureRef> features;
    struct AssemblyRef {
        std::size_t args;
        std::int32_t instance;
        std::int32_t id;
        std::size_t firstMember, endMember;
    };
    std::vector<AssemblyRef> assemblies[4];
    std::size_t assemblyNext[4] = {};
    std::unordered_map<std::int32_t, std::int32_t> curveIdOfInstance;
    bool haveCurrent = false;
    std::size_t featureNext = 0, featureEnd = 0;
    // Feature mode: the first feature no assembly has taken (those after the last one).
    std::size_t membersFrom = 0;
    // AP202 mode: the file's index and the members of the assembly read last, or the
    // features no assembly lists.
    std::unique_ptr<Ap202Reader> ap202;
    const std::vector<std::int64_t>* members = nullptr;
    std::vector<std::int64_t> unlisted;
    // The feature structs the caller gave back, handed out again by the next reads.
    ItemStructSpares spares;
    // The struct the last feature read handed out and its item: callers give it back at
    // once, under its own name, which then needs no look-up.
    const void* lastGiven = nullptr;
    Item lastItem = Item::Count;
    std::unique_ptr<Ap202Writer> ap202Writer;
    std::string fileVersion;
    std::vector<SfcArgument> args;

    // ---- Writing ----
    std::string targetPath;  // CP932
    files::DurableWrite written;
    // The batch a written file is handed to at Close (not owned), or null.
    files::DurableBatch* batch = nullptr;
    std::string out;
    int writeError = 0;
    SxfEngine::FileFault fault;
    std::int64_t nextInstance = 10;
    TableCodes codes;
    bool pending = false;
    Item pendingItem = Item::Sheet;
    std::string pendingArgs;
    std::int32_t pendingCurveId = 0;
    int assemblyCount[4] = {};
    // The composite curves whose comments stand in the file: a hatch may name them.
    std::int32_t curvesWritten = 0;

    int Fail(int code, const char* ident, std::string text) {
        return messages.Fail(code, ident, std::move(text));
    }
    // 0 when a file is open for the access, else the failure.
    int CheckOpen(Access wanted, const char* ident) {
        if (access == wanted) return 0;
        return Fail(kMsgNotOpen, ident,
                    wanted == Access::Writing ? "書き込み用に開いたファイルがありません"
                                              : "読み込み用に開いたファイルがありません");
    }
    // The item's arguments into `args`; the failure when the struct cannot be written.
    int Format(const ItemInfo& info, const void* data, std::string& args, const char* ident) {
        std::string error;
        if (WriteSfcArguments(info.item, data, args, error)) return 0;
        return Fail(kMsgBadStruct, ident, std::string(info.sfcName) + ": " + error);
    }
    bool Aborted() const { return abortProc && abortProc(abortUser) != 0; }

    void ResetReading() {
        file.Close();
        data = {};
        for (auto& t : tables) t.clear();
        std::fill(std::begin(tableNext), std::end(tableNext), 0);
        features.clear();
        features.shrink_to_fit();
        for (auto& a : assemblies) a.clear();
        std::fill(std::begin(assemblyNext), std::end(assemblyNext), 0);
        curveIdOfInstance.clear();
        haveCurrent = false;
        featureNext = featureEnd = 0;
        membersFrom = 0;
        ap202.reset();
        members = nullptr;
        unlisted.clear();
        fileVersion.clear();
        headerRead = {};
        headerEnd = 0;
        lineStarts.clear();
        brokenOff = false;
        beforeBreak = std::string();
    }
    void ResetWriting() {
        written.Abandon();
        targetPath.clear();
        out.clear();
        writeError = 0;
        unsynced = 0;
        nextInstance = 10;
        codes = {};
        pending = false;
        pendingArgs.clear();
        ap202Writer.reset();
        std::fill(std::begin(assemblyCount), std::end(assemblyCount), 0);
        curvesWritten = 0;
    }

    // ---- Writing helpers ----
    void WriteAll(std::string_view bytes) {
        std::size_t done = 0;
        while (writeError == 0 && done < bytes.size()) {
            const ssize_t n = ::write(written.Descriptor(), bytes.data() + done, bytes.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                writeError = errno;
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        // A large file's data set off for the disk while the rest is written: the wait
        // at its commit is then for its last megabytes alone.
        unsynced += done;
        if (batch != nullptr && unsynced >= kSyncStep) {
            batch->SyncWritten(written);
            unsynced = 0;
        }
    }
    static constexpr std::size_t kSyncStep = 2u << 20;
    // Bytes written since the batch was last asked to sync the file.
    std::size_t unsynced = 0;
    void Flush() {
        WriteAll(out);
        out.clear();
    }
    // The write buffer's size, taken at the open: blocks are rarely over a few kilobytes,
    // and a buffer that stays small stays in the heap's pages instead of new ones each file.
    static constexpr std::size_t kBuffered = 64u << 10;
    void Put(std::string_view text) {
        // The buffer is flushed before it would pass its size, and a text as large as it
        // (the points of a long curve) goes out as it stands: the buffer keeps its size,
        // where growing by doubling past it would keep two or three times that for good.
        if (out.size() + text.size() > kBuffered) {
            Flush();
            if (text.size() >= kBuffered) {
                WriteAll(text);
                return;
            }
        }
        out += text;
    }
    // A feature's block written straight into the buffer, its arguments formatted in
    // place; the failure when the struct cannot be written, which leaves the buffer and
    // the instance numbers as they were. The buffer is flushed before a block once it is
    // half full, so that a block of up to half its size fits in the room it keeps; a
    // larger block grows it, and the room it grew to goes once the block is out.
    int PutFeatureBlock(const ItemInfo& info, const void* data, const char* ident, std::int64_t& instance) {
        if (out.size() >= kBuffered / 2) Flush();
        const std::size_t start = out.size();
        instance = nextInstance;
        const BlockFrames::Frame& frame = kBlockFrames.Of(info.item);
        char number[24];
        const auto [end, unused] = std::to_chars(number, number + sizeof number, instance);
        out += frame.head;
        out.append(number, static_cast<std::size_t>(end - number));
        out += frame.middle;
        std::string error;
        if (!WriteSfcArguments(info.item, data, out, error)) {
            out.resize(start);
            return Fail(kMsgBadStruct, ident, std::string(info.sfcName) + ": " + error);
        }
        out += frame.tail;
        nextInstance += 10;
        if (out.capacity() > kBuffered) {
            Flush();
            std::string().swap(out);
            out.reserve(kBuffered);
        }
        return 0;
    }
    std::int64_t PutBlock(const ItemInfo& info, std::string_view args) {
        const std::int64_t instance = nextInstance;
        nextInstance += 10;
        const BlockFrames::Frame& frame = kBlockFrames.Of(info.item);
        Put(frame.head);
        Put(std::to_string(instance));
        Put(frame.middle);
        Put(args);
        Put(frame.tail);
        return instance;
    }
    void FlushPendingAssembly() {
        if (!pending || ap202Writer) return;
        PutBlock(GetItemInfo(pendingItem), pendingArgs);
        if (pendingItem == Item::CompositeCurve) curvesWritten = pendingCurveId;
        pending = false;
        pendingArgs.clear();
    }
    int WriteFailure(const char* ident) {
        fault = {targetPath, writeError};
        return Fail(kMsgWriteFailed, ident, WriteFailedText(targetPath, writeError));
    }

    // ---- Reading helpers ----
    int OpenRead(const std::string& path, int mode, char* author, char* organization, char* translator,
                 char* version);
    int OpenAp202();
    bool OpenAp202BeforeBreak(std::size_t breakAt, std::string& broken);
    int ScanFeatureMode(P21Lexer& lexer, const std::string& path);
    // Reads the header once: what the open tells, the mode it names, and what the AP202
    // reader takes of it.
    bool ReadHeader(P21Lexer& lexer, std::string& failure);
    P21Header headerRead;
    std::size_t headerEnd = 0;  // just after the header's ENDSEC;
    bool ScanData(std::size_t from, std::string& failure, bool& aborted);
    bool headerSaysFeatureMode = false;
    bool wrongMode = false;
    int ParseArgs(std::size_t args, std::int32_t instance, Item item, void* data,
                  const char* ident);
    // The 1-based line of an offset, for messages; the line starts are found once.
    std::vector<std::size_t> lineStarts;
    std::string LineOf(std::size_t offset) {
        if (lineStarts.empty()) {
            lineStarts.push_back(0);
            for (std::size_t i = 0; i < data.size(); ++i) {
                if (data[i] == '\n' || (data[i] == '\r' && (i + 1 >= data.size() || data[i + 1] != '\n')))
                    lineStarts.push_back(i + 1);
            }
        }
        const auto after = std::upper_bound(lineStarts.begin(), lineStarts.end(), offset);
        return std::to_string(after - lineStarts.begin());
    }
    std::string header[4];  // author, organisation, translator (originating system), version
};

// ---- Reading ----

bool SxfEngine::State::ReadHeader(P21Lexer& lexer, std::string& failure) {
    P21Header& h = headerRead;
    std::string error;
    std::size_t errorOffset = 0;
    if (!ReadP21Header(lexer, h, error, errorOffset)) {
        failure = LineOf(errorOffset) + " 行目: " + error;
        return false;
    }
    headerEnd = lexer.Position();
    header[0] = h.author;
    header[1] = h.organization;
    header[2] = h.originatingSystem;
    const std::size_t marks = h.preprocessor.rfind("$$");
    fileVersion = marks == npos ? std::string() : h.preprocessor.substr(marks + 2);
    return true;
}

bool SxfEngine::State::ScanData(std::size_t from, std::string& failure, bool& aborted) {
    const std::string_view in = data;
    const std::size_t size = in.size();
    std::size_t pos = from;
    membersFrom = 0;
    std::size_t blocks = 0;
    std::string error;
    auto fail = [&](std::size_t at, const std::string& what) {
        failure = LineOf(at) + " 行目: " + what;
        return false;
    };
    for (;;) {
        while (pos < size && IsSpace(in[pos])) ++pos;
        if (pos >= size) return fail(pos, "DATA が ENDSEC で終わっていません");
        if (in.compare(pos, 2, "/*") == 0) {
            std::size_t p = pos + 2;
            std::string_view suffix;
            bool feature = false;
            if (in.compare(p, 3, "SXF") == 0) {
                p += 3;
                if (in.compare(p, 3, "3.1") == 0) {
                    suffix = "3.1";
                } else if (in.compare(p, 1, "3") == 0) {
                    suffix = "3";
                }
                p += suffix.size();
                feature = p < size && IsSpace(in[p]);
            }
            if (!feature) {
                const std::size_t close = in.find("*/", pos + 2);
                if (close == npos) return fail(pos, "コメントが閉じていません");
                pos = close + 2;
                continue;
            }
            const std::size_t blockStart = pos;
            while (p < size && IsSpace(in[p])) ++p;
            if (p >= size || in[p] != '#') {
                // A feature comment with something else in it is passed over as a comment.
                const std::size_t close = in.find("*/", p);
                if (close == npos) return fail(blockStart, "コメントが閉じていません");
                pos = close + 2;
                continue;
            }
            ++p;
            std::int64_t instance = 0;
            const std::size_t digits = p;
            while (p < size && in[p] >= '0' && in[p] <= '9') {
                instance = instance * 10 + (in[p] - '0');
                if (instance > INT32_MAX) return fail(p, "インスタンス番号が大きすぎます");
                ++p;
            }
            if (p == digits) return fail(p, "インスタンス番号がありません");
            while (p < size && IsSpace(in[p])) ++p;
            if (p >= size || in[p] != '=') return fail(p, "\"=\" がありません");
            ++p;
            while (p < size && IsSpace(in[p])) ++p;
            const std::size_t nameStart = p;
            while (p < size && (std::isalnum(static_cast<unsigned char>(in[p])) || in[p] == '_')) ++p;
            const std::string_view name = in.substr(nameStart, p - nameStart);
            if (name.empty()) return fail(p, "フィーチャ名がありません");
            while (p < size && IsSpace(in[p])) ++p;
            if (p >= size || in[p] != '(') return fail(p, "\"(\" がありません");
            const std::size_t argsStart = p + 1;
            const std::size_t argsEnd = ScanSfcArguments(in, argsStart, nullptr, error);
            if (argsEnd == npos) return fail(blockStart, "#" + std::to_string(instance) + ": " + error);
            p = argsEnd;
            while (p < size && (IsSpace(in[p]) || in[p] == ';')) ++p;
            // The closer: "SXF*/", "SXF3*/" or "SXF3.1*/".
            if (in.compare(p, 3, "SXF") != 0) return fail(blockStart, "フィーチャコメントが閉じていません");
            p += 3;
            if (in.compare(p, 3, "3.1") == 0) p += 3;
            else if (in.compare(p, 1, "3") == 0) p += 1;
            if (in.compare(p, 2, "*/") != 0) return fail(blockStart, "フィーチャコメントが閉じていません");
            pos = p + 2;

            if (++blocks % kAbortEvery == 0 && Aborted()) {
                aborted = true;
                return false;
            }
            const ItemInfo* info = FindSfcItem(name);
            if (info == nullptr) continue;  // a kind this engine does not know: passed over
            const auto id = static_cast<std::int32_t>(instance);
            switch (info->category) {
                case ItemCategory::Table: {
                    TableEntry entry{0, std::string(TableStructSize(info->number), '\0'), {}, id};
                    args.clear();
                    ScanSfcArguments(in, argsStart, &args, error);
                    if (!ReadSfcArguments(info->item, args, entry.bytes.data(), entry.error)) {
                        tables[info->number].push_back(std::move(entry));
                        break;
                    }
                    entry.code = codes.Next(info->number, entry.bytes.data(), entry.error);
                    tables[info->number].push_back(std::move(entry));
                    break;
                }
                case ItemCategory::Assembly: {
                    const int kind = info->number;
                    const std::int32_t assemblyId =
                        static_cast<std::int32_t>(assemblies[kind].size()) + 1;
                    assemblies[kind].push_back({argsStart, id, assemblyId, membersFrom, features.size()});
                    membersFrom = features.size();
                    if (kind == kAssemblyCurve) curveIdOfInstance[id] = assemblyId;
                    break;
                }
                case ItemCategory::Feature:
                    features.push_back({argsStart, id, info->item});
                    break;
            }
            continue;
        }
        if (in.compare(pos, 6, "ENDSEC") == 0) {
            std::size_t p = pos + 6;
            while (p < size && IsSpace(in[p])) ++p;
            if (p >= size || in[p] != ';') return fail(p, "ENDSEC の後に \";\" がありません");
            P21Lexer lexer(in);
            lexer.Seek(p + 1);
            const Token t = lexer.Next();
            if (t.kind != TokenKind::Keyword || t.text != "END-ISO-10303-21" ||
                lexer.Next().kind != TokenKind::Semicolon)
                return fail(t.offset, "END-ISO-10303-21; がありません");
            return true;
        }
        // An entity in the data section is no feature: passed over whole in a file whose
        // header says feature mode; any other file is a P21 file.
        if (!headerSaysFeatureMode) {
            wrongMode = true;
            return fail(pos, "データ部にエンティティがあります");
        }
        P21Lexer lexer(in);
        lexer.Seek(pos);
        P21Entity entity;
        std::size_t errorOffset = 0;
        if (ReadP21Entity(lexer, true, entity, error, errorOffset) != P21ReadResult::Entity)
            return fail(errorOffset, error);
        pos = lexer.Position();
    }
}

int SxfEngine::State::OpenRead(const std::string& path, int wanted, char* author, char* organization,
                               char* translator, char* version) {
    static constexpr const char* kIdent = "SXFopen_part21";
    if (!file.Open(path, false)) return Fail(kMsgCannotOpen, kIdent, "ファイルを開けません: " + path);
    const std::uint64_t size = file.FileSize().value_or(0);
    if (size == 0 || file.Map(size) == nullptr) {
        ResetReading();
        return Fail(kMsgBadFile, kIdent, "SXF ファイルではありません (空のファイル): " + path);
    }
    data = std::string_view(reinterpret_cast<const char*>(file.Data()), size);
    P21Lexer lexer(data);
    std::string failure;
    if (!ReadHeader(lexer, failure)) {
        ResetReading();
        return Fail(kMsgBadFile, kIdent, "SXF ファイルの形式が正しくありません: " + failure);
    }
    // The mode as every reader of the file is told it; a header that names none is read
    // in feature mode.
    const int named = SxfModeOfDescription(headerRead.description);
    headerSaysFeatureMode = named == kFeatureModeFile;
    const int fileMode = named == kAp202ModeFile ? kAp202ModeFile : kFeatureModeFile;
    if (wanted == kModeOfHeader) wanted = fileMode;
    if (wanted == kAp202ModeFile) {
        if (fileMode != kAp202ModeFile) {
            ResetReading();
            return Fail(kMsgWrongMode, kIdent, "AP202 モードのファイルではありません: " + path);
        }
        const int opened = OpenAp202();
        if (opened < 0) return opened;
    } else if (fileMode != kFeatureModeFile) {
        ResetReading();
        return Fail(kMsgWrongMode, kIdent,
                    "AP202 モードのファイルはフィーチャモードでは読めません: " + path);
    } else {
        const int scanned = ScanFeatureMode(lexer, path);
        if (scanned < 0) return scanned;
    }
    header[3] = fileVersion;
    CopyText(author, kTextSize, header[0]);
    CopyText(organization, kTextSize, header[1]);
    CopyText(translator, kTextSize, header[2]);
    CopyText(version, kTextSize, header[3]);
    access = Access::Reading;
    mode = wanted == kAp202ModeFile ? kAp202ModeFile : kFeatureModeFile;
    return 0;
}

int SxfEngine::State::OpenAp202() {
    static constexpr const char* kIdent = "SXFopen_AP202";
    ap202 = std::make_unique<Ap202Reader>();
    std::string error;
    std::size_t at = 0;
    if (!ap202->Open(data, headerRead, headerEnd, error, at)) {
        const std::string failure = "SXF ファイルの形式が正しくありません: " + LineOf(at) + " 行目: ";
        std::string broken;
        if (!readBeforeBreak || !OpenAp202BeforeBreak(at, broken)) {
            ResetReading();
            return Fail(kMsgBadFile, kIdent, failure + error);
        }
        brokenOff = true;
        if (!broken.empty() && !error.starts_with('#')) broken += ": ";
        else broken.clear();
        Fail(kMsgBadFile, kIdent, failure + broken + error + kReadBeforeBreak);
    }
    for (int table = 1; table <= 7; ++table) {
        for (const Ap202Reader::TableEntry& e : ap202->Table(table))
            tables[table].push_back({e.code, e.bytes, e.error, e.instance});
    }
    return 0;
}

// The data section up to the last instance that ends before `breakAt`, closed as a whole
// file is, read in place of the file; `broken`, the number of the instance the break lies
// in, when it is one. One more read at most, as long as the file.
bool SxfEngine::State::OpenAp202BeforeBreak(std::size_t breakAt, std::string& broken) {
    P21Lexer lexer(data);
    std::size_t cut = npos;  // after the last statement of the data section
    bool inData = false, statementStarts = false;
    int depth = 0;
    for (Token t = lexer.Next(); t.kind != TokenKind::End && t.kind != TokenKind::Error; t = lexer.Next()) {
        if (statementStarts) broken = t.kind == TokenKind::EntityName ? std::string(t.text) : std::string();
        statementStarts = false;
        if (t.offset >= breakAt) break;
        if (t.kind == TokenKind::LeftParen) {
            ++depth;
        } else if (t.kind == TokenKind::RightParen) {
            --depth;
        } else if (t.kind == TokenKind::Keyword && depth == 0 && t.text == "DATA") {
            inData = true;
        } else if (t.kind == TokenKind::Keyword && depth == 0 && inData && t.text == "ENDSEC") {
            // The data section is whole; the break lies after it.
            broken.clear();
            break;
        } else if (t.kind == TokenKind::Semicolon && depth == 0 && inData) {
            cut = t.offset + 1;
            statementStarts = true;
            broken.clear();
        }
    }
    if (cut == npos) return false;
    beforeBreak.reserve(cut + 32);
    beforeBreak.assign(data.substr(0, cut));
    beforeBreak += "\r\nENDSEC;\r\nEND-ISO-10303-21;\r\n";
    ap202 = std::make_unique<Ap202Reader>();
    std::string error;
    std::size_t at = 0;
    if (!ap202->Open(beforeBreak, headerRead, headerEnd, error, at)) return false;
    // The lines before the break are the file's own.
    data = beforeBreak;
    return true;
}

int SxfEngine::State::ScanFeatureMode(P21Lexer& lexer, const std::string& path) {
    static constexpr const char* kIdent = "SXFopen_part21";
    std::string failure;
    Token t = lexer.Next();
    if (t.kind != TokenKind::Keyword || t.text != "DATA") {
        ResetReading();
        return Fail(kMsgBadFile, kIdent, "SXF ファイルの形式が正しくありません: DATA がありません");
    }
    t = lexer.Next();
    if (t.kind == TokenKind::LeftParen) {
        // A data section with parameters: skipped to its ")".
        int depth = 1;
        while (depth > 0) {
            t = lexer.Next();
            if (t.kind == TokenKind::End || t.kind == TokenKind::Error) break;
            depth += t.kind == TokenKind::LeftParen;
            depth -= t.kind == TokenKind::RightParen;
        }
        t = lexer.Next();
    }
    if (t.kind != TokenKind::Semicolon) {
        ResetReading();
        return Fail(kMsgBadFile, kIdent, "SXF ファイルの形式が正しくありません: DATA の後に \";\" がありません");
    }
    bool aborted = false;
    codes = {};
    wrongMode = false;
    if (!ScanData(lexer.Position(), failure, aborted)) {
        if (readBeforeBreak && !aborted && !wrongMode) {
            // What was scanned before the break stays; features after the last assembly
            // belong to none, as at the end of a whole file.
            brokenOff = true;
            Fail(kMsgBadFile, kIdent, "SXF ファイルの形式が正しくありません: " + failure + kReadBeforeBreak);
            return 0;
        }
        ResetReading();
        if (aborted) return Fail(kMsgAborted, kIdent, "読み込みが中断されました");
        if (wrongMode)
            return Fail(kMsgWrongMode, kIdent,
                        "フィーチャモードのファイルではありません (" + failure + "): " + path);
        return Fail(kMsgBadFile, kIdent, "SXF ファイルの形式が正しくありません: " + failure);
    }
    return 0;
}

int SxfEngine::State::ParseArgs(std::size_t argsAt, std::int32_t instance, Item item, void* out,
                                const char* ident) {
    std::string error;
    args.clear();
    ScanSfcArguments(data, argsAt, &args, error);
    if (!ReadSfcArguments(item, args, out, error))
        return Fail(kMsgBadFeature, ident,
                    "#" + std::to_string(instance) + " " + GetItemInfo(item).sfcName + " (" +
                        LineOf(argsAt) + " 行目): " + error);
    return 0;
}

// ---- The engine ----

SxfEngine::SxfEngine() : state_(std::make_unique<State>()) {}

SxfEngine::~SxfEngine() {
    state_->ResetWriting();
    state_->ResetReading();
}

void SxfEngine::SetHeaderForm(HeaderForm form) {
    state_->headerForm = form;
}

void SxfEngine::SetTimeStamp(std::string stamp) {
    state_->timeStamp = std::move(stamp);
}

void SxfEngine::SetReadBeforeBreak(bool on) {
    state_->readBeforeBreak = on;
}

bool SxfEngine::ReadOnlyBeforeBreak() const {
    return state_->access != State::Access::Closed && state_->brokenOff;
}

void SxfEngine::SetDurableBatch(files::DurableBatch* batch) { state_->batch = batch; }

const SxfEngine::FileFault& SxfEngine::LastFileFault() const { return state_->fault; }

bool SxfEngine::ReadUnassembledFeatures() {
    State& s = *state_;
    if (s.access != State::Access::Reading) return false;
    if (s.ap202) {
        s.unlisted = s.ap202->UnlistedFeatures();
        s.members = &s.unlisted;
        s.featureNext = 0;
        s.featureEnd = s.unlisted.size();
    } else {
        s.featureNext = s.membersFrom;
        s.featureEnd = s.features.size();
    }
    s.haveCurrent = s.featureNext < s.featureEnd;
    return s.haveCurrent;
}

int SxfEngine::Mode() const {
    return state_->access == State::Access::Closed ? 0 : state_->mode;
}

int SxfEngine::Open(const char* path, int access, double tolerance1, double tolerance2,
                    double tolerance3, int level, int mode, char* author, char* organization,
                    char* translator, char* version) {
    return OpenEx(path, access, tolerance1, tolerance2, tolerance3, level, mode, author,
                  organization, translator, version, nullptr);
}

int SxfEngine::OpenEx(const char* path, int access, double, double, double, int, int mode,
                      char* author, char* organization, char* translator, char* version,
                      const char* extra) {
    static constexpr const char* kIdent = "SXFopen_part21";
    State& s = *state_;
    if (s.access != State::Access::Closed)
        return s.Fail(kMsgAlreadyOpen, kIdent, "別のファイルが開かれています");
    if (path == nullptr || *path == 0)
        return s.Fail(kMsgBadArgument, kIdent, "ファイル名がありません");
    if (mode != kFeatureModeFile && mode != kAp202ModeFile && (mode != kModeOfHeader || access == kAccessWrite))
        return s.Fail(kMsgModeUnavailable, kIdent,
                      "モード " + std::to_string(mode) + " のファイルは扱えません");
    if (access != kAccessWrite) return s.OpenRead(path, mode, author, organization, translator, version);

    // Writing: to a temporary file beside the target (a batch knows its folders' names).
    s.fault = {};
    const std::string native = s.batch != nullptr ? s.batch->NativeTarget(path) : files::NativePath(path);
    if (native.empty()) {
        s.fault = {path, 0};
        return s.Fail(kMsgCannotOpen, kIdent, std::string("ファイルを作れません: ") + path);
    }
    s.ResetWriting();
    s.out.reserve(State::kBuffered);
    if (const int error = s.written.Open(native)) {
        s.fault = {path, error};
        return s.Fail(kMsgCannotOpen, kIdent,
                      std::string("ファイルを作れません: ") + path + " (" + std::strerror(error) + ")");
    }
    s.targetPath = path;
    s.access = State::Access::Writing;
    s.mode = mode;

    auto textOr = [](const char* given, const char* fallback) {
        return std::string(given && *given ? std::string_view(given, strnlen(given, kTextSize))
                                           : std::string_view(fallback));
    };
    const std::string fileVersion = textOr(version, s.version.c_str());
    const bool scadec = s.headerForm == HeaderForm::Scadec;
    const std::string stamp = s.timeStamp.empty() ? LocalTimeStamp(!scadec) : s.timeStamp;
    // In AP202 mode the writer's name tells its files from those it wrote before its texts
    // and arcs were the output library's (WrittenByOwnWriterBefore), which read as they did.
    const std::string preprocessor = (scadec ? "SCADEC" : "Vettore SXF") +
                                     std::string(mode == kAp202ModeFile ? kOwnAp202Revision : "") + "$$" +
                                     fileVersion;
    const char* separator = scadec ? ",\r\n\t" : ",";
    std::string header = "ISO-10303-21;\r\nHEADER;\r\n";
    header += mode == kAp202ModeFile ? "FILE_DESCRIPTION(('SCADEC level2 AP202_mode')"
                                     : "FILE_DESCRIPTION(('SCADEC level2 feature_mode')";
    header += separator;
    header += "'2;1');\r\nFILE_NAME(";
    header += Quoted(BaseName(path));
    header += separator + Quoted(stamp);
    header += separator + ("(" + Quoted(textOr(author, "")) + ")");
    header += separator + ("(" + Quoted(textOr(organization, "")) + ")");
    header += separator + Quoted(preprocessor);
    header += separator + Quoted(textOr(translator, ""));
    header += separator + Quoted(textOr(extra, ""));
    header += ");\r\nFILE_SCHEMA(('ASSOCIATIVE_DRAUGHTING'));\r\nENDSEC;\r\nDATA;\r\n";
    s.Put(header);
    if (mode == kAp202ModeFile) {
        s.ap202Writer = std::make_unique<Ap202Writer>([&s](std::string_view text) { s.Put(text); });
        s.ap202Writer->Begin();
    }
    return 0;
}

int SxfEngine::SetAbortProc(SxfAbortProc proc, void* user) {
    state_->abortProc = proc;
    state_->abortUser = user;
    return 0;
}

int SxfEngine::SetFileVersion(const char* version) {
    static constexpr const char* kIdent = "SXFset_file_version_part21";
    const std::string_view v = version ? std::string_view(version) : std::string_view();
    if (v != "2.0" && v != "3.0" && v != "3.1")
        return state_->Fail(kMsgBadVersion, kIdent, "ファイルのバージョンが正しくありません: " + std::string(v));
    state_->version = v;
    return 0;
}

int SxfEngine::GetFileVersion(char* version) {
    static constexpr const char* kIdent = "SXFget_file_version_part21";
    State& s = *state_;
    if (const int failed = s.CheckOpen(State::Access::Reading, kIdent)) return failed;
    if (version == nullptr) return s.Fail(kMsgBadArgument, kIdent, "バッファがありません");
    CopyText(version, kTextSize, s.fileVersion);
    return 0;
}

int SxfEngine::ReadTable(int table, void* entry, int* end) {
    static constexpr const char* kIdent = "SXFread_table";
    State& s = *state_;
    if (end) *end = 1;
    if (const int failed = s.CheckOpen(State::Access::Reading, kIdent)) return failed;
    if (FindTable(table) == nullptr || entry == nullptr)
        return s.Fail(kMsgBadArgument, kIdent, "表の番号が正しくありません: " + std::to_string(table));
    auto& entries = s.tables[table];
    std::size_t& next = s.tableNext[table];
    if (next >= entries.size()) return kNoTableEntry - table;
    const State::TableEntry& e = entries[next++];
    if (end) *end = next >= entries.size() ? 1 : 0;
    if (!e.error.empty())
        return s.Fail(kMsgBadFeature, kIdent,
                      "#" + std::to_string(e.instance) + " " + FindTable(table)->sfcName + ": " + e.error);
    std::memcpy(entry, e.bytes.data(), e.bytes.size());
    return e.code;
}

int SxfEngine::ReadAssemblyName(int kind, void** data, int* end) {
    static constexpr const char* kIdent = "SXFread_assembly_name";
    State& s = *state_;
    if (end) *end = 1;
    if (data) *data = nullptr;
    if (const int failed = s.CheckOpen(State::Access::Reading, kIdent)) return failed;
    const ItemInfo* info = FindAssembly(kind);
    if (info == nullptr || data == nullptr)
        return s.Fail(kMsgBadArgument, kIdent, "アセンブリの種類が正しくありません: " + std::to_string(kind));
    s.haveCurrent = false;
    if (s.ap202) {
        const auto& list = s.ap202->Assemblies(kind);
        std::size_t& next = s.assemblyNext[kind];
        if (next >= list.size()) return kNoFurtherAssembly;
        const Ap202Reader::Assembly& a = list[next++];
        if (end) *end = next >= list.size() ? 1 : 0;
        if (!a.error.empty())
            return s.Fail(kMsgBadFeature, kIdent, std::string(info->sfcName) + ": " + a.error);
        OwnedStruct made(info->item);
        std::memcpy(made.data, a.bytes.data(), a.bytes.size());
        s.haveCurrent = true;
        s.members = &a.members;
        s.featureNext = 0;
        s.featureEnd = a.members.size();
        *data = made.Release();
        return a.id;
    }
    auto& list = s.assemblies[kind];
    std::size_t& next = s.assemblyNext[kind];
    if (next >= list.size()) return kNoFurtherAssembly;
    const State::AssemblyRef& a = list[next++];
    if (end) *end = next >= list.size() ? 1 : 0;
    OwnedStruct made(info->item);
    const int parsed = s.ParseArgs(a.args, a.instance, info->item, made.data, kIdent);
    if (parsed < 0) return parsed;
    s.haveCurrent = true;
    s.featureNext = a.firstMember;
    s.featureEnd = a.endMember;
    *data = made.Release();
    return a.id;
}

int SxfEngine::ReadNextFeature(char* name, void** data, int* end) {
    static constexpr const char* kIdent = "SXFread_next_feature";
    State& s = *state_;
    if (end) *end = 1;
    if (data) *data = nullptr;
    if (name) *name = 0;
    if (const int failed = s.CheckOpen(State::Access::Reading, kIdent)) return failed;
    if (data == nullptr) return s.Fail(kMsgBadArgument, kIdent, "受け取り先がありません");
    if (!s.haveCurrent || s.featureNext >= s.featureEnd) return kNoFurtherFeature;
    if (s.ap202) {
        const std::int64_t root = (*s.members)[s.featureNext];
        Item item = Item::Count;
        std::string error;
        bool replaced = false;
        ++s.featureNext;
        if (end) *end = s.featureNext >= s.featureEnd ? 1 : 0;
        void* made = s.ap202->ReadFeature(root, item, error, replaced, &s.spares);
        if (made == nullptr) return s.Fail(kMsgBadFeature, "SXFread_next_feature_AP202", error);
        // The read stands; the message says what it changed.
        if (replaced)
            s.Fail(kMsgCharacterReplaced, "SXFread_next_feature_AP202",
                   "#" + std::to_string(root) + ": CP932 にない文字を \"?\" にしました");
        GiveFeatureName(name, item);
        *data = made;
        s.lastGiven = made;
        s.lastItem = item;
        return static_cast<int>(root);
    }
    const State::FeatureRef ref = s.features[s.featureNext++];
    if (end) *end = s.featureNext >= s.featureEnd ? 1 : 0;
    const ItemInfo& info = GetItemInfo(ref.item);
    GiveFeatureName(name, ref.item);
    OwnedStruct made(ref.item, s.spares);
    const int parsed = s.ParseArgs(ref.args, ref.instance, ref.item, made.data, kIdent);
    if (parsed < 0) return parsed;
    if (IsHatch(ref.item)) {
        // A boundary names a composite curve by the curve's instance number (other
        // writers) or by its place among the composite curves before the hatch, 1 on (the
        // output library): an instance number of a curve is that curve.
        const auto& curves = s.assemblies[kAssemblyCurve];
        const auto before = static_cast<std::int32_t>(
            std::lower_bound(curves.begin(), curves.end(), ref.args,
                             [](const State::AssemblyRef& a, std::size_t args) { return a.args < args; }) -
            curves.begin());
        const bool known = ResolveBoundaries(ref.item, made.data, [&](std::int32_t& id) {
            if (const auto found = s.curveIdOfInstance.find(id); found != s.curveIdOfInstance.end()) {
                id = found->second;
                return true;
            }
            return id >= 1 && id <= before;
        });
        if (!known)
            return s.Fail(kMsgNoCurve, kIdent,
                          "#" + std::to_string(ref.instance) + " " + info.sfcName +
                              ": 境界の複合曲線がありません");
    }
    *data = made.Release();
    s.lastGiven = *data;
    s.lastItem = ref.item;
    return ref.instance;
}

int SxfEngine::DeleteFeature(const char* name, void* data) {
    State& s = *state_;
    if (data != nullptr && data == s.lastGiven && name != nullptr &&
        std::strcmp(name, kFeatureNames.Of(s.lastItem)) == 0) {
        s.lastGiven = nullptr;
        s.spares.GiveBack(s.lastItem, data);
        return 0;
    }
    const ItemInfo* info = name ? FindFeature(name) : nullptr;
    if (info == nullptr)
        return state_->Fail(kMsgBadArgument, "SXFdelete_feature",
                            "フィーチャ名が正しくありません: " + std::string(name ? name : ""));
    state_->spares.GiveBack(info->item, data);
    return 0;
}

int SxfEngine::DeleteAssembly(int kind, void* data) {
    const ItemInfo* info = FindAssembly(kind);
    if (info == nullptr)
        return state_->Fail(kMsgBadArgument, "SXFdelete_assembly",
                            "アセンブリの種類が正しくありません: " + std::to_string(kind));
    DeleteItemStruct(info->item, data);
    return 0;
}

// ---- Writing ----

int SxfEngine::WriteTable(int table, const void* entry) {
    static constexpr const char* kIdent = "SXFwrite_table";
    State& s = *state_;
    if (const int failed = s.CheckOpen(State::Access::Writing, kIdent)) return failed;
    const ItemInfo* info = FindTable(table);
    if (info == nullptr || entry == nullptr)
        return s.Fail(kMsgBadArgument, kIdent, "表の番号が正しくありません: " + std::to_string(table));
    std::string args, error;
    if (const int failed = s.Format(*info, entry, args, kIdent)) return failed;
    // Limits, checked before the entry takes a code.
    if (table == kTableUserColour) {
        const auto* u = static_cast<const UserColourStruct*>(entry);
        for (int v : {u->red, u->green, u->blue}) {
            if (v < 0 || v > 255)
                return s.Fail(kMsgBadStruct, kIdent, "色の値が 0 から 255 の範囲にありません");
        }
    }
    if (table == kTableUserLineType && static_cast<const UserLineTypeStruct*>(entry)->segment < 1)
        return s.Fail(kMsgBadStruct, kIdent, "線種のピッチの個数が範囲外です");
    const bool full = s.codes.Full(table, entry);
    if (full) return s.Fail(kMsgTableFull, kIdent, std::string(info->sfcName) + ": 表の上限を超えました");
    const TableCodes before = s.codes;
    const int code = s.codes.Next(table, entry, error);
    if (code == 0) return s.Fail(kMsgBadStruct, kIdent, std::string(info->sfcName) + ": " + error);
    if (s.ap202Writer) {
        if (!s.ap202Writer->Table(table, entry, code, error)) {
            s.codes = before;  // a refused entry takes no code
            return s.Fail(kMsgBadStruct, kIdent, std::string(info->sfcName) + ": " + error);
        }
    } else {
        s.PutBlock(*info, args);
    }
    if (s.writeError) return s.WriteFailure(kIdent);
    return code;
}

int SxfEngine::WriteAssemblyName(int kind, const void* data) {
    static constexpr const char* kIdent = "SXFwrite_assembly_name";
    State& s = *state_;
    if (const int failed = s.CheckOpen(State::Access::Writing, kIdent)) return failed;
    const ItemInfo* info = FindAssembly(kind);
    if (info == nullptr || data == nullptr)
        return s.Fail(kMsgBadArgument, kIdent, "アセンブリの種類が正しくありません: " + std::to_string(kind));
    std::string args;
    if (const int failed = s.Format(*info, data, args, kIdent)) return failed;
    if (s.ap202Writer) {
        std::string error;
        if (!s.ap202Writer->Assembly(kind, data, s.assemblyCount[kind] + 1, error))
            return s.Fail(kMsgBadStruct, kIdent, std::string(info->sfcName) + ": " + error);
    }
    s.FlushPendingAssembly();
    s.pending = true;
    s.pendingItem = info->item;
    s.pendingArgs = std::move(args);
    const std::int32_t id = ++s.assemblyCount[kind];
    if (kind == kAssemblyCurve) s.pendingCurveId = id;
    if (s.writeError) return s.WriteFailure(kIdent);
    return id;
}

int SxfEngine::WriteNextFeature(const char* name, const void* data) {
    static constexpr const char* kIdent = "SXFwrite_next_feature";
    State& s = *state_;
    if (const int failed = s.CheckOpen(State::Access::Writing, kIdent)) return failed;
    const ItemInfo* info = name ? FindFeature(name) : nullptr;
    if (info == nullptr || data == nullptr)
        return s.Fail(kMsgBadArgument, kIdent,
                      "フィーチャ名が正しくありません: " + std::string(name ? name : ""));
    if (!s.pending)
        return s.Fail(kMsgNoAssembly, kIdent, "フィーチャの前にアセンブリが書かれていません");
    if (s.ap202Writer) {
        std::string error;
        const std::int64_t root = s.ap202Writer->Feature(info->item, data, error);
        if (root == 0)
            return s.Fail(error.find("複合曲線") != std::string::npos ? kMsgNoCurve : kMsgBadStruct, kIdent,
                          std::string(info->name) + ": " + error);
        if (s.writeError) return s.WriteFailure(kIdent);
        return static_cast<int>(root);
    }
    // A hatch names its boundaries by the curves' ids, their places among the file's
    // composite curves, as the output library writes them; each must stand before it.
    if (IsHatch(info->item) &&
        !ResolveBoundaries(info->item, data, [&](std::int32_t id) { return id >= 1 && id <= s.curvesWritten; }))
        return s.Fail(kMsgNoCurve, kIdent, std::string(info->sfcName) + ": 境界の複合曲線が書かれていません");
    std::int64_t instance = 0;
    if (const int failed = s.PutFeatureBlock(*info, data, kIdent, instance)) return failed;
    if (s.writeError) return s.WriteFailure(kIdent);
    return static_cast<int>(instance);
}

int SxfEngine::Close() {
    static constexpr const char* kIdent = "SXFclose_part21";
    State& s = *state_;
    switch (s.access) {
        case State::Access::Closed:
            return s.Fail(kMsgNotOpen, kIdent, "開いたファイルがありません");
        case State::Access::Reading:
            s.ResetReading();
            s.access = State::Access::Closed;
            s.mode = 0;
            return 0;
        case State::Access::Writing: break;
    }
    if (s.ap202Writer) {
        s.ap202Writer->End();
        s.Put("ENDSEC;\r\nEND-ISO-10303-21;\r\n");
    } else {
        s.FlushPendingAssembly();
        s.Put("\r\nENDSEC;\r\nEND-ISO-10303-21;\r\n");
    }
    s.Flush();
    if (s.writeError == 0 && s.batch != nullptr) {
        // The batch's owner hears of a file that could not take its place.
        s.batch->HandOver(std::move(s.written));
    } else if (s.writeError == 0) {
        s.writeError = s.written.Commit();
    }
    int result = 0;
    if (s.writeError != 0) {
        result = s.WriteFailure(kIdent);
    }
    s.ResetWriting();
    s.access = State::Access::Closed;
    s.mode = 0;
    return result;
}

int SxfEngine::PopMsg(char* ident, int* code, char* text) {
    return state_->messages.Pop(ident, code, text);
}

}  // namespace platform::sxf
