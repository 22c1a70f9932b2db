// The follow-ups of the precondition report: the notice about a missing .NET Framework
// 4.6 with its support page, and the start of the Windows feature dialog for .NET
// Framework 3.5. T_Precondition::ShowResult (precondition.h) uses them.
#pragma once

#include <string>

#include "desktop/environment/precondition.h"
#include "desktop/environment/precondition_message.h"

namespace ashwick {

void ShowNetFramework46Notice(void* Parent);
// Asks, starts "Wickmere.exe" beside this library and, with Wait, waits for the window
// "Windows の機能" to come and go, processing messages meanwhile. True unless the window
// never came.
bool EnableNetFramework35(bool Wait);

// The rows, header, footer and closing notice of a report, as ShowResult builds them.
struct TReportTexts {
    TSLLList Rows;
    vcl::TStringList Header, Footer;
    std::string Notice;
    bool RetryMode = false;
};
void BuildReport(const std::string& TargetNames, int CallerKind, const std::string& FailingCodes,
                 const T_Precondition& Survey, TReportTexts& Out);

// For tests: how long one poll for the feature dialog sleeps (200 ms).
void SetFeatureDialogPollMs(int Milliseconds);

}  // namespace ashwick
