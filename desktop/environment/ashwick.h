// The facade of one exported call: the check menu, the survey with its checks and the
// installer set, made together (the survey runs at once, the OpenGL probe included),
// one flow run, everything freed afterwards.
#pragma once

#include <memory>
#include <string>

#include "desktop/environment/env_menu.h"
#include "desktop/environment/installs.h"
#include "desktop/environment/precondition.h"

namespace ashwick {

// The installation modes: 0 the installers' basic interface, 1 silent, 2 behind the
// progress window; any other installs nothing and only checks again.
class T_Ashwick : public vcl::TPersistent {
public:
    T_Ashwick();
    ~T_Ashwick() override;

    void SetSourceFolder(const std::string& Folder);
    bool CheckLoop(void* Parent, const std::string& Codes, int Kind, const std::string& Names);
    bool InstallNeeded(void* Parent, const std::string& InstallCodes, int Mode, int Kind, const std::string& Names);
    bool InstallAndRecheck(void* Parent, const std::string& InstallCodes, int Mode);
    bool CheckAndInstall(void* Parent, const std::string& Codes, int Mode, int Kind, const std::string& Names,
                         const std::string& InstallCodes);
    bool CheckSpreadsheetForProducts(void* Parent, const std::string& Folder, int Kind, const std::string& Names);
    bool RunMenu(void* Parent);
    bool SetupCheck(void* Parent, const std::string& Codes, const std::string& InstallCodes, const std::string& Names,
                    bool Quiet);
    // The survey as lines of text, and the box that shows them.
    std::vector<std::string> DiagnosticLines() const;
    void ShowDiagnostics();
    void ShowTestMessage(void* Parent, const std::string& Codes, const std::string& Names, int Kind, int Selector);

    T_EnvMenu& Menu() { return *menu_; }
    T_Precondition& Precondition() { return *precondition_; }
    T_Installs& Installs() { return *installs_; }

private:
    // The loop of report and retry with the check given; true when nothing fails at the
    // end. The report's last result goes to LastResult.
    template <class CheckCodes>
    bool Loop(void* Parent, int Kind, const std::string& Names, CheckCodes&& Check, int* LastResult = nullptr);

    std::unique_ptr<T_EnvMenu> menu_;
    std::unique_ptr<T_Precondition> precondition_;
    std::unique_ptr<T_Installs> installs_;
};

// Removes the stale installation information of the family's programs: each folder below
// program files + "InstallShield Installation Information" whose "setup.ini" names one of
// the family's product codes ("InstallGuid") that neither registry view lists among the
// installed programs any more. Folders of other products are never touched.
void CleanUninstallInfo();

}  // namespace ashwick
