#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>

#include <cstdint>

namespace com {

/// Reports the lifetime of a scope on `rtl::g_pLog` as one line: the name, immediately followed by the seconds with
/// six decimals, then " sec.".
///
///     {
///         com::Stopwatch watch("Load");
///         LoadPack();
///     }                                      // "Load1.500000 sec."
///
/// Writes to the log output, which is not synchronised: use it on the thread that owns the outputs.
class ZURTL_API Stopwatch {
public:
    explicit Stopwatch(const com::zustring& name);
    ~Stopwatch();
    Stopwatch(const Stopwatch&) = delete;
    Stopwatch& operator=(const Stopwatch&) = delete;

private:
    std::uint64_t m_startMilliseconds;
    com::zustring m_name;
};

} // namespace com
