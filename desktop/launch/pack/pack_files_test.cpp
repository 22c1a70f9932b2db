#include "desktop/launch/pack/pack_files.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "desktop/launch/pack/pack_coder.h"
#include "desktop/launch/pack/pack_format.h"
#include "desktop/launch/pack/pack_testing.h"
#include "platform/files/files.h"
#include "platform/files/test_folder.h"
#include "platform/text/text.h"
#include "platform/threads/work_threads.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const std::string& utf8Path) {
    std::ifstream in(utf8Path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

void WriteAll(const std::string& utf8Path, const std::string& bytes) {
    fs::create_directories(fs::path(utf8Path).parent_path());
    std::ofstream(utf8Path, std::ios::binary) << bytes;
}

// The file's last-write time in whole seconds since 1970.
std::int64_t MTime(const std::string& utf8Path) {
    struct stat st;
    return stat(utf8Path.c_str(), &st) == 0 ? st.st_mtim.tv_sec : -1;
}

void SetMTime(const std::string& utf8Path, std::int64_t seconds) {
    const fs::file_time_type when =
        fs::file_time_type::clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(seconds)));
    fs::last_write_time(utf8Path, when);
}

struct Progress {
    std::vector<std::string> names;
    std::vector<std::int32_t> done;
    std::vector<std::int32_t> total;
    int answerZeroAtCall = -1;  // the call (from 0) that cancels
};

std::int32_t Record(const char* Name, std::int32_t Done, std::int32_t Total, std::intptr_t User) {
    auto* p = reinterpret_cast<Progress*>(User);
    p->names.emplace_back(Name);
    p->done.push_back(Done);
    p->total.push_back(Total);
    return static_cast<int>(p->names.size()) - 1 == p->answerZeroAtCall ? 0 : 1;
}

// One folder per test: the tree to pack below src/, the list, the pack, the output.
class PackRun {
public:
    explicit PackRun(const char* tag) : folder_(tag) {
        root = folder_.path() + "/src/";
        list = folder_.path() + "/INSP.TXT";
        pack = folder_.path() + "/INSP_RUN.QPF";
        out = folder_.path() + "/out/";
        fs::create_directories(root);
    }
    std::string Add(const std::string& relative, const std::string& bytes, std::int64_t mtime = 1500000000) {
        const std::string path = platform::text::ToUtf8(root + relative);
        WriteAll(path, bytes);
        SetMTime(path, mtime);
        return root + relative;
    }
    void WriteList(const std::vector<std::string>& lines, const char* end = "\r\n") {
        std::string text;
        for (const std::string& line : lines) text += line + end;
        WriteAll(platform::text::ToUtf8(list), text);
    }
    TPackParams Params(const std::string& first, const std::string& second, const std::string& third = {},
                       const char* tag = "[VETTORE]") {
        first_ = first;
        second_ = second;
        third_ = third;
        TPackParams p{};
        std::strncpy(p.Name, tag, sizeof p.Name - 1);
        p.SourceFile = first_.c_str();
        p.Folder = second_.c_str();
        p.TargetFile = third_.c_str();
        return p;
    }
    std::int32_t Pack(Progress* progress = nullptr) {
        const TPackParams p = Params(list, root, pack);
        return PackFiles(p, progress ? Record : nullptr, reinterpret_cast<std::intptr_t>(progress));
    }
    std::int32_t Unpack(Progress* progress = nullptr, const char* tag = "[VETTORE]") {
        const TPackParams p = Params(pack, out, {}, tag);
        return UnpackFiles(p, progress ? Record : nullptr, reinterpret_cast<std::intptr_t>(progress));
    }
    std::int32_t Size(std::int32_t& size, const char* tag = "[VETTORE]") {
        const TPackParams p = Params(pack, {}, {}, tag);
        return ReadPackSize(p, &size);
    }
    // Everything below the output folder, as UTF-8 paths relative to it.
    std::vector<std::string> Restored() const {
        std::vector<std::string> found;
        if (!fs::exists(out)) return found;
        for (const auto& e : fs::recursive_directory_iterator(out))
            if (!e.is_directory()) found.push_back(fs::relative(e.path(), out).string());
        std::sort(found.begin(), found.end());
        return found;
    }
    const std::string& path() const { return folder_.path(); }

    std::string root, list, pack, out;

private:
    platform::files::TestFolder folder_;
    std::string first_, second_, third_;
};

struct RawEntry {
    std::string name;  // may fill all 256 bytes
    std::string data;
    std::int64_t sizeChange = 0;  // added to the true unpacked size
};

// A pack made byte by byte, for contents the packer never writes.
std::string CraftPack(const std::vector<RawEntry>& entries, std::uint8_t versionC = 100,
                      const char* magic = kPackMagic) {
    TPackHeader header{};
    header.VersionA = header.VersionB = 100;
    header.VersionC = versionC;
    std::memcpy(header.Magic, magic, std::strlen(magic));
    std::memcpy(header.CallerTag, "[VETTORE]", 9);
    header.EntryCount = static_cast<std::int32_t>(entries.size());
    std::string table, data;
    for (const RawEntry& e : entries) {
        PackCoder coder;
        PackByteReader in(e.data.data(), e.data.size());
        std::string coded;
        {
            PackByteWriter w(&coded);
            coder.SetSource(&in);
            coder.SetTarget(&w);
            coder.EncodeFile();
        }
        TPackEntry entry{};
        entry.UnpackedSize = static_cast<std::uint32_t>(static_cast<std::int64_t>(e.data.size()) + e.sizeChange);
        std::memcpy(entry.Name, e.name.data(), std::min(e.name.size(), sizeof entry.Name));
        entry.CodedSize = static_cast<std::uint32_t>(coded.size());
        entry.LastWriteTime = platform::files::UnixTimeToFileTime(1600000000, 0);
        table.append(reinterpret_cast<const char*>(&entry), sizeof entry);
        data += coded;
    }
    return std::string(reinterpret_cast<const char*>(&header), sizeof header) + table + data;
}

// A Unix socket: an entry that exists but cannot be opened for reading.
void MakeSocket(const std::string& path) {
    // A socket's address holds about a hundred bytes: it is bound by its name from its own
    // folder, so that a build folder deep down does not cut it off.
    const fs::path socketPath(path);
    ASSERT_LT(socketPath.filename().string().size(), sizeof(sockaddr_un::sun_path));
    const fs::path back = fs::current_path();
    fs::current_path(socketPath.parent_path());
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.filename().c_str(), sizeof address.sun_path - 1);
    const int bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    close(fd);
    fs::current_path(back);
    ASSERT_EQ(bound, 0);
}

TEST(PackFiles, InstalledFilesRoundTripWithTheirTimes) {
    // Documentation and Qt libraries of the machine, packed from "/usr/" as they lie.
    std::vector<std::string> lines;
    std::vector<std::string> docs;
    for (const auto& e : fs::recursive_directory_iterator("/usr/share/doc")) {
        const std::string path = e.path().string();
        const bool ascii = std::all_of(path.begin(), path.end(), [](char c) { return c > 0; });
        if (e.is_regular_file() && !e.is_symlink() && ascii) docs.push_back(path);
    }
    std::sort(docs.begin(), docs.end());
    docs.resize(std::min<std::size_t>(docs.size(), 300));
    lines = docs;
    for (const char* qt : {"/usr/lib/x86_64-linux-gnu/libQt6Core.so.6", "/usr/lib/x86_64-linux-gnu/libQt6Widgets.so.6"})
        lines.push_back(fs::canonical(qt).string());

    PackRun run("pack-installed");
    run.root = "/usr/";
    run.WriteList(lines);
    Progress packing;
    ASSERT_EQ(run.Pack(&packing), 0);
    std::uint64_t total = 0;
    for (const std::string& line : lines) total += fs::file_size(line);
    ASSERT_FALSE(packing.done.empty());
    EXPECT_EQ(packing.names.back(), "");
    EXPECT_EQ(packing.done.back(), static_cast<std::int32_t>(total));
    EXPECT_EQ(packing.total.back(), static_cast<std::int32_t>(total));
    // The reports before the last come at every 102,400 file bytes, naming the file read.
    for (std::size_t i = 0; i + 1 < packing.done.size(); ++i) {
        EXPECT_EQ(packing.done[i], static_cast<std::int32_t>(102400 * (i + 1)));
        EXPECT_TRUE(packing.names[i].rfind("share/doc/", 0) == 0 || packing.names[i].rfind("lib/", 0) == 0)
            << packing.names[i];
    }

    std::int32_t size = 0;
    EXPECT_EQ(run.Size(size), 0);
    EXPECT_EQ(static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(total));
    Progress unpacking;
    ASSERT_EQ(run.Unpack(&unpacking), 0);
    EXPECT_EQ(unpacking.names.back(), "");
    EXPECT_EQ(unpacking.done.back(), unpacking.total.back());
    for (const std::string& line : lines) {
        const std::string restored = run.out + line.substr(5);
        ASSERT_EQ(ReadAll(restored), ReadAll(line)) << line;
        EXPECT_EQ(MTime(restored), MTime(line)) << line;
    }
    EXPECT_EQ(run.Restored().size(), lines.size());
}

TEST(PackFiles, NamesWithTrailByte5CAndWindowsSeparators) {
    PackRun run("pack-names");
    // 表 is 95 5C and ソ 83 5C: the trail byte is never a separator.
    const std::vector<std::string> lines = {
        run.Add("表示/ソフト.txt", "soft", 1400000000),
        run.Add("Vettore/BIN/表.dll", std::string(5000, '\x7F') + "x", 1300000001),
        run.Add("empty.dat", "", 1200000000),
    };
    // One line in the Windows form: the stored name keeps its backslashes.
    std::string windowsLine = lines[1];
    std::replace(windowsLine.begin() + static_cast<long>(run.root.size()), windowsLine.end(), '/', '\\');
    run.WriteList({lines[0], windowsLine, lines[2]}, "\n");
    ASSERT_EQ(run.Pack(), 0);

    const std::string pack = ReadAll(run.pack);
    ASSERT_GE(pack.size(), sizeof(TPackHeader) + 3 * sizeof(TPackEntry));
    TPackEntry entry;
    std::memcpy(&entry, pack.data() + sizeof(TPackHeader), sizeof entry);
    EXPECT_STREQ(entry.Name, "表示/ソフト.txt");
    EXPECT_EQ(std::string(entry.Name, 2), "\x95\x5C");
    std::memcpy(&entry, pack.data() + sizeof(TPackHeader) + sizeof entry, sizeof entry);
    EXPECT_STREQ(entry.Name, "Vettore\\BIN\\表.dll");

    ASSERT_EQ(run.Unpack(), 0);
    const std::vector<std::string> expected = {platform::text::ToUtf8("Vettore/BIN/表.dll"), "empty.dat",
                                               platform::text::ToUtf8("表示/ソフト.txt")};
    std::vector<std::string> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(run.Restored(), sorted);
    EXPECT_EQ(ReadAll(run.out + platform::text::ToUtf8("表示/ソフト.txt")), "soft");
    EXPECT_EQ(MTime(run.out + platform::text::ToUtf8("表示/ソフト.txt")), 1400000000);
    EXPECT_EQ(MTime(run.out + platform::text::ToUtf8("Vettore/BIN/表.dll")), 1300000001);
    EXPECT_EQ(fs::file_size(run.out + "empty.dat"), 0u);
}

TEST(PackFiles, ProgramBesideItsFolderOfTheSameName) {
    // The installation holds the program "vettore" beside its data folder "Vettore", in
    // either order in the pack: names are found without letter case, yet neither is the
    // other.
    PackRun run("pack-same-name");
    for (const auto& entries : {std::vector<RawEntry>{{"vettore", "program"}, {"Vettore/STDINSP.TIN", "settings"}},
                                std::vector<RawEntry>{{"Vettore/STDINSP.TIN", "settings"}, {"vettore", "program"}}}) {
        fs::remove_all(run.out);
        WriteAll(run.pack, CraftPack(entries));
        ASSERT_EQ(run.Unpack(), 0);
        EXPECT_EQ(ReadAll(run.out + "vettore"), "program");
        EXPECT_EQ(ReadAll(run.out + "Vettore/STDINSP.TIN"), "settings");
    }
}

TEST(PackFiles, PackHeaderAndTableBytes) {
    PackRun run("pack-bytes");
    const std::string a = run.Add("A.TXT", std::string(18, '\0'), 1000000000);
    run.WriteList({a});
    const std::time_t before = std::time(nullptr);
    ASSERT_EQ(run.Pack(), 0);
    const std::string pack = ReadAll(run.pack);
    ASSERT_EQ(pack.size(), 116u + 308u + 3u);
    EXPECT_EQ(pack.substr(0, 2), "dd");
    EXPECT_EQ(pack.substr(2, 20), std::string("[ZUPACKFILES]") + std::string(7, '\0'));
    EXPECT_EQ(pack.substr(22, 20), std::string("[VETTORE]") + std::string(11, '\0'));
    EXPECT_EQ(pack.substr(42, 2), std::string("d\0", 2));
    std::int32_t created, count;
    std::memcpy(&created, pack.data() + 44, 4);
    std::memcpy(&count, pack.data() + 48, 4);
    EXPECT_GE(created, before);
    EXPECT_LE(created, std::time(nullptr));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(pack.substr(52, 64), std::string(64, '\0'));
    // Entry: unpacked size 18, data at 424, name, FILETIME of 2001-09-09 01:46:40 UTC,
    // coded size 3, zeros.
    const std::string entry = pack.substr(116, 308);
    EXPECT_EQ(entry.substr(0, 8), packtest::Bytes({18, 0, 0, 0, 0xA8, 0x01, 0, 0}));
    EXPECT_EQ(entry.substr(8, 256), std::string("A.TXT") + std::string(251, '\0'));
    const std::uint64_t ticks = (1000000000ull + 11644473600ull) * 10000000ull;
    std::string filetime;
    for (int i = 0; i < 8; ++i) filetime.push_back(static_cast<char>(ticks >> (8 * i)));
    EXPECT_EQ(entry.substr(264, 8), filetime);
    EXPECT_EQ(entry.substr(272, 4), packtest::Bytes({3, 0, 0, 0}));
    EXPECT_EQ(entry.substr(276), std::string(32, '\0'));
    EXPECT_EQ(pack.substr(424), packtest::Bytes({0x00, 0xDC, 0xFF}));
}

TEST(PackFiles, ReadByTheLayoutAloneWithTheGoldenStreams) {
    // Each file is coded from a fresh ring; the streams were worked out by hand from the
    // coding rules. "ABCDABCEABCF": at 4086 both 4078 and 4082 match 3 bytes, and the
    // first node found (4078) keeps the position.
    const struct {
        const char* name;
        std::string data;
        std::string coded;
    } files[] = {
        {"A.TXT", "ABCABCABC", packtest::Bytes({0x07, 'A', 'B', 'C', 0xEE, 0xF3})},
        {"Vettore\\表示.bin", "表示表示表示!", packtest::Bytes({0x2F, 0x95, 0x5C, 0x8E, 0xA6, 0xEE, 0xF5, '!'})},
        {"tie.txt", "ABCDABCEABCF", packtest::Bytes({0xAF, 'A', 'B', 'C', 'D', 0xEE, 0xF0, 'E', 0xEE, 0xF0, 'F'})},
        {"Z.DAT", std::string(18, '\0'), packtest::Bytes({0x00, 0xDC, 0xFF})},
    };
    PackRun run("pack-golden");
    std::vector<std::string> lines;
    for (const auto& f : files) {
        // The Windows separator is the ASCII one only: the trail byte of "表" is 5C too.
        const std::string name = f.name;
        const std::string relative = name.rfind("Vettore\\", 0) == 0 ? "Vettore/" + name.substr(8) : name;
        run.Add(relative, f.data);
        lines.push_back(run.root + f.name);
    }
    run.WriteList(lines);
    ASSERT_EQ(run.Pack(), 0);

    // Header, table, then the data area in table order with no gaps.
    const std::string pack = ReadAll(run.pack);
    std::int32_t count;
    std::memcpy(&count, pack.data() + 48, 4);
    ASSERT_EQ(count, 4);
    std::size_t at = 116 + 308 * 4;
    for (int i = 0; i < count; ++i) {
        const std::string entry = pack.substr(116 + 308 * i, 308);
        std::uint32_t unpacked, offset, coded;
        std::memcpy(&unpacked, entry.data(), 4);
        std::memcpy(&offset, entry.data() + 4, 4);
        std::memcpy(&coded, entry.data() + 272, 4);
        EXPECT_EQ(std::string(entry.c_str() + 8), files[i].name);
        EXPECT_EQ(unpacked, files[i].data.size());
        EXPECT_EQ(offset, at);
        const std::string stream = pack.substr(at, coded);
        EXPECT_EQ(stream, files[i].coded) << files[i].name;
        EXPECT_EQ(packtest::ReferenceDecode(stream), files[i].data) << files[i].name;
        at += coded;
    }
    EXPECT_EQ(at, pack.size());
}

TEST(PackFiles, CompressionResults) {
    PackRun run("pack-results");
    const std::string a = run.Add("a.txt", std::string(300000, 'a'));
    const std::string b = run.Add("b.txt", "bbb");
    // 0: packed.
    run.WriteList({a, b});
    EXPECT_EQ(run.Pack(), 0);
    ASSERT_TRUE(fs::exists(run.pack));
    fs::remove(run.pack);

    // 3: cancelled at the first report; no pack remains.
    Progress cancel;
    cancel.answerZeroAtCall = 0;
    EXPECT_EQ(run.Pack(&cancel), 3);
    EXPECT_EQ(cancel.done, std::vector<std::int32_t>{102400});
    EXPECT_FALSE(fs::exists(run.pack));

    // 4: a listed file that is gone, one outside the root, one of 4 GiB.
    run.WriteList({a, run.root + "gone.txt"});
    EXPECT_EQ(run.Pack(), 4);
    const std::string outside = run.path() + "/outside.txt";
    WriteAll(outside, "x");
    run.WriteList({a, outside});
    EXPECT_EQ(run.Pack(), 4);
    const std::string huge = run.root + "huge.bin";
    {
        std::ofstream(huge, std::ios::binary);
    }
    fs::resize_file(huge, 0x100000000ull);  // sparse: no disk space taken
    run.WriteList({a, huge});
    EXPECT_EQ(run.Pack(), 4);
    fs::remove(huge);
    // A name the unpacker would refuse is refused here already.
    run.WriteList({run.root + "sub/../a.txt"});
    EXPECT_EQ(run.Pack(), 4);
    run.WriteList({run.root + std::string(256, 'n')});
    EXPECT_EQ(run.Pack(), 4);
    EXPECT_FALSE(fs::exists(run.pack));

    // 5: no list, a folder in its place, a list that cannot be read.
    fs::remove(run.list);
    EXPECT_EQ(run.Pack(), 5);
    fs::create_directory(run.list);
    EXPECT_EQ(run.Pack(), 5);
    fs::remove(run.list);
    const TPackParams unreadable = run.Params("/proc/self/mem", run.root, run.pack);
    EXPECT_EQ(PackFiles(unreadable, nullptr, 0), 5);

    // 100: the pack cannot be created.
    run.WriteList({a});
    const TPackParams noFolder = run.Params(run.list, run.root, run.path() + "/missing/INSP_RUN.QPF");
    EXPECT_EQ(PackFiles(noFolder, nullptr, 0), 100);
    fs::create_directory(run.pack);
    EXPECT_EQ(run.Pack(), 100);
    fs::remove(run.pack);

    // A failed pack leaves an earlier pack as it was and no file of its own.
    WriteAll(run.pack, "earlier pack");
    run.WriteList({a, run.root + "gone.txt"});
    EXPECT_EQ(run.Pack(), 4);
    EXPECT_EQ(ReadAll(run.pack), "earlier pack");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(run.path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"INSP.TXT", "INSP_RUN.QPF", "outside.txt", "src"}));
}

// The files are coded on workers ahead of the writer, by the writer itself on one core,
// and by the writer where no worker can be started: the pack, its reports, a cancel and a
// missing file come out the same in every way.
TEST(PackFiles, TheSamePackWithOrWithoutWorkers) {
    PackRun run("pack-workers");
    std::string text;
    for (int i = 0; text.size() < 700000; ++i) text += "line " + std::to_string(i * 7919 % 10007) + " of the pack\r\n";
    std::vector<std::string> lines;
    for (int i = 0; i < 5; ++i) lines.push_back(run.Add("f" + std::to_string(i) + ".txt", text.substr(i * 1000, 150000 * i + 10)));
    const std::optional<std::string> saved = std::getenv("VT_THREADS") ? std::optional<std::string>(std::getenv("VT_THREADS")) : std::nullopt;
    const struct {
        const char* name;
        const char* cores;  // VT_THREADS, null: unset
        bool failStarts;
    } modes[] = {{"every core", nullptr, false}, {"one core", "1", false}, {"three cores", "3", false}, {"no thread starts", "4", true}};
    std::string firstPack;
    std::vector<std::int32_t> firstDone;
    for (const auto& m : modes) {
        if (m.cores) setenv("VT_THREADS", m.cores, 1);
        else unsetenv("VT_THREADS");
        std::optional<platform::threads::FailThreadStartsForTesting> noThreads;
        if (m.failStarts) noThreads.emplace();
        run.WriteList(lines);
        Progress progress;
        ASSERT_EQ(run.Pack(&progress), 0) << m.name;
        // Past the time the pack was made.
        const std::string pack = ReadAll(run.pack).substr(48);
        if (firstPack.empty()) {
            firstPack = pack;
            firstDone = progress.done;
        }
        EXPECT_TRUE(pack == firstPack) << m.name;
        EXPECT_EQ(progress.done, firstDone) << m.name;
        Progress cancel;
        cancel.answerZeroAtCall = 3;
        EXPECT_EQ(run.Pack(&cancel), 3) << m.name;
        EXPECT_EQ(cancel.done.size(), 4u) << m.name;
        std::vector<std::string> gone = lines;
        gone.insert(gone.begin() + 2, run.root + "gone.txt");
        run.WriteList(gone);
        EXPECT_EQ(run.Pack(), 4) << m.name;
    }
    if (saved) setenv("VT_THREADS", saved->c_str(), 1);
    else unsetenv("VT_THREADS");
    ASSERT_GT(firstDone.size(), 5u);
}

TEST(PackFiles, EmptyListGivesAnEmptyPack) {
    PackRun run("pack-empty");
    run.WriteList({"", "", ""});
    Progress packing;
    ASSERT_EQ(run.Pack(&packing), 0);
    EXPECT_EQ(fs::file_size(run.pack), 116u);
    EXPECT_EQ(packing.names, std::vector<std::string>{""});
    Progress unpacking;
    EXPECT_EQ(run.Unpack(&unpacking), 0);
    EXPECT_EQ(unpacking.done, std::vector<std::int32_t>{0});
    EXPECT_EQ(unpacking.total, std::vector<std::int32_t>{0});
    EXPECT_TRUE(run.Restored().empty());
}

TEST(PackFiles, ReaderResults) {
    PackRun run("pack-readers");
    const std::string a = run.Add("dir/a.txt", std::string(120000, 'a') + "end");
    const std::string b = run.Add("b.txt", "bbb");
    run.WriteList({a, b});
    ASSERT_EQ(run.Pack(), 0);
    const std::string good = ReadAll(run.pack);

    struct Case {
        const char* what;
        std::string bytes;  // the pack file; empty: none
        const char* tag;
        std::int32_t size;
        std::int32_t extract;
    };
    std::string otherTag = good;
    std::memcpy(&otherTag[22], "[POVWIN]\0", 9);
    std::string oldC = good;
    oldC[42] = 99;
    std::string oldA = good;
    oldA[0] = 99;
    std::string badMagicOld = oldC;
    badMagicOld[3] = 'X';
    std::string cut = good.substr(0, good.size() - 1);
    std::string padded = good + "x";
    const Case cases[] = {
        {"valid", good, "[VETTORE]", 0, 0},
        {"caller tag differs", otherTag, "[VETTORE]", 1, 1},
        {"tag compared case-sensitively", good, "[vettore]", 1, 1},
        {"version byte C 99", oldC, "[VETTORE]", 2, 2},
        {"version byte A 99", oldA, "[VETTORE]", 2, 2},
        {"magic checked before the version", badMagicOld, "[VETTORE]", 1, 1},
        {"last file cut off", cut, "[VETTORE]", 0, 6},
        {"bytes after the data", padded, "[VETTORE]", 0, 6},
        {"shorter than a header", good.substr(0, 30), "[VETTORE]", 1, 1},
    };
    for (const Case& c : cases) {
        fs::remove_all(run.out);
        WriteAll(run.pack, c.bytes);
        std::int32_t size = -1;
        EXPECT_EQ(run.Size(size, c.tag), c.size) << c.what;
        EXPECT_EQ(size, c.size == 0 ? 120003 + 3 : 0) << c.what;
        EXPECT_EQ(run.Unpack(nullptr, c.tag), c.extract) << c.what;
        if (c.extract != 0) {
            EXPECT_TRUE(run.Restored().empty()) << c.what;
        }
    }

    // 4: no pack, a folder in its place; 100: an entry that cannot be opened.
    fs::remove(run.pack);
    std::int32_t size = -1;
    EXPECT_EQ(run.Size(size), 4);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(run.Unpack(), 4);
    fs::create_directory(run.pack);
    EXPECT_EQ(run.Size(size), 4);
    EXPECT_EQ(run.Unpack(), 4);
    fs::remove(run.pack);
    MakeSocket(run.pack);
    EXPECT_EQ(run.Size(size), 100);
    EXPECT_EQ(run.Unpack(), 100);
    fs::remove(run.pack);

    // 100: an output file that cannot be created (a folder of that name is in the way).
    WriteAll(run.pack, good);
    fs::create_directories(run.out + "b.txt");
    EXPECT_EQ(run.Unpack(), 100);
    fs::remove_all(run.out);

    // 3: cancelled during unpacking; the files restored before stay, the one in hand not.
    WriteAll(run.pack, CraftPack({{"first.txt", "first"}, {"second.bin", packtest::Noise(200000)}}));
    Progress cancel;
    cancel.answerZeroAtCall = 0;
    EXPECT_EQ(run.Unpack(&cancel), 3);
    EXPECT_EQ(run.Restored(), std::vector<std::string>{"first.txt"});
    EXPECT_EQ(cancel.names, std::vector<std::string>{"second.bin"});
}

TEST(PackFiles, EntriesThatDoNotDecodeToTheirSizeAreDamaged) {
    PackRun run("pack-sizes");
    for (const std::int64_t change : {1, -1}) {
        fs::remove_all(run.out);
        WriteAll(run.pack, CraftPack({{"ok.txt", "fine"}, {"bad.txt", std::string(50000, 'q') + "tail", change}}));
        EXPECT_EQ(run.Unpack(), 6) << change;
        // The whole file is not there; the one before it is.
        EXPECT_EQ(run.Restored(), std::vector<std::string>{"ok.txt"}) << change;
    }
}

TEST(PackFiles, HostileNamesAreRefusedBeforeAnythingIsWritten) {
    PackRun run("pack-hostile");
    fs::create_directories(run.out);
    const std::string elsewhere = run.path() + "/elsewhere";
    fs::create_directories(elsewhere);
    fs::create_directory_symlink(elsewhere, run.out + "link");
    const std::string hostile[] = {
        "/tmp/evil.txt",          // absolute
        "\\evil.txt",             // absolute, Windows form
        "C:\\evil.txt",           // a drive
        "c:evil.txt",             // a drive-relative name
        "../evil.txt",            // up and out
        "a\\..\\..\\evil.txt",    // out by Windows separators
        "a/b/../../../evil.txt",
        std::string(256, 'n'),    // no NUL in the field
        "link/evil.txt",          // through a link that leaves the folder
        "LINK/evil.txt",          // the same link, found without letter case
    };
    for (const std::string& name : hostile) {
        WriteAll(run.pack, CraftPack({{"first.txt", "first"}, {name, "evil"}}));
        EXPECT_EQ(run.Unpack(), 6) << name;
        std::vector<std::string> left;
        for (const auto& e : fs::recursive_directory_iterator(run.path()))
            if (e.is_regular_file()) left.push_back(e.path().filename().string());
        EXPECT_EQ(std::count(left.begin(), left.end(), "evil.txt"), 0) << name;
        EXPECT_EQ(std::count(left.begin(), left.end(), "first.txt"), 0) << name;
    }
    // Names that only look odd restore inside: a ".." inside a name, a trail byte 5C.
    WriteAll(run.pack, CraftPack({{"a..b/c.txt", "1"}, {"ソ\\x.txt", "2"}, {"link2/./y.txt", "3"}}));
    EXPECT_EQ(run.Unpack(), 0);
    EXPECT_EQ(ReadAll(run.out + "a..b/c.txt"), "1");
    EXPECT_EQ(ReadAll(run.out + platform::text::ToUtf8("ソ") + "/x.txt"), "2");
    EXPECT_EQ(ReadAll(run.out + "link2/y.txt"), "3");
}

TEST(PackFiles, RestoredProgramsAreRunnable) {
    PackRun run("pack-modes");
    WriteAll(run.pack, CraftPack({{"Pellory", std::string("\x7F" "ELF\x02\x01", 6) + std::string(100, '\0')},
                                  {"run.sh", "#!/bin/sh\nexit 0\n"},
                                  {"data.txt", "#1 data"}}));
    ASSERT_EQ(run.Unpack(), 0);
    const auto mode = [&](const char* name) { return fs::status(run.out + name).permissions(); };
    EXPECT_NE(mode("Pellory") & fs::perms::owner_exec, fs::perms::none);
    EXPECT_NE(mode("run.sh") & fs::perms::owner_exec, fs::perms::none);
    EXPECT_EQ(mode("data.txt") & fs::perms::owner_exec, fs::perms::none);
}

}  // namespace
