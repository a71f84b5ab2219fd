#pragma once

#include <cstddef>
#include <memory>

namespace platform {

/// Inflates a raw deflate stream (no header, no trailer), as zip entries hold it, in steps over buffers that the
/// caller fills and empties. One thread at a time. Where the whole stream and its inflated size are at hand,
/// `InflateWhole` is much faster.
///
///     platform::RawInflater inflater;
///     if (!inflater.Start()) return false;
///     auto step = inflater.Inflate(input, inputSize, output, outputSize);
///     // step.consumed input bytes were used, step.produced output bytes written
class RawInflater {
public:
    enum class Outcome {
        kGoing,  ///< more input or room may give more output
        kEnded,  ///< the stream's last block is complete
        kFailed, ///< the data is not a valid deflate stream (or memory ran out)
    };
    struct Step {
        Outcome outcome = Outcome::kGoing;
        std::size_t consumed = 0;
        std::size_t produced = 0;
    };

    RawInflater();
    ~RawInflater();
    RawInflater(const RawInflater&) = delete;
    RawInflater& operator=(const RawInflater&) = delete;

    /// Prepares a new stream; false when the inflater cannot be made. Starting again restarts the stream.
    bool Start();
    /// Inflates what fits; a stream that was not started fails.
    Step Inflate(const unsigned char* input, std::size_t inputSize, unsigned char* output, std::size_t outputSize);

private:
    struct Stream;
    std::unique_ptr<Stream> stream_;
};

/// Inflates the whole raw deflate stream in `input` into `output`, which it must fill exactly; false when the data
/// is broken, ends early, or inflates to another size (then `output` holds no meaningful bytes), or when memory runs
/// out. Safe from any thread: each thread keeps its own inflater, made on its first call.
///
///     if (!platform::InflateWhole(packed, packedSize, output, size)) { /* not a stream of exactly size bytes */ }
bool InflateWhole(const unsigned char* input, std::size_t inputSize, unsigned char* output, std::size_t outputSize);

} // namespace platform
