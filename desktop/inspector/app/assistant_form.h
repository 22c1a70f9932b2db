// The assistant "vizorozizi": a tool window that shows the element help of the field
// selected in the document views, rendered by the help thread into its browser. The
// assistant's event pool tells the main window and the document information panel when
// it is shown and when it goes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop/inspector/app/help_thread.h"
#include "platform/vcl/forms.h"

class QTextBrowser;
class TElementProperties;
class TFormControl;
class TPovBook;
struct TIHParamRec;

// Handlers, each registered under an owner so that the owner can leave again.
class TNotifyList {
public:
    void Add(const void* Owner, std::function<void()> Handler);
    void Remove(const void* Owner);
    void Notify() const;
    int Count() const { return static_cast<int>(handlers_.size()); }

private:
    std::vector<std::pair<const void*, std::function<void()>>> handlers_;
};

class TAssistantEventPool {
public:
    TNotifyList OnAssistantShown;
    TNotifyList OnAssistantHidden;
};

TAssistantEventPool& GetAssistantEventPool();

// What the help needs of the edition: its table folders and property kind.
struct TOrganData {
    std::string ConstDir;
    std::string DrawDir;
    std::string RefOrganDir;
    std::uint8_t PropertyKind = 0;
};

TOrganData OrganDataOf(const TPovBook& Book);

// The page's content for the located element: the representation by the data type, the
// length halved for double-byte types, the need text. False when the element is not found.
bool ElementHelpParams(TElementProperties& Properties, const THelpCommandRec& Command, TIHParamRec& Param);

class TfrmAssist : public platform::vcl::TForm {
public:
    explicit TfrmAssist(QWidget* Owner = nullptr);
    ~TfrmAssist() override;

    // Renders the command into the browser and saves the page as "Hlp/Html/Help.html"
    // below the program data folder; false when the element is not found.
    bool Render(const THelpCommandRec& Command);
    // The edition of the opened deliverable, whose tables the first showing opens and
    // whose work-type needs every page lists; none before one is given. It outlives the
    // form or is replaced before it goes.
    void SetEdition(const TPovBook* Edition);

    QTextBrowser* WebBrowser = nullptr;
    bool Started = false;

protected:
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    TFormControl* formControl_ = nullptr;
    std::unique_ptr<TElementProperties> properties_;
    const TPovBook* edition_ = nullptr;
};

// The assistant form, made on first call; AssistantExists tells whether it is there.
TfrmAssist* GetAssistantForm();
bool AssistantExists();
// Shows it for the edition (none: the one it has); the selection stored in the command
// pool since the last showing is posted.
void ShowAssistant(const TPovBook* Edition = nullptr);
// Stops the help thread and releases the form.
void CloseAssistant();
