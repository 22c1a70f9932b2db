// The prerequisite run-times of the product family, one class each: where the installer
// lies on the installation medium, how it is called silently, how big and slow it is,
// whether it applies to this PC and whether it is installed already.
#pragma once

#include <memory>
#include <string>

#include "desktop/environment/precondition.h"
#include "platform/vcl/rtl/object.h"

namespace ashwick {

struct T_Install_Base_Info {
    std::string Folder;               // relative to the installation source
    std::string Files;                // installer file names, each followed by ";"
    std::string InteractiveArguments;
    std::string SilentArguments;
    std::string Name;
    double SizeMB = 0;
    double Minutes = 0;
};

class T_Install_Info : public vcl::TPersistent {
public:
    // Fills the base record and the prepared strings for the survey and source folder.
    void Prepare(const T_Precondition* Survey, const std::string& SourceFolder);
    bool NeedsInstall() const { return IsTarget() && !IsInstalled(); }
    const std::string& GetName() const { return base_.Name; }
    double GetSizeMB() const { return base_.SizeMB; }
    double GetMinutes() const { return base_.Minutes; }
    // Folder + "\" + file + ";" for every file.
    const std::string& InstallerList() const { return installers_; }
    // Empty when the installer is not on the medium.
    const std::string& Program() const { return program_; }
    const std::string& BasicArguments() const { return basicArguments_; }
    const std::string& QuietArguments() const { return silentArguments_; }

    virtual T_Install_Base_Info GetBaseInfo() const = 0;
    virtual bool IsTarget() const = 0;
    virtual bool IsInstalled() const = 0;

protected:
    const T_Precondition_Info& Survey() const { return survey_->Info(); }

private:
    const T_Precondition* survey_ = nullptr;
    T_Install_Base_Info base_;
    std::string installers_, program_, basicArguments_, silentArguments_;
};

// The ten run-times by install code ("BAHFGIJKLM"); null for any other character.
std::unique_ptr<T_Install_Info> MakeInstallInfo(char Code);

// Windows Installer's state of the Visual C++ 2008 run-time ("vc2008x64" or "vc2008x86"):
// true when it is installed for the machine (state 5).
bool IsMsiProductInstalled(const std::string& Name);

}  // namespace ashwick
