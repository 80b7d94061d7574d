#pragma once
// A CUPS scheduler of the test's own: cupsd in the foreground on a free
// loopback port, with its configuration, spool, cache, state and logs in a
// temporary folder, and a cups-pdf queue whose PDF files land in a folder of
// the test. While it runs, CUPS_SERVER points the process (and so Qt's CUPS
// print plugin) at it; set it up before the process first asks CUPS for
// anything, since the client library keeps the first server it is given.
//
// cups-pdf runs as root (its backend is mode 0700) and reads a queue's
// settings only from /etc/cups/cups-pdf-<name>.conf, where <name> is the path
// of its device URI (cups-pdf:/<name>); the helper writes that file for its
// queue and removes it again. Without root, or without the packages, it does
// not start and Error() says why.
#include "support/Process.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <optional>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

class CupsServer {
public:
    CupsServer() { start(); }
    ~CupsServer() { stop(); }
    CupsServer(const CupsServer&) = delete;
    CupsServer& operator=(const CupsServer&) = delete;

    [[nodiscard]] bool Ok() const { return error_.empty(); }
    [[nodiscard]] const std::string& Error() const { return error_; }
    [[nodiscard]] const std::string& Queue() const { return queue_; }
    [[nodiscard]] std::string Server() const { return "127.0.0.1:" + std::to_string(port_); }
    [[nodiscard]] std::filesystem::path OutputFolder() const { return dir_ / "out"; }
    // The scheduler's process: a test stops it (SIGSTOP) to see a client
    // give up on a scheduler that takes connections and never answers.
    [[nodiscard]] pid_t Pid() const { return pid_; }

    // A raw queue (what a label printer's queue is); an error text, empty
    // when it stands. What it is sent stays in the spool (SpooledDocument).
    [[nodiscard]] std::string AddRawQueue(const std::string& name, const std::filesystem::path& file) const
    {
        std::filesystem::create_directories(file.parent_path());
        std::filesystem::permissions(file.parent_path(), std::filesystem::perms::all);
        const ProcessResult r
            = runProcess({ "lpadmin", "-h", Server(), "-p", name, "-E", "-v", "file://" + file.string(), "-m", "raw" });
        return r.exitCode == 0 ? std::string() : "lpadmin cannot add the raw queue: " + r.err + LogTail(1000);
    }
    // The document of the last job as the scheduler received it, which a
    // raw queue hands to its printer unchanged; empty when there is none.
    [[nodiscard]] std::filesystem::path SpooledDocument() const
    {
        std::filesystem::path last;
        for (const auto& entry : std::filesystem::directory_iterator(dir_ / "spool"))
            if (entry.path().filename().string().rfind("d", 0) == 0 && entry.path() > last)
                last = entry.path();
        return last;
    }
    // Waits until `queue` has no job left; false after `timeout`.
    [[nodiscard]] bool WaitForJobs(const std::string& queue, std::chrono::seconds timeout) const
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            const ProcessResult jobs = runProcess({ "lpstat", "-h", Server(), "-o", queue });
            if (jobs.exitCode == 0 && jobs.out.empty())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return false;
    }

    // The PDF file the queue wrote once no job is left, or an empty path
    // after `timeout` (the scheduler's log then says why).
    [[nodiscard]] std::filesystem::path WaitForPdf(std::chrono::seconds timeout) const
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            const ProcessResult jobs = runProcess({ "lpstat", "-h", Server(), "-o", queue_ });
            if (jobs.exitCode == 0 && jobs.out.empty())
                for (const auto& entry : std::filesystem::directory_iterator(OutputFolder()))
                    if (entry.path().extension() == ".pdf")
                        return entry.path();
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return {};
    }

    // The end of the scheduler's error log, for a failure message.
    [[nodiscard]] std::string LogTail(std::size_t bytes = 4000) const
    {
        std::ifstream in(dir_ / "log" / "error_log");
        std::stringstream s;
        s << in.rdbuf();
        const std::string all = s.str();
        return all.size() > bytes ? all.substr(all.size() - bytes) : all;
    }

private:
    static constexpr const char* kCupsd = "/usr/sbin/cupsd";
    static constexpr const char* kBackend = "/usr/lib/cups/backend/cups-pdf";
    static constexpr const char* kModel = "lsb/usr/cups-pdf/CUPS-PDF_opt.ppd";
    static constexpr const char* kModelFile = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";

    void start()
    {
        if (geteuid() != 0) {
            error_ = "printing through CUPS needs root here: the cups-pdf backend runs only as root and reads its "
                     "queue's settings from /etc/cups";
            return;
        }
        for (const char* needed : { kCupsd, kBackend, kModelFile, "/usr/sbin/lpadmin", "/usr/bin/lpstat" })
            if (!std::filesystem::exists(needed)) {
                error_ = std::string(needed)
                    + " is missing (scripts/bootstrap installs cups and "
                      "printer-driver-cups-pdf)";
                return;
            }
        char folder[] = "/tmp/tp-cups-XXXXXX";
        if (!mkdtemp(folder)) {
            error_ = std::string("cannot make a temporary folder: ") + std::strerror(errno);
            return;
        }
        dir_ = folder;
        // The scheduler's filters run as lp: they pass through the folder
        // and write temporary files of their own.
        chmod(folder, 0755);
        for (const char* sub : { "spool", "cache", "state", "log", "out", "cups-pdf" })
            std::filesystem::create_directory(dir_ / sub);
        std::filesystem::create_directory(dir_ / "tmp");
        chmod((dir_ / "tmp").c_str(), 01777);
        chmod((dir_ / "out").c_str(), 0777);

        port_ = freePort();
        if (port_ == 0) {
            error_ = "no free loopback port";
            return;
        }
        queue_ = "tagpress-test-" + std::to_string(getpid());
        writeConfiguration();
        if (!startScheduler() || !addQueue())
            return;
        if (const char* old = std::getenv("CUPS_SERVER"))
            oldServer_ = old;
        setenv("CUPS_SERVER", Server().c_str(), 1);
    }

    static int freePort()
    {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0)
            return 0;
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        int port = 0;
        if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0
            && getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            port = ntohs(addr.sin_port);
        close(fd);
        return port;
    }

    static bool accepting(int port)
    {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0)
            return false;
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port));
        const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        close(fd);
        return ok;
    }

    void writeConfiguration() const
    {
        const std::string d = dir_.string();
        std::ofstream(dir_ / "cupsd.conf") << "Listen 127.0.0.1:" << port_ << "\n"
                                           << "LogLevel info\n"
                                              "PreserveJobFiles Yes\n"
                                              "Browsing No\n"
                                              "WebInterface No\n"
                                              "ErrorPolicy abort-job\n"
                                              "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                              "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                                              "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                              "  </Limit>\n</Policy>\n";
        std::ofstream(dir_ / "cups-files.conf")
            << "User lp\nGroup lp\nSystemGroup root\nSandboxing relaxed\nFileDevice Yes\n"
            << "ServerRoot " << d << "\nRequestRoot " << d << "/spool\n"
            << "CacheDir " << d << "/cache\nStateDir " << d << "/state\n"
            << "TempDir " << d << "/tmp\nErrorLog " << d << "/log/error_log\n"
            << "AccessLog " << d << "/log/access_log\nPageLog " << d << "/log/page_log\n";
    }

    bool startScheduler()
    {
        // Not through runProcess: the scheduler stays in the foreground
        // until it is stopped.
        const std::string conf = (dir_ / "cupsd.conf").string();
        const std::string files = (dir_ / "cups-files.conf").string();
        const std::string log = (dir_ / "log" / "cupsd.out").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const char* argv[] = { kCupsd, "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr };
        const int rc = posix_spawn(&pid_, kCupsd, &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            pid_ = 0;
            error_ = std::string("cupsd cannot be started: ") + std::strerror(rc);
            return false;
        }
        for (int i = 0; i < 100; ++i) {
            if (accepting(port_))
                return true;
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                std::ifstream in(log);
                std::stringstream s;
                s << in.rdbuf();
                error_ = "cupsd ended at start: " + s.str() + LogTail(1000);
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        error_ = "cupsd does not answer on port " + std::to_string(port_) + ": " + LogTail(1000);
        return false;
    }

    bool addQueue()
    {
        // The queue's own cups-pdf settings: files into the test's folder,
        // and its spool and log there too.
        queueConf_ = "/etc/cups/cups-pdf-" + queue_ + ".conf";
        {
            std::ofstream conf(queueConf_);
            conf << "Out " << OutputFolder().string() << "\nAnonDirName " << OutputFolder().string() << "\nSpool "
                 << (dir_ / "cups-pdf").string() << "\nLog " << (dir_ / "log").string() << "\n";
            if (!conf) {
                error_ = "cannot write " + queueConf_;
                return false;
            }
        }
        // The queue gets PostScript; Ghostscript's own PDF-to-PostScript step
        // turns the fonts into Type 3 glyphs without text, poppler's Cairo
        // keeps them as TrueType with their characters, so the PDF that
        // comes out still reads as text.
        const ProcessResult r = runProcess({ "lpadmin", "-h", Server(), "-p", queue_, "-E", "-v", "cups-pdf:/" + queue_,
            "-m", kModel, "-o", "pdftops-renderer-default=pdftocairo" });
        if (r.exitCode != 0) {
            error_ = "lpadmin cannot add the queue: " + r.err + LogTail(1000);
            return false;
        }
        return true;
    }

    void stop()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            for (int i = 0; i < 50 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (waitpid(pid_, &status, WNOHANG) == 0) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
            }
        }
        if (!queueConf_.empty())
            std::filesystem::remove(queueConf_);
        if (!dir_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(dir_, ignored);
        }
        if (Ok()) {
            if (oldServer_)
                setenv("CUPS_SERVER", oldServer_->c_str(), 1);
            else
                unsetenv("CUPS_SERVER");
        }
    }

    std::string error_;
    std::filesystem::path dir_;
    std::string queue_;
    std::string queueConf_;
    std::optional<std::string> oldServer_;
    int port_ = 0;
    pid_t pid_ = 0;
};

} // namespace testsupport
