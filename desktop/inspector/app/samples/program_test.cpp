// The whole program as a process: started offscreen on the sample, closed through its
// 終 了 button, it must end by itself with status 0 (the main window closing ends the
// program), after the close question when a document carries an inspection state.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <filesystem>
#include <string>

#include "platform/files/test_folder.h"

namespace {

struct DriverRun {
    bool ended = false;
    int status = -1;
    std::string output;
};

DriverRun RunDriver(const char* Mode, const QString& Folder = QStringLiteral(VT_SAMPLES_DIR "/deliverable")) {
    QProcess process;
    process.setProgram(QStringLiteral(VT_VETTORE_DRIVER));
    process.setArguments({Folder, QString::fromLatin1(Mode)});
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start();
    DriverRun run;
    if (!process.waitForStarted(10000)) return run;
    run.ended = process.waitForFinished(120000);
    if (!run.ended) {
        process.kill();
        process.waitForFinished(5000);
        return run;
    }
    run.output = process.readAllStandardOutput().toStdString();
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

TEST(Program, TheCloseButtonEndsTheProcessWithStatusZero) {
    const DriverRun run = RunDriver("quit");
    ASSERT_TRUE(run.ended) << "the process was still running after its main window closed";
    EXPECT_EQ(run.status, 0);
}

TEST(Program, ARefusedCloseQuestionKeepsTheProgramAndAnAgreedOneEndsIt) {
    const DriverRun run = RunDriver("question");
    ASSERT_TRUE(run.ended) << "the process was still running after its main window closed";
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("kept"), std::string::npos) << "the refused question closed the window";
}

// A folder with a Japanese name, as the shell hands it over (UTF-8), is the one opened.
TEST(Program, TheFolderOfTheArgumentOpensWhateverItsName) {
    platform::files::TestFolder scratch("program-folder");
    const std::filesystem::path folder = std::filesystem::path(scratch.path()) / u8"成果品 架空川";
    std::filesystem::copy(VT_SAMPLES_DIR "/deliverable", folder, std::filesystem::copy_options::recursive);
    const QString argument = QString::fromStdString(folder.string());
    const DriverRun run = RunDriver("folder", argument);
    ASSERT_TRUE(run.ended) << "the process was still running after its main window closed";
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("opened " + folder.string()), std::string::npos) << run.output;
}

}  // namespace
