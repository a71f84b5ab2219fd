#include <zurtl/math/linear/routines.h>

#include <zurtl/core/system/cpu_id.h>
#include <zurtl/math/linear/internal/kernel_tables.h>
#include <zurtl/math/linear/internal/routine_startup.h>
#include <zurtl/math/math_exception.h>

namespace mt {

routines<float> math_unit<float>::rout{};
math_unit<float>::table_map* math_unit<float>::m_prouts = nullptr;
const math_unit<float>::table_map::value_type* math_unit<float>::m_cur_cpu = nullptr;

namespace {

using Unit = math_unit<float>;

// The built-in tables, registered on first use so that no other unit's load order matters. Processors have lost
// the 3DNow! instructions, so that name carries the portable kernels.
void RegisterBuiltInTables() {
    static const math_unit_registrar amd3DNow("3DNow", kernels::kPortable);
    static const math_unit_registrar fpu("FPU", kernels::kPortable);
    static const math_unit_registrar sse("SSE", kernels::kSse);
}

} // namespace

math_unit_registrar::math_unit_registrar(const com::zustring& name, const routines<float>& table) : m_table(&table) {
    if (!Unit::m_prouts) Unit::m_prouts = new Unit::table_map;
    (*Unit::m_prouts)[name] = &table;
    Unit::m_cur_cpu = nullptr;
}

math_unit_registrar::~math_unit_registrar() {
    if (!Unit::m_prouts) return;
    Unit::table_map& tables = *Unit::m_prouts;
    for (auto entry = tables.begin(); entry != tables.end(); ++entry) {
        if (entry->second != m_table) continue;
        if (Unit::m_cur_cpu == &*entry) Unit::m_cur_cpu = nullptr;
        tables.erase(entry);
        break;
    }
    if (tables.empty()) {
        delete Unit::m_prouts;
        Unit::m_prouts = nullptr;
    }
}

void SelectRoutines(const com::zustring& name) {
    if (!Unit::m_prouts) return;
    const auto entry = Unit::m_prouts->find(name);
    if (entry == Unit::m_prouts->end()) throw no_math_impl(name);
    Unit::m_cur_cpu = &*entry;
    Unit::rout = *entry->second;
}

com::zustring GetSelectedRoutines() {
    if (!Unit::m_cur_cpu) return com::zustring();
    return Unit::m_cur_cpu->first;
}

void InitMath() {
    RegisterRoutineCommands();
    RegisterBuiltInTables();
    // Routine selection needs only the feature flags: the clock is not measured.
    const rtl::cpu_id cpu(rtl::cpu_id::Clock::kSkip);
    try {
        SelectRoutines(cpu.sse ? "SSE" : cpu.amd_3dnow ? "3DNow" : "FPU");
    } catch (const no_math_impl&) { SelectRoutines("FPU"); }
}

} // namespace mt
