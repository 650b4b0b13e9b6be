// orvale queue: the job-manager copies that printing leaves in the print
// queue folder, listed, shown and cleaned up.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "command.h"
#include "job_file.h"
#include "print_job.h"

namespace orvale::tool {
namespace {

namespace fs = std::filesystem;

constexpr const char* kQueueHelp =
    "Usage: orvale queue list [--queue-dir DIR]\n"
    "       orvale queue show N [--queue-dir DIR]\n"
    "       orvale queue clean [--older-than DAYS] [--queue-dir DIR]\n"
    "\n"
    "The print queue folder holds a copy of every job printed with\n"
    "SendToManager on, for the job manager, named by the time it was queued\n"
    "(MMDDYYYYhhmmssmmm.prn) in %appdata%\\Orvale Laser\\PrintQueue.\n"
    "\n"
    "  list                 every queued job, oldest first: its number, time,\n"
    "                       size, document name and file\n"
    "  show N               job N of the list in full, as JSON\n"
    "  clean                remove the queued jobs (only files named as the\n"
    "                       driver names them), or with --older-than DAYS\n"
    "                       those queued more than DAYS days ago\n"
    "  --queue-dir DIR      the queue folder to use instead\n";

struct QueuedJob {
    fs::path file;
    std::string time;  // "YYYY-MM-DD hh:mm:ss.mmm"
    std::uintmax_t bytes = 0;
    fs::file_time_type written;
};

// "MMDDYYYYhhmmssmmm.prn": the name the driver gives a queued job.
std::optional<std::string> QueuedTime(const fs::path& file) {
    // The 17 digits are month (0-1), day (2-3), year (4-7), hour, minute and second (8-13) and
    // milliseconds (14-16). They are put together again with the year first, which QueuedJobs
    // relies on for its sorting. Only the form of the name is tested, not whether the digits make
    // a real date.
    const std::string stem = file.stem().string();
    if (file.extension() != ".prn" || stem.size() != 17 ||
        !std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return stem.substr(4, 4) + "-" + stem.substr(0, 2) + "-" + stem.substr(2, 2) + " " + stem.substr(8, 2) + ":" +
           stem.substr(10, 2) + ":" + stem.substr(12, 2) + "." + stem.substr(14, 3);
}

// A folder that is missing or cannot be opened sets `ec` before the first step and gives an empty
// list, so callers cannot tell it from an empty queue.
std::vector<QueuedJob> QueuedJobs(const fs::path& folder) {
    std::vector<QueuedJob> jobs;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const auto time = QueuedTime(it->path());
        // An error left in `ec` by one file's calls does not end the walk, because the increment
        // sets it afresh before the loop tests it. Only a failed increment stops the listing, with
        // the jobs found so far kept.
        if (!time || !it->is_regular_file(ec)) continue;
        jobs.push_back({it->path(), *time, it->file_size(ec), it->last_write_time(ec)});
    }
    // Comparing the texts gives the order in time, since every part has a fixed width and the
    // larger units come first.
    std::sort(jobs.begin(), jobs.end(), [](const QueuedJob& a, const QueuedJob& b) { return a.time < b.time; });
    return jobs;
}

// The document name of the job's first "@PJL JOB NAME=" line.
std::string DocumentName(const fs::path& file) {
    const auto bytes = ReadJobFile(file.string());
    if (!bytes) return {};
    // Only the first 512 bytes are searched; the minimum keeps the end iterator inside a shorter
    // file.
    const std::string head(bytes->begin(), bytes->begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(bytes->size(), 512)));
    const std::string key = "@PJL JOB NAME=";
    const std::size_t at = head.find(key);
    if (at == std::string::npos) return {};
    // The key is 14 characters long: found at 20 with the line ending at 40, the name starts at 34
    // and has 40 - 20 - 14 = 6 characters. Without a line end in the head, the name runs to the
    // end of the head.
    const std::size_t end = head.find_first_of("\r\n", at);
    return head.substr(at + key.size(), end == std::string::npos ? std::string::npos : end - at - key.size());
}

int RunList(const fs::path& folder) {
    const auto jobs = QueuedJobs(folder);
    if (jobs.empty()) {
        std::cout << "the print queue (" << folder.string() << ") is empty\n";
        return kExitOk;
    }
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        // The number is the position in this listing, counted from 1, and is not stored anywhere.
        // RunShow lists the folder again, so removing an older job in between shifts the numbers.
        std::cout << i + 1 << "  " << jobs[i].time << "  " << jobs[i].bytes << " bytes  \"" << DocumentName(jobs[i].file)
                  << "\"  " << jobs[i].file.string() << "\n";
    }
    return kExitOk;
}

int RunShow(const fs::path& folder, const std::string& number) {
    const auto jobs = QueuedJobs(folder);
    char* end = nullptr;
    const long n = std::strtol(number.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so "3x" leaves `end` on the x and is
    // refused. An empty text needs its own test, because there `end` already points at the
    // terminator. Testing n < 1 before the cast keeps a negative number from turning into a huge
    // index.
    if (number.empty() || *end != '\0' || n < 1 || static_cast<std::size_t>(n) > jobs.size()) {
        return UsageError("queue show: '" + number + "' is not a job of the queue (it holds " +
                          std::to_string(jobs.size()) + "; see 'orvale queue list')");
    }
    const QueuedJob& job = jobs[static_cast<std::size_t>(n - 1)];
    nlohmann::ordered_json j = {{"number", n},          {"file", job.file.string()}, {"queued", job.time},
                                {"bytes", job.bytes},   {"documentName", DocumentName(job.file)}};
    std::string message;
    // A job that cannot be decoded is still shown, with the reason under "problem", and the
    // command still succeeds. The entries above do not depend on the decoding.
    if (const auto decoded = LoadJob(job.file.string(), message)) {
        j["pages"] = decoded->pages.size();
        j["firmware"] = decoded->firmware.has_value();
        j["complete"] = true;
    } else {
        j["complete"] = false;
        j["problem"] = message;
    }
    std::cout << j.dump(2) << "\n";
    return kExitOk;
}

int RunClean(const fs::path& folder, std::optional<double> olderThanDays) {
    // Taken once, so that every job is measured against the same moment, and from the file clock,
    // so that it can be subtracted from a last write time.
    const auto now = fs::file_time_type::clock::now();
    std::size_t removed = 0, kept = 0;
    for (const auto& job : QueuedJobs(folder)) {
        if (olderThanDays) {
            // The age is in days with fractions, counted from the file's last write and not from
            // the time in its name. A job written 36 hours ago has age 1.5: a limit of 1 removes
            // it, a limit of 2 keeps it. An age equal to the limit is kept.
            const std::chrono::duration<double, std::ratio<86400>> age = now - job.written;
            if (age.count() <= *olderThanDays) {
                ++kept;
                continue;
            }
        }
        std::error_code ec;
        if (fs::remove(job.file, ec)) {
            ++removed;
        } else {
            std::cerr << "orvale: queue clean: '" << job.file.string() << "' cannot be removed (" << ec.message()
                      << ")\n";
            // The first failure ends the run without the totals; jobs removed before it stay
            // removed.
            return kExitFailed;
        }
    }
    std::cout << "removed " << removed << " queued job" << (removed == 1 ? "" : "s") << ", kept " << kept << " ("
              << folder.string() << ")\n";
    return kExitOk;
}

int RunQueue(Args args) {
    // Help is looked for among all arguments before anything runs, so 'queue clean --help' removes
    // nothing.
    for (const auto& a : args) {
        if (IsHelp(a)) {
            std::cout << kQueueHelp;
            return kExitOk;
        }
    }
    if (args.empty()) {
        std::cerr << kQueueHelp;
        return kExitUsage;
    }
    std::optional<fs::path> folder;
    std::optional<double> olderThan;
    std::vector<std::string> words;
    // Starts at 1 because args[0] is the subcommand. Options and words may then come in any order,
    // and what the words mean is settled only after the loop.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--queue-dir" || a == "--older-than") {
            if (i + 1 >= args.size()) return UsageError("queue: '" + a + "' needs a value");
            const std::string& v = args[++i];
            if (a == "--queue-dir") {
                folder = v;
                continue;
            }
            char* end = nullptr;
            const double days = std::strtod(v.c_str(), &end);
            // Written as !(days >= 0) so that NaN, which strtod reads from "nan", is refused too;
            // days < 0 would let it through.
            if (v.empty() || *end != '\0' || !(days >= 0)) {
                return UsageError("queue: --older-than '" + v + "': a number of days of at least 0 is needed");
            }
            olderThan = days;
        } else if (a.size() > 1 && a[0] == '-') {
            return UsageError("queue: unknown option '" + a + "' (see 'orvale queue --help')");
        } else {
            words.push_back(a);
        }
    }
    const fs::path queue = folder.value_or(QueueFolder());
    const std::string& sub = args[0];
    // Refused for the other subcommands instead of being ignored, so nobody takes a full list for
    // a filtered one.
    if (olderThan && sub != "clean") return UsageError("queue: --older-than is for 'queue clean'");
    if (sub == "list" && words.empty()) return RunList(queue);
    if (sub == "show" && words.size() == 1) return RunShow(queue, words[0]);
    if (sub == "clean" && words.empty()) return RunClean(queue, olderThan);
    // A known name gets here only with the wrong number of words, which earns a different message
    // from an unknown name.
    if (sub == "list" || sub == "show" || sub == "clean") {
        return UsageError("queue " + sub + ": unexpected arguments (see 'orvale queue --help')");
    }
    return UsageError("queue: unknown subcommand '" + sub + "' (see 'orvale queue --help')");
}

// Nothing here calls RunQueue directly; it is reached through the pointer handed over when this
// object is built.
const CommandRegistration reg{{"queue", "list, show and clean the jobs in the print queue folder", &RunQueue}};

}  // namespace
}  // namespace orvale::tool
