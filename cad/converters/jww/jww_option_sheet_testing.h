// Helpers of the option sheet's tests: text files, parameter files, and a converter
// whose settings and library folders lie in a test folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cad/converters/jww/nimbrel.h"
#include "platform/files/test_folder.h"
#include "platform/ui/message_sink.h"

namespace jww::testing {

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A parameter file of the JWW converter with its ReadPenColor flag and, when it is not
// 0, its RemoveControlCharOnRead flag.
inline std::string Param(int readPen, int removeControl = 0, const char* className = "CQoNimbrel") {
    std::string text = std::string("[General]\nVersion=100\nClassName=") + className +
                       "\n[Option]\nReadPenColor=" + std::to_string(readPen) + "\nWritePenColor=1\n";
    if (removeControl != 0) text += "RemoveControlCharOnRead=" + std::to_string(removeControl) + "\n";
    return text;
}

// A converter with its settings and library folders in a test folder, the messages shown
// kept and answered from a script (then by their default).
template <class Converter = CQoNimbrel>
struct SheetSetup {
    platform::files::TestFolder folder{"jww-sheet"};
    platform::files::ScopedEnv config{"XDG_CONFIG_HOME", (folder.path() + "/config").c_str()};
    std::string settings = folder.path() + "/config/corlatt/Nimbrel/";
    std::string module = folder.path() + "/lib/";
    Converter conv;
    std::vector<platform::ui::Message> shown;
    std::vector<int> answers;
    platform::ui::MessageHandler old = platform::ui::SetMessageHandler([this](const platform::ui::Message& m) {
        shown.push_back(m);
        if (answers.empty()) return platform::ui::DefaultAnswer(m.buttons);
        const int a = answers.front();
        answers.erase(answers.begin());
        return a;
    });
    SheetSetup() {
        std::filesystem::create_directories(settings);
        std::filesystem::create_directories(module);
        conv.m_strModuleFolder = module.c_str();
        conv.SetInstance(NimbrelConverter().GetInstance());
    }
    ~SheetSetup() { platform::ui::SetMessageHandler(old); }
    std::string Ini() const { return ReadText(settings + conv.GetClassStringA() + ".ini"); }
    // Two parameter files, A without pen colours and with the control characters
    // removed, B with pen colours, and the converter file naming B.
    void TwoFiles() {
        WriteText(settings + "A.prm", Param(0, 1));
        WriteText(settings + "B.prm", Param(1));
        WriteText(settings + "CQoNimbrel.ini", "[General]\nVersion=200\n[Select]\nParamName=B.prm\n");
        conv.m_nInitialized = 0;
    }
};

}  // namespace jww::testing
