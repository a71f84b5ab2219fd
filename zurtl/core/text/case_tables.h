#pragma once

#include <zurtl/core/export.h>

/// The two 256-entry tables through which every case-insensitive comparison of the library folds its bytes. They
/// fold ASCII letters only and map every other byte to itself, so folding never damages UTF-8 text. The tables are
/// constant and filled before any code runs, so load-time objects may use them whatever the link order.
///
///     com::fast_tolower('A');      // 'a'
///     com::fast_toupper[0xE9];     // 0xE9: not an ASCII letter
namespace com {

/// A table from each value of `Char` up to `kLargest` to another value.
template <typename Char, unsigned kLargest>
struct TableCharConverter {
    Char m_table[kLargest + 1];

    constexpr Char operator[](Char c) const { return m_table[c]; }
    /// The same for a `char`, whatever its signedness.
    constexpr char operator()(char c) const { return static_cast<char>(m_table[static_cast<unsigned char>(c)]); }
};

using CaseTable = TableCharConverter<unsigned char, 255>;

extern ZURTL_API const CaseTable fast_tolower;
extern ZURTL_API const CaseTable fast_toupper;

namespace init_support {

/// Kept so that units which once filled the tables through a guard object still build; the tables are constant,
/// so the guard has nothing to do.
class TableCharConverterInit {
public:
    constexpr TableCharConverterInit() = default;
};

} // namespace init_support
} // namespace com
