/*
 * Drives the check with one log already present and the other supplied by a recording checker. Run
 * gathers the callbacks as tuples in order of arrival, so the comparison covers both content and
 * sequence.
 */
#include "desktop/inspector/checks/photo_verify_check.h"

#include <gtest/gtest.h>

#include "desktop/inspector/checks/deliverable_fixture.h"

namespace {

class PhotoVerifyTest : public DeliverableTest {
protected:
    std::vector<std::tuple<std::string, std::string, int, std::string>> Run() {
        std::vector<std::tuple<std::string, std::string, int, std::string>> rows;
        TPhotoVerifyCheckManager manager;
        manager.OnRow = [&](TPovFolder* Folder, const std::string& Name, int Level,
                            const std::string& Message) {
            // A null folder is recorded as an empty name, so the helper also works without a PHOTO
            // folder.
            rows.emplace_back(Folder ? Folder->GetName() : std::string(), Name, Level, Message);
        };
        manager.Check(deliverable);
        return rows;
    }
};

TEST_F(PhotoVerifyTest, BothLogsEachAskedForOnlyWhenMissing) {
    SetBook(100000001, 2);
    AddFolder(*root, "PHOTO", 9);
    EXPECT_TRUE(Run().empty()) << "no binding";
    RecordingPhotoChecker checker;
    deliverable.PhotoChecker = &checker;
    // The second row stops after three fields, which exercises the default level 0, and its empty
    // file name gives "写真2 ()".
    WriteWorkFile("FENERROR_VERIFY.LOG",
                  "写真1,P0001.JPG,写真が改竄されています。,0\r\n写真2,,"
                  "改竄チェックができませんでした。\r\n");
    // The level "2x" must read as 2, its leading number.
    checker.DuplicateRows = "写真3,P0003.JPG,同じ写真が使用されています。,2x\r\n";
    using Row = std::tuple<std::string, std::string, int, std::string>;
    EXPECT_EQ(Run(), (std::vector<Row>{
                         Row{"PHOTO", "写真1 (P0001.JPG)", 0, "写真が改竄されています。"},
                         Row{"PHOTO", "写真2 ()", 0, "改竄チェックができませんでした。"},
                         Row{"PHOTO", "写真3 (P0003.JPG)", 2, "同じ写真が使用されています。"}}));
    // Only the duplicate log was requested, since the tamper log already existed.
    EXPECT_EQ(checker.Calls,
              std::vector<std::string>{"SaveToZuVerifyErrLog /FENERROR_ZUVERIFY.LOG"});
}

}  // namespace
