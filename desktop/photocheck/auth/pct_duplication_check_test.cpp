/*
 * Tests the duplicate check and the MD5 functions on files written to a test folder. RunCheck
 * takes a list through gathering and checking as a caller would, and the fixture supplies the
 * folder, the library for boards and a count of leftover temporary copies. The cases cover a large
 * planted set compared with the fdupes tool, the order of groups with boards and modes, cached
 * values over repeated runs, and known digests.
 */
#include "desktop/photocheck/auth/pct_duplication_check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/common/files/file_tools.h"
#include "desktop/photoauth/cressel/test_photos.h"
#include "desktop/photocheck/auth/graphic_svg.h"
#include "desktop/photocheck/auth/md5.h"
#include "desktop/photocheck/auth/tool_folders.h"
#include "platform/files/test_folder.h"

namespace {

using namespace cressel::testing;

std::vector<std::string> RunCheck(const std::string& folder, const std::vector<std::string>& names,
                                  bool severalMedia, int mode = 0) {
    TComparisonFileList list;
    // Digests are gathered just for several media, where the checker compares nothing else; the
    // checker for a single medium reads the files itself.
    GatherComparisonInfo(folder, names, mode, list, severalMedia);
    std::vector<std::string> lines;
    RunDuplicateCheck(folder, names, severalMedia, lines, list);
    return lines;
}

// Bytes of a photo stand-in: the comparison looks at bytes only.
std::string PhotoBytes(int seed, std::size_t size) {
    std::string bytes(size, '\0');
    // The same seed and size give the same bytes on every run. Unsigned arithmetic wraps without
    // undefined behaviour, and the top byte is taken because the low bits of such a generator
    // repeat quickly.
    std::uint32_t state = static_cast<std::uint32_t>(seed) * 2654435761u + 7;
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

class DuplicateCheck : public ::testing::Test {
protected:
    // Runs once before the tests of this fixture, as the board tests need the library loaded.
    static void SetUpTestSuite() {
        SetToolFolder(VT_LORROW_FOLDER);
        ASSERT_TRUE(LoadLorrowLibrary());
    }
    std::string Folder() const { return folder_.path() + "/"; }
    void Put(const std::string& name, const std::string& bytes) {
        WriteBytes(Folder() + name, bytes);
    }
    // Looks for the prefix and extension that MakePictureFile gives its copies, so a result of 0
    // after a check shows that they were deleted.
    int TemporaryCopies() const {
        int count = 0;
        for (const auto& e : std::filesystem::directory_iterator(GetTempDir()))
            if (e.path().filename().string().rfind("FEN", 0) == 0 && e.path().extension() == ".JPG")
                ++count;
        return count;
    }
    platform::files::TestFolder folder_{"dupes"};
};

TEST_F(DuplicateCheck, FindsThePlantedDuplicatesAmong500PhotosAsFdupesDoes) {
    std::vector<std::string> names;
    for (int i = 0; i < 500; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "P%07d.JPG", i);
        // Photos 3 and 253 both get 200 + 3 * 13 = 239 bytes, with different contents.
        names.push_back(name);
        // Photos share sizes in pairs, so equal sizes with other bytes are compared too.
        Put(name, PhotoBytes(i, 200 + static_cast<std::size_t>(i % 250) * 13));
    }
    const std::map<int, std::vector<int>> planted = {
        {3, {250, 499}}, {10, {9 + 400}}, {77, {78}}, {120, {121, 122, 123}}};
    // Copies are written over photos already in place, so photo 250 changes from 200 bytes to the
    // 239 of photo 3.
    for (const auto& [source, copies] : planted)
        for (int copy : copies)
            Put(names[static_cast<std::size_t>(copy)],
                ReadBytes(Folder() + names[static_cast<std::size_t>(source)]));
    std::vector<std::string> expected = {"3,250,499", "10,409", "77,78", "120,121,122,123"};
    EXPECT_EQ(RunCheck(Folder(), names, false), expected);
    EXPECT_EQ(RunCheck(Folder(), names, true), expected);
    EXPECT_EQ(TemporaryCopies(), 0);

    // fdupes finds the same groups.
    std::set<std::set<std::string>> fdupes, ours;
    std::string out;
    // Needs fdupes on the machine: without it the output stays empty and the last comparison of
    // this test fails. The option -q hides the progress display.
    if (std::FILE* pipe = popen(("fdupes -q '" + folder_.path() + "'").c_str(), "r")) {
        char buffer[4096];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
        pclose(pipe);
    }
    std::istringstream lines(out);
    std::set<std::string> group;
    // Each group is a run of paths ended by a blank line. Sets are used because the order of
    // groups and of paths within them does not matter here.
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) {
            if (!group.empty()) fdupes.insert(group);
            group.clear();
        } else {
            group.insert(std::filesystem::path(line).filename().string());
        }
    }
    // Catches a last group that no blank line follows.
    if (!group.empty()) fdupes.insert(group);
    for (const std::string& line : expected) {
        std::set<std::string> g;
        std::istringstream fields(line);
        for (std::string index; std::getline(fields, index, ',');)
            g.insert(names[std::stoul(index)]);
        ours.insert(g);
    }
    EXPECT_EQ(ours, fdupes);
}

TEST_F(DuplicateCheck, OrderSizesAndBoards) {
    // All twelve photos start with 100 bytes, so it is the contents that decide the groups and not
    // the size.
    std::vector<std::string> names(12);
    for (int i = 0; i < 12; ++i) names[i] = "F" + std::to_string(i) + ".JPG";
    for (int i = 0; i < 12; ++i) Put(names[i], PhotoBytes(i, 100));
    Put(names[5], ReadBytes(Folder() + names[2]));
    Put(names[9], ReadBytes(Folder() + names[2]));
    Put(names[11], ReadBytes(Folder() + names[10]));
    // Empty photos are never compared.
    Put(names[0], "");
    Put(names[1], "");
    names[3] = "";  // no name
    // The same bytes as photo 6 but another extension: gathering leaves it out, so no "4,6" is
    // expected.
    names[4] = "F4.TXT";
    Put(names[4], ReadBytes(Folder() + names[6]));
    Put(names[6], ReadBytes(Folder() + names[6]));
    EXPECT_EQ(RunCheck(Folder(), names, false), (std::vector<std::string>{"2,5,9", "10,11"}));

    // A board whose original photo is a JPEG of the list, and a second board with the
    // same original and another blackboard.
    std::string photo = ReadBytes(Folder() + names[7]);
    Put("A.svg", Board(photo, PhotoBytes(50, 30), ""));
    Put("B.SVG", Board(photo, PhotoBytes(51, 40), ""));
    std::vector<std::string> withBoards = {names[7], "A.svg", "B.SVG"};
    // The JPEG opens the group and is compared with each board's extracted photo. The blackboards
    // differ, which shows that they do not count.
    EXPECT_EQ(RunCheck(Folder(), withBoards, false), (std::vector<std::string>{"0,1,2"}));
    EXPECT_EQ(RunCheck(Folder(), withBoards, true), (std::vector<std::string>{"0,1,2"}));
    // Mode 1: only boards open a group; mode 2 admits boards only.
    EXPECT_EQ(RunCheck(Folder(), withBoards, false, 1), (std::vector<std::string>{"1,2,0"}));
    EXPECT_EQ(RunCheck(Folder(), withBoards, false, 2), (std::vector<std::string>{"1,2"}));
    EXPECT_EQ(TemporaryCopies(), 0);
}

TEST_F(DuplicateCheck, CachedValuesAcrossMediaAndRepeatedRuns) {
    TComparisonFileList list;
    // Added with 10 before 9 to show that sorting picks the opener. Entries 4 and 6 share a size
    // but have no digests, and 1 and 2 share a digest but have size 0, so neither pair is
    // reported.
    AddComparisonInfo(list, 10, "aa", true, false, 5);
    AddComparisonInfo(list, 9, "aa", true, false, 5);
    AddComparisonInfo(list, 4, "", true, false, 7);
    AddComparisonInfo(list, 6, "", true, false, 7);
    AddComparisonInfo(list, 1, "bb", true, false, 0);
    AddComparisonInfo(list, 2, "bb", true, false, 0);
    // Eleven empty names, so that gathering reaches index 10 and clears its flag. The empty names
    // add no new entries.
    std::vector<std::string> names(11), lines;
    RunDuplicateCheck(Folder(), names, true, lines, list);
    EXPECT_EQ(lines, (std::vector<std::string>{"9,10"}));
    // A second run after gathering again reports afresh.
    GatherComparisonInfo(Folder(), names, 0, list, true);
    RunDuplicateCheck(Folder(), names, true, lines, list);
    EXPECT_EQ(lines, (std::vector<std::string>{"9,10"}));
}

TEST(Md5Unit, DigestsOfBuffersAndFiles) {
    platform::files::TestFolder folder("md5");
    std::string empty = folder.path() + "/empty";
    WriteBytes(empty, "");
    // An empty file still has a digest, that of no bytes; an empty string stands for failure, as
    // with the missing file below.
    EXPECT_EQ(MD5OfFile(empty), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(MD5OfFile(folder.path() + "/missing"), "");
    // Longer than two blocks of 8,192 bytes, so the loop runs through full blocks and a short one.
    std::string big = PhotoBytes(3, 20000);
    WriteBytes(folder.path() + "/big", big);
    EXPECT_EQ(MD5OfFile(folder.path() + "/big"), MD5OfBuffer(big.data(), big.size()));
    // Stopped after the first block: the digest of 8,192 bytes.
    EXPECT_EQ(MD5OfFile(folder.path() + "/big", [](void*) { return true; }),
              MD5OfBuffer(big.data(), 8192));
    TMD5Context context;
    MD5Init(context);
    MD5Update(context, "abc", 3);
    EXPECT_EQ(MD5Final(context), "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
