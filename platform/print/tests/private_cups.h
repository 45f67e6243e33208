// A cupsd of the test's own, on a socket in a folder of the test, with one queue whose
// device is a file: the jobs it takes stay in its spool folder to be looked at. The
// library's calls go to it while it runs.
#pragma once

#include <cups/cups.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/print/tests/pdf_text.h"

namespace zol::print::testing {

// The driver description of a roll-label printer for a test queue: 300 dots per inch,
// address labels of 1-1/8 x 3-1/2 inches and shipping labels of 2-1/8 x 4 inches.
inline constexpr const char* LABEL_PRINTER_PPD = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "ZOLLABEL.PPD"
*Manufacturer: "Test"
*Product: "(Roll Label Test)"
*ModelName: "Roll Label Test"
*ShortNickName: "Roll Label Test"
*NickName: "Roll Label Test"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*OpenUI *Resolution/Resolution: PickOne
*OrderDependency: 10 AnySetup *Resolution
*DefaultResolution: 300dpi
*Resolution 300dpi/300 DPI: "<</HWResolution[300 300]>>setpagedevice"
*CloseUI: *Resolution
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: w81h252
*PageSize w81h252/Address 1-1/8 x 3-1/2": "<</PageSize[81 252]>>setpagedevice"
*PageSize w153h288/Shipping 2-1/8 x 4": "<</PageSize[153 288]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: w81h252
*PageRegion w81h252/Address 1-1/8 x 3-1/2": "<</PageSize[81 252]>>setpagedevice"
*PageRegion w153h288/Shipping 2-1/8 x 4": "<</PageSize[153 288]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: w81h252
*ImageableArea w81h252/Address 1-1/8 x 3-1/2": "0 0 81 252"
*ImageableArea w153h288/Shipping 2-1/8 x 4": "0 0 153 288"
*DefaultPaperDimension: w81h252
*PaperDimension w81h252/Address 1-1/8 x 3-1/2": "81 252"
*PaperDimension w153h288/Shipping 2-1/8 x 4": "153 288"
)PPD";

class PrivateCupsd {
 public:
  PrivateCupsd() = default;
  PrivateCupsd(const PrivateCupsd&) = delete;
  PrivateCupsd& operator=(const PrivateCupsd&) = delete;
  ~PrivateCupsd() { stop(); }

  // Starts cupsd in `folder` with the queue `queue` (lpadmin options in `queueOptions`,
  // e.g. "-P file.ppd"); the reason when it could not, for GTEST_SKIP.
  std::string start(const std::filesystem::path& folder, const std::string& queue, const std::string& queueOptions = "") {
    namespace sfs = std::filesystem;
    folder_ = folder;
    if (access("/usr/sbin/cupsd", X_OK) != 0) return "cupsd is not installed (Debian package cups)";
    for (const char* sub : {"spool", "cache", "state", "log"}) sfs::create_directories(folder / sub);
    sfs::permissions(folder, sfs::perms::owner_all | sfs::perms::group_read | sfs::perms::group_exec |
                                 sfs::perms::others_read | sfs::perms::others_exec);
    sfs::permissions(folder / "spool", sfs::perms::all);
    const std::string d = folder.string();
    std::ofstream(d + "/cupsd.conf") << "Listen " << d << "/cups.sock\nLogLevel info\n"
                                     << "<Location />\n Order allow,deny\n Allow all\n</Location>\n";
    std::ofstream(d + "/cups-files.conf") << "FileDevice Yes\nServerRoot " << d << "\nRequestRoot " << d << "/spool\n"
                                          << "CacheDir " << d << "/cache\nStateDir " << d << "/state\nTempDir " << d
                                          << "/spool\nErrorLog " << d << "/log/error_log\nAccessLog " << d
                                          << "/log/access_log\nPageLog " << d << "/log/page_log\n"
                                          << (getuid() == 0 ? "User nobody\nGroup nogroup\n" : "");
    pid_ = fork();
    if (pid_ == 0) {
      execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", (d + "/cupsd.conf").c_str(), "-s", (d + "/cups-files.conf").c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    socket_ = d + "/cups.sock";
    for (int i = 0; i < 50 && !sfs::exists(socket_); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!sfs::exists(socket_)) return "the private cupsd did not start: " + log();
    const std::string added = runText("lpadmin -h '" + socket_ + "' -p " + queue + " -E -v file:///dev/null " +
                                      queueOptions + " 2>&1 && echo QUEUE-OK");
    if (added.find("QUEUE-OK") == std::string::npos) return "no queue on the private cupsd: " + added;
    cupsSetServer(socket_.c_str());
    return {};
  }

  void stop() {
    cupsSetServer(nullptr);
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }

  std::string log() const {
    std::ifstream in(folder_ / "log" / "error_log");
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // The log once it tells that job n was queued (or after five seconds).
  std::string waitForJob(int n) const {
    const std::string queued = "[Job " + std::to_string(n) + "] File of type";
    std::string text;
    for (int i = 0; i < 50 && text.find(queued) == std::string::npos; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      text = log();
    }
    return text;
  }

  // The document of job n as the queue keeps it.
  std::filesystem::path spooled(int n) const {
    char name[32];
    std::snprintf(name, sizeof name, "d%05d-001", n);
    return folder_ / "spool" / name;
  }

 private:
  std::filesystem::path folder_;
  pid_t pid_ = -1;
  std::string socket_;
};

// The library's calls go to a socket where no scheduler listens while it lives, whatever
// scheduler the machine runs.
class SilentScheduler {
 public:
  SilentScheduler()
      : socket_((std::filesystem::temp_directory_path() / ("zol_no_cupsd_" + std::to_string(getpid()) + ".sock")).string()) {
    cupsSetServer(socket_.c_str());
  }
  ~SilentScheduler() { cupsSetServer(nullptr); }
  SilentScheduler(const SilentScheduler&) = delete;
  SilentScheduler& operator=(const SilentScheduler&) = delete;
  const std::string& socket() const { return socket_; }

 private:
  std::string socket_;
};

// A private cupsd in a temporary folder of its own, which goes when the cupsd stops at the
// end of the test; its queue is the roll-label printer of LABEL_PRINTER_PPD, or a printer
// without a driver description.
class TemporaryCupsd : public PrivateCupsd {
 public:
  ~TemporaryCupsd() {
    stop();
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }
  // The reason when it could not start, for GTEST_SKIP.
  std::string start(const std::string& queue, bool labelPrinter = true) {
    folder_ = std::filesystem::temp_directory_path() / ("zol_cups_" + queue + "_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
    if (!labelPrinter) return PrivateCupsd::start(folder_, queue);
    std::ofstream(folder_ / "label.ppd") << LABEL_PRINTER_PPD;
    return PrivateCupsd::start(folder_, queue, "-P '" + (folder_ / "label.ppd").string() + "'");
  }

 private:
  std::filesystem::path folder_;
};

}  // namespace zol::print::testing
