// The fourteen exported functions of the code-master library.
#include "desktop/codemasters/fennard.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QPointer>
#include <QScreen>
#include <cstring>
#include <exception>
#include <memory>

#include "desktop/codemasters/corins_data_facade.h"
#include "desktop/codemasters/picker_forms.h"
#include "platform/text/text.h"
#include "platform/ui/message_sink.h"

#define FENNARD_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The host's window that owns the pickers, and their icon.
QPointer<QWidget> applicationWindow;
QIcon applicationIcon;

// The text of a caller's buffer: up to its terminator, at most the buffer's capacity.
std::string ReadBuffer(const char* Buffer) {
    return std::string(Buffer, strnlen(Buffer, kFennardBufferSize - 1));
}

// Writes the text into a caller's buffer of kFennardBufferSize bytes, cut at a character
// boundary when it is longer.
void WriteBuffer(char* Buffer, const std::string& Text) {
    size_t length = 0;
    while (length < Text.size()) {
        const size_t next = length + platform::text::CharLength(Text, length);
        if (next > kFennardBufferSize - 1) break;
        length = next;
    }
    std::memcpy(Buffer, Text.data(), length);
    Buffer[length] = '\0';
}

std::int32_t Truth(bool Value) {
    return Value ? 1 : 0;
}

// A verifier: false for no text or any failure (no selected version).
std::int32_t Verify(bool (TCORINSDataFacade::*Verifier)(const std::string&),
                    const char* Text) noexcept {
    if (!Text) return 0;
    try {
        return Truth((GetCORINSDataFacade().*Verifier)(std::string(Text)));
    } catch (...) {
        return 0;
    }
}

// Makes the dialog, lets the caller set its initial value, shows it modally and, when it
// was closed with OK, lets the caller read it out. A failure while the dialog is made or
// prepared (no selected version) is shown in an error message box. False unless
// confirmed; nothing is read out otherwise.
template <class TForm, class TMake, class TPrepare, class TRead>
std::int32_t RunPicker(TMake Make, TPrepare Prepare, TRead Read) noexcept {
    try {
        // The pickers are widgets: without an application object there is nothing to show.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return 0;
        std::unique_ptr<TForm> form;
        try {
            form = Make(applicationWindow.data());
            Prepare(*form);
        } catch (const vcl::Exception& e) {
            platform::ui::ShowMessage({e.Message, "", platform::ui::MessageType::Error});
            return 0;
        }
        if (!applicationIcon.isNull()) form->setWindowIcon(applicationIcon);
        QScreen* screen =
            applicationWindow ? applicationWindow->screen() : QGuiApplication::primaryScreen();
        if (screen) form->move(screen->availableGeometry().center() - form->rect().center());
        if (form->ShowModal() != vcl::mrOk) return 0;
        Read(*form);
        return 1;
    } catch (...) {
        return 0;
    }
}

}  // namespace

FENNARD_EXPORT void SetApplicationHandle(void* AppHandle, void* IconHandle) {
    try {
        // Only a live widget of this application is taken as the owner.
        QWidget* window = nullptr;
        if (AppHandle && qobject_cast<QApplication*>(QCoreApplication::instance()))
            for (QWidget* widget : QApplication::allWidgets())
                if (widget == AppHandle) window = widget;
        applicationWindow = window;
        applicationIcon = IconHandle ? *static_cast<const QIcon*>(IconHandle) : QIcon();
    } catch (...) {
    }
}

FENNARD_EXPORT std::int32_t SelectOrderedOrgan(char* Code, char* LargeName, char* MiddleName,
                                               char* SmallName, char* SubName) {
    if (!Code || !LargeName || !MiddleName || !SmallName || !SubName) return 0;
    return RunPicker<TfrmOrderedOrgan>(
        [](QWidget* owner) {
            return std::make_unique<TfrmOrderedOrgan>(GetCORINSDataFacade(), owner);
        },
        [&](TfrmOrderedOrgan& form) { form.SetInitialCode(ReadBuffer(Code)); },
        [&](TfrmOrderedOrgan& form) {
            WriteBuffer(Code, form.GetCode());
            WriteBuffer(LargeName, form.GetLargeName());
            WriteBuffer(MiddleName, form.GetMiddleName());
            WriteBuffer(SmallName, form.GetSmallName());
            WriteBuffer(SubName, form.GetSubName());
        });
}

FENNARD_EXPORT std::int32_t SelectWorkItem(char* ItemName, char* MethodName) {
    if (!ItemName || !MethodName) return 0;
    return RunPicker<TfrmSelWorkItemMethod>(
        [](QWidget* owner) {
            return std::make_unique<TfrmSelWorkItemMethod>(GetCORINSDataFacade(), owner);
        },
        [&](TfrmSelWorkItemMethod& form) {
            form.SetInitialItemName(ReadBuffer(ItemName));
            form.SetInitialMethodName(ReadBuffer(MethodName));
        },
        [&](TfrmSelWorkItemMethod& form) {
            WriteBuffer(ItemName, form.GetItemName());
            WriteBuffer(MethodName, form.GetMethodName());
        });
}

namespace {

std::int32_t SelectConstructionItem(int Kind, char* Name) {
    if (!Name) return 0;
    return RunPicker<TfrmSelConstructionItem>(
        [Kind](QWidget* owner) {
            return std::make_unique<TfrmSelConstructionItem>(GetCORINSDataFacade(), Kind, owner);
        },
        [&](TfrmSelConstructionItem& form) { form.SetInitialName(ReadBuffer(Name)); },
        [&](TfrmSelConstructionItem& form) { WriteBuffer(Name, form.GetName()); });
}

}  // namespace

FENNARD_EXPORT std::int32_t SelectConstructionType(char* Name) {
    return SelectConstructionItem(1, Name);
}

FENNARD_EXPORT std::int32_t SelectConstructionField(char* Name) {
    return SelectConstructionItem(0, Name);
}

FENNARD_EXPORT std::int32_t SelectAutonomy(char* Code, char* Name) {
    if (!Code || !Name) return 0;
    return RunPicker<TfrmAutonomy>(
        [](QWidget* owner) { return std::make_unique<TfrmAutonomy>(GetCORINSDataFacade(), owner); },
        [&](TfrmAutonomy& form) { form.SetInitialCode(ReadBuffer(Code)); },
        [&](TfrmAutonomy& form) {
            WriteBuffer(Code, form.GetCode());
            // The name is written, not read: the prefecture's name followed directly by
            // the city's.
            WriteBuffer(Name, form.GetPrefectureName() + form.GetCityName());
        });
}

FENNARD_EXPORT std::int32_t GetCorinsVersion() {
    try {
        return GetCORINSDataFacade().GetCorinsVersion();
    } catch (...) {
        return 0;
    }
}

FENNARD_EXPORT void SetCorinsVersion(std::int32_t Version) {
    // A refused number leaves version 0 behind, which GetCorinsVersion reports.
    try {
        GetCORINSDataFacade().SetCorinsVersion(Version);
    } catch (...) {
    }
}

FENNARD_EXPORT std::int32_t VerifyOrderedOrganCode(const char* Code) {
    return Verify(&TCORINSDataFacade::VerifyOrderedOrganCode, Code);
}

FENNARD_EXPORT std::int32_t VerifyWorkMethod(const char* Name) {
    return Verify(&TCORINSDataFacade::VerifyWorkMethod, Name);
}

FENNARD_EXPORT std::int32_t VerifyWorkItem(const char* Name) {
    return Verify(&TCORINSDataFacade::VerifyWorkItem, Name);
}

FENNARD_EXPORT std::int32_t VerifyConstructionType(const char* Name) {
    return Verify(&TCORINSDataFacade::VerifyConstructionType, Name);
}

FENNARD_EXPORT std::int32_t VerifyConstructionField(const char* Name) {
    return Verify(&TCORINSDataFacade::VerifyConstructionField, Name);
}

FENNARD_EXPORT std::int32_t VerifyAutonomyCode(const char* Code) {
    return Verify(&TCORINSDataFacade::VerifyAutonomyCode, Code);
}
