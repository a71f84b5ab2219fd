#pragma once

#include <tests/support/failing_file_manager.h>

#include <functional>
#include <vector>

namespace zurtl_test {

/// Saves one document of `size` bytes once for every write budget of `disk` from 0 to `size` bytes, as a disk that
/// fills up at each byte in turn. `save` writes the document and returns whether the writer reported a failure (its
/// status, exception or flag); it must report one exactly when the budget is below `size`. `intact(failed)` then tells
/// whether the files hold what they must after that outcome: the old content after a failure, the document after a
/// success. Gives the budgets where either went wrong, and where a file was left open; empty when all went right.
///
///     EXPECT_EQ(BudgetsHandledWrongly(disk_, 43, save, intact), std::vector<unsigned>{});
std::vector<unsigned> BudgetsHandledWrongly(FailingFileManager& disk, unsigned size, const std::function<bool()>& save,
                                            const std::function<bool(bool failed)>& intact);

} // namespace zurtl_test
