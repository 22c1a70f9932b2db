/*
 * Holds the checks, questions and set-up steps that the launching programs share. The message
 * functions all go through the platform's message sink, so InstallLaunchProgram decides whether a
 * real dialog or a default answer serves them. NoInspectorWindow and RefuseSpecialFolder only
 * report; stopping the start is left to the caller.
 */
#include "desktop/launch/common/launch_checks.h"

#include <QFont>
#include <QGuiApplication>

#include <cstring>

#include "desktop/common/files/file_tools.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/fonts.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/translations.h"
#include "platform/text/text.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/forms.h"
#include "platform/win/process/window_titles.h"

namespace ui = platform::ui;

namespace {

void Show(const std::string& Text, ui::MessageType Type) {
    ui::Message message;
    message.text = Text;
    message.type = Type;
    message.buttons = ui::kOk;
    ui::ShowMessage(message);
}

// The first 255 characters of a title, as GetWindowText reads them into its buffer.
std::string ReadableTitle(const std::string& Title) {
    std::size_t end = 0;
    // Counts characters and not bytes, so the cut never falls inside a double-byte character.
    for (int characters = 0; end < Title.size() && characters < 255; ++characters)
        end = platform::text::CharNext(Title, end);
    return Title.substr(0, end);
}

}  // namespace

bool NoInspectorWindow() {
    const std::size_t length = std::strlen(kProductName);
    for (const std::string& title : platform::win::process::TopLevelWindowTitles()) {
        const std::string readable = ReadableTitle(title);
        // Only the beginning counts: "アルヴェン - 工事A" matches, while the launchers' own title differs
        // at its first byte, the blank. The size test keeps titles shorter than the name out of
        // the comparison.
        if (readable.size() >= length && readable.compare(0, length, kProductName) == 0) return false;
    }
    return true;
}

bool RefuseSpecialFolder(const std::string& Folder) {
    if (NoCloudFolderState(GetCloudFolderState(Folder))) return false;
    ShowWarning("現在システムが特殊フォルダーにあるため、「アルヴェン」を起動できません");
    return true;
}

bool ConfirmAction(const std::string& Action) {
    ui::Message message;
    message.text = "「アルヴェン」を" + Action + "。\r\rよろしいですか？";
    message.type = ui::MessageType::Confirmation;
    message.buttons = ui::kYes | ui::kNo;
    // Any result other than Yes, such as a closed box, counts as a refusal.
    return ui::ShowMessage(message) == ui::kResultYes;
}

void ShowInformation(const std::string& Text) {
    Show(Text, ui::MessageType::Information);
}

void ShowWarning(const std::string& Text) {
    Show(Text, ui::MessageType::Warning);
}

void ShowError(const std::string& Text) {
    Show(Text, ui::MessageType::Error);
}

void SetUpLaunchWindow(platform::vcl::TForm& Form, int ClientWidth, int ClientHeight) {
    Form.SetBorderStyle(platform::vcl::TBorderStyle::bsNone);
    Form.Position = platform::vcl::TPosition::poScreenCenter;
    QFont font(platform::qt::ToQString("ＭＳ Ｐゴシック"));
    // Set in pixels, so the height does not follow the screen's DPI as a point size would.
    font.setPixelSize(12);
    Form.setFont(font);
    Form.SetClientSize(ClientWidth, ClientHeight);
}

void InstallLaunchProgram() {
    QGuiApplication::setFont(platform::qt::DefaultFormFont());
    platform::qt::InstallJapaneseTranslations();
    // Without a display nobody could answer a dialog: the sink's default answers serve.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) platform::qt::InstallMessageDialogs();
}
