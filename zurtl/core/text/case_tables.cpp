#include <zurtl/core/text/case_tables.h>

namespace com {
namespace {

constexpr int kCaseDistance = 'a' - 'A';

constexpr CaseTable MakeTable(unsigned char first, unsigned char last, int shift) {
    CaseTable table{};
    for (unsigned c = 0; c <= 255; ++c) {
        const bool folds = c >= first && c <= last;
        table.m_table[c] = static_cast<unsigned char>(folds ? static_cast<int>(c) + shift : static_cast<int>(c));
    }
    return table;
}

} // namespace

// Constant-initialised: no code runs to fill them, so no load-time object can see them empty.
constinit const CaseTable fast_tolower = MakeTable('A', 'Z', kCaseDistance);
constinit const CaseTable fast_toupper = MakeTable('a', 'z', -kCaseDistance);

} // namespace com
