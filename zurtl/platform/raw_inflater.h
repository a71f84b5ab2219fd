#pragma once

#include <cstddef>
#include <memory>

namespace platform {

/// Inflates a raw deflate stream (no header, no trailer), as zip entries hold it, in steps over buffers that the
/// caller fills and empties. One thread at a time.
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

} // namespace platform
