#include "desktop/photocheck/folder_choice.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>

#include "desktop/common/files/test_files.h"
#include "platform/files/test_folder.h"
#include "platform/vcl/form_testing.h"

namespace {

namespace fs = std::filesystem;

struct Seen {
    std::string selected;
    bool ok = false;
};

// Shows the dialog with the script's answers; what the dialog showed before each answer.
std::vector<Seen> ShowScripted(TfrmPathSel2& form, std::vector<vcl::ScriptedModalForms::Answer> answers,
                              vcl::TModalResult expected) {
    vcl::ScriptedModalForms script;
    std::vector<Seen> seen;
    for (auto& a : answers) {
        a.formName = "frmPathSel2";
        auto before = a.before;
        a.before = [&seen, before](vcl::TForm& f) {
            auto& dialog = static_cast<TfrmPathSel2&>(f);
            seen.push_back({dialog.FLV->GetPath(), dialog.btnOK->isEnabled()});
            // At its least client size or more, the largest size not below it, whole.
            EXPECT_EQ(vcl::testing::ShownFormFaults(dialog, 284, 259), 0);
            if (before) before(f);
        };
        script.Add(a);
    }
    EXPECT_EQ(form.ShowModal(), expected);
    return seen;
}

TEST(FolderChoice, OkNeedsARealFolderHoldingTheFile) {
    platform::files::TestFolder dir("pathsel");
    const std::string with = dir.path() + "/WITH/", without = dir.path() + "/WITHOUT/";
    fs::create_directories(without);
    fs::create_directories(with);
    WriteTestFile(with + "PHOTO.XML", "<photodata/>");
    TfrmPathSel2 form;
    EXPECT_EQ(form.Caption(), "フォルダ選択");
    form.Path = with;
    form.NeedFile = "PHOTO.XML";
    form.Prompt = "2枚目のメディア、またはフォルダを選択してください。";
    // Pressing OK where it is disabled does nothing: the script goes on to its next
    // answer, OK on the folder with the file.
    std::vector<Seen> seen = ShowScripted(form, {{"", vcl::mrNone, without, {}}, {"", vcl::mrOk, with, {}}}, vcl::mrOk);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].selected, without);
    EXPECT_FALSE(seen[0].ok);
    EXPECT_EQ(seen[1].selected, with);
    EXPECT_TRUE(seen[1].ok);
    EXPECT_EQ(form.Path, with);
    EXPECT_EQ(form.StatusBar->SimpleText(), form.Prompt);

    // Without a file to hold, any real folder will do.
    form.NeedFile.clear();
    form.Path = without;
    seen = ShowScripted(form, {{"", vcl::mrOk, {}, {}}}, vcl::mrOk);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].selected, without);  // opened at the path given
    EXPECT_TRUE(seen[0].ok);
    EXPECT_EQ(form.Path, without);
}

TEST(FolderChoice, AMissingPathOpensAtTheProgramsFolder) {
    TfrmPathSel2 form;
    form.Path = "/no/such/folder/";
    const std::vector<Seen> seen = ShowScripted(form, {{"", vcl::mrCancel, {}, {}}}, vcl::mrCancel);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(fs::path(seen[0].selected).lexically_normal(), fs::path(GetExeDir()).lexically_normal());
    EXPECT_EQ(form.Path, "");
}

TEST(FolderChoice, CancelAndTheCloseBoxGiveAnEmptyPath) {
    platform::files::TestFolder dir("pathsel");
    TfrmPathSel2 form;
    form.Path = dir.path() + "/";
    ShowScripted(form, {{"", vcl::mrCancel, {}, {}}}, vcl::mrCancel);
    EXPECT_EQ(form.Path, "");
    // The frame's close box: no button pressed, the form closes with Cancel.
    form.Path = dir.path() + "/";
    ShowScripted(form, {{"", vcl::mrNone, {}, [](vcl::TForm& f) { f.close(); }}}, vcl::mrCancel);
    EXPECT_EQ(form.Path, "");
}

TEST(FolderChoice, ButtonsStayAtTheRightEdge) {
    TfrmPathSel2 form;
    form.show();
    form.resize(500, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.btnCancel->x() + form.btnCancel->width(), form.pnlBtm->width() - 8);
    EXPECT_EQ(form.btnOK->x() + form.btnOK->width(), form.btnCancel->x() - 8);
    EXPECT_EQ(form.pnlBtm->height(), 41);
    EXPECT_EQ(form.pnlTop->height(), 29);
}

TEST(FolderChoice, PhotoStateListOfTheProcess) {
    TPctStateList* list = PctStateList();
    EXPECT_EQ(PctStateList(), list);
    EXPECT_EQ(list->GetCount(), 0);
    FreePctStateList();
}

}  // namespace
