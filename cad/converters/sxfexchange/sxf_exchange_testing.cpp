#include "cad/converters/sxfexchange/sxf_exchange_testing.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace cad::sxfexchange::testing {

namespace {

// Hands the calls on to a library that the test keeps.
class Forwarding final : public platform::sxf::SxfLibrary {
public:
    explicit Forwarding(platform::sxf::SxfLibrary& to) : to_(to) {}
    int Open(const char* p, int a, double t1, double t2, double t3, int l, int m, char* au, char* o, char* t,
             char* v) override {
        return to_.Open(p, a, t1, t2, t3, l, m, au, o, t, v);
    }
    int OpenEx(const char* p, int a, double t1, double t2, double t3, int l, int m, char* au, char* o, char* t,
               char* v, const char* e) override {
        return to_.OpenEx(p, a, t1, t2, t3, l, m, au, o, t, v, e);
    }
    int SetAbortProc(platform::sxf::SxfAbortProc p, void* u) override { return to_.SetAbortProc(p, u); }
    int SetFileVersion(const char* v) override { return to_.SetFileVersion(v); }
    int GetFileVersion(char* v) override { return to_.GetFileVersion(v); }
    int ReadTable(int t, void* e, int* end) override { return to_.ReadTable(t, e, end); }
    int ReadAssemblyName(int k, void** d, int* end) override { return to_.ReadAssemblyName(k, d, end); }
    int ReadNextFeature(char* n, void** d, int* end) override { return to_.ReadNextFeature(n, d, end); }
    int DeleteFeature(const char* n, void* d) override { return to_.DeleteFeature(n, d); }
    int DeleteAssembly(int k, void* d) override { return to_.DeleteAssembly(k, d); }
    int WriteTable(int t, const void* e) override { return to_.WriteTable(t, e); }
    int WriteAssemblyName(int k, const void* d) override { return to_.WriteAssemblyName(k, d); }
    int WriteNextFeature(const char* n, const void* d) override { return to_.WriteNextFeature(n, d); }
    int Close() override { return to_.Close(); }
    int PopMsg(char* i, int* c, char* t) override { return to_.PopMsg(i, c, t); }

private:
    platform::sxf::SxfLibrary& to_;
};

}  // namespace

ScopedRecording::ScopedRecording() {
    Context().SetLibraryFactory([this](int mode) -> std::unique_ptr<platform::sxf::SxfLibrary> {
        modes_.push_back(mode);
        return std::make_unique<Forwarding>(library_);
    });
}

ScopedRecording::~ScopedRecording() {
    // The context must not keep a library that forwards here: an open that fails drops it.
    Context().SetLibraryFactory(nullptr);
    Context().Open('r', "", nullptr);
}

ScopedLog::ScopedLog() {
    SetLogSink([this](const std::string& line) { lines_.push_back(line); });
}

ScopedLog::~ScopedLog() {
    SetLogSink(nullptr);
}

std::int32_t RecordSink::Callback(QoSxfFeatureRecord* record, void* user) {
    auto& sink = *static_cast<RecordSink*>(user);
    sink.lines.push_back(record->kind == kQoSxfEndMarker ? "end" : dump::DescribeRecord(*record, false));
    sink.heads.push_back(*record);
    return sink.answer;
}

std::vector<std::string> Report(CQoSxfFeature& feature, std::int32_t answer, const AssemblyList* assemblies,
                                const LocateStack* locates, int* result) {
    RecordSink sink;
    sink.answer = answer;
    const int r = feature.Emit(RecordSink::Callback, &sink, assemblies, locates);
    if (result) *result = r;
    return sink.lines;
}

void SetText(char* field, const std::string& text) {
    std::memset(field, 0, kQoSxfTextSize);
    std::memcpy(field, text.data(), std::min<std::size_t>(text.size(), kQoSxfTextSize - 1));
}

std::string ScratchPath(const std::string& name) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/murrane-" + std::to_string(getpid()) +
                               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(folder);
    return folder + "/" + name;
}

void ExpectGolden(const std::string& goldenName, const std::string& actual) {
    std::string path = VT_TESTDATA_DIR;
    path += '/';
    path += goldenName;
    const char* update = std::getenv("VT_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        std::ofstream(path, std::ios::binary) << actual;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "no golden file " << path << " (VT_UPDATE_GOLDEN=1 writes it)";
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(actual, expected.str()) << "golden " << goldenName;
}

}  // namespace cad::sxfexchange::testing
