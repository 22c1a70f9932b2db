/*
 * Tests the loading, ordering and lookups of TPovBooks. One test loads the fixture editions from
 * the default folder, one sets up lists in memory with Add, and one writes its own folder tree,
 * broken files included, and loads that. ScriptedMessages is created before LoadBooks in the
 * loading tests, so that the warnings can be read back through Shown.
 */
#include "desktop/inspector/model/edition/pov_books.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/inspector/model/program_utils.h"
#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/files/test_folder.h"
#include "platform/ui/message_sink.h"

namespace {

std::vector<std::int32_t> Ids(const TPovBooks& books) {
    std::vector<std::int32_t> ids;
    for (const auto& book : books.Books) ids.push_back(book->ID);
    return ids;
}

// An ASSERT leaves only this helper when it fails; the calling test is marked as failed but runs
// on.
void WriteFile(const std::string& path, const std::string& text) {
    ASSERT_EQ(platform::files::CreateFolders(platform::files::SplitPath(path).folder),
              platform::files::FileError::Ok);
    ASSERT_EQ(platform::files::WriteFileAtomic(path, text), platform::files::FileError::Ok);
}

// The ID is pasted in as text; the other elements are the same for every book.
std::string BookData(const std::string& id) {
    return "<BookData><ID>" + id +
           "</ID><Name>n</Name><History>h</History><BookType>1</BookType>"
           "<ConstDir>c</ConstDir><DrawDir>d</DrawDir></BookData>";
}

// The fixture: BookA, BookB (whose BookClone.xml is never read) and the clone of BookA
// one folder deeper; "STDOrder" lists BookB, the clone, BookA.
TEST(PovBooks, ListsTheEditionsInStdOrderWithTheClone) {
    platform::ui::ScriptedMessages messages;
    TPovBooks books;
    books.LoadBooks("");
    EXPECT_EQ(books.BooksDir, GetDefaultBooksDir());
    EXPECT_EQ(Ids(books), (std::vector<std::int32_t>{704000008, 100000004, 100000003}));
    EXPECT_TRUE(messages.Shown().empty());

    const TPovBook& clone = *books.GetBook(1);
    const TPovBook& original = *books.GetBook(2);
    EXPECT_TRUE(clone.IsClone);
    EXPECT_FALSE(original.IsClone);
    EXPECT_EQ(clone.Name, "試験要領(案) 令和3年3月");
    EXPECT_EQ(clone.History, "令和3年3月版");
    EXPECT_EQ(clone.BookFileName, GetDefaultBooksDir() + "Clones/BookA2/BookClone.xml");
    // Everything else, data folders and files included, comes from the referenced edition.
    EXPECT_EQ(clone.BookDataFileName, original.BookDataFileName);
    EXPECT_EQ(clone.BookDir, original.BookDir);
    EXPECT_EQ(clone.ConstDir, original.ConstDir);
    EXPECT_EQ(clone.GetOrganCategoryCount(), 2);
    EXPECT_EQ(clone.BaseDir, books.BooksDir);

    EXPECT_EQ(books.GetBook(0)->History, "平成31年3月版");
    EXPECT_EQ(books.IndexOfId(100000003), 2);
    // An ID that no loaded book carries gives -1 rather than an error.
    EXPECT_EQ(books.IndexOfId(100000005), -1);
    // Three books are loaded here, and a list of three is never a single edition, even with a
    // clone among them.
    EXPECT_FALSE(books.HasSingleEdition());
    EXPECT_EQ(books.GetDefaultBook(), &clone);

    // Removes BookB and leaves the clone and its original, the pair that counts as one edition.
    // The reference to the clone stays valid, since erasing moves the pointers in the list and not
    // the books.
    books.Delete(0);
    EXPECT_TRUE(books.HasSingleEdition());
    EXPECT_EQ(books.GetDefaultBook(), &clone);
}

TEST(PovBooks, SingleEditionAndDefaultBook) {
    struct Case {
        std::vector<bool> clones;
        bool single;
        int defaultIndex;
    };
    // Each row gives the clone flag of the books in list order, the expected HasSingleEdition and
    // the index of the expected default book, -1 for null. The row {false, true} is single because
    // one of two is a clone, and its default is 1 because a clone goes before the first book.
    const Case cases[] = {
        {{}, false, -1},
        {{false}, true, 0},
        {{true}, true, 0},
        {{false, true}, true, 1},
        {{true, false}, true, 0},
        {{false, false}, false, 0},
        {{false, true, false}, false, 1},
    };
    for (const Case& c : cases) {
        TPovBooks books;
        for (bool clone : c.clones) books.Add()->IsClone = clone;
        EXPECT_EQ(books.HasSingleEdition(), c.single) << c.clones.size();
        EXPECT_EQ(books.GetDefaultBook(),
                  c.defaultIndex < 0 ? nullptr : books.GetBook(c.defaultIndex))
            << c.clones.size();
    }
}

// Broken book files are left out with a warning each; editions that "STDOrder" does not
// list come before the listed ones, in the order they were found.
TEST(PovBooks, BrokenBooksAreSkippedAndUnlistedOnesLead) {
    platform::files::TestFolder root("povbooks");
    // Ends in a slash because BooksDir is compared with this string after loading, and LoadBooks
    // adds the trailing separator.
    const std::string books = root.path() + "/Vettore/OrderOrgan/";
    WriteFile(books + "A1/BookData.xml", BookData("333333333"));
    // The XML breaks off inside the ID, so loading has to fail.
    WriteFile(books + "B1/BookData.xml", "<BookData><ID>1");
    WriteFile(books + "C1/BookData.xml", BookData("100000003"));
    WriteFile(books + "D1/BookData.xml", "<BookData><Name>no ID</Name></BookData>");
    // E1 holds no book file itself, which makes the search go down into "deeper".
    WriteFile(books + "E1/deeper/BookData.xml", BookData("222222222"));
    WriteFile(books + "F1/BookData.xml", BookData("704000008"));
    // The clone is well formed but refers to an edition folder that does not exist, and the
    // warning has to name it.
    WriteFile(books + "G1/BookClone.xml",
              "<BookClone><BookData>Missing</BookData><History>h</History>"
              "<RevisionCode>2</RevisionCode></BookClone>");
    WriteFile(books + "H1/BookData.xml", BookData("111111111"));

    platform::ui::ScriptedMessages messages;
    TPovBooks list;
    list.LoadBooks(root.path());
    EXPECT_EQ(list.BooksDir, books);
    // The walk finds 333333333, 100000003, 222222222, 704000008, 111111111 with the positions -1,
    // 2, -1, 0, -1. The stable sort puts the three unlisted ones first as found, then 704000008
    // and 100000003.
    EXPECT_EQ(Ids(list),
              (std::vector<std::int32_t>{333333333, 222222222, 111111111, 704000008, 100000003}));
    const std::vector<platform::ui::Message> shown = messages.Shown();
    // Has to stop the test on a mismatch, because the entries 0 to 2 are read below.
    ASSERT_EQ(shown.size(), 3u);
    for (const platform::ui::Message& m : shown) {
        EXPECT_EQ(m.type, platform::ui::MessageType::Warning);
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix.
        EXPECT_EQ(m.text.rfind("要領データを読み込めませんでした。", 0), 0u) << m.text;
    }
    // The warnings come in the order in which the folders are visited.
    EXPECT_NE(shown[0].text.find("B1"), std::string::npos);
    EXPECT_NE(shown[1].text.find("D1"), std::string::npos);
    EXPECT_NE(shown[2].text.find("Missing"), std::string::npos);
}

}  // namespace
