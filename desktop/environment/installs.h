// The installation side of the checker: one installer description per install code
// ("BAHFGIJKLM"), the question with its table of programs, sizes and times, the runs of
// the installers one after another in a worker thread (with the installers' basic
// interface, silently, or behind a progress window), and the messages afterwards.
#pragma once

#include <QThread>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "desktop/environment/install_info.h"
#include "desktop/environment/precondition_message.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"

namespace ashwick {

inline constexpr const char* kInstallCodes = "BAHFGIJKLM";

// Runs one program and waits for it to end; starts when it is made. A program that is
// missing or cannot be started counts as finished at once.
class T_ExeRun_Thread : public QThread {
public:
    T_ExeRun_Thread(std::string Program, std::string Arguments);
    ~T_ExeRun_Thread() override;
    bool Finished() const { return finished_.load(); }
    // The installer's exit code once it has ended; -1 when none was run.
    long long ExitCode() const { return exitCode_.load(); }
    const std::string& CommandLine() const { return commandLine_; }

protected:
    void run() override;

private:
    std::string program_, arguments_, commandLine_;
    std::atomic<bool> finished_{false};
    std::atomic<long long> exitCode_{-1};
};

struct T_ProgressInfo {
    std::string Program, Arguments, Name;
    int Interval = 1;  // timer interval in milliseconds
    int Step = 1;      // percent per tick
};

// The timer settings of an item of that many minutes; a positive maximum interval below
// the computed one takes its place with a larger step.
T_ProgressInfo ProgressTiming(double Minutes, int MaxInterval);

class TfrmProgress : public vcl::TForm {
public:
    explicit TfrmProgress(QWidget* Owner = nullptr);

    vcl::TLabel *lblName, *lblCount;
    vcl::TProgressBar* ProgressBar;
    vcl::TButton* bbtAbort;
    vcl::TTimer* WaitSwitch;
    std::vector<T_ProgressInfo> Items;
    bool Aborted = false;
    int Index = 0, Ticks = 0;

    void AddItem(const std::string& Program, const std::string& Arguments, int MaxInterval, double Minutes,
                 const std::string& Name);
    // Runs the items one after another; returns when the window has closed.
    void Run(void* Parent);
    void WaitSwitchTimer();
    void bbtAbortClick();
    // For tests: called while an item runs, once per pass of the wait.
    std::function<void(TfrmProgress&)> OnWaiting;
    // For tests: the pause before the window closes (1500 ms).
    static void SetClosingPause(int Milliseconds);
};

class TfrmInstallMessage : public vcl::TForm {
public:
    explicit TfrmInstallMessage(QWidget* Owner = nullptr);

    vcl::TPanel *pnlC, *pnlCT, *pnlCCB, *pnlCB;
    vcl::TImage* imgInfo;
    vcl::TLabel *lblCT, *lblCCC, *lblCCB;
    QWidget* grpCCC;
    vcl::TButton *btnYes, *btnNo;

    int ShowTable(void* Parent, const vcl::TStrings& Header, TSLList& Table, const vcl::TStrings& Footer);
};

// The table as fixed-width text: widths are byte lengths of the CP932 text.
std::string InstallTableText(TSLList& Table);
std::string PadLeftIn(const std::string& Text, int Width, int Lead);
std::string PadRightIn(const std::string& Text, int Width, int Trail);
std::string PadCentreIn(const std::string& Text, int Width);

class T_Installs : public vcl::TPersistent {
public:
    T_Installs();

    static int CodeIndex(char Code);
    static std::string SortCodes(const std::string& Codes);
    void Prepare(const T_Precondition* Survey, const std::string& SourceFolder);
    std::string NeededCodes(const std::string& Codes) const;
    std::string InstallerFiles(const std::string& Codes) const;
    T_Install_Info* Item(char Code) const;

    // The rows of the question's table: title, one per code, the total.
    void BuildTable(const std::string& Codes, TSLList& Table) const;
    bool AskInstall(void* Parent, const std::string& TargetNames, int CallerKind, const std::string& Codes);
    void InstallPlain(const std::string& Codes, bool Silent);
    void InstallWithProgress(void* Parent, const std::string& Codes);
    void ShowInstallFailure(void* Parent, int CallerKind, bool Suppress, const std::string& Codes);
    void ShowSetupNotice(void* Parent, const std::string& TargetNames, bool Suppress);
    // Waits for the program's end, processing the caller's messages meanwhile.
    static void RunAndWait(const std::string& Program, const std::string& Arguments);

private:
    std::vector<std::unique_ptr<T_Install_Info>> items_;
};

}  // namespace ashwick
