/*
 * Tests the folder chooser and the new-folder window on real folders, with scripted answers in
 * place of a user. A script entry names the form it answers, the result, an optional text to apply
 * and an optional callback that inspects the open window; a refused OK leaves the window open, so
 * the next entry answers it again. Entries must therefore be queued before the call that opens the
 * window. Warnings are collected by ScriptedMessages and compared as text, and the folders
 * disappear with their ShortFolder.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <filesystem>
#include <unistd.h>

#include "desktop/common/dialogs/dg_make_dir.h"
#include "desktop/common/dialogs/select_folder_dialog.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/common/settings/ext_registry.h"
#include "desktop/common/system/win_sys.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/text_fit.h"
#include "platform/text/text.h"
#include "platform/ui/message_sink.h"
#include "platform/win/registry/registry.h"

namespace {

namespace fs = std::filesystem;
namespace ui = platform::ui;

// A short folder below /tmp, so that paths of a given length can be made.
struct ShortFolder {
    // The process number keeps parallel runs apart and the path at 11 characters or fewer.
    // Leftovers of an earlier process with the same number are removed first.
    ShortFolder() : path("/tmp/f" + std::to_string(getpid() % 100000)) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~ShortFolder() { fs::remove_all(path); }
    // A sub-folder whose path with its trailing "/" has `length` characters.
    std::string OfLength(size_t length) const {
        // The 2 stands for the separators before and after the name: with a path of 10 characters,
        // a length of 21 gives a name of 9. The length must exceed path.size() + 2, as the
        // unsigned subtraction would otherwise wrap or leave no name; the smallest used here is
        // 16, which leaves at least 3.
        const std::string name(length - path.size() - 2, 'x');
        fs::create_directories(path + "/" + name);
        return path + "/" + name + "/";
    }
    std::string path;
};

// The texts of the messages in the order they were shown.
std::vector<std::string> Texts(const ui::ScriptedMessages& messages) {
    std::vector<std::string> texts;
    for (const ui::Message& m : messages.Shown()) texts.push_back(m.text);
    return texts;
}

TEST(SelectFolderDialog, AMaximumLengthDisablesOkAndTheNewFolderButtonBeforeIt) {
    ShortFolder folder;
    // Every selection longer than the limit warns, the one shown at opening too: the
    // dialog opens on a short folder, not on the machine's documents folder, so that
    // only the 21-character choice below warns.
    ui::ScriptedMessages messages;
    vcl::ScriptedModalForms script;
    struct Case {
        size_t length;
        bool ok, makeDir;
    };
    // The length counts the trailing separator. With a limit of 20, 21 is too long and 20 is just
    // allowed. A new folder adds at least one character and a separator, so from 18 it still fits
    // (18 + 2 = 20), while from 19 it does not (19 + 2 = 21), and the button goes off before OK
    // does.
    const Case cases[] = {{21, false, false}, {20, true, false}, {19, true, false}, {18, true, true}};
    std::vector<std::pair<bool, bool>> seen;
    // One entry per case is queued up front; each Execute below uses one, so seen.back() belongs
    // to the case being checked.
    for (const Case& c : cases)
        script.Add({"frmSelectFolder", vcl::mrCancel, folder.OfLength(c.length), [&](vcl::TForm& f) {
                        auto& form = static_cast<TfrmSelectFolder&>(f);
                        seen.emplace_back(form.bbtOK->isEnabled(), form.bbtMakeDir->isEnabled());
                    }});
    TSelectFolderDialog dialog(nullptr);
    dialog.Path = folder.path + "/";
    dialog.MaxLength = 20;
    dialog.Options = sfMakeDir;
    for (const Case& c : cases) {
        EXPECT_FALSE(dialog.Execute());
        EXPECT_EQ(seen.back(), std::make_pair(c.ok, c.makeDir)) << c.length;
    }
    const std::vector<std::string> texts = Texts(messages);
    // One warning for four runs: the 21-character choice gives it, while the start folder and the
    // lengths up to 20 stay silent.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "20文字を超えるフォルダは設定できません。"), 1);
}

TEST(SelectFolderDialog, OkGivesTheFolderWithItsSeparatorAndOnOkClickCanRefuse) {
    ShortFolder folder;
    const std::string chosen = folder.OfLength(16);
    vcl::ScriptedModalForms script;
    script.Add({"frmSelectFolder", vcl::mrOk, chosen, {}});
    // Answers the same window again after the first OK was refused; with no text of its own it
    // leaves the selection as it is.
    script.Add({"frmSelectFolder", vcl::mrOk, {}, {}});
    TSelectFolderDialog dialog(nullptr);
    int asked = 0;
    std::vector<std::string> selected;
    dialog.OnOKClick = [&](QObject*, const std::string& path, bool& ok) {
        EXPECT_EQ(path, chosen);
        // The first question gives 1 > 1, a refusal, and the second 2 > 1, so one Execute passes
        // through both entries.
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
    // The handler is replaced because the earlier one expects the chosen path, and this run offers
    // another folder.
    dialog.OnOKClick = [](QObject*, const std::string&, bool& ok) { ok = false; };
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.Path, chosen);
}

TEST(SelectFolderDialog, AMissingStartFolderOpensTheDocumentsFolder) {
    const std::string documents = GetPersonalFolder();
    // The fallback folder may not exist on the test machine, and the dialog needs it there to open
    // on it.
    fs::create_directories(documents);
    vcl::ScriptedModalForms script;
    std::string shown;
    script.Add({"frmSelectFolder", vcl::mrCancel, {}, [&](vcl::TForm& f) {
                    shown = static_cast<TfrmSelectFolder&>(f).fvlSelectFolder->GetPath();
                }});
    TSelectFolderDialog dialog(nullptr);
    dialog.Path = "/no/such/folder/";
    // The blanks around the caption are there to be trimmed, as the last check shows.
    dialog.Caption = "  メディア  ";
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(shown, documents);
    EXPECT_EQ(dialog.Form()->Caption(), "メディア");
}

TEST(SelectFolderDialog, AStartPathWithDotFoldersOpensTheFolderItNames) {
    ShortFolder folder;
    fs::create_directories(folder.path + "/a/b");
    fs::create_directories(folder.path + "/c");
    vcl::ScriptedModalForms script;
    std::vector<std::string> shown;
    const auto record = [&](vcl::TForm& f) {
        shown.push_back(static_cast<TfrmSelectFolder&>(f).fvlSelectFolder->GetPath());
    };
    TSelectFolderDialog dialog(nullptr);
    // The starts cover a step up in the middle, two steps up, single dots, and a path that ends in
    // "..". "/a/b/../../c" climbs from b through a back to the base and then enters c;
    // "/a/b/../.." ends at the base itself. Some have a closing separator and some not, yet the
    // view reports one for each.
    for (const char* start : {"/a/../c/", "/a/b/../../c", "/./a/./b/", "/a/b/../.."}) {
        script.Add({"frmSelectFolder", vcl::mrCancel, {}, record});
        dialog.Path = folder.path + start;
        EXPECT_FALSE(dialog.Execute()) << start;
    }
    const std::vector<std::string> expected = {folder.path + "/c/", folder.path + "/c/", folder.path + "/a/b/",
                                               folder.path + "/"};
    EXPECT_EQ(shown, expected);
    // OK gives the folder without the dot names.
    script.Add({"frmSelectFolder", vcl::mrOk, {}, {}});
    dialog.Path = folder.path + "/a/../c/";
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Path, folder.path + "/c/");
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
    // While free space is shown the status text belongs to it: the text set here is dropped, and
    // StatusText stays empty.
    dialog.SetStatusText("ignored");
    EXPECT_EQ(dialog.StatusText(), "");
    dialog.Execute();
    EXPECT_EQ(status.rfind("空き容量：", 0), 0u) << status;
    // The dashes stand where a figure is expected, so the prefix alone would not show that the
    // space was found.
    EXPECT_NE(status, "空き容量：--");
    dialog.Options = 0;
    dialog.SetStatusText("作業フォルダを選んでください");
    // The form can still be asked after Execute has returned, and without the option the text
    // reaches its status bar.
    EXPECT_EQ(dialog.Form()->STB->SimpleText(), "作業フォルダを選んでください");
}

TEST(MakeDir, BadNamesAndExistingFoldersAreRefusedUntilANewOneIsMade) {
    ShortFolder folder;
    fs::create_directories(folder.path + "/DATA");
    ui::ScriptedMessages messages;
    vcl::ScriptedModalForms script;
    // Three answers to one window: a name with a forbidden colon, one that exists already, and one
    // whose blanks are trimmed to "NEW". The first two are refused with a message each, and the
    // third ends the call.
    script.Add({"frmMakeDir", vcl::mrOk, "a:b", {}});
    script.Add({"frmMakeDir", vcl::mrOk, "DATA", {}});
    script.Add({"frmMakeDir", vcl::mrOk, "  NEW  ", {}});
    std::string name = "DATA";
    EXPECT_TRUE(ShowMakeDirDialog(folder.path, name));
    // The parent was passed without a closing separator; the dialog adds the one between the two
    // parts.
    EXPECT_EQ(name, folder.path + "/NEW");
    EXPECT_TRUE(fs::is_directory(folder.path + "/NEW"));
    EXPECT_EQ(Texts(messages), (std::vector<std::string>{
                                   "ﾌｫﾙﾀﾞ名には、以下の文字を使う事はできません。\r\n\r\n"
                                   "               / : , ; * ? \" < > |",
                                   "指定されたフォルダは既に存在します。"}));
    EXPECT_EQ(messages.Shown()[0].type, ui::MessageType::Error);
    EXPECT_EQ(messages.Shown()[1].type, ui::MessageType::Warning);
}

TEST(MakeDir, ADoubleByteNameWhoseTrailByteIsAForbiddenCharacterIsMade) {
    ShortFolder folder;
    ui::ScriptedMessages messages;
    vcl::ScriptedModalForms script;
    // The second byte of "ポ" is that of "|".
    const std::string pump = "ポンプ場";
    // Makes sure the name really holds that byte; in an encoding without it the test would pass
    // without trying anything.
    ASSERT_NE(pump.find('|'), std::string::npos);
    script.Add({"frmMakeDir", vcl::mrOk, pump, [](vcl::TForm& f) {
                    // The programs' Japanese face, which holds every glyph of the name.
                    f.setFont(QFont(platform::qt::ToQString("ＭＳ ゴシック")));
                }});
    std::string name = "DATA";
    EXPECT_TRUE(ShowMakeDirDialog(folder.path, name));
    EXPECT_EQ(name, folder.path + "/" + pump);
    // Asked through the programs' own function, which takes the same double-byte text as the
    // dialog; std::filesystem would take the bytes as they stand.
    EXPECT_TRUE(DirectoryExistsEx(name));
    EXPECT_TRUE(Texts(messages).empty());
}

TEST(SelectFolderDialog, TheNewFolderButtonProposesAFreeNameAndSelectsTheNewFolder) {
    ShortFolder folder;
    fs::create_directories(folder.path + "/DATA");
    vcl::ScriptedModalForms script;
    std::string proposed;
    // Queued first although its window opens second: the click below opens it from inside the
    // other window's callback. With no text given, the proposed name is accepted.
    script.Add({"frmMakeDir", vcl::mrOk, {}, [&](vcl::TForm& f) {
                    proposed = static_cast<TfrmMakeDir&>(f).edtDirNew->Text();
                }});
    std::string after;
    script.Add({"frmSelectFolder", vcl::mrCancel, folder.path, [&](vcl::TForm& f) {
                    auto& form = static_cast<TfrmSelectFolder&>(f);
                    // Returns only after the nested window has closed, so the path read next is
                    // the one selected afterwards.
                    form.bbtMakeDir->click();
                    after = form.fvlSelectFolder->GetPath();
                }});
    TSelectFolderDialog dialog(nullptr);
    dialog.Options = sfMakeDir;
    dialog.Execute();
    // "DATA" exists already, so the proposal moves on to the next free name.
    EXPECT_EQ(proposed, "DATA (2)");
    EXPECT_TRUE(fs::is_directory(folder.path + "/DATA (2)"));
    EXPECT_EQ(after, folder.path + "/DATA (2)/");
}

}  // namespace

namespace {

// A folder typed or pasted into the path is the one chosen; one that does not exist is
// told and the window stays.
TEST(SelectFolderDialog, AFolderTypedIntoThePathIsChosen) {
    ShortFolder folder;
    const std::string typed = folder.path + "/成果品 第2回";
    // The dialogs work in double-byte text while the disk holds UTF-8 names, hence the conversion
    // when the folder is made directly.
    fs::create_directories(platform::text::ToUtf8(typed));
    ui::ScriptedMessages messages;
    vcl::ScriptedModalForms script;
    // Builds a callback that types a path over the selection. It keeps its own copy of the text
    // because it runs later, inside Execute.
    auto type = [](const std::string& Text) {
        return [Text](vcl::TForm& Form) {
            static_cast<TfrmSelectFolder&>(Form).edtPath->setText(platform::qt::ToQString(Text));
        };
    };
    script.Add({"frmSelectFolder", vcl::mrOk, folder.path, type(typed)});
    TSelectFolderDialog dialog(nullptr);
    ASSERT_TRUE(dialog.Execute());
    // Typed without a separator, the path comes back with one, in the result and in the entry
    // alike.
    EXPECT_EQ(dialog.Path, typed + "/");
    EXPECT_EQ(dialog.Form()->edtPath->text(), platform::qt::ToQString(typed + "/"));

    const std::string missing = folder.path + "/ない";
    script.Add({"frmSelectFolder", vcl::mrOk, folder.path, type(missing)});
    // The missing folder is reported and the window stays, so a second answer is needed to close
    // it; the path of the earlier run is kept.
    script.Add({"frmSelectFolder", vcl::mrCancel, {}, {}});
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(Texts(messages), std::vector<std::string>{"フォルダ「" + missing + "」が見つかりません。"});
    EXPECT_EQ(dialog.Path, typed + "/");
}

// Opened on a deep folder with long names, the window is as wide as the path and the
// names down to that folder need: the entry and the chosen folder's row show whole.
TEST(SelectFolderDialog, ThePathAndTheNamesToTheChosenFolderShowWhole) {
    ShortFolder folder;
    const std::string deep = folder.path + "/結合した成果品/2026_12_30検査データ/架空川右岸護岸改修工事_第一回";
    fs::create_directories(platform::text::ToUtf8(deep));
    // The window as first opened, at its own size.
    platform::win::registry::DeleteKey(platform::win::registry::Hive::CurrentUser,
                                       std::string(RegistryRootKey()) + "\\" + ProgramBaseName() + "\\WinPos\\frmSelectFolder");
    vcl::ScriptedModalForms script;
    // Set as the last step of the callback. It stays false if the window never opened or the
    // assertion inside left the callback early, and the test then fails at its end.
    bool checked = false;
    script.Add({"frmSelectFolder", vcl::mrCancel, {}, [&](vcl::TForm& Form) {
                    auto& window = static_cast<TfrmSelectFolder&>(Form);
                    // Lets pending resizing and layout take effect before anything is measured.
                    QApplication::processEvents();
                    const QLineEdit& entry = *window.edtPath;
                    EXPECT_EQ(entry.text(), platform::qt::ToQString(deep + "/"));
                    EXPECT_LE(platform::qt::LineEditWidthFor(entry, entry.text()), entry.width());
                    TFolderViewLT& tree = *window.fvlSelectFolder;
                    ASSERT_NE(tree.Selected(), nullptr);
                    const QRect row = tree.visualItemRect(tree.Selected());
                    const int text = tree.fontMetrics().horizontalAdvance(tree.Selected()->text(0));
                    // A view scrolled to the right would shift the row left, and the next check
                    // could pass with the start of the name out of sight.
                    EXPECT_EQ(tree.horizontalScrollBar()->value(), 0);
                    EXPECT_LE(row.left() + text, tree.viewport()->width());
                    // The row's left edge includes the indent of its depth. With the row at 60, a
                    // text 200 wide and the column starting at 0, the column must be at least 260
                    // wide.
                    EXPECT_GE(tree.columnWidth(0), row.left() + text - tree.header()->sectionViewportPosition(0));
                    // The window may grow for long names, but its frame must still lie wholly on
                    // the screen.
                    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(window.frameGeometry()));
                    checked = true;
                }});
    TSelectFolderDialog dialog(nullptr);
    dialog.Path = deep;
    EXPECT_FALSE(dialog.Execute());
    EXPECT_TRUE(checked);
}

}  // namespace
