/*
 * Runs the file calls against a real scratch folder and checks the code each returns together with
 * what is then on the disk. The FilesTest fixture prepares and reads that folder through the
 * standard library, so a result is not checked with the call that made it. Plain string literals
 * here are CP932 bytes and go to the calls as they are; Utf8() gives the name to expect on disk.
 * The steps of a test mostly share one set of files and build on each other, so their order
 * matters. The folder must lie on a file system that tells letter case apart, as dup.txt and
 * DUP.txt stand side by side.
 */
#include "platform/files/files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/files/test_folder.h"

namespace platform::files {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// A u8 literal has the type char8_t in C++20, which does not convert to char; the cast keeps its
// UTF-8 bytes as they are.
std::string Utf8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

class FilesTest : public ::testing::Test {
protected:
    // Serves both as a CP932 argument for the calls and, while the name is plain ASCII, as the
    // native path, since ASCII bytes are the same in both encodings.
    std::string Path(std::string_view relative) const {
        return root_ + "/" + std::string(relative);
    }
    // Takes the name exactly as it shall stand on disk, with "/" separators, and makes missing
    // parent folders first. The stream is a temporary, so the file is closed, and its content
    // written out, when the statement ends.
    void Put(const std::string& nativeRelative, std::string_view content) const {
        fs::create_directories(fs::path(Path(nativeRelative)).parent_path());
        std::ofstream(Path(nativeRelative), std::ios::binary) << content;
    }
    // The name must match in letter case, since nothing resolves it here. A missing file reads as
    // "", just like an empty one, so a test that must tell them apart looks at Listing() too.
    std::string Get(const std::string& nativeRelative) const {
        std::ifstream in(Path(nativeRelative), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    // Names directly in the root, folders and dot files included, so a temporary file left behind
    // shows up as an extra name.
    std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(root_)) {
            names.push_back(entry.path().filename().string());
        }
        // A folder is read in no fixed order. Sorting by bytes puts capitals before small letters,
        // which is why "CASE.TXT" comes before "ro.txt" in the expected lists.
        std::sort(names.begin(), names.end());
        return names;
    }

    TestFolder folder_{"files_test"};
    // Refers into folder_ and so has to be declared after it: members are initialised in the order
    // of their declaration.
    const std::string& root_ = folder_.path();
};

// The two halves of a FILETIME as one count of 100 ns, which can be compared and printed. The cast
// comes before the shift so that the high half moves up within 64 bits.
std::uint64_t Ticks(win::FILETIME time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Keeps the order of the search, so a comparison with ElementsAre checks the sorting as well as
// the names.
std::vector<std::string> Names(const std::vector<FindData>& found) {
    std::vector<std::string> names;
    for (const FindData& data : found) names.push_back(data.name);
    return names;
}

// The names are chosen for their bytes: the second byte of both 表 (95 5C) and ソ (83 5C) is the
// code of "\". Code that looked for separators byte by byte would cut the path in the middle of
// these characters.
TEST_F(FilesTest, CallsReachTheDiskInUtf8) {
    // A write makes no parent folders; the same call succeeds once the folder is there.
    ASSERT_EQ(WriteFileAtomic(Path("表示\\ソフト.txt"), "x"), FileError::PathNotFound);
    ASSERT_EQ(CreateFolder(Path("表示")), FileError::Ok);
    ASSERT_EQ(WriteFileAtomic(Path("表示\\ソフト.txt"), "abc"), FileError::Ok);
    EXPECT_EQ(Get(Utf8(u8"表示/ソフト.txt")), "abc");
    EXPECT_EQ(GetFileSize(Path("表示/ソフト.txt")), 3u);
    EXPECT_EQ(NativePath(Path("表示\\ソフト.txt")), Path(Utf8(u8"表示/ソフト.txt")));

    std::vector<FindData> found;
    ASSERT_EQ(FindFiles(Path("表示/*.txt"), kAttrAnyFile, found), FileError::Ok);
    EXPECT_THAT(Names(found), ElementsAre("ソフト.txt"));

    // Network names never exist here.
    EXPECT_EQ(NativePath("\\\\server\\share\\x"), "");
    // A leading "//" marks a network name just as "\\" does.
    EXPECT_FALSE(FileExists("//server/share/x"));
}

TEST_F(FilesTest, ResolveCaseTakesTheExactNameFirst) {
    Put("Data/Index_C.xml", "1");
    Put("dup.txt", "lower");
    Put("DUP.txt", "upper");
    Put("Data/dup.txt", "lower");
    Put("Data/DUP.txt", "upper");
    struct Case {
        const char* asked;
        const char* onDisk;
    };
    const Case cases[] = {
        {"Data/Index_C.xml", "Data/Index_C.xml"},
        {"DATA\\INDEX_C.XML", "Data/Index_C.xml"},
        {"data/index_c.xml", "Data/Index_C.xml"},
        {"dup.txt", "dup.txt"},
        {"DUP.txt", "DUP.txt"},
        {"Dup.TXT", "DUP.txt"},  // no exact name: the first in byte order
        {"DATA/new.txt", "Data/new.txt"},
        {"DATA/dup.txt", "Data/dup.txt"},  // below a folder found in other case, too
        {"DATA/Dup.txt", "Data/DUP.txt"},
        {"MISSING/Data", "MISSING/Data"},
        {"data/", "Data/"},
    };
    // Path() puts the root before both sides, so the resolving also has to pass the root's own
    // components unchanged.
    for (const Case& c : cases) EXPECT_EQ(ResolveCase(Path(c.asked)), Path(c.onDisk)) << c.asked;

    EXPECT_TRUE(FileExists(Path("DATA/INDEX_C.XML")));
    EXPECT_TRUE(FolderExists(Path("data")));
    EXPECT_EQ(GetFileSize(Path("dUp.TxT")), 5u);
    // A new file goes into the folder that exists in other case.
    ASSERT_EQ(WriteFileAtomic(Path("DATA/New.txt"), "n"), FileError::Ok);
    EXPECT_EQ(Get("Data/New.txt"), "n");
}

// NativeNames answers as NativePath does, but reads a folder once: a variant renamed
// since keeps its answer, and a new name it gave out is what later names folding alike
// find, before the file is there.
TEST_F(FilesTest, NativeNamesReadEachFolderOnce) {
    Put("Data/Index_C.xml", "1");
    Put("dup.txt", "lower");
    Put("DUP.txt", "upper");
    Put("Data/DUP.txt", "upper");
    // One object for the whole test: what it has read and given out is kept in it, and a fresh one
    // would read the folders again.
    NativeNames names;
    for (const char* asked : {"Data/Index_C.xml", "DATA\\INDEX_C.XML", "dup.txt", "DUP.txt", "Dup.TXT", "DATA/new.txt",
                              "DATA/Dup.txt", "MISSING/Data", "data/", "x.sfc"})
        EXPECT_EQ(names.NativePath(Path(asked)), NativePath(Path(asked))) << asked;
    // The loop above has already read Data, so this rename happens behind the back of `names`.
    fs::rename(Path("Data/Index_C.xml"), Path("Data/other.xml"));
    EXPECT_EQ(names.NativePath(Path("data/INDEX_C.XML")), Path("Data/Index_C.xml"));
    // Read afresh, the folder has no entry that folds to this name any more, so the folder's case
    // is corrected and the file name stays as asked.
    EXPECT_EQ(NativePath(Path("data/INDEX_C.XML")), Path("Data/INDEX_C.XML"));
    EXPECT_EQ(names.NativePath(Path("Data/Page-001.sfc")), Path("Data/Page-001.sfc"));
    EXPECT_EQ(names.NativePath(Path("DATA/PAGE-001.SFC")), Path("Data/Page-001.sfc"));
    EXPECT_EQ(names.NativePath("\\\\server\\share\\x"), "");
}

// The one errno table that the process, stream and CAD path layers take their codes from.
TEST(ErrorFromErrno, GivesTheWindowsCodesCallersTestFor) {
    // Several errno values may share one code, as EACCES, EROFS and EISDIR do with AccessDenied,
    // so the table cannot be read backwards. EIO stands for the errors without a closer code.
    const std::pair<int, FileError> cases[] = {
        {0, FileError::Ok},
        {ENOENT, FileError::FileNotFound},
        {ENOTDIR, FileError::PathNotFound},
        {EMFILE, FileError::TooManyOpenFiles},
        {EACCES, FileError::AccessDenied},
        {EROFS, FileError::AccessDenied},
        {EISDIR, FileError::AccessDenied},
        {E2BIG, FileError::InvalidParameter},
        {ENOSPC, FileError::DiskFull},
        {ENOEXEC, FileError::BadExeFormat},
        {EEXIST, FileError::AlreadyExists},
        {ENOTEMPTY, FileError::DirNotEmpty},
        {ENAMETOOLONG, FileError::FilenameTooLong},
        {EXDEV, FileError::NotSameDevice},
        {ENOMEDIUM, FileError::NotReady},
        {EIO, FileError::GenFailure},
    };
    for (const auto& [error, code] : cases) EXPECT_EQ(ErrorFromErrno(error), code) << error;
}

TEST(MatchesMask, QuestionMarkIsOneByteAndStarsKeepToCharacters) {
    struct Case {
        const char* mask;
        const char* name;
        bool fits;
    };
    const Case cases[] = {
        {"*.*", "README", true},
        {"*.*", "a.txt", true},
        {"*.TXT", "a.txt", true},
        {"*.p21", "DRAW.P21", true},
        {"a?.txt", "a.txt", false},
        {"a?.txt", "ab.txt", true},
        {"?.txt", "表.txt", false},
        {"??.txt", "表.txt", true},
        {"a*b*c", "aXbYc", true},
        {"a*b*c", "aXbY", false},
        // "ア" is 83 41 and "ヂ" 83 61: their trail bytes are "A" and "a".
        {"*A*", "ア", false},
        {"*a*", "ア", false},
        {"ア*", "ヂ.txt", false},
        {"ア*", "ア.txt", true},
        {"*表", "x表", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchesMask(c.mask, c.name), c.fits) << c.mask << " / " << c.name;
    }
}

TEST_F(FilesTest, FindFilesFiltersAsTheVclFindDoes) {
    Put("a.p21", "12345");
    Put("B.SFC", "");
    Put("c.txt", "");
    Put(".hidden.p21", "");
    Put("ro.p21", "");
    Put("Sub/x.txt", "");
    fs::create_directory(Path(".git"));
    // Write permission is taken from all classes, so the file counts as read-only whichever class
    // the process falls in.
    ASSERT_EQ(chmod(Path("ro.p21").c_str(), 0444), 0);

    std::vector<FindData> found;
    // Only the last component is split at ";", so the folder is written once, before the first
    // mask. a.p21 fits both "*.p21" and "*.P21" but is listed once. The folder .git fits no mask.
    ASSERT_EQ(FindFiles(Path(" *.p21 ; *.sfc;*.P21"), kAttrAnyFile, found), FileError::Ok);
    EXPECT_THAT(Names(found), ElementsAre(".hidden.p21", "a.p21", "B.SFC", "ro.p21"));
    EXPECT_EQ(found[0].attributes, kAttrHidden | kAttrArchive);
    EXPECT_EQ(found[1].attributes, kAttrArchive);
    EXPECT_EQ(found[1].size, 5u);
    EXPECT_EQ(found[3].attributes, kAttrReadOnly | kAttrArchive);

    // With the folder bit: the folder's own entries first, files too, hidden ones not.
    ASSERT_EQ(FindFiles(Path("*"), kAttrFolder, found), FileError::Ok);
    // .git is left out although the folder bit is given: it is hidden as well, and each of the two
    // bits has to be asked for.
    EXPECT_THAT(Names(found), ElementsAre(".", "..", "a.p21", "B.SFC", "c.txt", "ro.p21", "Sub"));
    EXPECT_EQ(found[0].attributes, kAttrFolder);
    EXPECT_EQ(found.back().attributes, kAttrFolder);

    // Without the folder bit ".", "..", .git and Sub all drop out, while the hidden file now comes
    // in.
    ASSERT_EQ(FindFiles(Path("*.*"), kAttrHidden, found), FileError::Ok);
    EXPECT_THAT(Names(found), ElementsAre(".hidden.p21", "a.p21", "B.SFC", "c.txt", "ro.p21"));

    // With no bits at all plain files are still listed. The folder and the mask are both matched
    // without letter case.
    ASSERT_EQ(FindFiles(Path("SUB\\*.TXT"), 0, found), FileError::Ok);
    EXPECT_THAT(Names(found), ElementsAre("x.txt"));

    EXPECT_EQ(FindFiles(Path("*.xyz"), kAttrAnyFile, found), FileError::FileNotFound);
    // `found` still held x.txt from the search before, so a search without a result has to empty
    // the list.
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(FindFiles(Path("none/*"), kAttrAnyFile, found), FileError::PathNotFound);
    // The pattern ends in "/" and has no mask. The folder itself exists, hence FileNotFound and
    // not PathNotFound.
    EXPECT_EQ(FindFiles(Path(""), kAttrAnyFile, found), FileError::FileNotFound);

    std::vector<FindData> atRoot;
    ASSERT_EQ(FindFiles("/*", kAttrFolder, atRoot), FileError::Ok);
    // "." would be sorted to the front if it were listed, so a look at the first name is enough.
    EXPECT_NE(Names(atRoot).front(), ".");
}

// A names-only listing finds what the full one finds, in the same order, each entry of
// the same kind; links are followed, a dangling one stays a file.
TEST_F(FilesTest, FindingNamesOnlyListsWhatTheFullFindLists) {
    Put("a.p21", "12345");
    Put("B.SFC", "");
    Put(".hidden.p21", "");
    Put("ro.p21", "");
    Put("Sub/x.txt", "");
    fs::create_directory(Path(".git"));
    // The link leads to a folder that exists and has to be reported as a folder; the next one has
    // no target and has to count as a plain file.
    fs::create_directory_symlink(Path("Sub"), Path("linked"));
    fs::create_symlink(Path("gone"), Path("dangling.p21"));
    ASSERT_EQ(chmod(Path("ro.p21").c_str(), 0444), 0);
    // The bits that both depths report. Read-only is not among them, since it takes a look at the
    // entry itself.
    const std::uint32_t told = kAttrFolder | kAttrArchive | kAttrHidden;
    const std::pair<const char*, std::uint32_t> searches[] = {
        {"*", kAttrAnyFile}, {"*", kAttrFolder}, {" *.p21 ; *.sfc", 0},
        {"*.*", kAttrHidden}, {"SUB\\*.TXT", 0}, {"*.xyz", kAttrAnyFile}, {"none/*", kAttrAnyFile}};
    for (const auto& [mask, attributes] : searches) {
        std::vector<FindData> full, names;
        const FileError fullResult = FindFiles(Path(mask), attributes, full);
        EXPECT_EQ(FindFiles(Path(mask), attributes, names, FindDepth::Names), fullResult) << mask;
        ASSERT_EQ(Names(names), Names(full)) << mask;
        // The ASSERT above has made sure that both lists are equally long, so names[i] exists. For
        // a search that fails both lists are empty.
        for (std::size_t i = 0; i < full.size(); ++i) {
            const std::uint32_t kinds = full[i].attributes & told;
            // ro.p21 has 0x21 in the full listing (read-only and archive); masked with 0x32 this
            // leaves 0x20, archive alone. An entry left with no bit has to come as kAttrNormal,
            // never as 0.
            EXPECT_EQ(names[i].attributes, kinds ? kinds : kAttrNormal) << mask << " " << full[i].name;
            EXPECT_EQ(names[i].size, 0u);
        }
    }
    std::vector<FindData> names;
    ASSERT_EQ(FindFiles(Path("*"), kAttrAnyFile, names, FindDepth::Names), FileError::Ok);
    EXPECT_THAT(Names(names), ElementsAre(".", "..", ".git", ".hidden.p21", "a.p21", "B.SFC",
                                          "dangling.p21", "linked", "ro.p21", "Sub"));
    // Index 7 is "linked", reported as the folder it leads to; index 8 is "ro.p21", without its
    // read-only bit.
    EXPECT_EQ(names[7].attributes, kAttrFolder);
    EXPECT_EQ(names[8].attributes, kAttrArchive);
}

TEST_F(FilesTest, AttributesFollowTheEntry) {
    Put("file.txt", "");
    Put(".dot", "");
    fs::create_directory(Path("folder"));
    EXPECT_EQ(GetFileAttributes(Path("file.txt")), kAttrArchive);
    EXPECT_EQ(GetFileAttributes(Path(".dot")), kAttrArchive | kAttrHidden);
    EXPECT_EQ(GetFileAttributes(Path("FOLDER")), kAttrFolder);
    EXPECT_EQ(GetFileAttributes(Path("missing")), kInvalidAttributes);
    // A device is neither folder nor regular file, and being writable and without a leading dot it
    // gets no other bit either.
    EXPECT_EQ(GetFileAttributes("/dev/null"), kAttrNormal);

    // The archive bit is not passed, yet it is still reported afterwards, as it follows from the
    // kind of the entry.
    ASSERT_EQ(SetFileAttributes(Path("file.txt"), kAttrReadOnly), FileError::Ok);
    EXPECT_EQ(GetFileAttributes(Path("file.txt")), kAttrArchive | kAttrReadOnly);
    // Write permission has to go for all three classes while reading stays: 0644 becomes 0444.
    EXPECT_EQ(fs::status(Path("file.txt")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Leaving out the read-only bit is what makes the file writable again.
    ASSERT_EQ(SetFileAttributes(Path("file.txt"), kAttrArchive), FileError::Ok);
    EXPECT_EQ(GetFileAttributes(Path("file.txt")), kAttrArchive);
    EXPECT_EQ(SetFileAttributes(Path("missing"), 0), FileError::FileNotFound);
}

TEST_F(FilesTest, CopyGivesWindowsResults) {
    Put("src.txt", "new");
    Put("old.txt", "old");
    Put("ro.txt", "kept");
    fs::create_directory(Path("folder"));
    ASSERT_EQ(chmod(Path("ro.txt").c_str(), 0444), 0);
    // A time far enough in the past that a copied last write time cannot be mistaken for the time
    // of the copying.
    const win::FILETIME stamp = UnixTimeToFileTime(1500000000, 0);
    ASSERT_EQ(SetFileTimes(Path("src.txt"), nullptr, &stamp), FileError::Ok);

    struct Case {
        const char* target;
        bool failIfExists;
        FileError result;
        const char* targetAfter;  // null: no file there
    };
    // The rows run in this order on the same files: "old.txt" must be refused and still hold "old"
    // before "OLD.TXT" replaces it.
    const Case cases[] = {
        {"copy.txt", true, FileError::Ok, "new"},
        {"old.txt", true, FileError::FileExists, "old"},
        {"ro.txt", false, FileError::AccessDenied, "kept"},
        {"folder", false, FileError::AccessDenied, nullptr},
        {"OLD.TXT", false, FileError::Ok, nullptr},  // replaces old.txt, checked below
        {"none/x.txt", false, FileError::PathNotFound, nullptr},
    };
    for (const Case& c : cases) {
        // The source is asked for in other case each time, so its lookup is tested along with the
        // target's.
        EXPECT_EQ(CopyFile(Path("SRC.TXT"), Path(c.target), c.failIfExists), c.result) << c.target;
        // Null also where Get() could not find the file: "OLD.TXT" is no name on disk, as the
        // replaced file keeps its spelling old.txt.
        if (c.targetAfter) {
            EXPECT_EQ(Get(c.target), c.targetAfter) << c.target;
        }
    }
    EXPECT_EQ(Get("old.txt"), "new");
    EXPECT_EQ(Ticks(GetFileTimes(Path("copy.txt"))->lastWrite), Ticks(stamp));
    // A missing last component gives FileNotFound, a missing folder on the way PathNotFound; the
    // next line has the second case.
    EXPECT_EQ(CopyFile(Path("missing.txt"), Path("x.txt"), false), FileError::FileNotFound);
    EXPECT_EQ(CopyFile(Path("none/missing.txt"), Path("x.txt"), false), FileError::PathNotFound);
    // No temporary file stays behind.
    EXPECT_THAT(Listing(), ElementsAre("copy.txt", "folder", "old.txt", "ro.txt", "src.txt"));
}

TEST_F(FilesTest, CopyWithOptionsTakesTheNameAsWrittenInTheFolderLookedUp) {
    Put("src.txt", "new");
    Put("old.txt", "old");
    fs::create_directory(Path("Sub"));
    // Filled by position: durable off, nameAsWritten on, inPlace left at its default false. A
    // change in the order of the fields of CopyOptions would change what this test asks for.
    const CopyOptions scratch{false, true};
    // The folder is looked up without letter case, the name is used as it stands.
    EXPECT_EQ(CopyFile(Path("SRC.TXT"), Path("SUB/New.Txt"), false, scratch), FileError::Ok);
    EXPECT_EQ(Get("Sub/New.Txt"), "new");
    // old.txt differs only in case, and a plain copy would replace it. With the name taken as
    // written a second file appears beside it.
    EXPECT_EQ(CopyFile(Path("src.txt"), Path("OLD.TXT"), false, scratch), FileError::Ok);
    EXPECT_EQ(Get("OLD.TXT"), "new");
    EXPECT_EQ(Get("old.txt"), "old");
    // Windows' results stay.
    EXPECT_EQ(CopyFile(Path("src.txt"), Path("old.txt"), true, scratch), FileError::FileExists);
    EXPECT_EQ(CopyFile(Path("src.txt"), Path("none/x.txt"), false, scratch),
              FileError::PathNotFound);
    // The target has no native path at all, and this is reported as BadNetPath rather than as a
    // missing file or folder.
    EXPECT_EQ(CopyFile(Path("src.txt"), "\\\\server\\share\\x.txt", false, scratch),
              FileError::BadNetPath);
    EXPECT_THAT(Listing(), ElementsAre("OLD.TXT", "Sub", "old.txt", "src.txt"));
}

// A scratch copy writes into the target itself, with the same results as a copy through
// a temporary name; a longer target is cut after the new bytes.
TEST_F(FilesTest, ACopyInPlaceGivesTheSameResults) {
    Put("src.txt", "new");
    // 24 bytes against the 3 of the source: if the rest were not cut off, the file would read
    // "newolder and longer text".
    Put("longer.txt", "an older and longer text");
    Put("old.txt", "old");
    Put("ro.txt", "kept");
    ASSERT_EQ(chmod(Path("ro.txt").c_str(), 0444), 0);
    const win::FILETIME stamp = UnixTimeToFileTime(1500000000, 0);
    ASSERT_EQ(SetFileTimes(Path("src.txt"), nullptr, &stamp), FileError::Ok);
    CopyOptions inPlace;
    inPlace.durable = false;
    inPlace.inPlace = true;
    const struct {
        const char* source;
        const char* target;
        bool failIfExists;
        FileError result;
        const char* targetAfter;  // null: no file there
    } cases[] = {
        {"src.txt", "longer.txt", false, FileError::Ok, "new"},
        {"src.txt", "copy.txt", true, FileError::Ok, "new"},
        {"src.txt", "old.txt", true, FileError::FileExists, "old"},
        {"src.txt", "ro.txt", false, FileError::AccessDenied, "kept"},
        {"src.txt", "none/x.txt", false, FileError::PathNotFound, nullptr},
        {"missing.txt", "y.txt", false, FileError::FileNotFound, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CopyFile(Path(c.source), Path(c.target), c.failIfExists, inPlace), c.result)
            << c.target;
        if (c.targetAfter) { EXPECT_EQ(Get(c.target), c.targetAfter) << c.target; }
    }
    // Writing into the target sets its last write time to now, so the source's time has to be put
    // on after the last byte.
    EXPECT_EQ(Ticks(GetFileTimes(Path("longer.txt"))->lastWrite), Ticks(stamp));
    // Neither x.txt nor y.txt is here: a copy whose source is missing must not have made an empty
    // target first.
    EXPECT_THAT(Listing(), ElementsAre("copy.txt", "longer.txt", "old.txt", "ro.txt", "src.txt"));
}

TEST_F(FilesTest, MoveAndDeleteGiveWindowsResults) {
    Put("a.txt", "a");
    Put("b.txt", "b");
    Put("ro.txt", "r");
    Put("case.txt", "c");
    fs::create_directory(Path("folder"));
    ASSERT_EQ(chmod(Path("ro.txt").c_str(), 0444), 0);

    // "B.TXT" finds b.txt, so the target counts as existing although no entry has that spelling.
    EXPECT_EQ(MoveFile(Path("a.txt"), Path("B.TXT"), false), FileError::AlreadyExists);
    EXPECT_EQ(Get("a.txt"), "a");
    // A POSIX rename looks at the permissions of the folder, not of the file it replaces, and
    // would go through here; the refusal has to come from a check of the target's attributes.
    EXPECT_EQ(MoveFile(Path("a.txt"), Path("ro.txt"), true), FileError::AccessDenied);
    EXPECT_EQ(MoveFile(Path("a.txt"), Path("folder"), true), FileError::AccessDenied);
    EXPECT_EQ(MoveFile(Path("a.txt"), Path("b.txt"), true), FileError::Ok);
    EXPECT_EQ(Get("b.txt"), "a");
    // The move before has taken a.txt away, so now the source is missing.
    EXPECT_EQ(MoveFile(Path("a.txt"), Path("z.txt"), false), FileError::FileNotFound);
    EXPECT_EQ(MoveFile(Path("b.txt"), Path("none/b.txt"), false), FileError::PathNotFound);
    // A move onto itself in other case renames.
    EXPECT_EQ(MoveFile(Path("case.txt"), Path("CASE.TXT"), false), FileError::Ok);
    EXPECT_EQ(MoveFile(Path("folder"), Path("Folder2"), false), FileError::Ok);

    // As with rename, a POSIX unlink does not ask for write permission on the file itself, so the
    // read-only file has to be refused beforehand.
    EXPECT_EQ(DeleteFile(Path("ro.txt")), FileError::AccessDenied);
    EXPECT_EQ(DeleteFile(Path("folder2")), FileError::AccessDenied);
    EXPECT_EQ(DeleteFile(Path("gone.txt")), FileError::FileNotFound);
    EXPECT_EQ(DeleteFile(Path("gone/x.txt")), FileError::PathNotFound);
    EXPECT_EQ(DeleteFile(Path("B.txt")), FileError::Ok);
    EXPECT_THAT(Listing(), ElementsAre("CASE.TXT", "Folder2", "ro.txt"));
}

TEST_F(FilesTest, MoveAcrossFileSystemsCopiesFilesOnly) {
    // "struct" is needed because the function stat has the same name.
    struct stat here, shm;
    // Runs only where /dev/shm exists, is writable and is a different device from the test folder;
    // otherwise a rename would simply succeed and nothing would be copied.
    if (stat(root_.c_str(), &here) != 0 || stat("/dev/shm", &shm) != 0 ||
        here.st_dev == shm.st_dev || access("/dev/shm", W_OK) != 0) {
        GTEST_SKIP() << "no second writable file system";
    }
    // The process id keeps test runs at the same time apart; a folder left by an earlier process
    // with the same id is removed first.
    const std::string away = "/dev/shm/files_test-" + std::to_string(getpid());
    fs::remove_all(away);
    fs::create_directory(away);
    Put("moved.txt", "payload");
    fs::create_directory(Path("dir"));
    Put("taken.txt", "x");
    std::ofstream(away + "/taken.txt") << "there";

    EXPECT_EQ(MoveFile(Path("moved.txt"), away + "/moved.txt", false), FileError::Ok);
    EXPECT_EQ(MoveFile(Path("taken.txt"), away + "/taken.txt", false), FileError::AlreadyExists);
    // A folder is refused as a whole and stays where it was, as the listing below shows.
    EXPECT_EQ(MoveFile(Path("dir"), away + "/dir", false), FileError::NotSameDevice);
    std::ifstream in(away + "/moved.txt");
    std::string content;
    in >> content;
    EXPECT_EQ(content, "payload");
    EXPECT_THAT(Listing(), ElementsAre("dir", "taken.txt"));
    // This folder lies outside root_, so the test removes it itself. The checks since the moves
    // began are EXPECTs, which do not end the test, so this line is reached even when one fails.
    fs::remove_all(away);
}

TEST_F(FilesTest, FoldersAreMadeWithTheirParentsAndRemovedWhenEmpty) {
    Put("file", "");
    EXPECT_EQ(CreateFolder(Path("a/b")), FileError::PathNotFound);
    // "\" separators and one at the end are accepted, and three levels are made in one call.
    EXPECT_EQ(CreateFolders(Path("a\\b\\c\\")), FileError::Ok);
    EXPECT_TRUE(fs::is_directory(Path("a/b/c")));
    // Finds a/b/c in other case and makes nothing; the next call adds only "New", inside the
    // existing a/b.
    EXPECT_EQ(CreateFolders(Path("A/B/C")), FileError::Ok);
    EXPECT_EQ(CreateFolders(Path("A/b/New")), FileError::Ok);
    EXPECT_TRUE(fs::is_directory(Path("a/b/New")));
    EXPECT_EQ(CreateFolder(Path("a")), FileError::AlreadyExists);
    // Ok for something that exists holds only for a folder. A file in the last place gives
    // AlreadyExists, a file in the place of a parent PathNotFound.
    EXPECT_EQ(CreateFolders(Path("file")), FileError::AlreadyExists);
    EXPECT_EQ(CreateFolders(Path("file/sub")), FileError::PathNotFound);

    EXPECT_EQ(RemoveFolder(Path("a")), FileError::DirNotEmpty);
    EXPECT_EQ(RemoveFolder(Path("file")), FileError::BadFolderName);
    EXPECT_EQ(RemoveFolder(Path("a/b/c")), FileError::Ok);
    EXPECT_FALSE(fs::exists(Path("a/b/c")));
}

TEST_F(FilesTest, AtomicWriteReplacesOnlyWhenTheWriteSucceeded) {
    Put("out.txt", "old contents");
    // A mode that a new file would not get by default, so the check further down shows that the
    // replaced file's permissions were carried over.
    ASSERT_EQ(chmod(Path("out.txt").c_str(), 0640), 0);

    // A child whose file-size limit makes the write fail half way.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Going over the size limit raises SIGXFSZ, which by default ends the process. Ignored, it
        // lets the write fail with EFBIG instead.
        std::signal(SIGXFSZ, SIG_IGN);
        // Four of the 100000 bytes fit, so the write starts and then fails. The hard limit is
        // lowered too and an ordinary process cannot raise it again, which is one reason for the
        // child process.
        const struct rlimit limit = {4, 4};
        setrlimit(RLIMIT_FSIZE, &limit);
        // The child reports through its exit code. _exit skips destructors and exit handlers, so
        // the child neither runs the rest of the test nor touches the folder that the parent still
        // uses.
        _exit(WriteFileAtomic(Path("out.txt"), std::string(100000, 'x')) == FileError::DiskFull
                  ? 0
                  : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Get("out.txt"), "old contents");
    // The half-written temporary file has to be gone as well.
    EXPECT_THAT(Listing(), ElementsAre("out.txt"));

    ASSERT_EQ(WriteFileAtomic(Path("OUT.TXT"), "new"), FileError::Ok);
    EXPECT_EQ(Get("out.txt"), "new");
    EXPECT_EQ(fs::status(Path("out.txt")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The umask can only take bits away, so a usual one such as 022 leaves 0600 as it is.
    ASSERT_EQ(WriteFileAtomic(Path("private"), "p", 0600), FileError::Ok);
    EXPECT_EQ(fs::status(Path("private")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    ASSERT_EQ(chmod(Path("out.txt").c_str(), 0444), 0);
    EXPECT_EQ(WriteFileAtomic(Path("out.txt"), "refused"), FileError::AccessDenied);
    EXPECT_EQ(Get("out.txt"), "new");
    EXPECT_THAT(Listing(), ElementsAre("out.txt", "private"));
}

TEST_F(FilesTest, TimesAsFileTimeAndDateTime) {
    // Date-time doubles are in local time, so the expected values hold only in a known zone. Tokyo
    // is nine hours ahead of UTC, without summer time in 2020.
    const ScopedTimeZone tokyo("Asia/Tokyo");
    Put("t.txt", "");
    // 2020-01-02 03:04:05.5 UTC is 12:04:05.5 in Tokyo; 2020-01-02 is day 43832.
    const win::FILETIME written = UnixTimeToFileTime(1577934245, 500000000);
    // (1577934245 + 11644473600) seconds since 1601, times 10000000, plus 5000000 for the half
    // second.
    EXPECT_EQ(Ticks(written), 132224078455000000u);
    ASSERT_EQ(SetFileTimes(Path("T.TXT"), nullptr, &written), FileError::Ok);

    const std::optional<FileTimes> times = GetFileTimes(Path("t.txt"));
    ASSERT_TRUE(times);
    EXPECT_EQ(Ticks(times->lastWrite), Ticks(written));
    // 43445.5 seconds of the day, a fraction of about 0.50284.
    const double expected = 43832 + (12 * 3600 + 4 * 60 + 5.5) / 86400.0;
    EXPECT_DOUBLE_EQ(FileTimeToDateTime(times->lastWrite), expected);
    // Near day 43832 neighbouring doubles lie about 0.6 µs apart, some six ticks, so a match to
    // the tick depends on how the way back rounds.
    EXPECT_EQ(Ticks(DateTimeToFileTime(expected)), Ticks(written));
    // Before 1899-12-30 the time of day still counts forward: -1.25 is 12-29 06:00.
    EXPECT_DOUBLE_EQ(FileTimeToDateTime(DateTimeToFileTime(-1.25)), -1.25);
    // 2958466 is the day after 9999-12-31 and -693594 the day before 0001-01-01, the first days
    // outside on either side. The huge and non-finite values have to be caught before a conversion
    // to an integer, which is undefined for them.
    for (const double outside : {1e300, -1e300, HUGE_VAL, -HUGE_VAL, std::nan(""), 2958466.0,
                                 -693594.0}) {
        EXPECT_EQ(Ticks(DateTimeToFileTime(outside)), 0u) << outside;
    }

    EXPECT_FALSE(GetFileTimes(Path("missing")));
    EXPECT_EQ(SetFileTimes(Path("missing"), &written, nullptr), FileError::FileNotFound);
}

}  // namespace
}  // namespace platform::files
