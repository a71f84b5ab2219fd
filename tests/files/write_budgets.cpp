/*
 * Repeats a save under each write limit from 0 to the full size and collects the limits with a
 * wrong outcome.
 */
#include <tests/files/write_budgets.h>

namespace zurtl_test {

std::vector<unsigned> BudgetsHandledWrongly(FailingFileManager& disk, unsigned size, const std::function<bool()>& save,
                                            const std::function<bool(bool failed)>& intact) {
    std::vector<unsigned> wrong;
    for (unsigned budget = 0; budget <= size; ++budget) {
        disk.FailWritesAfter(budget);
        const bool failed = save();
        // Lifts the limit before the files are checked.
        disk.Heal();
        if (failed != (budget < size) || !intact(failed) || disk.OpenFiles() != 0) wrong.push_back(budget);
    }
    return wrong;
}

} // namespace zurtl_test
