// The PDF import: against the PDF-to-SXF library on files of ghostscript and qpdf, and
// against a stub of the library for the answers a real file does not give.
#include "cad/converters/front/pdf_import_conv.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "cad/converters/front/front_testing.h"
#include "cad/converters/front/import_testing.h"
#include "cad/converters/front/import_work.h"
#include "cad/converters/front/pdf_password_dialog.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "platform/mfc/document.h"
#include "platform/mfc/win_app.h"
#include "cad/kernel/util/debug_output.h"
#include "platform/files/test_folder.h"
#include "platform/qt/qt_text.h"
#include "platform/ui/message_box.h"

// A host's document of an SXF file: the figure is loaded into the kernel's table and
// shown in the document's view, so the figure manager finds it by the document.
class SxfView : public CView {
    VT_DECLARE_DYNCREATE(SxfView)
};
VT_IMPLEMENT_DYNCREATE(SxfView, CView)

class SxfDocument : public CDocument {
    VT_DECLARE_DYNCREATE(SxfDocument)

public:
    // Adds an empty figure to the kernel's table and loads the file into it. Returning false is
    // what makes the converter's OpenOtherFigures pass over the file without giving it a number.
    bool OnOpenDocument(const char* path) override {
        CZuCvFigManager& manager = GetZuCvFigManager();
        CZuCvFig* fig = manager.GetZuCvAt(qoGetFigManager().Add(static_cast<CQoFig*>(nullptr), -1));
        if (fig == nullptr) return false;
        // The check for a view comes first because front() below needs one, and without it the
        // file is not even read. On failure the figure just added is taken out again, so a file
        // that does not open leaves no entry in the table.
        if (GetViews().empty() || manager.DoLoad(path, fig, nullptr, nullptr, 1, 0) == 0) {
            qoGetFigManager().Remove(fig);
            return false;
        }
        CQoViewCtrl* views = fig->GetViewCtrl();
        const int no = views->Add(static_cast<CQoView*>(nullptr), -1);
        views->SetWindow(views->GetAt(no)->GetNo(), reinterpret_cast<HWND>(GetViews().front()->GetSafeHwnd()));
        return true;
    }
};
VT_IMPLEMENT_DYNCREATE(SxfDocument, CDocument)

namespace {

namespace fs = std::filesystem;
using front_testing::NewFigure;
using front_testing::WhenShown;
using import_testing::CountRecords;
using import_testing::LogLines;

// Returns a string by value, so a pointer from c_str() on the result holds only to the end of the
// full expression. That is enough for a DoLoad argument; tests that need the path later keep the
// string in a variable.
std::string Fixture(const char* name) { return std::string(VT_PDF_IMPORT_FIXTURES) + "/" + name; }

// Types the text into a shown password dialog and presses OK, or Cancel for null.
void Answer(QDialog* dialog, const char* password) {
    // A failed ASSERT leaves this function only, not the test that is waiting on the dialog.
    ASSERT_NE(dialog, nullptr);
    if (password == nullptr) {
        qobject_cast<QPushButton*>(front_testing::Child(dialog, IDCANCEL))->click();
        return;
    }
    auto* edit = qobject_cast<QLineEdit*>(front_testing::Child(dialog, kPdfPasswordEditId));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(edit->testAttribute(Qt::WA_InputMethodEnabled));
    edit->setText(QString::fromLatin1(password));
    qobject_cast<QPushButton*>(front_testing::Child(dialog, IDOK))->click();
}

// Runs against the real library. The test framework builds a new fixture for each test, so the
// converter starts without a work root, outputs or failure text from another test.
class PdfImport : public ::testing::Test {
protected:
    void SetUp() override {
        // The converted files are SXF drawings that load through the converter kernel, so without
        // this plugin the tests below could not tell a failed conversion from a missing reader.
        ASSERT_NE(&front_testing::SxfPlugin(), nullptr);
        ASSERT_NE(converter_.GetHandle(), nullptr) << "the PDF-to-SXF library is loaded";
        // The root string ends with a separator, which is why the tests can write root_ + "1" for
        // the first run folder.
        root_ = static_cast<const char*>(TrevaneWorkRoot("Brennick"));
    }
    CZuCvWendleerter converter_;
    std::string root_;
};

TEST(PdfImportNames, OnlyTheFirstPassTakesPdfFilesInAnyCase) {
    // The stub is enough here, since these answers come from the path, the pass number and
    // constants, not from the library.
    CZuCvWendleerter converter("BrennickStub.dll");
    const std::tuple<const char*, int, int> cases[] = {
        {"C:/zu/plan.pdf", 0, 1}, {"C:/zu/PLAN.PDF", 0, 1}, {"C:/zu/plan.pdf", 1, 0},
        {"C:/zu/plan.pdfx", 0, 0}, {"C:/zu/plan.sfc", 0, 0}, {nullptr, 0, 1},
    };
    // The null path is replaced in the failure message because streaming a null char pointer is
    // undefined.
    for (const auto& [path, second, expected] : cases)
        EXPECT_EQ(converter.IsLoadEnable(path, second), expected) << (path ? path : "null") << second;
    EXPECT_EQ(converter.IsSaveEnable("C:/zu/plan.pdf", 0), 0);
    EXPECT_EQ(converter.IsPropertyEnable(), 0);
    EXPECT_STREQ(converter.GetFileTypeString(), "PDF Files");
}

// A PDF of two pages gives its first page, named with "_1"; while that figure is open a
// second load of the PDF fails. The run folder goes with each load.
TEST_F(PdfImport, AMultiPagePdfLoadsItsFirstPageOnce) {
    const std::string plan = Fixture("plan.pdf");
    auto fig = NewFigure();
    LogLines log;
    ASSERT_EQ(converter_.DoLoad(plan.c_str(), fig.get(), &log, CQoConverter::LoadNormal), 1)
        << log.First();
    EXPECT_TRUE(log.lines.empty());
    const std::string named = Fixture("plan_1.pdf");
    EXPECT_EQ(converter_.GetFigurePath().str(), named);
    EXPECT_STREQ(fig->GetPathName(), named.c_str());
    EXPECT_GT(CountRecords(*fig), 0);
    // The name is still listed although the file went with its folder: Load leaves the file it
    // loaded in the list, and DoLoad deletes the folder alone when there is no second output.
    ASSERT_EQ(converter_.GetOutputList().size(), 1u);
    EXPECT_FALSE(fs::exists(root_ + "1")) << "the run folder goes with its load";

    // With one output the loop over further files has nothing to do, so the figure keeps the path
    // from the load and the call merely clears the list.
    converter_.OpenOtherFigures(fig.get());
    EXPECT_STREQ(fig->GetPathName(), named.c_str());
    EXPECT_TRUE(converter_.GetOutputList().empty());

    // The figure leaves the unique_ptr so that it is not deleted while it stands in the manager's
    // table. It has to be in that table, because the search for a drawing of the same name looks
    // there.
    CQoFig* open = fig.release();
    ASSERT_GE(qoGetFigManager().Add(open, -1), 0);
    auto again = NewFigure();
    EXPECT_EQ(converter_.DoLoad(plan.c_str(), again.get(), &log, CQoConverter::LoadNormal), 0);
    EXPECT_EQ(CountRecords(*again), 0);
    // This is the text Load stored itself. The load stopped before the conversion, so no
    // unreadable-file message is involved.
    EXPECT_EQ(log.lines, (std::vector<std::pair<int, std::string>>{{2, "同じ名前の図面「plan_1.pdf」が既に開かれています。"}}));
    qoGetFigManager().Remove(open);
    // Once it is closed the PDF loads again.
    EXPECT_EQ(converter_.DoLoad(plan.c_str(), again.get(), nullptr, CQoConverter::LoadNormal), 1);
}

TEST_F(PdfImport, AOnePagePdfKeepsItsPath) {
    const std::string single = Fixture("single.pdf");
    auto fig = NewFigure();
    ASSERT_EQ(converter_.DoLoad(single.c_str(), fig.get(), nullptr, CQoConverter::LoadNormal), 1);
    // A count of one skips both the "_1" suffix and the search for an open figure of the same
    // name.
    EXPECT_EQ(converter_.GetFigurePath().str(), single);
    EXPECT_STREQ(fig->GetPathName(), single.c_str());
}

// Answers each password dialog that comes up, one at a time, with the next password
// (null: Cancel); a dialog past the script is cancelled. Each dialog is marked once
// answered, so that one closing is never taken for the next.
class PasswordScript {
public:
    explicit PasswordScript(std::vector<const char*> passwords) : answers(std::move(passwords)) {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            // DoLoad is blocked inside the dialog's own event loop at this point. The timer still
            // fires there, which lets the script reach the dialog from the same thread.
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || dialog->property("answered").toBool()) return;
            dialog->setProperty("answered", true);
            // The label is read before the answer is given, because the answer closes the dialog.
            if (auto* label = qobject_cast<QLabel*>(front_testing::Child(dialog, kPdfPasswordFileId)))
                files.push_back(label->text().toStdString());
            // Past the end of the script the answer is Cancel, so an import that asks too often
            // ends instead of hanging. Such a dialog is still counted, and the check on Shown()
            // then fails.
            Answer(dialog, next < answers.size() ? answers[next] : nullptr);
            ++next;
        });
        timer.start(5);
    }
    std::size_t Shown() const { return next; }
    std::vector<std::string> files;

private:
    // These are plain pointers that are read when a dialog comes up, so the texts must outlive the
    // script. The tests pass string literals.
    std::vector<const char*> answers;
    std::size_t next = 0;
    // Declared last and so destroyed first: the timeout handler uses the members above and must
    // not fire once they are gone.
    QTimer timer;
};

// Without a progress object a protected PDF fails without asking; with one, the dialog
// comes back until the library takes the password or the user cancels.
TEST_F(PdfImport, AProtectedPdfAsksForItsPasswordOnlyWithAProgressObject) {
    const std::string locked = Fixture("locked.pdf");
    platform::ui::ScriptedMessages boxes;
    auto fig = NewFigure();
    {
        // Each script has a block of its own, so its timer is gone before the next one starts and
        // two scripts never answer the same dialog.
        PasswordScript none({});
        EXPECT_EQ(converter_.DoLoad(locked.c_str(), fig.get(), nullptr, CQoConverter::LoadNormal), 0);
        EXPECT_EQ(none.Shown(), 0u) << "no dialog without a progress object";
    }
    EXPECT_EQ(CountRecords(*fig), 0);
    // A locked file passes IsPdfFile through the password error, so it is not reported as
    // unreadable.
    EXPECT_TRUE(boxes.Shown().empty());

    LogLines log;
    {
        // The first answer is refused and brings the dialog back, the second opens the file. That
        // makes two dialogs, each showing the file name without its folder.
        PasswordScript script({"wrong", "owner"});
        ASSERT_EQ(converter_.DoLoad(locked.c_str(), fig.get(), &log, CQoConverter::LoadNormal), 1) << log.First();
        EXPECT_EQ(script.Shown(), 2u);
        EXPECT_EQ(script.files, (std::vector<std::string>{"locked.pdf", "locked.pdf"}));
    }
    EXPECT_GT(CountRecords(*fig), 0);

    auto cancelled = NewFigure();
    {
        PasswordScript script({nullptr});
        // Cancel ends Load in QueryPassword, before the conversion and before the second place
        // that could show the unreadable-file box.
        EXPECT_EQ(converter_.DoLoad(locked.c_str(), cancelled.get(), &log, CQoConverter::LoadNormal), 0);
        EXPECT_EQ(script.Shown(), 1u);
    }
    EXPECT_EQ(CountRecords(*cancelled), 0);
    EXPECT_TRUE(boxes.Shown().empty()) << "a cancelled password is no unreadable file";
}

// A PDF that opens without a password but forbids its conversion asks for the owner's.
TEST_F(PdfImport, ARestrictedPdfTakesTheOwnersPassword) {
    const std::string restricted = Fixture("restricted.pdf");
    auto fig = NewFigure();
    {
        PasswordScript none({});
        // Without a progress object QueryPassword makes a single attempt with the empty password
        // and fails, just as for a locked file.
        EXPECT_EQ(converter_.DoLoad(restricted.c_str(), fig.get(), nullptr, CQoConverter::LoadNormal), 0);
        EXPECT_EQ(none.Shown(), 0u);
    }
    LogLines log;
    PasswordScript script({"owner"});
    ASSERT_EQ(converter_.DoLoad(restricted.c_str(), fig.get(), &log, CQoConverter::LoadNormal), 1) << log.First();
    EXPECT_EQ(script.Shown(), 1u);
    EXPECT_GT(CountRecords(*fig), 0);
}

TEST_F(PdfImport, AFileThatIsNoPdfIsReportedAsUnreadable) {
    platform::files::TestFolder folder("trevane-pdf");
    const std::string text = folder.path() + "/notes.pdf";
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // DoLoad opens the file.
    std::ofstream(text) << "not a PDF\n";
    platform::ui::ScriptedMessages boxes;
    auto fig = NewFigure();
    EXPECT_EQ(converter_.DoLoad(text.c_str(), fig.get(), nullptr, CQoConverter::LoadNormal), 0);
    EXPECT_TRUE(boxes.Shown().empty()) << "silent without a progress object";
    LogLines log;
    EXPECT_EQ(converter_.DoLoad(text.c_str(), fig.get(), &log, CQoConverter::LoadNormal), 0);
    // With a progress object the failure is reported twice: Load shows this box, and DoLoad then
    // writes a line to the log.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].caption, "情報");
    EXPECT_EQ(boxes.Shown()[0].text,
              "対象のファイルはデータ解析処理ができませんでした。\r（※ファイルに未対応のセキュリティが付与されている"
              "可能性があります。）\r\r処理を中止します。\r");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].first, 2);
    // The wording belongs to the real library, so it is only checked for being there; the stub
    // tests compare the exact text.
    EXPECT_FALSE(log.lines[0].second.empty()) << "the library's last error";
}

// The library's version and the steps of the load are developer lines: they go to the
// debug output, never to the standard output of the host.
TEST_F(PdfImport, TraceLinesGoToTheDebugOutput) {
    std::string debug;
    // The sink writes into the local string debug, so the previous sink has to be back before this
    // function ends.
    const cad::util::DebugSink previous = cad::util::SetDebugSink([&](std::string_view text) { debug += text; });
    testing::internal::CaptureStdout();
    auto fig = NewFigure();
    // The result is kept and checked further down. An ASSERT here could leave the test with the
    // standard output still captured and the sink still pointing at a local string.
    const int loaded = converter_.DoLoad(Fixture("single.pdf").c_str(), fig.get(), nullptr, CQoConverter::LoadNormal);
    const std::string out = testing::internal::GetCapturedStdout();
    cad::util::SetDebugSink(previous);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(out, "");
    EXPECT_NE(debug.find("Brennick start\n"), std::string::npos) << debug;
    EXPECT_NE(debug.find("Print converted files\n"), std::string::npos) << debug;
}

TEST_F(PdfImport, ALoadDoesNotWaitForeverForAnotherImport) {
    auto fig = NewFigure();
    LogLines log;
    {
        // Must be the name that DoLoad locks. With any other name the load would simply succeed.
        const import_testing::HeldLoadLock other("Quennet::CZuCvWendleerter::DoLoad");
        ASSERT_TRUE(other.IsOwned());
        EXPECT_EQ(converter_.DoLoad(Fixture("single.pdf").c_str(), fig.get(), &log, CQoConverter::LoadNormal), 0);
    }
    // DoLoad writes no line of its own when the lock is not acquired, so this one comes from the
    // lock object, which is given the progress object for it.
    EXPECT_EQ(log.lines, (std::vector<std::pair<int, std::string>>{{2, import_testing::kLockTimeoutMessage}}));
    EXPECT_EQ(CountRecords(*fig), 0);
}

// ---- Against the stub ----

using TBrennickStubSet = void (*)(int version, int maxOver, int pages, int convert, const char* outputs);

// The same converter on a stub whose answers each test sets through set_. They cover refusals and
// lists of several outputs, which the real files in the tests above do not produce.
class PdfImportStub : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(&front_testing::SxfPlugin(), nullptr);
        ASSERT_NE(converter_.GetHandle(), nullptr);
        // Finds the stub's extra entry in the module that is already loaded. The converter member
        // has loaded it by then, since members are built before SetUp runs.
        set_ = reinterpret_cast<TBrennickStubSet>(
            platform::win::dynlib::FindLoadedProcAddress("BrennickStub.dll", "BrennickStubSet"));
        ASSERT_NE(set_, nullptr);
        pdf_ = folder_.path() + "/plan.pdf";
        std::ofstream(pdf_) << "%PDF-1.4\n";
        good_ = folder_.path() + "/good.sfc";
        // One file that the kernel can load and one that it cannot. The stub names them as its
        // outputs, and as they lie outside the run folder, deleting that folder does not touch
        // them.
        ASSERT_TRUE(front_testing::WriteSxfDrawing(good_, true, {"外形"}, {{1, 1, 0, 0, 100, 0}}));
        bad_ = folder_.path() + "/bad.sfc";
        std::ofstream(bad_) << "no drawing\n";
    }
    void TearDown() override {
        // Sets the stub back to one page and no outputs, so that a test does not start with the
        // answers of the one before. The pointer is still null when SetUp stopped early, as
        // TearDown runs even then.
        if (set_ != nullptr) set_(1, 0, 1, 0, "");
    }
    CZuCvWendleerter converter_{"BrennickStub.dll"};
    TBrennickStubSet set_ = nullptr;
    platform::files::TestFolder folder_{"trevane-pdf-stub"};
    std::string pdf_, good_, bad_;
};

TEST_F(PdfImportStub, TheLibrarysRefusalsFailTheLoadWithItsMessage) {
    struct Case {
        int version, maxOver, pages, convert;
        bool unreadableBox;
    };
    // The cases follow the order of the checks in Load. The first two end it before the file is
    // looked at, hence no box. A page count of -5 is neither positive nor the password error, so
    // IsPdfFile refuses it, and -8 fails in ConvertPages.
    const Case cases[] = {
        {-1, 0, 1, 0, false},  // no version
        {1, -3, 1, 0, false},  // the max-over flag refused
        {1, 0, -5, 0, true},   // not a PDF
        {1, 0, 1, -8, true},   // the conversion failed
    };
    for (const Case& c : cases) {
        set_(c.version, c.maxOver, c.pages, c.convert, good_.c_str());
        // Boxes, log and figure are made anew for each case, so the expected counts are those of a
        // single load.
        platform::ui::ScriptedMessages boxes;
        LogLines log;
        auto fig = NewFigure();
        EXPECT_EQ(converter_.DoLoad(pdf_.c_str(), fig.get(), &log, CQoConverter::LoadNormal), 0) << c.version << c.maxOver << c.pages << c.convert;
        EXPECT_EQ(log.lines, (std::vector<std::pair<int, std::string>>{{2, "[1]:stub error"}}));
        EXPECT_EQ(boxes.Shown().size(), c.unreadableBox ? 1u : 0u);
        EXPECT_EQ(CountRecords(*fig), 0);
    }
}

// Output files are tried from the last: those that fail leave the list, and the first
// that loads fills the figure.
TEST_F(PdfImportStub, OutputsThatDoNotLoadAreDropped) {
    // The names are separated by line breaks. The two bad files at the end are tried first and
    // dropped, then the good one loads and is all that stays in the list.
    set_(1, 0, 1, 0, (good_ + "\n" + bad_ + "\n" + bad_).c_str());
    auto fig = NewFigure();
    ASSERT_EQ(converter_.DoLoad(pdf_.c_str(), fig.get(), nullptr, CQoConverter::LoadNormal), 1);
    EXPECT_EQ(converter_.GetOutputList(), std::vector<CString>{CString(good_.c_str())});
    EXPECT_GT(CountRecords(*fig), 0);
    converter_.OpenOtherFigures(fig.get());
    // One remaining output means no further document, so the figure carries the PDF's path without
    // a number.
    EXPECT_STREQ(fig->GetPathName(), pdf_.c_str());

    // When no output loads, the loop empties the list and the load fails, although the conversion
    // itself went well.
    set_(1, 0, 1, 0, (bad_ + "\n" + bad_).c_str());
    auto none = NewFigure();
    EXPECT_EQ(converter_.DoLoad(pdf_.c_str(), none.get(), nullptr, CQoConverter::LoadNormal), 0);
    EXPECT_TRUE(converter_.GetOutputList().empty());
}

// Further outputs keep their run folder until OpenOtherFigures has had them; nothing of
// another process's folder is touched.
TEST_F(PdfImportStub, RunFoldersAreThisProcesssOwnAndGoWhenDone) {
    const std::string root = static_cast<const char*>(TrevaneWorkRoot("Brennick"));
    ASSERT_NE(root.find("/Work/Brennick/" + std::to_string(getpid()) + "/"), std::string::npos);
    // The root ends with a separator, so the first parent_path() only strips that and the second
    // removes the process number. The new folder thus stands beside this process's own, as another
    // process's would.
    const std::string other = fs::path(root).parent_path().parent_path().string() + "/999999999/1";
    fs::create_directories(other);
    // The last of the two fills the figure and the first is left waiting, which is the case in
    // which DoLoad keeps the run folder.
    set_(1, 0, 1, 0, (good_ + "\n" + good_).c_str());
    auto fig = NewFigure();
    ASSERT_EQ(converter_.DoLoad(pdf_.c_str(), fig.get(), nullptr, CQoConverter::LoadNormal), 1);
    EXPECT_EQ(converter_.GetOutputList().size(), 2u);
    EXPECT_TRUE(fs::exists(root + "1")) << "kept for the further figure";
    converter_.OpenOtherFigures(fig.get());  // no application: no further document
    EXPECT_FALSE(fs::exists(root + "1"));
    EXPECT_STREQ(fig->GetPathName(), pdf_.c_str());
    EXPECT_TRUE(fs::exists(other));
    fs::remove_all(fs::path(other).parent_path());
}

// The further outputs open as documents of the host, named after the PDF and read-only;
// the loaded figure takes the name after them.
TEST_F(PdfImportStub, FurtherOutputsOpenAsDocumentsOfTheirOwn) {
    // While this object lives AfxGetApp() returns it, so OpenOtherFigures can open documents. In
    // the test before there is no application and the further file is passed over.
    CWinApp app("PdfImportDocs");
    auto* docs = new CMultiDocTemplate(VT_RUNTIME_CLASS(SxfDocument), VT_RUNTIME_CLASS(CFrameWnd), VT_RUNTIME_CLASS(SxfView));
    app.AddDocTemplate(docs);
    const std::string second = folder_.path() + "/second.sfc";
    fs::copy_file(good_, second);
    // The last name fills the figure at the first try, so all four stay listed. Of the three
    // before it, the first and third open as plan_1.pdf and plan_2.pdf, and the bad one takes no
    // number.
    set_(1, 0, 1, 0, (good_ + "\n" + bad_ + "\n" + second + "\n" + second).c_str());
    auto fig = NewFigure();
    ASSERT_EQ(converter_.DoLoad(pdf_.c_str(), fig.get(), nullptr, CQoConverter::LoadNormal), 1);
    ASSERT_EQ(converter_.GetOutputList().size(), 4u);
    converter_.OpenOtherFigures(fig.get());
    EXPECT_STREQ(fig->GetPathName(), "plan_3.pdf") << "after the two further documents";
    EXPECT_TRUE(converter_.GetOutputList().empty());

    std::vector<std::string> names;
    for (CDocument* doc : docs->GetDocuments()) {
        EXPECT_EQ(doc->GetTitle(), doc->GetPathName());
        names.push_back(doc->GetPathName().str());
        CZuCvFig* opened = GetZuCvFigManager().GetZuCvFig(doc);
        ASSERT_NE(opened, nullptr);
        EXPECT_STREQ(opened->GetZuCvPathName(), doc->GetPathName());
        EXPECT_STREQ(opened->GetSummaryName(), "");
        EXPECT_EQ(opened->IsReadOnly(), 1);
        EXPECT_EQ(opened->IsModified(), 1);
        // Takes out the figure that OnOpenDocument added to the shared table, so that it does not
        // stay there for later tests.
        qoGetFigManager().Remove(opened);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"plan_1.pdf", "plan_2.pdf"})) << "the file that opens nothing is not counted";
    for (const CString& recent : CDocument::RecentFiles())
        EXPECT_EQ(recent.Find("plan_"), -1) << "the names are not added to the recently used files";
    app.CloseAllDocuments(true);
}

// Without the library the converter stays registered and every load fails, saying why.
TEST(PdfImportNames, WithoutTheLibraryEveryLoadFails) {
    CZuCvWendleerter converter("BrennickMissing.dll");
    EXPECT_EQ(converter.GetHandle(), nullptr);
    // The file type is still claimed, as IsLoadEnable does not look at the handle. The user then
    // gets the reason from the failed load.
    EXPECT_EQ(converter.IsLoadEnable("C:/zu/plan.pdf", 0), 1);
    auto fig = NewFigure();
    LogLines log;
    EXPECT_EQ(converter.DoLoad(Fixture("single.pdf").c_str(), fig.get(), &log, CQoConverter::LoadNormal), 0);
    // There is no handle to ask for an error text, so DoLoad builds this line from its own
    // strings.
    EXPECT_EQ(log.lines, (std::vector<std::pair<int, std::string>>{{2, "DLLのロードエラー。読み込みに失敗しました。"}}));
    EXPECT_EQ(CountRecords(*fig), 0);
}

// The dialog's rules without a window.
TEST(PdfPasswordDialog, OkNeedsAPasswordAndHandsItOver) {
    CString password = "old";
    CZuCvPDFPasswordDialog dialog(&password, "C:/zu/図面/plan.pdf");
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.GetFileNameText().str(), "plan.pdf");
    EXPECT_FALSE(dialog.IsOkEnabled());
    dialog.SetEditText("secret");
    EXPECT_TRUE(dialog.IsOkEnabled());
    dialog.SetEditText("");
    EXPECT_FALSE(dialog.IsOkEnabled());
    dialog.SetEditText("owner");
    // Typing alone leaves the caller's string as it was; OnOK is what writes it. QueryPassword
    // depends on this, since it reads that same string for its next attempt.
    EXPECT_EQ(password.str(), "old");
    dialog.OnOK();
    EXPECT_EQ(password.str(), "owner");
}

}  // namespace

namespace {

// The dialog as a user sees it, into the file VT_PASSWORD_SCREENSHOT names.
TEST(PdfPasswordDialog, Screenshot) {
    const char* out = std::getenv("VT_PASSWORD_SCREENSHOT");
    if (out == nullptr) GTEST_SKIP() << "VT_PASSWORD_SCREENSHOT not set";
    CString password;
    CZuCvPDFPasswordDialog dialog(&password, "/zu/図面/平面図.pdf");
    QImage shot;
    // Has to be set up before DoModal, which does not return until the dialog is closed.
    WhenShown([&](QDialog* shown) {
        ASSERT_NE(shown, nullptr);
        qobject_cast<QLineEdit*>(front_testing::Child(shown, kPdfPasswordEditId))->setText(QStringLiteral("secret"));
        // Lets the window take in the new text before the picture is taken.
        QApplication::processEvents();
        shot = shown->grab().toImage();
        // Closes the dialog so that DoModal can return; rejecting it gives the IDCANCEL expected
        // below.
        shown->reject();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The picture is taken inside the callback, so an empty one here means that the dialog never
    // came up or could not be grabbed.
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QString::fromLocal8Bit(out)));
}

}  // namespace
