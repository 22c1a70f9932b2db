/*
 * Exercises the search from text matching up to the dialog. The first four tests build folders,
 * documents and binders through the fixture, run TSearchEntities or SearchScopeBinders directly
 * and compare the results by name or by pointer. The others drive TfrmSearchPovFile and the icon
 * lookup, down to the history on disk and the painted pixels. Paths under /media/ are never
 * created here; a test that needs a file to exist writes it into the fixture's work directory.
 */
#include "desktop/inspector/app/search_entities.h"

#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QTreeWidget>
#include <QLabel>
#include <QPushButton>

#include "desktop/common/controls/mov_combo.h"

#include "desktop/inspector/app/app_test_fixture.h"
#include "desktop/inspector/app/search_pov_file.h"
#include "desktop/inspector/model/documents.h"
#include "desktop/inspector/model/pov_folders.h"
#include "desktop/inspector/model/system_icons.h"
#include "platform/qt/qt_text.h"

namespace {

// The raw pointer is taken before the move, because the unique_ptr is empty afterwards. It stays
// usable as long as the node keeps the child.
template <class T>
T* AddTo(TCustomEntityNode& Node) {
    auto entity = std::make_unique<T>();
    T* added = entity.get();
    Node.AddChild(std::move(entity));
    return added;
}

// The entity must have an information object, as the pointer is dereferenced unchecked. A field is
// added only when the name is not found, so setting the same name twice replaces the value instead
// of adding a second field.
void SetInfo(TCustomEntity& Entity, const std::string& Name, const std::string& Value) {
    TPovInfo& info = *Entity.GetInfo();
    if (!info.FindNode(Name)) info.AddField()->SetName(Name);
    info.SetFieldValue(Name, Value);
}

class SearchTest : public DeliverableFixture {
protected:
    // The entity name and the last part of the path are the same here, so a name search gives the
    // same answer from either source.
    TPovFile* AddFile(TPovDocument& Document, const std::string& Name) {
        auto file = std::make_unique<TPovFile>();
        TPovFile* added = file.get();
        Document.AddChild(std::move(file));
        added->SetName(Name);
        added->File->FileName = "/media/" + Name;
        return added;
    }
    std::vector<std::string> Names(const TSearchEntities& Search) {
        std::vector<std::string> names;
        for (TCustomEntity* result : Search.Results) {
            // A result without a file is listed by its entity name, which keeps the list as long
            // as Results.
            TDeliveredFile* file = ResultFile(result);
            names.push_back(file ? file->GetDisplayName() : result->GetName());
        }
        return names;
    }
};

// Each case gives the pattern, the flags and the names expected in document order. For example
// "表a" without match case becomes "表A" on both sides and finds 表A.PDF, while "meet" with match
// case finds nothing.
TEST_F(SearchTest, FileNamesMatchByCharacterAndFoldOnlyAsciiLetters) {
    TPovFolder* meet = AddFolder(4, "MEET", "打合せ簿");
    auto* document = AddDocument(*meet, "打合せ");
    AddFile(*document, "MEET0001.PDF");
    AddFile(*document, "表A.PDF");  // 95 5C: holds the bytes of "\A"
    AddFile(*document, "ａｂｃ.txt");
    TCustomBinder* binder = AddBinder(meet, "打合せ簿");
    binder->AddDocument(document);
    struct Case {
        const char* text;
        unsigned flags;
        std::vector<std::string> found;
    } cases[] = {
        {"meet", 0, {"MEET0001.PDF"}},
        {"meet", kSearchMatchCase, {}},
        {"MEET", kSearchMatchCase, {"MEET0001.PDF"}},
        {"\\A", 0, {}},
        {"表a", 0, {"表A.PDF"}},
        {"ＡＢＣ", 0, {}},  // full-width letters keep their case
        {"", 0, {"MEET0001.PDF", "表A.PDF", "ａｂｃ.txt"}},
    };
    for (const Case& c : cases) {
        // A fresh object for each case is needed, since Results would otherwise still hold the
        // hits of the case before.
        TSearchEntities search;
        search.SetFlags(c.flags);
        search.SetFileName(c.text);
        search.SearchBinder(*binder);
        EXPECT_EQ(Names(search), c.found) << c.text;
    }
}

TEST_F(SearchTest, InformationSearchByDocumentKind) {
    TPovFolder* meet = AddFolder(4, "MEET", "打合せ簿");
    TPovFolder* spec = AddFolder(3, "SPEC", "特記仕様書");
    TPovFolder* plan = AddFolder(5, "PLAN", "施工計画書");
    auto* meeting = AddDocument(*meet, "打合せ");
    SetInfo(*meeting, "打合せ簿名称", "協議ABC");
    TPovFile* meetFile = AddFile(*meeting, "MEET0001.PDF");
    auto* specDocument = AddDocument(*spec, "仕様");
    SetInfo(*specDocument, "名称", "協議ABC");
    TPovFile* specFile = AddFile(*specDocument, "SPEC.PDF");
    // The file itself carries the text too, so its absence from the results shows that kind 3 is
    // skipped before the file's own information is looked at.
    SetInfo(*specFile, "名称", "協議ABC");
    auto* collected = AddDocument<TOriginalFileDocument>(*plan, "計画");
    collected->File->FileName = "/media/PLAN0001.PDF";
    SetInfo(*collected, "名称", "協議abc");
    // One binder takes documents from three folders, so the outcome depends on each document and
    // not on the folder the binder was made for.
    TCustomBinder* binder = AddBinder(meet, "all");
    binder->AddDocument(meeting);
    binder->AddDocument(specDocument);
    binder->AddDocument(collected);

    TSearchEntities search;
    // With letters folded, "協議abc" equals both the ABC of the meeting and the abc of the collected
    // document.
    search.SetInformation("協議abc");
    search.SearchBinder(*binder);
    // The meeting's file matches by its document's information; kind-3 files never do.
    ASSERT_EQ(search.Results.size(), 2u);
    EXPECT_EQ(search.Results[0], meetFile);
    EXPECT_EQ(search.Results[1], collected);

    TSearchEntities exact;
    exact.SetFlags(kSearchMatchCase);
    exact.SetInformation("協議abc");
    exact.SearchBinder(*binder);
    // With match case the meeting's "協議ABC" no longer fits, so its file drops out and the
    // collected document remains.
    ASSERT_EQ(exact.Results.size(), 1u);
    EXPECT_EQ(exact.Results[0], collected);
    (void)specFile;
}

// Of the two files in one drawing only the second carries the tag, so a hit on it must not bring
// in its sibling. The result has to be the file entry, not the drawing.
TEST_F(SearchTest, DrawingFilesMatchOnlyByTheirOwnInformation) {
    TPovFolder* drawings = AddFolder(2, "DRAWINGF", "図面");
    auto* drawing = AddDocument<TDrawing>(*drawings, "");
    auto first = std::make_unique<TPovDrawingFile>();
    TPovDrawingFile* main = first.get();
    drawing->AddChild(std::move(first));
    main->SetName("D0001.P21");
    main->File->FileName = "/media/D0001.P21";
    auto second = std::make_unique<TPovDrawingFile>();
    TPovDrawingFile* org = second.get();
    drawing->AddChild(std::move(second));
    org->SetName("ORG.DWG");
    org->File->FileName = "/media/ORG.DWG";
    SetInfo(*org, "ソフトメーカ用TAG", "CADX");
    TCustomBinder* binder = AddBinder(drawings, "図面");
    binder->AddDocument(drawing);
    TSearchEntities search;
    search.SetInformation("cadx");
    search.SearchBinder(*binder);
    ASSERT_EQ(search.Results.size(), 1u);
    EXPECT_EQ(search.Results[0], org);
}

TEST_F(SearchTest, ScopesAndSubBinders) {
    TPovFolder* othrs = AddFolder(7, "OTHRS", "その他");
    auto* sub = AddTo<TSubFolder>(*othrs);
    sub->SetName("ORG001");
    sub->SetKind(7);
    TPovFolder* meet = AddFolder(4, "MEET", "打合せ簿");
    TCustomBinder* othrsBinder = AddBinder(othrs, "その他");
    TCustomBinder* free = AddBinder(sub, "ORG001の中");
    free->SetKind(10);
    // The binder's folder is now a child of sub, so for kind 10 the scope search has to climb one
    // level, from this folder to its parent, to arrive at sub.
    free->Folder = AddTo<TAnyFolder>(*sub);
    TCustomBinder* meetBinder = AddBinder(meet, "打合せ簿");
    TCustomBinder* nested = AddBinder(meet, "下位", meetBinder);
    auto* deep = AddDocument(*meet, "下位の書類");
    AddFile(*deep, "DEEP.PDF");
    nested->AddDocument(deep);
    std::vector<TCustomBinder*> top;
    // The nested binder is a child of meetBinder and not an entry of this list, which is why the
    // full scopes below have three binders.
    for (auto& binder : binders) top.push_back(binder.get());

    using Scope = std::vector<const TCustomBinder*>;
    EXPECT_EQ(SearchScopeBinders(root.get(), false, top), (Scope{othrsBinder, free, meetBinder}));
    // AllFiles overrides the selected binder, which would otherwise be the whole scope.
    EXPECT_EQ(SearchScopeBinders(meetBinder, true, top), (Scope{othrsBinder, free, meetBinder}));
    // The kind 7 folder takes its own binder and also the kind 10 one; the kind 4 folder in the
    // next check takes just its own.
    EXPECT_EQ(SearchScopeBinders(othrs, false, top), (Scope{othrsBinder, free}));
    EXPECT_EQ(SearchScopeBinders(meet, false, top), (Scope{meetBinder}));
    EXPECT_EQ(SearchScopeBinders(sub, false, top), (Scope{free}));
    // A selected binder is its own scope even when it is not among the top-level binders.
    EXPECT_EQ(SearchScopeBinders(nested, false, top), (Scope{nested}));

    TSearchEntities flat;
    // The binder holds no documents itself, so without the include flag the file in its child
    // stays unfound.
    flat.SearchBinder(*meetBinder);
    EXPECT_TRUE(flat.Results.empty());
    TSearchEntities withSubs;
    withSubs.SetFlags(kSearchIncludeSubBinders);
    withSubs.SearchBinder(*meetBinder);
    EXPECT_EQ(Names(withSubs), std::vector<std::string>{"DEEP.PDF"});
}

TEST_F(SearchTest, FormEnablesSearchAndKeepsTenHistoryLinesNewestFirst) {
    // The folder is set before the first form is created and cleared at the end, because it
    // belongs to the class and would otherwise carry over to later tests.
    TfrmSearchPovFile::HistoryFolder() = work + "/hist/";
    TfrmSearchPovFile form;
    form.FormShow();
    EXPECT_FALSE(form.btnSearchStart->isEnabled());
    // Text made of blanks alone does not count as a condition, so the button stays disabled.
    form.cbxSearchInfo->SetText("  ");
    EXPECT_FALSE(form.btnSearchStart->isEnabled());
    form.cbxSearchFileName->SetText("PDF");
    EXPECT_TRUE(form.btnSearchStart->isEnabled());
    // Eleven entries are one more than the history keeps: the first is pushed out, leaving 11 down
    // to 2. The "PDF" typed earlier was not passed to AddHistory and so does not appear.
    for (int n = 1; n <= 11; ++n) {
        form.cbxSearchFileName->SetText("検索" + std::to_string(n));
        form.cbxSearchFileName->AddHistory();
    }
    std::string expected;
    for (int n = 11; n >= 2; --n) expected += "検索" + std::to_string(n) + "\r\n";
    // The file is read while the form is still alive, so AddHistory itself must have written it.
    EXPECT_EQ(ReadFile(work + "/hist/SearchHistory.dat"), expected);
    // A second form reads the history back.
    TfrmSearchPovFile again;
    EXPECT_EQ(again.cbxSearchFileName->count(), 10);
    TfrmSearchPovFile::HistoryFolder().clear();
}

TEST_F(SearchTest, ResultIconsByPresenceAndRememberedIndex) {
    const std::string present = work + "/A.PDF";
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the icon is looked up.
    std::ofstream(present) << "x";
    TDeliveredFile file(present);
    EXPECT_EQ(SearchResultIconIndex(&file), GetSystemSmallIconIndex(present));
    EXPECT_GE(SearchResultIconIndex(&file), 0);
    TDeliveredFile missing(work + "/B.PDF");
    EXPECT_EQ(SearchResultIconIndex(&missing), kNothingIcon);
    // A remembered index is used even though the file is absent; without one the same file gives
    // kNothingIcon.
    missing.IconIndex = 5;
    EXPECT_EQ(SearchResultIconIndex(&missing), 5);
    EXPECT_EQ(SearchResultIconIndex(nullptr), kNothingIcon);
}

// The three rows cover the cases of the mark: absent with a remembered icon is marked, absent
// without one is not, and a file that exists is not.
TEST_F(SearchTest, ResultRowsMarkMissingFilesAndShowTheSelection) {
    TPovFolder* meet = AddFolder(4, "MEET", "打合せ簿");
    TCustomBinder* binder = AddBinder(meet, "打合せ簿");
    auto* document = AddDocument(*meet, "とても長い名前の打合せ簿の書類であることを示す名前");
    binder->AddDocument(document);
    TPovFile* remembered = AddFile(*document, "A.PDF");  // not on the media, icon known
    remembered->File->IconIndex = 0;
    AddFile(*document, "B.PDF");                          // not on the media, no icon
    TPovFile* present = AddFile(*document, "C.PDF");
    present->File->FileName = work + "/C.PDF";
    std::ofstream(present->File->FileName) << "x";

    TfrmSearchPovFile form;
    form.resize(700, 400);
    form.show();
    form.FormShow();
    form.SetTarget(nullptr, binder);
    form.cbxSearchFileName->SetText(".PDF");
    form.btnSearchStartClick();
    ASSERT_EQ(form.Results.size(), 3u);
    QTreeWidget& list = *form.lvwSearchRes;
    list.setColumnWidth(0, 120);
    // Whatever the search left selected is cleared, so that row 2 is the one selected row and rows
    // 0 and 1 show the plain background.
    list.clearSelection();
    list.topLevelItem(2)->setSelected(true);
    // Pending layout and paint events are handled before the grab, so the picture matches the new
    // column width and selection.
    QApplication::processEvents();
    const QImage image = list.viewport()->grab().toImage();
    const QColor mark(200, 40, 40);
    auto markedAt = [&](int Row) {
        // The mark's cross runs through its centre, over the lower left of the icon.
        const QRect row = list.visualItemRect(list.topLevelItem(Row));
        // The icon is 16 pixels high and centred in the row. In a row of 20 pixels it starts 2
        // below the top, and the sampled point lies 13 below the top and 5 from the left.
        const int iconTop = row.top() + (row.height() - 16) / 2;
        return image.pixelColor(row.left() + 2 + 3, iconTop + 8 + 3) == mark;
    };
    EXPECT_TRUE(markedAt(0));
    EXPECT_FALSE(markedAt(1));
    EXPECT_FALSE(markedAt(2));
    // A selected row of a list without the focus, and an unselected row.
    EXPECT_FALSE(list.hasFocus());
    const QRect selected = list.visualItemRect(list.topLevelItem(2));
    // The sample is taken three pixels inside the right end of column 2 to read the row's
    // background.
    const int right = list.columnViewportPosition(2) + list.columnWidth(2) - 3;
    EXPECT_EQ(image.pixelColor(right, selected.center().y()), QColor(212, 208, 200));
    EXPECT_EQ(image.pixelColor(right, list.visualItemRect(list.topLevelItem(1)).center().y()),
              list.palette().color(QPalette::Base));
    // The long name is cut inside its column: nothing is drawn in its last pixels.
    const QRect first = list.visualItemRect(list.topLevelItem(0));
    // The first column is 120 pixels wide, so 118 and 119 are its last two pixels. Row 0 is
    // unselected, hence the base colour is expected over its full height.
    for (int x = 118; x < 120; ++x)
        for (int y = first.top(); y <= first.bottom(); ++y)
            EXPECT_EQ(image.pixelColor(x, y), list.palette().color(QPalette::Base)) << x << "," << y;
}

TEST_F(SearchTest, EmptyResultShowsTheMessage) {
    TPovFolder* meet = AddFolder(4, "MEET", "打合せ簿");
    TfrmSearchPovFile form;
    form.FormShow();
    form.SetTarget(nullptr, meet);
    // The form is never shown in this test, so isVisible would be false for every child; isHidden
    // still tells whether the widget itself was hidden.
    EXPECT_TRUE(form.gbxSearchScope->isHidden());
    form.cbxSearchFileName->SetText("ZZZ");
    // No binder was added for the folder, so there is nothing to search and the message has to
    // appear instead of an empty list.
    form.btnSearchStartClick();
    EXPECT_TRUE(form.Results.empty());
    EXPECT_FALSE(form.pnlExplain->isHidden());
    EXPECT_EQ(platform::qt::FromQString(form.pnlExplain->text()), "検索した結果、何も見つかりませんでした。");
}

}  // namespace
