#pragma once

#include <zurtl/core/events/subscriber.h>
#include <zurtl/core/export.h>

class ZuOutput;

namespace rtl {

/// Asks every self test of the process to run and report into `out`. A module with a self test subscribes:
///
///     struct ArchiveSelfTest : subscriber<rtl::EvPerformSelfTesting> {
///         void Receive(const rtl::EvPerformSelfTesting& event) override { *event.out << "archives OK" << endl; }
///     };
struct EvPerformSelfTesting {
    ZuOutput* out;
};

/// Sends `EvPerformSelfTesting` to every self test, newest first, then writes "All tests passed OK!"; true. The
/// host's thread.
ZURTL_API bool PerformSelfSesting(ZuOutput& out);

} // namespace rtl

extern template class ZURTL_API self_linking<subscriber<rtl::EvPerformSelfTesting>, a_linking>;
extern template class ZURTL_API subscriber<rtl::EvPerformSelfTesting>;
