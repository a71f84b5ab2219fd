#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>

#include <cstdint>

namespace io {

/// The application's identity and the local time at which the stamp was made, for hosts that mark their files.
///
///     io::VersionStamp stamp;           // product = the application's name
///     stamp.m_stamp;                    // "2005-03-07 09:05:02"
struct ZURTL_API VersionStamp {
    /// The product is `product`, or the application's name when that is empty; the other names and the numbers
    /// are those the host gave `rtl::ApplicationData::SetApplicationInfo`.
    explicit VersionStamp(const com::zustring& product = com::zustring());

    /// `seconds` since 1970 in local time as "YYYY-MM-DD hh:mm:ss".
    static com::zustring FormatLocalTime(std::int64_t seconds);

    com::zustring m_product;
    com::zustring m_secondName;
    com::zustring m_thirdName;
    unsigned m_firstNumber = 0;
    unsigned m_secondNumber = 0;
    com::zustring m_stamp;
};

} // namespace io
