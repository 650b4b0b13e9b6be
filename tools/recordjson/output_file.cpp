// Output files replaced whole, links followed, pipes and devices written in
// place.
#include "tools/recordjson/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orvale::tool {
namespace fs = std::filesystem;

namespace {

// Links lead to links at most this deep, as the system itself allows.
constexpr int kMaxLinkDepth = 40;

// Writes an output through a producer callback and reports where it failed. WriteOutput resolves
// links with OutputTarget, refuses an empty name or a folder, then picks one of two ways:
// WriteInPlace for standard output and targets that are not regular files, or WriteReplacing,
// which fills a temporary file and renames it over the target. Both hand the stream to the
// producer once and let Finish turn buffered write errors into a result. PlaceFinishedFile makes
// the same choice for a file that exists already, and goes through WriteOutput when its bytes must
// be copied.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

std::string SystemReason(int error) { return std::strerror(error); }

// The permissions a new file gets: the old file's, else those the user's
// umask leaves of read and write for all.
mode_t NewFileMode(const fs::path& target) {
    struct stat old{};
    if (::stat(target.c_str(), &old) == 0) return old.st_mode & 07777;
    // umask is read by setting it, so it is zeroed and put back at once. With a mask of 022 a new
    // file gets 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool Finish(std::FILE* out, bool produced, int& error) {
    // Content may still sit in the stream's buffer, so the flush brings out errors such as a full
    // disk. ferror also catches an earlier failed write whose errno is gone; EIO is reported for
    // that.
    const bool flushed = std::fflush(out) == 0;
    if (!flushed) error = errno;
    const bool failed = std::ferror(out) != 0;
    if (failed && error == 0) error = EIO;
    return produced && flushed && !failed;
}

bool WriteInPlace(const std::string& path, const fs::path& target, const OutputProducer& produce,
                  std::string& error, OutputFailure& failure) {
    if (path == "-") {
        int code = 0;
        std::string why;
        const bool produced = produce(stdout, why);
        // stdout is flushed but left open, since it belongs to the process and not to this call.
        if (!Finish(stdout, produced, code)) {
            failure = produced ? OutputFailure::kWrite : OutputFailure::kContent;
            error = produced ? "standard output: " + SystemReason(code) : why;
            return false;
        }
        return true;
    }
    std::FILE* out = std::fopen(target.c_str(), "wb");
    if (out == nullptr) return failure = OutputFailure::kWrite, error = Quoted(path) + ": " + SystemReason(errno), false;
    int code = 0;
    std::string why;
    const bool produced = produce(out, why);
    const bool finished = Finish(out, produced, code);
    // Closed before the results are examined, so the stream is released on the failure paths too.
    const bool closed = std::fclose(out) == 0;
    if (!produced) return failure = OutputFailure::kContent, error = why, false;
    if (!finished || !closed) {
        failure = OutputFailure::kWrite;
        return error = Quoted(path) + ": " + SystemReason(code != 0 ? code : EIO), false;
    }
    return true;
}

bool WriteReplacing(const std::string& path, const fs::path& target, const OutputProducer& produce,
                    std::string& error, OutputFailure& failure) {
    // The temporary file goes into the target's own folder because rename works only within one
    // file system. A bare name such as "job.prn" has no parent path and uses "."; its temporary
    // name is ".job.prn." and six characters filled in by mkstemp.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string name = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        // is_directory makes a system call that can change errno, so the code from mkstemp is kept
        // and put back for the message.
        const int code = errno;
        std::error_code ec;
        failure = fs::is_directory(folder, ec) ? OutputFailure::kFolder : OutputFailure::kNoFolder;
        errno = code;
        return error = Quoted(path) + ": " + SystemReason(errno) + " (no new file can be made in '" + folder.string() +
                       "')",
               false;
    }
    const mode_t mode = NewFileMode(target);
    std::FILE* out = ::fdopen(fd, "wb");
    if (out == nullptr) {
        ::close(fd);
        ::unlink(name.c_str());
        failure = OutputFailure::kWrite;
        return error = Quoted(path) + ": " + SystemReason(errno), false;
    }
    int code = 0;
    std::string why;
    const bool produced = produce(out, why);
    bool whole = Finish(out, produced, code);
    // From here a step takes effect only while `whole` holds, and the first failure keeps its
    // errno in `code`. fsync comes before the rename, so that the name does not lead to content
    // that has not reached the disk.
    if (whole && ::fsync(::fileno(out)) != 0) whole = false, code = errno;
    // mkstemp makes the file accessible to its owner alone, so the intended permissions are set
    // before it takes the target's name.
    if (whole && ::fchmod(::fileno(out), mode) != 0) whole = false, code = errno;
    // fclose stands first in the condition so that the stream is closed even after an earlier
    // failure.
    if (std::fclose(out) != 0 && whole) whole = false, code = errno;
    if (whole && ::rename(name.c_str(), target.c_str()) != 0) whole = false, code = errno;
    if (!whole) {
        ::unlink(name.c_str());
        failure = produced ? OutputFailure::kWrite : OutputFailure::kContent;
        error = produced ? Quoted(path) + ": " + SystemReason(code != 0 ? code : EIO) + " (the old content is kept)"
                         : why;
        return false;
    }
    return true;
}

bool IsReplaced(const fs::path& target) {
    struct stat st{};
    if (::stat(target.c_str(), &st) != 0) return true;  // a new file
    return S_ISREG(st.st_mode);
}

}  // namespace

fs::path OutputTarget(const std::string& path) {
    fs::path current(path);
    if (path == "-") return current;
    for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
        std::error_code ec;
        // The link itself is examined, not what it leads to, so a link to a file that does not
        // exist yet is followed, and the missing name then ends the loop.
        if (!fs::is_symlink(current, ec)) return current;
        const fs::path next = fs::read_symlink(current, ec);
        if (ec) return current;
        // A relative link counts from the folder it is in, not from the working directory:
        // "out/job" leading to "../data/job" gives "out/../data/job".
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return current;
}

bool IsWrittenInPlace(const std::string& path) { return path == "-" || !IsReplaced(OutputTarget(path)); }

bool WriteOutput(const std::string& path, const OutputProducer& produce, std::string& error,
                 OutputFailure* failure) {
    OutputFailure where = OutputFailure::kNone;
    bool written = false;
    const fs::path target = OutputTarget(path);
    std::error_code ec;
    // A folder must be caught before the in-place test: it is not a regular file, so
    // IsWrittenInPlace would claim it.
    if (path.empty()) {
        where = OutputFailure::kWrite;
        error = "the output file name is empty";
    } else if (path != "-" && fs::is_directory(target, ec)) {
        where = OutputFailure::kWrite;
        error = Quoted(path) + " is a folder; give a file name";
    } else if (IsWrittenInPlace(path)) {
        written = WriteInPlace(path, target, produce, error, where);
    } else {
        written = WriteReplacing(path, target, produce, error, where);
    }
    if (failure != nullptr) *failure = where;
    return written;
}

bool WriteOutputBytes(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error,
                      OutputFailure* failure) {
    return WriteOutput(
        path,
        [bytes](std::FILE* out, std::string&) {
            return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
        },
        error, failure);
}

bool PlaceFinishedFile(const fs::path& finished, const std::string& path, std::string& error) {
    const fs::path target = OutputTarget(path);
    if (!IsWrittenInPlace(path)) {
        if (::rename(finished.c_str(), target.c_str()) == 0) return true;
        error = Quoted(path) + ": " + SystemReason(errno) + " (the old content is kept)";
        ::unlink(finished.c_str());
        return false;
    }
    const bool copied = WriteOutput(
        path,
        [&finished](std::FILE* out, std::string& why) {
            std::FILE* in = std::fopen(finished.c_str(), "rb");
            if (in == nullptr) return why = Quoted(finished.string()) + ": " + SystemReason(errno), false;
            char chunk[1 << 16];
            bool ok = true;
            for (std::size_t n; ok && (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) {
                ok = std::fwrite(chunk, 1, n, out) == n;
            }
            ok = ok && std::ferror(in) == 0;
            std::fclose(in);
            return ok;
        },
        error);
    ::unlink(finished.c_str());
    return copied;
}

std::string InputPath(const std::string& path) { return path == "-" ? std::string("/dev/stdin") : path; }

}  // namespace orvale::tool
