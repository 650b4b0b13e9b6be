// `orvale cups`: the laser as a CUPS queue. `ppd` writes the queue's PPD
// from a printer description; `install` puts the filter where CUPS finds
// it, keeps the description and a settings folder for the queue, and adds
// the queue with lpadmin; `uninstall` takes it away again.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>

#include <platform/wstring.h>

#include "command.h"
#include "cups_ppd.h"
#include "spooler_setup.h"

// Handed to the programs started below, so that lpadmin and lpinfo see the caller's CUPS_SERVER.
extern char** environ;

namespace orvale::tool {

using namespace orvale::common;

namespace {

namespace fs = std::filesystem;

// The defaults named in this text repeat the constants below it; change both together.
constexpr const char* kCupsHelp =
    "Usage: orvale cups SUBCOMMAND [options]\n"
    "\n"
    "The laser as a CUPS printer: any application prints to it, and the filter\n"
    "orvale-cups turns the job (as a PDF) into the same job stream as\n"
    "'orvale print'.\n"
    "\n"
    "Subcommands:\n"
    "  ppd [--description FILE] [--settings-folder DIR] [-o FILE.ppd]\n"
    "        writes the queue's PPD (default: standard output): the machine's\n"
    "        piece sizes and resolutions and one option per job setting\n"
    "  install [--name QUEUE] [--device URI] [--description FILE] [--settings-folder DIR]\n"
    "          [--data-dir DIR] [--filter-dir DIR] [--lib-dir DIR]\n"
    "        (as root) copies the filter and its libraries into the lib folder,\n"
    "        links it into CUPS's filter folder, keeps the description and the\n"
    "        PPD in DATA-DIR/QUEUE and adds the queue with lpadmin\n"
    "  uninstall [--name QUEUE] [--data-dir DIR] [--filter-dir DIR] [--lib-dir DIR]\n"
    "        deletes the queue, its description and PPD (its settings files\n"
    "        stay); the filter goes with the last queue\n"
    "\n"
    "  --description FILE   printer description (binary or JSON source; default:\n"
    "                       the shipped machine)\n"
    "  --settings-folder DIR  where the job option orvale-settings=NAME finds\n"
    "                       settings files (default: DATA-DIR/QUEUE/settings for\n"
    "                       install, /var/lib/orvale/settings for ppd)\n"
    "  --name QUEUE         the queue's name (default: Orvale)\n"
    "  --device URI         where CUPS sends the job: usb://..., socket://HOST:9100,\n"
    "                       lpd://HOST/queue, ... ('lpinfo -v' lists what CUPS finds;\n"
    "                       default: the one machine CUPS finds on USB)\n"
    "  --data-dir DIR       default /var/lib/orvale\n"
    "  --filter-dir DIR     default /usr/lib/cups/filter\n"
    "  --lib-dir DIR        default /usr/lib/orvale\n"
    "\n"
    "lpadmin and lpinfo reach the CUPS server that CUPS_SERVER names, as always.\n";

constexpr const char* kDefaultQueue = "Orvale";
constexpr const char* kDefaultDataDir = "/var/lib/orvale";
constexpr const char* kDefaultFilterDir = "/usr/lib/cups/filter";
constexpr const char* kDefaultLibDir = "/usr/lib/orvale";
// The PPD's cupsFilter line names the filter by this same word, so the link in CUPS's filter
// folder must carry it for CUPS to find the program.
constexpr const char* kFilterName = "orvale-cups";

// For failures while doing the work; wrong arguments go through UsageError, which returns
// kExitUsage instead.
int Failure(const std::string& message) {
    std::cerr << "orvale: cups: " << message << "\n";
    return kExitFailed;
}

// "--flag VALUE" options; none with `error` for anything else.
std::optional<std::map<std::string, std::string>> ParseFlags(Args args, std::initializer_list<const char*> known,
                                                             std::string& error) {
    std::map<std::string, std::string> flags;
    for (std::size_t i = 0; i < args.size(); ++i) {
        bool found = false;
        // An argument has to match a known flag in full, and the word after it is taken as its
        // value whatever it looks like, so "-o -" works.
        for (const char* k : known) found = found || args[i] == k;
        if (!found) return error = "unknown argument '" + args[i] + "' (see 'orvale cups --help')", std::nullopt;
        if (i + 1 >= args.size() || args[i + 1].empty()) return error = "'" + args[i] + "' needs a value", std::nullopt;
        // "-o" is filed under "--output", so a caller looks up one name. When a flag is repeated,
        // the last value wins.
        flags[args[i] == "-o" ? "--output" : args[i]] = args[i + 1];
        ++i;
    }
    return flags;
}

std::string Flag(const std::map<std::string, std::string>& flags, const std::string& name, const std::string& otherwise) {
    const auto f = flags.find(name);
    return f == flags.end() ? otherwise : f->second;
}

// A queue name CUPS takes: printable, no space, '/', '#' or '\'.
bool IsQueueName(const std::string& name) {
    if (name.empty() || name.size() > 127) return false;
    // Taken as unsigned, the bytes of non-ASCII letters are 128 or more and are refused by the
    // upper limit; as signed char they could be negative.
    for (unsigned char c : name) {
        if (c <= ' ' || c >= 127 || c == '/' || c == '#' || c == '\\' || c == '\'' || c == '"') return false;
    }
    return true;
}

// The PPD for a description file, with the description at `descriptionAt`.
std::optional<std::string> PpdFor(const std::optional<std::string>& source, const std::string& descriptionAt,
                                  const std::string& settingsFolder, std::string& error) {
    // Must outlive the load below, since the prepared description may lie in this folder.
    TemporaryFolder built;
    const auto path = PrepareDescription(source, built, error);
    if (!path) return std::nullopt;
    PrinterDescription* d = LoadPrinterDescription(platform::Utf8ToUtf16(*path).c_str());
    if (d == nullptr) return error = "description '" + *path + "' cannot be loaded", std::nullopt;
    // The PPD names descriptionAt rather than the file just loaded, which may be temporary while
    // the queue needs a lasting path. With an empty descriptionAt the loaded path is used.
    auto ppd = cups::WritePpd(*d, {descriptionAt.empty() ? *path : descriptionAt, settingsFolder}, error);
    // Freed whether or not WritePpd succeeded; by then the result is text of its own.
    LocalFree(d);
    return ppd;
}

bool WriteFile(const fs::path& path, const std::string& text, std::string& error) {
    // The text goes to a neighbouring file that is then renamed over the target, so a reader finds
    // the old file or the complete new one. Being in the same folder keeps the rename within one
    // file system.
    const fs::path partial = path.string() + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << text;
        // Closed before the test, because a write error may show up only when the buffer is
        // flushed.
        out.close();
        if (!out) return error = "'" + path.string() + "' cannot be written", false;
    }
    std::error_code ec;
    fs::rename(partial, path, ec);
    if (ec) return error = "'" + path.string() + "': " + ec.message(), false;
    return true;
}

// Runs a program with these arguments (no shell); its exit status, or -1.
int Run(const std::vector<std::string>& command) {
    // The pointers borrow the strings of `command`, which must stay unchanged until the program
    // has started. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (const auto& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Looks the program up in PATH. Failure is an error number in the return value, hence the
    // comparison with 0.
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    // A program ended by a signal has no exit status and counts as -1, so a caller's test for 0
    // covers that too.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs a program (no shell) and collects its standard output; none when
// it cannot run or fails.
std::optional<std::string> Output(const std::vector<std::string>& command) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, standard output becomes the pipe's write end and the unused read end is
    // closed. The parent closes its own write end after the start; otherwise its read would never
    // see the end of the output.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv;
    for (const auto& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    std::string out;
    char buffer[4096];
    ssize_t n = 0;
    // Reads to the end before waiting for the child: a child with more output than the pipe holds
    // would block, and waiting first would then never finish. After a failed start the loop is
    // skipped.
    while (spawned == 0 && (n = ::read(pipeFds[0], buffer, sizeof buffer)) != 0) {
        if (n > 0) out.append(buffer, static_cast<std::size_t>(n));
        else if (errno != EINTR) break;
    }
    ::close(pipeFds[0]);
    if (spawned != 0) return std::nullopt;
    int status = 0;
    // The output counts only when the program exits with 0; a partial list from a failed run is
    // dropped.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
}

// Without --device: the one machine CUPS finds on USB.
std::optional<std::string> UsbDevice(std::string& error) {
    const auto listed = Output({"lpinfo", "--include-schemes", "usb", "-v"});
    if (!listed) return error = "lpinfo could not list the devices; give --device URI", std::nullopt;
    std::vector<std::string> found;
    std::istringstream lines(*listed);
    std::string kind, uri;
    while (lines >> kind >> uri) {
        // A search limited to position 0 is a prefix test; a line that gives the bare scheme "usb"
        // without an address is passed over.
        if (uri.rfind("usb://", 0) == 0) found.push_back(uri);
        std::getline(lines, kind);
    }
    // One device is taken without asking. With none or several the choice is left to the person,
    // and several are listed in the message ready to be copied.
    if (found.size() == 1) return found.front();
    if (found.empty()) return error = "no machine found on USB ('lpinfo -v'); give --device URI", std::nullopt;
    std::string list;
    for (const auto& f : found) list += "\n  " + f;
    return error = "several devices on USB; give one as --device URI:" + list, std::nullopt;
}

int RunPpd(Args args) {
    std::string error;
    const auto flags = ParseFlags(args, {"--description", "--settings-folder", "-o", "--output"}, error);
    if (!flags) return UsageError("cups ppd: " + error);
    std::optional<std::string> description;
    std::string descriptionAt;
    if (flags->count("--description")) {
        description = flags->at("--description");
        // Made absolute because the filter reads this path later from a working directory of its
        // own.
        descriptionAt = fs::absolute(*description).string();
    } else {
        // `description` stays empty here, which makes PrepareDescription take the shipped machine,
        // while the PPD names that machine's source path.
        descriptionAt = DefaultDescriptionSource();
    }
    // Without the flag this is /var/lib/orvale/settings, shared by queues, whereas install gives
    // each queue a settings folder of its own.
    const std::string settings = fs::absolute(Flag(*flags, "--settings-folder", std::string(kDefaultDataDir) + "/settings")).string();
    const auto ppd = PpdFor(description, descriptionAt, settings, error);
    if (!ppd) return UsageError("cups ppd: " + error);
    const std::string output = Flag(*flags, "--output", "-");
    if (output == "-") {
        std::cout << *ppd;
        return std::cout ? kExitOk : kExitFailed;
    }
    // Reached once the whole text exists, so a refused description leaves an existing output file
    // as it was.
    if (!WriteFile(output, *ppd, error)) return Failure(error);
    return kExitOk;
}

// The filter beside this program, as the build leaves it.
fs::path BuiltFilter() {
    std::error_code ec;
    // The link leads to the running program wherever it was started from. If it cannot be read,
    // the path is empty and the result is just the filter's name, which RunInstall then checks for
    // existence.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return self.parent_path() / kFilterName;
}

// The filter and the shared libraries beside it (the rendering driver, the
// platform parts); test modules stay behind.
std::vector<fs::path> FilterFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    // With the error code given, a folder that cannot be read yields an empty list instead of an
    // exception.
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        // "libA.so" is taken; "libATest.so" and "libA.so.1" are not, the latter because its
        // extension is ".1". RunUninstall uses the same list to decide what to delete, so a change
        // here affects both.
        const bool library = name.rfind("lib", 0) == 0 && e.path().extension() == ".so" && name.find("Test") == std::string::npos;
        if (e.is_regular_file(ec) && (name == kFilterName || library)) files.push_back(e.path());
    }
    return files;
}

// Copies the filter's files into `libDir`: CUPS runs only filters that root
// owns and nobody else may change.
bool CopyFilter(const fs::path& filter, const fs::path& libDir, std::string& error) {
    std::error_code ec;
    fs::create_directories(libDir, ec);
    // Errors of this call and the one before are not looked at one by one; the directory test that
    // follows decides.
    fs::permissions(libDir, fs::perms(0755), ec);
    if (!fs::is_directory(libDir, ec)) return error = "'" + libDir.string() + "' cannot be made (install runs as root)", false;
    for (const fs::path& file : FilterFiles(filter.parent_path())) {
        const fs::path target = libDir / file.filename();
        const fs::path partial = target.string() + ".partial";
        // Each later step runs only while `ec` is clear, so the message reports the first error.
        // The mode is set before the rename, so the file is executable as soon as it appears under
        // its final name.
        fs::copy_file(file, partial, fs::copy_options::overwrite_existing, ec);
        if (!ec) fs::permissions(partial, fs::perms(0755), ec);
        // A job printing now keeps the file it opened.
        if (!ec) fs::rename(partial, target, ec);
        if (ec) return error = "'" + target.string() + "': " + ec.message() + " (install runs as root)", false;
    }
    return true;
}

// The arguments, the device, the built filter and the description are checked before anything is
// written to the queue's folders. Then come the description, the PPD made from it, the filter and
// its link. lpadmin runs last, because it reads the PPD and the new queue needs the filter in
// place.
int RunInstall(Args args) {
    std::string error;
    const auto flags = ParseFlags(
        args, {"--name", "--device", "--description", "--settings-folder", "--data-dir", "--filter-dir", "--lib-dir"},
        error);
    if (!flags) return UsageError("cups install: " + error);
    const std::string queue = Flag(*flags, "--name", kDefaultQueue);
    if (!IsQueueName(queue)) return UsageError("cups install: '" + queue + "' is not a queue name CUPS takes (no spaces, '/', '#', quotes)");
    std::string device;
    if (flags->count("--device")) {
        device = flags->at("--device");
    } else if (auto usb = UsbDevice(error)) {
        // Reached without --device; `error` already holds the reason when the search on USB fails.
        device = *usb;
    } else {
        return Failure(error);
    }
    // The queue gets a folder of its own: --data-dir /srv/laser with --name Mill gives
    // /srv/laser/Mill, and settings files go to /srv/laser/Mill/settings unless --settings-folder
    // says otherwise.
    const fs::path dataDir = fs::absolute(Flag(*flags, "--data-dir", kDefaultDataDir)) / queue;
    const fs::path settings = fs::absolute(Flag(*flags, "--settings-folder", (dataDir / "settings").string()));
    const fs::path filterDir = fs::absolute(Flag(*flags, "--filter-dir", kDefaultFilterDir));
    const fs::path libDir = fs::absolute(Flag(*flags, "--lib-dir", kDefaultLibDir));
    const fs::path filter = BuiltFilter();
    std::error_code ec;
    if (!fs::exists(filter, ec)) return Failure("the filter '" + filter.string() + "' is not built");

    // The description as the filter will read it: built once, kept with the queue.
    TemporaryFolder built;
    std::optional<std::string> source;
    if (flags->count("--description")) source = flags->at("--description");
    const auto prepared = PrepareDescription(source, built, error);
    if (!prepared) return UsageError("cups install: " + error);
    // The filter runs as CUPS's user: it reads here.
    for (const fs::path& folder : {dataDir, settings}) {
        fs::create_directories(folder, ec);
        // This also applies to an existing folder given with --settings-folder: its mode becomes
        // 0755.
        fs::permissions(folder, fs::perms(0755), ec);
        if (!fs::is_directory(folder, ec)) return Failure("'" + folder.string() + "' cannot be made (install runs as root)");
    }
    // RunUninstall looks for this file name to tell whether other queues remain, so the two must
    // agree.
    const fs::path description = dataDir / "description.plot";
    // Copied under a second name and renamed when complete, so a job that starts during a
    // reinstall does not read half a description.
    fs::copy_file(*prepared, description.string() + ".partial", fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::permissions(description.string() + ".partial", fs::perms(0644), ec);
    if (!ec) fs::rename(description.string() + ".partial", description, ec);
    if (ec) return Failure("'" + description.string() + "': " + ec.message() + " (install runs as root)");
    // Reads the installed copy and names it in the PPD, so the sizes and options offered come from
    // the same file the filter will load.
    const auto ppd = PpdFor(description.string(), description.string(), settings.string(), error);
    if (!ppd) return Failure(error);
    const fs::path ppdFile = dataDir / (queue + ".ppd");
    if (!WriteFile(ppdFile, *ppd, error)) return Failure(error);

    if (!CopyFilter(filter, libDir, error)) return Failure(error);
    fs::create_directories(filterDir, ec);
    const fs::path link = filterDir / kFilterName;
    // create_symlink fails if the name exists, so a link from an earlier install goes first. A
    // missing one is no error, and `ec` is set anew by the next call.
    fs::remove(link, ec);
    fs::create_symlink(libDir / kFilterName, link, ec);
    if (ec) return Failure("'" + link.string() + "': " + ec.message() + " (install runs as root)");

    // The place of -E matters: after -p it enables the queue and lets it accept jobs, before it
    // would ask for encryption. Running install again for the same name changes the existing
    // queue.
    if (Run({"lpadmin", "-p", queue, "-E", "-v", device, "-P", ppdFile.string()}) != 0) {
        return Failure("lpadmin could not add the queue '" + queue + "'");
    }
    std::cout << "installed the queue " << queue << " on " << device << " (settings files: " << settings.string()
              << ")\n";
    return kExitOk;
}

int RunUninstall(Args args) {
    std::string error;
    const auto flags = ParseFlags(args, {"--name", "--data-dir", "--filter-dir", "--lib-dir"}, error);
    if (!flags) return UsageError("cups uninstall: " + error);
    const std::string queue = Flag(*flags, "--name", kDefaultQueue);
    if (!IsQueueName(queue)) return UsageError("cups uninstall: '" + queue + "' is not a queue name");
    const fs::path dataRoot = fs::absolute(Flag(*flags, "--data-dir", kDefaultDataDir));
    const fs::path dataDir = dataRoot / queue;
    // The queue goes first: if lpadmin refuses, the files it depends on are still there.
    if (Run({"lpadmin", "-x", queue}) != 0) return Failure("lpadmin could not delete the queue '" + queue + "'");
    std::error_code ec;
    // A file already gone is not an error. The queue's folder itself is left, as it may hold
    // settings files.
    fs::remove(dataDir / "description.plot", ec);
    fs::remove(dataDir / (queue + ".ppd"), ec);
    // The filter goes with the last queue that used it.
    bool others = false;
    for (const auto& e : fs::directory_iterator(dataRoot, ec)) {
        // Another folder under the same data folder that holds a description counts as a queue in
        // use. With Orvale and Mill installed, removing Mill finds Orvale's description and keeps
        // the filter.
        others = others || (e.path().filename() != queue && fs::exists(e.path() / "description.plot"));
    }
    if (!others) {
        // Removes the link itself, not the program it points to; the copies in the lib folder are
        // deleted below.
        fs::remove(fs::absolute(Flag(*flags, "--filter-dir", kDefaultFilterDir)) / kFilterName, ec);
        // Only the files install copied; the folder goes when that empties it.
        const fs::path libDir = fs::absolute(Flag(*flags, "--lib-dir", kDefaultLibDir));
        // The list is taken from the folder of the running program, and the files of the same
        // names are deleted in the lib folder.
        for (const fs::path& file : FilterFiles(BuiltFilter().parent_path())) fs::remove(libDir / file.filename(), ec);
        fs::remove(libDir, ec);
    }
    std::cout << "deleted the queue " << queue << "\n";
    return kExitOk;
}

int RunCups(Args args) {
    if (args.empty()) {
        std::cerr << kCupsHelp;
        // Without a subcommand the help goes to standard error with the usage status; asked for,
        // it goes to standard output with success.
        return kExitUsage;
    }
    // Looks at all the arguments before a subcommand runs, so "cups install --help" shows the help
    // and installs nothing.
    for (const auto& a : args) {
        if (IsHelp(a)) {
            std::cout << kCupsHelp;
            return kExitOk;
        }
    }
    if (args[0] == "ppd") return RunPpd(args.subspan(1));
    if (args[0] == "install") return RunInstall(args.subspan(1));
    if (args[0] == "uninstall") return RunUninstall(args.subspan(1));
    return UsageError("cups: unknown subcommand '" + args[0] + "' (see 'orvale cups --help')");
}

// Its constructor adds the command to the registry during static initialisation, so no other code
// has to name RunCups.
const CommandRegistration reg{{"cups", "the laser as a CUPS printer (ppd, install, uninstall)", &RunCups}};

}  // namespace
}  // namespace orvale::tool
