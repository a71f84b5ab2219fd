#pragma once

#include <ostream>

namespace rtl::internal {

/// Groups the allocation records by their marker stacks and writes one line per group, logging suspended meanwhile.
void WriteAllocReport(std::ostream& out);

} // namespace rtl::internal
