// A CUPS server of the test's own: cupsd in the foreground on a private
// configuration (server root, spool, cache, state and logs in a temporary
// folder, a Unix socket, file: devices allowed, the system's filters and
// backends linked into a private filter folder), stopped at the end.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/orvale_program.h"

namespace orvale::test {

namespace fs = std::filesystem;

inline constexpr const char* kCupsd = "/usr/sbin/cupsd";
inline constexpr const char* kSystemServerBin = "/usr/lib/cups";

// The CUPS programs the cases run; empty when all are there.
inline std::string MissingCupsPrograms() {
    std::string missing;
    for (const char* p : {kCupsd, "/usr/sbin/lpadmin", "/usr/bin/lp", "/usr/bin/lpstat", "/usr/bin/cupstestppd"}) {
        if (!fs::exists(p)) missing += std::string(missing.empty() ? "" : ", ") + p;
    }
    return missing;
}

inline std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class CupsServer {
public:
    explicit CupsServer(fs::path root) : root_(std::move(root)) {}
    ~CupsServer() { Stop(); }
    CupsServer(const CupsServer&) = delete;
    CupsServer& operator=(const CupsServer&) = delete;

    const fs::path& root() const { return root_; }
    fs::path Socket() const { return root_ / "cups.sock"; }
    fs::path ServerBin() const { return root_ / "serverbin"; }
    fs::path ErrorLog() const { return root_ / "log" / "error_log"; }

    // Writes the configuration and starts cupsd; false (with a failure
    // reported) when it does not answer within ten seconds.
    bool Start() {
        for (const char* d : {"conf", "spool/tmp", "log", "cache", "state", "serverbin/filter"}) {
            fs::create_directories(root_ / d);
        }
        // cupsd runs filters as lp: the folders it reads must be open to it.
        for (const fs::path& p : {root_, root_ / "serverbin", root_ / "serverbin/filter"}) {
            fs::permissions(p, fs::perms(0755));
        }
        for (const auto& e : fs::directory_iterator(kSystemServerBin)) {
            if (e.path().filename() == "filter") continue;
            fs::create_symlink(e.path(), ServerBin() / e.path().filename());
        }
        for (const auto& e : fs::directory_iterator(fs::path(kSystemServerBin) / "filter")) {
            fs::create_symlink(e.path(), ServerBin() / "filter" / e.path().filename());
        }
        const std::string r = root_.string();
        std::ofstream(root_ / "conf/cups-files.conf")
            << "ServerRoot " << r << "/conf\nRequestRoot " << r << "/spool\nTempDir " << r << "/spool/tmp\n"
            << "CacheDir " << r << "/cache\nStateDir " << r << "/state\nServerBin " << r << "/serverbin\n"
            << "ErrorLog " << r << "/log/error_log\nAccessLog " << r << "/log/access_log\nPageLog " << r
            << "/log/page_log\nPrintcap " << r << "/printcap\nFileDevice Yes\nUser lp\nGroup lp\nSystemGroup root\n";
        std::ofstream(root_ / "conf/cupsd.conf")
            << "Listen " << Socket().string() << "\nMaxLogSize 0\nLogLevel debug\nWebInterface No\nBrowsing No\n"
            << "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
            << "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
        pid_ = ::fork();
        if (pid_ == 0) {
            const std::string out = (root_ / "log/cupsd.out").string();
            if (std::freopen(out.c_str(), "w", stdout) == nullptr || std::freopen(out.c_str(), "a", stderr) == nullptr) {
                ::_exit(126);
            }
            const std::string conf = (root_ / "conf/cupsd.conf").string();
            const std::string files = (root_ / "conf/cups-files.conf").string();
            ::execl(kCupsd, kCupsd, "-f", "-c", conf.c_str(), "-s", files.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        for (int i = 0; i < 100; ++i) {
            if (fs::exists(Socket()) && Client("lpstat -r").status == 0) return true;
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ADD_FAILURE() << "cupsd did not start: " << ReadText(root_ / "log/cupsd.out") << ReadText(ErrorLog());
        return false;
    }

    void Stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < 50 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (::waitpid(pid_, &status, WNOHANG) == 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
        pid_ = -1;
    }

    // A command (already quoted for the shell) run against this server;
    // its standard error comes back with its output.
    RunResult Client(const std::string& command) const {
        const std::string line = "CUPS_SERVER=" + ShellQuote(Socket().string()) + " CUPS_SERVERBIN=" +
                                 ShellQuote(ServerBin().string()) + " " + command + " 2>&1";
        RunResult run;
        FILE* pipe = ::popen(line.c_str(), "r");
        if (pipe == nullptr) return run;
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
        const int raw = ::pclose(pipe);
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return run;
    }

    // Submits with lp and waits (at most 30 seconds) until the job has
    // left the queue, or stopped there for errors (as CUPS keeps a job
    // whose filter failed); the job's id ("Laser-3"), or empty.
    std::string PrintAndWait(const std::string& queue, const std::string& arguments) const {
        const RunResult submitted = Client("lp -d " + ShellQuote(queue) + " " + arguments);
        const std::string prefix = "request id is ";
        const auto at = submitted.out.find(prefix);
        if (submitted.status != 0 || at == std::string::npos) {
            ADD_FAILURE() << "lp refused the job: " << submitted.out;
            return {};
        }
        const std::string id = submitted.out.substr(at + prefix.size(), submitted.out.find(' ', at + prefix.size()) - at - prefix.size());
        for (int i = 0; i < 150; ++i) {
            if (JobFinished(queue, id)) return id;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        ADD_FAILURE() << id << " did not finish within 30 seconds: " << ReadText(ErrorLog());
        return id;
    }

    // Whether the job is no longer pending or printing.
    bool JobFinished(const std::string& queue, const std::string& id) const {
        const RunResult pending = Client("lpstat -l -o " + ShellQuote(queue));
        if (pending.status != 0) return false;
        const auto at = pending.out.find(id + " ");
        if (at == std::string::npos) return true;
        // The job's lines: its own and the indented ones after it.
        auto end = at;
        while ((end = pending.out.find('\n', end)) != std::string::npos && end + 1 < pending.out.size() &&
               (pending.out[end + 1] == '\t' || pending.out[end + 1] == ' ')) {
            ++end;
        }
        return pending.out.substr(at, end == std::string::npos ? std::string::npos : end - at)
                   .find("job-completed-with-errors") != std::string::npos;
    }

private:
    fs::path root_;
    pid_t pid_ = -1;
};

}  // namespace orvale::test
