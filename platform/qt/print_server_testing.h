// A print server of the test's own: cupsd in the foreground with its configuration, spool,
// logs and socket in a temporary folder, and a cups-pdf queue whose PDF files land in that
// folder too. The process's print client talks to it alone (CUPS_SERVER), so no test job
// reaches a printer of the machine. Where it cannot start, Reason() says why.
//
// cupsd runs its filters as the user lp, never as root: the folder lies below /tmp, open
// to lp, rather than below the test's own temporary folder. cups-pdf reads its settings
// only from /etc/cups, as cups-pdf-NAME.conf for the device URI cups-pdf:/NAME: the
// fixture writes one of its own name there (root only, as cups-pdf runs only from a
// cupsd started as root) and removes it at the end.
#pragma once

#include <cups/cups.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace platform::qt::testing {

// What a command prints (pdfinfo, pdftotext about the queue's files).
inline std::string ToolSays(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

class PrintServer {
public:
    static constexpr const char* kQueue = "vtqueue";

    PrintServer() { Start(); }
    ~PrintServer() { Stop(); }
    PrintServer(const PrintServer&) = delete;
    PrintServer& operator=(const PrintServer&) = delete;

    bool Running() const { return reason_.empty(); }
    const std::string& Reason() const { return reason_; }
    std::string OutputFolder() const { return (dir_ / "out").string(); }

    // lpadmin or another client of the cups-client package on this server; true when it
    // succeeded.
    bool Run(const std::string& tool, const std::string& arguments) const {
        const std::string command =
            tool + " -h '" + Socket() + "' " + arguments + " >>'" + (dir_ / "log" / "tools").string() + "' 2>&1";
        return std::system(command.c_str()) == 0;
    }

    // The PDF files the queue has written, once there are count of them (empty after the
    // time is up).
    std::vector<std::string> WaitForOutput(std::size_t count, int seconds = 20) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        for (;;) {
            std::vector<std::string> files;
            for (const auto& entry : std::filesystem::directory_iterator(OutputFolder()))
                if (entry.path().extension() == ".pdf") files.push_back(entry.path().string());
            // cups-pdf renames nothing: a file is complete once its job is.
            if (files.size() >= count && JobsDone()) return files;
            if (std::chrono::steady_clock::now() > end) return {};
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    // The attributes of the queue's last job that the tests look at, as text.
    std::map<std::string, std::string> LastJob() const {
        std::map<std::string, std::string> values;
        cups_job_t* jobs = nullptr;
        const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, kQueue, 0, CUPS_WHICHJOBS_ALL);
        int id = 0;
        for (int i = 0; i < n; ++i) id = std::max(id, jobs[i].id);
        cupsFreeJobs(n, jobs);
        if (!id) return values;
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        char uri[HTTP_MAX_URI];
        std::snprintf(uri, sizeof uri, "ipp://localhost/jobs/%d", id);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
        for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
            if (!ippGetName(a)) continue;
            char text[1024];
            ippAttributeString(a, text, sizeof text);
            values[ippGetName(a)] = text;
        }
        ippDelete(response);
        return values;
    }

private:
    std::string Socket() const { return (dir_ / "cups.sock").string(); }

    bool JobsDone() const {
        cups_job_t* jobs = nullptr;
        const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, kQueue, 0, CUPS_WHICHJOBS_ACTIVE);
        cupsFreeJobs(n, jobs);
        return n == 0;
    }

    void Start() {
        if (geteuid() != 0) {
            reason_ = "cups-pdf prints only from a cupsd started as root";
            return;
        }
        for (const char* needed : {"/usr/sbin/cupsd", "/usr/sbin/lpadmin", "/usr/lib/cups/backend/cups-pdf",
                                   "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"})
            if (!std::filesystem::exists(needed)) {
                reason_ = std::string(needed) + " is missing (scripts/install-deps test)";
                return;
            }
        char folder[] = "/tmp/vt-cups.XXXXXX";
        if (!mkdtemp(folder)) {
            reason_ = "no temporary folder below /tmp";
            return;
        }
        dir_ = folder;
        namespace fs = std::filesystem;
        fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
        for (const char* sub : {"etc", "spool", "spool/tmp", "cache", "state", "log", "out", "cups-pdf"})
            fs::create_directories(dir_ / sub);
        const std::string d = dir_.string();
        std::ofstream(dir_ / "etc" / "cupsd.conf") << "Listen " << Socket() << "\n"
                                                   << "Browsing Off\nBrowseLocalProtocols none\n"
                                                      "DefaultAuthType None\nWebInterface No\nLogLevel warn\n"
                                                      "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                                      "<Policy default>\n  JobPrivateValues none\n"
                                                      "  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                                                      "</Policy>\n";
        std::ofstream(dir_ / "etc" / "cups-files.conf")
            << "ServerRoot " << d << "/etc\nRequestRoot " << d << "/spool\nTempDir " << d << "/spool/tmp\n"
            << "CacheDir " << d << "/cache\nStateDir " << d << "/state\nErrorLog " << d << "/log/error_log\n"
            << "AccessLog " << d << "/log/access_log\nPageLog " << d << "/log/page_log\n"
            << "Printcap " << d << "/printcap\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
            << "FileDevice No\n";
        name_ = "vt" + d.substr(d.size() - 6);
        config_ = "/etc/cups/cups-pdf-" + name_ + ".conf";
        std::ofstream(config_) << "Out " << d << "/out\nAnonDirName " << d << "/out\nSpool " << d
                               << "/cups-pdf\nLog " << d << "/log\nGrp root\n";
        const std::string conf = d + "/etc/cupsd.conf", files = d + "/etc/cups-files.conf";
        pid_ = fork();
        if (pid_ == 0) {
            execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        if (pid_ < 0) {
            reason_ = "cupsd could not be started";
            return;
        }
        // The process's print client and every tool it starts speak to this server only.
        setenv("CUPS_SERVER", Socket().c_str(), 1);
        cupsSetServer(Socket().c_str());
        unsetenv("PRINTER");
        unsetenv("LPDEST");
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!fs::exists(Socket())) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                reason_ = "cupsd ended at its start (" + d + "/log/error_log)";
                return;
            }
            if (std::chrono::steady_clock::now() > end) {
                reason_ = "cupsd opened no socket within 10 s";
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // cups-pdf takes PostScript; made by cairo, whose text keeps its characters, the
        // queue's PDF files can be read back as text (ghostscript's ps2write keeps the
        // glyphs only).
        if (!Run("lpadmin", std::string("-p ") + kQueue + " -E -v cups-pdf:/" + name_ +
                                " -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd -o pdftops-renderer-default=pdftocairo") ||
            !Run("lpadmin", std::string("-d ") + kQueue))
            reason_ = "lpadmin could not add the cups-pdf queue";
    }

    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        std::error_code ignored;
        if (!config_.empty()) std::filesystem::remove(config_, ignored);
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
    }

    std::filesystem::path dir_;
    std::string name_, config_, reason_;
    pid_t pid_ = 0;
};

}  // namespace platform::qt::testing
