/*
 * Drives the registry calls against real hive files in a scratch config folder, and the hive text
 * reader and writer directly on strings. The stores are process-wide and outlive a single test, so
 * the fixture isolates tests by moving $XDG_CONFIG_HOME: the next call sees another path, drops
 * its cached tree and reads the file there. Tests that care about the file's content make their
 * checks once on the cached tree and once after such a move. Others fork, so that several
 * processes share one hive file and its lock. The window metrics source is process-wide too and
 * does not follow the folder, so the test that installs one has to remove it.
 */
#include "platform/win/registry/registry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "platform/files/test_folder.h"
#include "platform/win/registry/hive_file.h"

namespace platform::win::registry {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

constexpr Hive kUser = Hive::CurrentUser;
constexpr const char* kKey = "Software\\Corlatt\\Vettore\\frmMain";

// Each test gets a config folder of its own: the store follows $XDG_CONFIG_HOME.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Kept as an optional so that TearDown can tell a variable that was unset from one that
        // was empty.
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) oldConfig_ = old;
        UseConfig(scratch_ + "/config");
    }
    void TearDown() override {
        oldConfig_ ? setenv("XDG_CONFIG_HOME", oldConfig_->c_str(), 1)
                   : unsetenv("XDG_CONFIG_HOME");
    }

    // Changing the variable is enough to switch stores: each read or permitted change compares the
    // hive's path with the one it used last and reloads when they differ.
    void UseConfig(const std::string& folder) {
        fs::create_directories(folder);
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        config_ = folder;
    }
    // The subfolder has to match the one UserConfigFolder() gives; otherwise PutHive would write
    // where the store does not look and the checks that no file exists would prove nothing.
    std::string HivePath(const char* file = "registry-hkcu.txt") const {
        return config_ + "/corlatt/" + file;
    }
    // The temporary stream closes at the end of its statement, so the content is in the file when
    // this returns. Call it before the first read of a new folder.
    void PutHive(const char* file, std::string_view content) const {
        fs::create_directories(config_ + "/corlatt");
        std::ofstream(HivePath(file), std::ios::binary) << content;
    }
    // Reads the store from its file alone: a copy of the config folder has a cold cache.
    void ReloadFromFile() {
        // The counter gives a path the store has not just used, which is what makes it reload. The
        // copy is recursive because the hive lies in a subfolder.
        const std::string copy = scratch_ + "/copy" + std::to_string(++copies_);
        fs::copy(config_, copy, fs::copy_options::recursive);
        UseConfig(copy);
    }
    // Runs `body` in a child process; true when it returned true there.
    static bool InChild(const std::function<bool()>& body) {
        // The child starts with a copy of the parent's memory, its cached hive tree and file stamp
        // included.
        const pid_t child = fork();
        if (child == 0) {
            bool ok = false;
            try {
                ok = body();
            } catch (...) {
            }
            // _exit skips destructors and exit handlers, so the child does not tear down the
            // fixture or the test run it shares with the parent.
            _exit(ok ? 0 : 1);
        }
        int status = 0;
        // The check for a failed fork comes first, because waitpid with -1 would wait for any
        // child. A child ended by a signal counts as false.
        return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
               WEXITSTATUS(status) == 0;
    }

    std::optional<std::string> oldConfig_;
    files::TestFolder folder_{"registry_test"};
    // Bound to a member of this object, so folder_ must stay declared, and therefore constructed,
    // before it.
    const std::string& scratch_ = folder_.path();
    std::string config_;
    int copies_ = 0;
};

TEST_F(RegistryTest, TypedValuesRoundTripThroughTheFile) {
    std::string everyByte;
    // The first byte is 0, so this value also shows that data is carried by length and not cut at
    // a terminator.
    for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
    const double number = 0.1;
    const std::string doubleBytes(reinterpret_cast<const char*>(&number), sizeof number);
    // Holds what could break a line-based file: line ends, "=", "%" and a trail byte 0x5C. The
    // "%41" must be written as "%2541", or it would read back as "A".
    const std::string awkward = "表示=%41\r\n\t%\x7F=end";

    WriteString(kUser, kKey, "Caption", awkward);
    WriteString(kUser, kKey, "", "default value");
    WriteString(kUser, kKey, "Empty", "");
    // Negative numbers go through the unsigned form: -5 is 4294967291 in the file, and INT32_MIN
    // is 2147483648.
    WriteInteger(kUser, kKey, "Left", -5);
    WriteInteger(kUser, kKey, "Min", INT32_MIN);
    WriteBinary(kUser, kKey, "Bytes", everyByte);
    WriteBinary(kUser, kKey, "Float", doubleBytes);
    WriteBinary(kUser, kKey, "None", "");
    // The "=" inside the name has to be escaped, since the first plain "=" of a line ends the
    // name.
    WriteString(kUser, kKey, "名前=値", "x");

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "cached" : "from the file");
        EXPECT_EQ(ReadString(kUser, kKey, "Caption"), awkward);
        EXPECT_EQ(ReadString(kUser, kKey, ""), "default value");
        EXPECT_EQ(ReadString(kUser, kKey, "Empty"), "");
        EXPECT_EQ(ReadInteger(kUser, kKey, "Left"), -5);
        EXPECT_EQ(ReadInteger(kUser, kKey, "Min"), INT32_MIN);
        EXPECT_EQ(ReadBinary(kUser, kKey, "Bytes"), everyByte);
        EXPECT_EQ(ReadBinary(kUser, kKey, "Float"), doubleBytes);
        EXPECT_EQ(ReadBinary(kUser, kKey, "None"), "");
        EXPECT_EQ(ReadString(kUser, kKey, "名前=値"), "x");
        const std::optional<Value> left = QueryValue(kUser, kKey, "Left");
        ASSERT_TRUE(left);
        EXPECT_EQ(left->type, ValueType::Integer);
        // -5 is 0xFFFFFFFB, so the low byte FB comes first.
        EXPECT_EQ(left->data, std::string("\xFB\xFF\xFF\xFF", 4));
        EXPECT_THAT(ValueNames(kUser, kKey), ElementsAre("Caption", "", "Empty", "Left", "Min",
                                                         "Bytes", "Float", "None", "名前=値"));
        ReloadFromFile();
    }
}

TEST_F(RegistryTest, WindowMetricsComeFromThePlatformUnlessTheStoreHoldsThem) {
    constexpr const char* kMetrics = "control panel\\desktop\\windowmetrics";
    // Holds only while no source is installed, so it relies on other tests leaving none behind.
    EXPECT_FALSE(KeyExists(kUser, kMetrics));
    EXPECT_EQ(ReadString(kUser, kMetrics, "ScrollWidth"), std::nullopt);

    SetWindowMetricsSource([](std::string_view name) -> std::optional<std::string> {
        if (name == "ScrollWidth") return "-255";
        return std::nullopt;
    });
    EXPECT_TRUE(KeyExists(kUser, kMetrics));
    // The metrics key has three names. A path of one, two or three matching names exists once a
    // source is set; "Below" makes four and does not.
    EXPECT_TRUE(KeyExists(kUser, "Control Panel"));
    EXPECT_FALSE(KeyExists(kUser, "Control Panel\\Desktop\\WindowMetrics\\Below"));
    EXPECT_FALSE(KeyExists(Hive::LocalMachine, kMetrics));
    EXPECT_EQ(ReadString(kUser, kMetrics, "ScrollWidth"), "-255");
    // The parents exist, but values are answered for the full key alone.
    EXPECT_EQ(ReadString(kUser, "Control Panel\\Desktop", "ScrollWidth"), std::nullopt);
    EXPECT_EQ(ReadString(kUser, kMetrics, "MinAnimate"), std::nullopt);
    // A metric is delivered as a string value, so it passes through the same type check as a
    // stored one.
    EXPECT_THROW(ReadInteger(kUser, kMetrics, "ScrollWidth"), RegistryError);
    // Nothing of the platform's is written to the store; a value written there wins.
    EXPECT_FALSE(fs::exists(HivePath()));
    WriteString(kUser, kWindowMetricsKey, "ScrollWidth", "-300");
    EXPECT_EQ(ReadString(kUser, kMetrics, "ScrollWidth"), "-300");
    // Removes the source for the tests that follow, and shows that the stored value does not
    // depend on it.
    SetWindowMetricsSource(nullptr);
    EXPECT_EQ(ReadString(kUser, kMetrics, "ScrollWidth"), "-300");
}

TEST_F(RegistryTest, NamesIgnoreCaseAndKeepTheirFirstCase) {
    WriteInteger(kUser, "Software\\Corlatt\\App\\Beta", "Width", 1);
    // The first three names find the keys made above and keep their case; only "alpha" is new.
    WriteInteger(kUser, "SOFTWARE\\corlatt\\app\\alpha", "x", 1);
    WriteInteger(kUser, "Software\\Corlatt\\App\\Gamma", "x", 1);
    // Overwrites the value in place, so it keeps both its first spelling "Width" and its place
    // before "Height".
    WriteInteger(kUser, "software\\CORLATT\\APP\\BETA", "WIDTH", 2);
    WriteInteger(kUser, "Software\\Corlatt\\App\\Beta", "Height", 3);

    // The outer backslashes give empty names, which the split drops.
    EXPECT_EQ(ReadInteger(kUser, "\\software\\corlatt\\app\\beta\\", "width"), 2);
    EXPECT_TRUE(KeyExists(kUser, "SOFTWARE\\CORLATT"));
    EXPECT_THAT(SubkeyNames(kUser, "Software"), ElementsAre("Corlatt"));
    // A plain byte comparison would list "alpha" last, after the capitals.
    EXPECT_THAT(SubkeyNames(kUser, "software\\corlatt\\app"),
                ElementsAre("alpha", "Beta", "Gamma"));
    EXPECT_THAT(ValueNames(kUser, "Software\\Corlatt\\App\\Beta"), ElementsAre("Width", "Height"));
}

TEST_F(RegistryTest, KeyNamesSplitOnlyAtRealBackslashes) {
    // "表" is 95 5C and "ソ" 83 5C: their trail bytes are not separators.
    WriteString(kUser, "Software\\表\\ソ", "値", "v");
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_THAT(SubkeyNames(kUser, "Software"), ElementsAre("表"));
        EXPECT_THAT(SubkeyNames(kUser, "Software\\表"), ElementsAre("ソ"));
        EXPECT_EQ(ReadString(kUser, "Software\\表\\ソ", "値"), "v");
        ReloadFromFile();
    }
}

TEST_F(RegistryTest, ReadsNeverCreateKeys) {
    EXPECT_EQ(ReadString(kUser, kKey, "Left"), std::nullopt);
    EXPECT_EQ(ReadInteger(kUser, kKey, "Left"), std::nullopt);
    EXPECT_EQ(QueryValue(kUser, kKey, "Left"), std::nullopt);
    EXPECT_TRUE(SubkeyNames(kUser, kKey).empty());
    EXPECT_FALSE(KeyExists(kUser, kKey));
    EXPECT_FALSE(fs::exists(HivePath()));

    WriteInteger(kUser, "Software\\Corlatt", "Other", 1);
    // Throws when the file is missing, so it also confirms that HivePath names the file the store
    // writes.
    const auto written = fs::last_write_time(HivePath());
    EXPECT_EQ(ReadBinary(kUser, kKey, "Pos"), std::nullopt);
    EXPECT_FALSE(KeyExists(kUser, "Software\\Corlatt\\Vettore"));
    EXPECT_THAT(SubkeyNames(kUser, "Software\\Corlatt"), ElementsAre());
    EXPECT_EQ(fs::last_write_time(HivePath()), written);
}

TEST_F(RegistryTest, ReadingAnotherTypeRaises) {
    WriteString(kUser, kKey, "Text", "5");
    WriteInteger(kUser, kKey, "Number", 5);
    // The same four bytes as the integer 5, so only the stored type can tell them apart. The
    // length is given because the literal holds zero bytes.
    WriteBinary(kUser, kKey, "Bytes", std::string("\x05\0\0\0", 4));
    using Read = std::function<void(const char*)>;
    const Read readString = [](const char* name) { ReadString(kUser, kKey, name); };
    const Read readInteger = [](const char* name) { ReadInteger(kUser, kKey, name); };
    const Read readBinary = [](const char* name) { ReadBinary(kUser, kKey, name); };
    struct Case {
        const Read* read;
        const char* name;
        bool raises;
    };
    const Case cases[] = {
        {&readString, "Number", true}, {&readString, "Bytes", true},
        {&readInteger, "Text", true},  {&readInteger, "Bytes", true},
        {&readBinary, "Text", true},   {&readBinary, "Number", true},
        {&readString, "Text", false},  {&readInteger, "Number", false},
        {&readBinary, "Bytes", false}, {&readInteger, "Missing", false},
    };
    for (const Case& c : cases) {
        if (c.raises) {
            EXPECT_THROW((*c.read)(c.name), RegistryError) << c.name;
        } else {
            EXPECT_NO_THROW((*c.read)(c.name)) << c.name;
        }
    }
    try {
        ReadInteger(kUser, kKey, "Text");
        // Without this line a read that raised nothing would pass unnoticed.
        ADD_FAILURE() << "no exception";
    } catch (const RegistryError& error) {
        EXPECT_STREQ(error.what(), "Invalid data type for 'Text'");
    }
}

TEST_F(RegistryTest, ValuesAndKeysAreDeleted) {
    WriteInteger(kUser, "Software\\A\\B\\C", "x", 1);
    WriteInteger(kUser, "Software\\A", "y", 2);
    WriteInteger(kUser, "Software\\A", "z", 3);
    EXPECT_TRUE(CreateKey(kUser, "Software\\Empty\\Key"));

    EXPECT_TRUE(DeleteValue(kUser, "software\\a", "Y"));
    // The value went with the call before under another case, so a second delete finds nothing.
    EXPECT_FALSE(DeleteValue(kUser, "Software\\A", "y"));
    EXPECT_FALSE(DeleteValue(kUser, "Software\\Nowhere", "y"));
    EXPECT_THAT(ValueNames(kUser, "Software\\A"), ElementsAre("z"));

    EXPECT_TRUE(DeleteKey(kUser, "SOFTWARE\\A\\B"));
    EXPECT_FALSE(KeyExists(kUser, "Software\\A\\B\\C"));
    EXPECT_FALSE(DeleteKey(kUser, "Software\\A\\B"));
    // An empty path names the root, which is refused before the store is opened for a change.
    EXPECT_FALSE(DeleteKey(kUser, ""));
    EXPECT_FALSE(SetValue(kUser, "", "x", Value{ValueType::String, "x"}));

    ReloadFromFile();
    // This key has neither values nor subkeys, so it survives the reload only through a header
    // line of its own.
    EXPECT_TRUE(KeyExists(kUser, "Software\\Empty\\Key"));
    EXPECT_THAT(SubkeyNames(kUser, "Software"), ElementsAre("A", "Empty"));
    EXPECT_TRUE(SubkeyNames(kUser, "Software\\A").empty());
    EXPECT_EQ(ReadInteger(kUser, "Software\\A", "z"), 3);
}

TEST_F(RegistryTest, LocalMachineIsReadOnly) {
    // Written by hand, because the store refuses every change to this hive.
    PutHive("registry-hklm.txt",
            "#corlatt-registry 1\n"
            "[SOFTWARE\\Vendor]\n"
            "s:Path=/opt/x\n"
            "d:Version=7\n");
    EXPECT_EQ(ReadString(Hive::LocalMachine, "Software\\Vendor", "Path"), "/opt/x");
    EXPECT_EQ(ReadInteger(Hive::LocalMachine, "Software\\Vendor", "Version"), 7);
    EXPECT_FALSE(SetValue(Hive::LocalMachine, "Software\\Vendor", "Path", Value{}));
    EXPECT_FALSE(CreateKey(Hive::LocalMachine, "Software\\New"));
    EXPECT_FALSE(DeleteKey(Hive::LocalMachine, "Software\\Vendor"));
    EXPECT_THROW(WriteString(Hive::LocalMachine, "Software\\Vendor", "Path", "y"), RegistryError);
    EXPECT_EQ(ReadString(Hive::LocalMachine, "Software\\Vendor", "Path"), "/opt/x");
    // The two hives are separate.
    EXPECT_FALSE(KeyExists(kUser, "Software\\Vendor"));
}

TEST_F(RegistryTest, AnotherProcessSeesTheWrites) {
    WriteString(kUser, kKey, "From", "parent");
    EXPECT_EQ(ReadString(kUser, kKey, "From"), "parent");  // the parent's cache is warm
    EXPECT_TRUE(InChild([] {
        if (ReadString(kUser, kKey, "From") != "parent") return false;
        WriteString(kUser, kKey, "From", "child");
        WriteInteger(kUser, kKey, "Count", 42);
        return true;
    }));
    // The child's rename gave the file a new inode, so the parent's stamp no longer matches and
    // the tree is read again.
    EXPECT_EQ(ReadString(kUser, kKey, "From"), "child");
    EXPECT_EQ(ReadInteger(kUser, kKey, "Count"), 42);
}

TEST_F(RegistryTest, ConcurrentWritersLoseNothing) {
    constexpr int kWriters = 4, kWrites = 25;
    std::vector<pid_t> children;
    for (int writer = 0; writer < kWriters; ++writer) {
        // Forks directly because InChild waits for its child, which would run the writers one
        // after another.
        const pid_t child = fork();
        if (child == 0) {
            bool ok = true;
            for (int i = 0; i < kWrites; ++i) {
                const std::string name = "w" + std::to_string(writer) + "-" + std::to_string(i);
                // The call stands left of && so that later writes still run after one has failed.
                ok = SetValue(kUser, kKey, name,
                              Value{ValueType::Integer, std::string(4, '\x01')}) &&
                     ok;
            }
            _exit(ok ? 0 : 1);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // 4 writers with 25 distinct names each give 100 values. A writer that did not read the file
    // again under the lock would overwrite the others' values with its older tree.
    EXPECT_EQ(ValueNames(kUser, kKey).size(), static_cast<size_t>(kWriters * kWrites));
    EXPECT_EQ(ReadInteger(kUser, kKey, "w3-24"), 0x01010101);
}

TEST_F(RegistryTest, ABrokenStoreReadsAsWhatCanBeRead) {
    struct Case {
        const char* what;
        std::string content;
        std::optional<std::int32_t> left;
    };
    std::string noise;
    // A fixed formula gives the same bytes in every run, so a failure can be repeated.
    for (int i = 0; i < 4096; ++i) noise += static_cast<char>((i * 7919) >> 3);
    // The second case has a valid key and value but counts as empty for want of the header line.
    // In the third, 4294967296 is one more than 32 bits hold, "0a0" is not whole hex pairs and
    // "%zz" is no escape; the good line after them must still be read.
    const Case cases[] = {
        {"binary noise", noise, std::nullopt},
        {"no header", "[Software\\Corlatt\\Vettore\\frmMain]\nd:Left=1\n", std::nullopt},
        {"damaged lines",
         "#corlatt-registry 1\n"
         "d:Orphan=1\n"
         "[]\n"
         "d:AlsoOrphan=1\n"
         "[Software\\Corlatt\\Vettore\\frmMain]\n"
         "d:Top=not a number\n"
         "d:Big=4294967296\n"
         "b:Odd=0a0\n"
         "s:Bad=%zz\n"
         "x:Unknown=1\n"
         "garbage\n"
         "d:Left=7\n"
         "s:Cut=half a li",
         7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case keeps the tree of the case before out of the cache. The
        // counter is shared with ReloadFromFile, so the folders run "1", "copy2", "3", "copy4" and
        // so on.
        UseConfig(scratch_ + "/" + std::to_string(++copies_));
        PutHive("registry-hkcu.txt", c.content);
        EXPECT_EQ(ReadInteger(kUser, kKey, "Left"), c.left);
        EXPECT_EQ(ReadInteger(kUser, kKey, "Top"), std::nullopt);
        // A write replaces the file with a sound store that keeps what was read.
        WriteInteger(kUser, kKey, "Top", 3);
        ReloadFromFile();
        EXPECT_EQ(ReadInteger(kUser, kKey, "Top"), 3);
        EXPECT_EQ(ReadInteger(kUser, kKey, "Left"), c.left);
    }
    // The cut last line was read for what it holds.
    EXPECT_EQ(ReadString(kUser, kKey, "Cut"), "half a li");
}

TEST(HiveText, KeyNamesThatHoldSeparatorsReadBackAsTheyWere) {
    // "%5C" in a header is a backslash inside one name; a name ending in a lone lead byte
    // would pair that byte with the separator behind it.
    KeyNode root = ReadHiveText("#corlatt-registry 1\n[A%5CB\\C]\nd:X=1\n");
    // FindSubkey takes one name and does not split it, so this asks for a single key with a
    // backslash in its name.
    ASSERT_NE(root.FindSubkey("A\\B"), nullptr);
    // Unescaped, the header would hold 81 5C 44, and the reader would take 81 5C as one character
    // and find one key instead of two.
    root.Subkey("\x81").Subkey("D").values.emplace_back("Y", Value{ValueType::Integer, IntegerBytes(2)});
    root.Subkey("\x95\\").Subkey("E");  // 表: its trail byte 0x5C is no separator
    const std::string text = WriteHiveText(root);
    const KeyNode back = ReadHiveText(text);
    const KeyNode* ab = back.FindSubkey("A\\B");
    ASSERT_NE(ab, nullptr) << text;
    ASSERT_NE(ab->FindSubkey("C"), nullptr);
    EXPECT_NE(ab->FindSubkey("C")->FindValue("X"), nullptr);
    ASSERT_NE(back.FindSubkey("\x81"), nullptr) << text;
    ASSERT_NE(back.FindSubkey("\x81")->FindSubkey("D"), nullptr);
    ASSERT_NE(back.FindSubkey("\x95\\"), nullptr) << text;
    EXPECT_NE(back.FindSubkey("\x95\\")->FindSubkey("E"), nullptr);
    // A name split or joined wrongly would change this count of top-level keys.
    EXPECT_EQ(back.subkeys.size(), 3u);
    EXPECT_EQ(WriteHiveText(back), text);
}

TEST(HiveText, ADeepKeyPathStaysLinearAndNeverRecurses) {
    // One header 60,000 keys deep: every key above the last comes from its path, and
    // writing, reading and freeing take no stack per level.
    constexpr int kDepth = 60000;
    // Gives "[k\k\...\k]" with 60,000 names.
    std::string header = "[k";
    for (int i = 1; i < kDepth; ++i) header += "\\k";
    header += "]";
    const std::string in = "#corlatt-registry 1\n" + header + "\ns:V=x\n[E]\n";
    std::string out;
    {
        // Both ways of freeing a deep tree are exercised: the assignment drops the first one, the
        // end of the block the second.
        KeyNode root = ReadHiveText(in);
        out = WriteHiveText(root);
        root = ReadHiveText(out);  // the old tree is freed by the assignment
    }
    // "E" sorts before "k", so the order of the input is reversed. The keys above the last hold no
    // values and get no lines of their own; with a header for each, the text would grow to about
    // 3.6 billion characters.
    EXPECT_EQ(out, "#corlatt-registry 1\n[E]\n" + header + "\ns:V=x\n");
}

}  // namespace
}  // namespace platform::win::registry
