// For tests only: a fixed clock for station hashes, routes made from distances, scratch
// folders, route files written from raw XML, and the outside tools that check what the
// kernel wrote (unzip, xmllint).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "cad/convkernel/base/convkernel_testing.h"
#include "cad/convkernel/base/mvc_observer.h"
#include "cad/convkernel/base/ext_registry.h"
#include "cad/convkernel/bindings/zu_tollary.h"
#include "cad/convkernel/road/zucv_rosen_data.h"
#include "cad/convkernel/road/zucv_rosen_setting.h"
#include "cad/convkernel/road/zucv_rosen_xml_document.h"
#include "cad/convkernel/xmlzip/zip_helper.h"
#include "platform/files/test_folder.h"
#include "platform/win/registry/test_registry.h"

namespace road_testing {


// 2024-05-01 09:30:00 in Tokyo.
class FixedClock {
public:
    explicit FixedClock(std::time_t at = 1714523400) : at_(at) {
        CZuCvRosenData::SetHashClockForTesting([at] { return at; });
    }
    ~FixedClock() { CZuCvRosenData::SetHashClockForTesting(nullptr); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
    std::string DateText() const {
        std::tm local{};
        localtime_r(&at_, &local);
        char text[64];
        std::strftime(text, sizeof text, "%Y/%m/%d_%H:%M:%S", &local);
        return text;
    }

private:
    std::time_t at_;
};

// Stations "S0", "S1", ... at the distances.
inline CZuCvRosenData MakeRoute(const std::vector<double>& distances) {
    CZuCvRosenData route;
    for (std::size_t i = 0; i < distances.size(); ++i) {
        CString name;
        name.Format("S%d", static_cast<int>(i));
        CQoNumString text(8, -1, 0);
        text.SetNum(distances[i]);
        route.AutoInsert(name, text);
    }
    return route;
}

inline std::vector<double> Distances(const CZuCvRosenData& route) {
    std::vector<double> out;
    for (int i = 0; i < route.GetCount(); ++i) out.push_back(route.GetAt(i).dAddDistance);
    return out;
}

// A scratch folder and a registry of the test's own; the route settings, the route XML
// document and the active route file start afresh and are forgotten at the end, so no
// test sees another's file or settings.
class RouteFolder {
public:
    RouteFolder() : folder_("road") { Forget(); }
    ~RouteFolder() { Forget(); }
    std::string Path(const std::string& name) const { return folder_.path() + "/" + name; }
    const std::string& Root() const { return folder_.path(); }

private:
    static void Forget() {
        CZuCvRosenFileCtrl::Instance()->SetActivePath("");
        ZuCvUnloadRoadData();
    }
    platform::win::registry::TestRegistry registry_;
    platform::files::TestFolder folder_;
};

// A route file whose "Rosen.xml" holds the text (UTF-8, declaration added).
inline void WriteRawRoute(const std::string& path, const std::string& body) {
    const std::string folder = path + ".src";
    std::filesystem::create_directories(folder);
    convkernel_testing::WriteBytes(folder + "/Rosen.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body);
    std::filesystem::remove(path);
    ASSERT_TRUE(CZuZipHelper::Instance()->DoCompress((folder + "/Rosen.xml").c_str(), path.c_str()));
    std::filesystem::remove_all(folder);
}

struct RawStation {
    std::uint32_t id;
    std::string name;
    std::string distance;
};

inline void WriteRouteFile(const std::string& path, const std::vector<RawStation>& stations) {
    std::string body = "<ZuRosenData version=\"101000\"><RoseInfo><SPKind>NO</SPKind><SPInterval>20</SPInterval>"
                       "</RoseInfo><StationData>";
    for (const RawStation& s : stations)
        body += "<StationPnt id=\"" + std::to_string(static_cast<int>(s.id)) + "\"><Elem type=\"Name\">" + s.name +
                "</Elem><Elem type=\"Dist\">" + s.distance + "</Elem></StationPnt>";
    body += "</StationData></ZuRosenData>";
    WriteRawRoute(path, body);
}

inline std::string Run(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

inline std::string UnzipMember(const std::string& archive, const std::string& member) {
    return Run("unzip -p '" + archive + "' '" + member + "'");
}

inline bool UnzipTestAccepts(const std::string& archive) {
    return std::system(("unzip -tq '" + archive + "' > /dev/null 2>&1").c_str()) == 0;
}

inline bool XmllintAccepts(const std::string& archive, const std::string& member) {
    const std::string file = archive + "." + member + ".check";
    convkernel_testing::WriteBytes(file, UnzipMember(archive, member));
    const bool ok = std::system(("xmllint --noout '" + file + "' > /dev/null 2>&1").c_str()) == 0;
    std::filesystem::remove(file);
    return ok;
}

// The current construction project for the scope: its file exists, its folder is the
// file's path without the extension.
class Project {
public:
    explicit Project(const std::string& file) {
        convkernel_testing::WriteBytes(file, "project");
        const std::filesystem::path p(file);
        CExtRegistry registry;
        registry.SetUseAppName(0);
        registry.WriteString("DataDir", p.parent_path().string().c_str());
        registry.WriteString("DataFile", p.filename().string().c_str());
        GetZuTollary()->ReLoadData();
    }
    ~Project() {
        CExtRegistry registry;
        registry.SetUseAppName(0);
        registry.WriteString("DataDir", "");
        registry.WriteString("DataFile", "");
        GetZuTollary()->ReLoadData();
    }
    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;
    std::string Folder() const { return GetZuTollary()->GetKojiPath().GetString(); }
};

}  // namespace road_testing

namespace road_testing {

// Records every event of the subject it is attached to.
class EventRecorder : public CMVCEventObserver {
public:
    EventRecorder() : CMVCEventObserver(0) {}
    int OnEvent(std::uint32_t code, std::int32_t param) override {
        events.emplace_back(static_cast<int>(code), param);
        return answer;
    }
    std::vector<std::pair<int, int>> events;
    int answer = 1;
};

// An event subject with a recorder attached.
class RecordingSubject : public CMVCEventSubject {
public:
    RecordingSubject() { Attach(&recorder); }
    ~RecordingSubject() override { Detach(&recorder); }
    EventRecorder recorder;
};

}  // namespace road_testing
