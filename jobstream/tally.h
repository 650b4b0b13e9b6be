// The figures of a job counted as its bytes are written: pages, raster
// rows and vectors, whether it is a firmware update, and whether it ended
// whole, from bytes in pieces of any size cut anywhere, without keeping the
// job or its rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "jobstream/tokens.h"

namespace orvale::jobstream {

// Counts what DecodeWholeJobLayout finds in the whole job: the same pages,
// rows and vectors, and a job it refuses is refused at the same byte for
// the same reason. After a refusal the bytes are only counted.
class JobTally {
public:
    JobTally();
    ~JobTally();
    JobTally(JobTally&&) noexcept;
    JobTally& operator=(JobTally&&) noexcept;

    // The job's next bytes.
    void Add(std::span<const std::uint8_t> bytes);
    // The job ends: true when it ended whole. Later bytes are only counted.
    bool Finish();

    // Every byte added.
    std::size_t bytes() const;
    // Of the job up to where it was refused, if it was.
    std::size_t pages() const;
    std::size_t rasterRows() const;
    std::size_t vectors() const;
    bool firmware() const;
    // Finished, and whole.
    bool whole() const;
    // Why the job is not whole: where it was refused, or that it ended
    // short. Empty while it is not refused and not finished.
    const DecodeError& error() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace orvale::jobstream
