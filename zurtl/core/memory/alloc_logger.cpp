#include <zurtl/core/memory/alloc_logger.h>

#include <zurtl/core/memory/internal/alloc_report.h>

#include <cstdint>
#include <vector>

namespace rtl {
namespace {

constexpr int kMaxMarkers = 7;

struct Marker {
    const char* file;
    const char* function;
    std::int32_t line;
};

struct MarkerStack {
    Marker markers[kMaxMarkers];
    int count = 0;
};

struct Record {
    MarkerStack stack;
    std::uint32_t size;
};

class MemLogger {
public:
    bool enabled = true;
    MarkerStack stack;
    std::vector<Record> records;
    std::vector<Record> groups;

    static MemLogger& Get() {
        static MemLogger logger;
        return logger;
    }
};

// Suspends logging while the logger changes its own state.
class Suspension {
public:
    explicit Suspension(MemLogger& logger) : logger_(logger), was_(logger.enabled) { logger.enabled = false; }
    ~Suspension() { logger_.enabled = was_; }
    Suspension(const Suspension&) = delete;
    Suspension& operator=(const Suspension&) = delete;

private:
    MemLogger& logger_;
    bool was_;
};

} // namespace

stack_marker::stack_marker(const char* file, const char* function, long line) : pushed_(false) {
    MemLogger& logger = MemLogger::Get();
    const Suspension suspension(logger);
    if (logger.stack.count >= kMaxMarkers) return;
    logger.stack.markers[logger.stack.count++] = {file, function, static_cast<std::int32_t>(line)};
    pushed_ = true;
}

stack_marker::~stack_marker() {
    MemLogger& logger = MemLogger::Get();
    const Suspension suspension(logger);
    if (pushed_ && logger.stack.count > 0) --logger.stack.count;
}

mem_logger_disabler::mem_logger_disabler() : suspended_(MemLogger::Get().enabled) {
    if (suspended_) MemLogger::Get().enabled = false;
}

mem_logger_disabler::~mem_logger_disabler() {
    if (suspended_) MemLogger::Get().enabled = true;
}

unsigned int alloc_count() { return static_cast<unsigned int>(MemLogger::Get().records.size()); }

unsigned int alloc_size() {
    std::uint32_t total = 0;
    for (const Record& record : MemLogger::Get().records) total += record.size;
    return total;
}

void clear_used() { std::vector<Record>().swap(MemLogger::Get().groups); }

namespace internal {
namespace {

bool SameStack(const MarkerStack& a, const MarkerStack& b) {
    if (a.count != b.count) return false;
    for (int i = 0; i < a.count; ++i) {
        const Marker& x = a.markers[i];
        const Marker& y = b.markers[i];
        if (x.file != y.file || x.function != y.function || x.line != y.line) return false;
    }
    return true;
}

} // namespace

void WriteAllocReport(std::ostream& out) {
    MemLogger& logger = MemLogger::Get();
    const Suspension suspension(logger);
    // Groups in the order of their first record; each sums its sizes and counts its records.
    std::vector<std::uint32_t> counts;
    for (const Record& record : logger.records) {
        std::size_t group = 0;
        while (group < logger.groups.size() && !SameStack(logger.groups[group].stack, record.stack)) ++group;
        if (group == logger.groups.size()) {
            logger.groups.push_back({record.stack, 0});
            counts.push_back(0);
        }
        logger.groups[group].size += record.size;
        ++counts[group];
    }
    for (std::size_t group = 0; group < logger.groups.size(); ++group) {
        const Record& entry = logger.groups[group];
        out << entry.size << ", " << counts[group] << ", ";
        for (int i = entry.stack.count - 1; i >= 0; --i) {
            const Marker& marker = entry.stack.markers[i];
            if (i != entry.stack.count - 1) out << ", ";
            out << marker.file << ", " << marker.function << ", " << marker.line;
        }
        out << '\n';
    }
    clear_used();
}

} // namespace internal

} // namespace rtl
