// A file port's side of one job: the bytes go to the file as WritePrinter
// accepts them, so that no job is held whole in memory. A job replacing
// the file is written beside it and put in its place (or appended to it)
// when it ends, so that a job reaches the file whole or not at all.
#pragma once

#include "platform_test/spooler_control.h"

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>

namespace orvale::platform::spooler {

class FilePortJob {
public:
    // Opens the file the job is written to; a failure is kept for Commit.
    FilePortJob(const TestPort& port, unsigned jobId);
    ~FilePortJob();
    FilePortJob(const FilePortJob&) = delete;
    FilePortJob& operator=(const FilePortJob&) = delete;

    // Writes the bytes; a failure is kept for Commit. `allowed`: how many
    // more bytes the port's file may take, none for no bound.
    void Write(std::span<const std::uint8_t> bytes, std::optional<std::size_t>& allowed);
    // The job made whole in the port's file; false when any write failed.
    bool Commit();
    // The job taken back out of the port's file.
    void Discard();

private:
    std::filesystem::path target_;
    std::filesystem::path writing_;  // the file being written
    bool append_;
    std::ofstream out_;
    bool failed_ = false;
    bool done_ = false;
};

}  // namespace orvale::platform::spooler
