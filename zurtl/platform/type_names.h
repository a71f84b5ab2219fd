#pragma once

#include <typeinfo>

namespace platform {

/// The source-level name of a type, such as "rtl::ArchiveException"; kept for the life of the process, so the
/// pointer may be stored. Safe to call from any thread.
const char* DemangledTypeName(const std::type_info& type);

} // namespace platform
