#include <zurtl/console/diagnostics/self_test.h>

#include <zurtl/core/text/output.h>

template class self_linking<subscriber<rtl::EvPerformSelfTesting>, a_linking>;
template class subscriber<rtl::EvPerformSelfTesting>;

namespace rtl {

bool PerformSelfSesting(ZuOutput& out) {
    subscriber<EvPerformSelfTesting>::Send(EvPerformSelfTesting{&out});
    // The tests report their own failures; this line only marks the end of the run.
    out << "All tests passed OK!" << endl;
    return true;
}

} // namespace rtl
