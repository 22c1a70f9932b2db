#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <unistd.h>

#include "desktop/common/dialogs/dg_make_dir.h"
#include "desktop/common/dialogs/select_folder_dialog.h"
#include "desktop/common/system/win_sys.h"
#include "platform/ui/message_sink.h"

namespace {

namespace fs = std::filesystem;
namespace ui = platform::ui;

// A short folder below /tmp, so that paths of a given length can be made.
struct ShortFolder {
    ShortFolder() : path("/tmp/f" + std::to_string(getpid() % 100000)) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~ShortFolder() { fs::remove_all(path); }
    // A sub-folder whose path with its trailing "/" has `length` characters.
    std::string OfLength(size_t length) const {
        const std::string name(length - path.size() - 2, 'x');
        fs::create_directories(path + "/" + name);
        return path + "/" + name + "/";
    }
    std::string path;
};

std::vector<std::string> Texts(const ui::ScriptedMessages& messages) {
    std::vector<std::string> texts;
    for (const ui::Message& m : messages.Shown()) texts.push_back(m.text);
    return texts;
}

TEST(SelectFolderDialog, AMaximumLengthDisablesOkAndTheNewFolderButtonBeforeIt) {
    ShortFolder folder;
    ui::ScriptedMessages messages;
    vcl::ScriptedModalForms script;
    struct Case {
        size_t length;
        bool ok, makeDir;
    };
    const Case cases[] = {{21, false, false}, {20, true, false}, {19, true, false}, {18, true, true}};
    std::vector<std::pair<bool, bool>> seen;
    for (const Case& c : cases)
        script.Add({"frmSelectFolder", vcl::mrCancel, folder.OfLength(c.length), [&](vcl::TForm& f) {
                        auto& form = static_cast<TfrmSelectFolder&>(f);
                        seen.emplace_back(form.bbtOK->isEnabled(), form.bbtMakeDir->isEnabled());
                    }});
    TSelectFolderDialog dialog(nullptr);
    dialog.MaxLength = 20;
    dialog.Options = sfMakeDir;
    for (const Case& c : cases) {
        EXPECT_FALSE(dialog.Execute());
        EXPECT_EQ(seen.back(), std::make_pair(c.ok, c.makeDir)) << c.length;
    }
    const std::vector<std::string> texts = Texts(messages);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "20文字を超えるフォルダは設定できません。"), 1);
}

TEST(SelectFolderDialog, OkGivesTheFolderWithItsSeparatorAndOnOkClickCanRefuse) {
    ShortFolder folder;
    const std::string chosen = folder.OfLength(16);
    vcl::ScriptedModalForms script;
    script.Add({"frmSelectFolder", vcl::mrOk, chosen, {}});
    script.Add({"frmSelectFolder", vcl::mrOk, {}, {}});
    TSelectFolderDialog dialog(nullptr);
    int asked = 0;
    std::vector<std::string> selected;
    dialog.OnOKClick = [&](QObject*, const std::string& path, bool& ok) {
        EXPECT_EQ(path, chosen);
        ok = ++asked > 1;
    };
    dialog.OnSelectFolder = [&](QObject*, const std::string& path, bool&) { selected.push_back(path); };
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(dialog.Path, chosen);
    EXPECT_EQ(dialog.Form()->Caption(), "フォルダ選択");
    EXPECT_EQ(selected.back(), chosen);
    EXPECT_EQ(script.ShownForms().back().result, vcl::mrOk);

    // Refused, then cancelled: false, and the path stays.
    script.Add({"frmSelectFolder", vcl::mrOk, folder.path, {}});
    script.Add({"frmSelectFolder", vcl::mrCancel, {}, {}});
    dialog.OnOKClick = [](QObject*, const std::string&, bool& ok) { ok = false; };
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.Path, chosen);
}

TEST(SelectFolderDialog, AMissingStartFolderOpensTheDocumentsFolder) {
    const std::string documents = GetPersonalFolder();
    fs::create_directories(documents);
    vcl::ScriptedModalForms script;
    std::string shown;
    script.Add({"frmSelectFolder", vcl::mrCancel, {}, [&](vcl::TForm& f) {
                    shown = static_cast<TfrmSelectFolder&>(f).fvlSelectFolder->GetPath();
                }});
    TSelectFolderDialog dialog(nullptr);
    dialog.Path = "/no/such/folder/";
    dialog.Caption = "  メディア  ";
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(shown, documents);
    EXPECT_EQ(dialog.Form()->Caption(), "メディア");
}

TEST(SelectFolderDialog, WithDiskFreeTheStatusBarShowsTheFreeSpace) {
    ShortFolder folder;
    vcl::ScriptedModalForms script;
    std::string status;
    script.Add({"frmSelectFolder", vcl::mrCancel, folder.path, [&](vcl::TForm& f) {
                    status = static_cast<TfrmSelectFolder&>(f).STB->SimpleText();
                }});
    TSelectFolderDialog dialog(nullptr);
    dialog.Options = sfShowDiskFree;
    dialog.SetStatusText("ignored");
    EXPECT_EQ(dialog.StatusText(), "");
    dialog.Execute();
    EXPECT_EQ(status.rfind("空き容量：", 0), 0u) << status;
    EXPECT_NE(status, "空き容量：--");
    dialog.Options = 0;
    dialog.SetStatusText("作業フォルダを選んでください");
    EXPECT_EQ(dialog.Form()->STB->SimpleText(), "作業フォルダを選んでください");
}

TEST(MakeDir, BadNamesAndExistingFoldersAreRefusedUntilANewOneIsMade) {
    ShortFolder folder;
    fs::create_directories(folder.path + "/DATA");
    ui::ScriptedMessages messages;
    vcl::ScriptedModalForms script;
    script.Add({"frmMakeDir", vcl::mrOk, "a:b", {}});
    script.Add({"frmMakeDir", vcl::mrOk, "DATA", {}});
    script.Add({"frmMakeDir", vcl::mrOk, "  NEW  ", {}});
    std::string name = "DATA";
    EXPECT_TRUE(ShowMakeDirDialog(folder.path, name));
    EXPECT_EQ(name, folder.path + "/NEW");
    EXPECT_TRUE(fs::is_directory(folder.path + "/NEW"));
    EXPECT_EQ(Texts(messages), (std::vector<std::string>{
                                   "ﾌｫﾙﾀﾞ名には、以下の文字を使う事はできません。\r\n\r\n"
                                   "               / : , ; * ? \" < > |",
                                   "指定されたフォルダは既に存在します。"}));
    EXPECT_EQ(messages.Shown()[0].type, ui::MessageType::Error);
    EXPECT_EQ(messages.Shown()[1].type, ui::MessageType::Warning);
}

TEST(SelectFolderDialog, TheNewFolderButtonProposesAFreeNameAndSelectsTheNewFolder) {
    ShortFolder folder;
    fs::create_directories(folder.path + "/DATA");
    vcl::ScriptedModalForms script;
    std::string proposed;
    script.Add({"frmMakeDir", vcl::mrOk, {}, [&](vcl::TForm& f) {
                    proposed = static_cast<TfrmMakeDir&>(f).edtDirNew->Text();
                }});
    std::string after;
    script.Add({"frmSelectFolder", vcl::mrCancel, folder.path, [&](vcl::TForm& f) {
                    auto& form = static_cast<TfrmSelectFolder&>(f);
                    form.bbtMakeDir->click();
                    after = form.fvlSelectFolder->GetPath();
                }});
    TSelectFolderDialog dialog(nullptr);
    dialog.Options = sfMakeDir;
    dialog.Execute();
    EXPECT_EQ(proposed, "DATA (2)");
    EXPECT_TRUE(fs::is_directory(folder.path + "/DATA (2)"));
    EXPECT_EQ(after, folder.path + "/DATA (2)/");
}

}  // namespace
