#include <zurtl/platform/raw_inflater.h>

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <limits>

namespace platform {
namespace {

// Negative window bits select a raw stream; 15 is the largest window, which every deflate stream fits.
constexpr int kRawWindowBits = -15;
constexpr std::size_t kLargestPiece = std::numeric_limits<uInt>::max();

struct FreeDecompressor {
    void operator()(libdeflate_decompressor* decompressor) const { ::libdeflate_free_decompressor(decompressor); }
};

// Making one costs about a fifth of inflating a 4 KB text, so each thread keeps the one it made.
libdeflate_decompressor* ThreadDecompressor() {
    thread_local const std::unique_ptr<libdeflate_decompressor, FreeDecompressor> decompressor(
        ::libdeflate_alloc_decompressor());
    return decompressor.get();
}

} // namespace

struct RawInflater::Stream {
    z_stream z{};
    bool started = false;

    ~Stream() {
        if (started) ::inflateEnd(&z);
    }
};

RawInflater::RawInflater() : stream_(std::make_unique<Stream>()) {}

RawInflater::~RawInflater() = default;

bool RawInflater::Start() {
    if (stream_->started) return ::inflateReset(&stream_->z) == Z_OK;
    stream_->z = z_stream{};
    stream_->started = ::inflateInit2(&stream_->z, kRawWindowBits) == Z_OK;
    return stream_->started;
}

RawInflater::Step RawInflater::Inflate(const unsigned char* input, std::size_t inputSize, unsigned char* output,
                                       std::size_t outputSize) {
    Step step;
    if (!stream_->started) {
        step.outcome = Outcome::kFailed;
        return step;
    }
    z_stream& z = stream_->z;
    z.next_in = const_cast<Bytef*>(input); // zlib does not write the input; its interface predates const
    z.avail_in = static_cast<uInt>(std::min(inputSize, kLargestPiece));
    z.next_out = output;
    z.avail_out = static_cast<uInt>(std::min(outputSize, kLargestPiece));
    const uInt inBefore = z.avail_in, outBefore = z.avail_out;
    // Asking to finish lets zlib skip its window (a 32 KB block and a copy of the output) whenever the rest of the
    // stream fits the buffers; when it does not, zlib keeps the window and goes on as without a flush.
    const int result = ::inflate(&z, Z_FINISH);
    step.consumed = inBefore - z.avail_in;
    step.produced = outBefore - z.avail_out;
    if (result == Z_STREAM_END)
        step.outcome = Outcome::kEnded;
    else if (result == Z_OK || result == Z_BUF_ERROR) // Z_BUF_ERROR: no progress was possible with these buffers
        step.outcome = Outcome::kGoing;
    else
        step.outcome = Outcome::kFailed;
    return step;
}

bool InflateWhole(const unsigned char* input, std::size_t inputSize, unsigned char* output, std::size_t outputSize) {
    libdeflate_decompressor* decompressor = ThreadDecompressor();
    // Without a count to return, the output must come out exactly full: a shorter or longer stream fails.
    return decompressor != nullptr && ::libdeflate_deflate_decompress(decompressor, input, inputSize, output,
                                                                      outputSize, nullptr) == LIBDEFLATE_SUCCESS;
}

} // namespace platform
