// A file port's job, written as it arrives.
#include "file_port.h"

#include <string>

namespace orvale::platform::spooler {

namespace fs = std::filesystem;

// Streams one job into a working file beside the target, named after the target and job id, as in
// "out.prn.spooling-7". Open and write failures are latched in failed_, which stops later writes
// and makes Commit refuse the job. Commit renames or appends the working file; a job destroyed
// unsettled is discarded.
FilePortJob::FilePortJob(const TestPort& port, unsigned jobId) : target_(port.hostPath), append_(port.appendJobs) {
    writing_ = target_;
    writing_ += ".spooling-" + std::to_string(jobId);
    out_.open(writing_, std::ios::binary | std::ios::trunc);
    failed_ = !out_;
}

FilePortJob::~FilePortJob() {
    if (!done_) Discard();
}

void FilePortJob::Write(std::span<const std::uint8_t> bytes, std::optional<std::size_t>& allowed) {
    if (failed_ || bytes.empty()) return;
    std::size_t count = bytes.size();
    if (allowed) {
        // With 10 bytes allowed and 25 given, 10 are written, the allowance drops to 0 and the
        // short count marks the job failed.
        count = std::min(count, *allowed);
        *allowed -= count;
    }
    out_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(count));
    // On disk before the call returns: the stream keeps nothing back.
    out_.flush();
    failed_ = !out_ || count < bytes.size();
}

namespace {

// Appends the file `from` to `to` in blocks; false when either fails.
bool AppendFile(const fs::path& from, const fs::path& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary | std::ios::app);
    if (!in || !out) return false;
    char block[1 << 16];
    // The last, partial block makes read fail yet leaves gcount above 0, so it is still written.
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        if (!out.write(block, in.gcount())) return false;
    }
    out.close();
    return in.eof() && !out.fail();
}

}  // namespace

bool FilePortJob::Commit() {
    out_.close();
    if (failed_ || out_.fail()) {
        Discard();
        return false;
    }
    std::error_code ec;
    const std::uintmax_t sizeBefore = fs::exists(target_, ec) ? fs::file_size(target_, ec) : 0;
    const bool whole = append_ ? AppendFile(writing_, target_) : (fs::rename(writing_, target_, ec), !ec);
    // A half-done append is cut back to the old length.
    if (!whole && append_ && fs::exists(target_, ec)) fs::resize_file(target_, sizeBefore, ec);
    Discard();
    return whole;
}

void FilePortJob::Discard() {
    done_ = true;
    if (out_.is_open()) out_.close();
    std::error_code ec;
    fs::remove(writing_, ec);
}

}  // namespace orvale::platform::spooler
