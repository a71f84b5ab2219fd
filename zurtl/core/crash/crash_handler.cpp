/*
 * Catches faults through the platform's handler and turns the first one reported into a text
 * report. TopLevelFilter receives the fault, drops it if it lies outside the limit modules, and
 * passes a copied record to the installed filter. The default filter then has BuildReport fill
 * g_report, WriteReportFile append it under a dated header, and a message box show it, in that
 * order, since the last two read what the first wrote. The working buffers are static, so the
 * report needs neither large stack arrays nor heap buffers here while the process is failing.
 */
#include <zurtl/core/crash/crash_handler.h>

#include <zurtl/core/crash/fault_description.h>
#include <zurtl/core/crash/fixed_text.h>
#include <zurtl/core/system/messages.h>
#include <zurtl/platform/code_address.h>
#include <zurtl/platform/crash_report_file.h>
#include <zurtl/platform/debug_output.h>
#include <zurtl/platform/fault_handler.h>
#include <zurtl/platform/memory_access.h>

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <cstring>
#include <vector>

namespace com {

// The setting lives in the console (crash_handler_variables.cpp); reading it is one plain integer read, which a
// signal handler may do.
bool BugReportsEnabled();

namespace {

using crash_text::FixedText;

constexpr const char* kReportFile = "Bug report.txt";
constexpr const char* kReportNotWritten = "The bug report could not be written to \"Bug report.txt\"\n";
constexpr std::size_t kReportSize = 4096;
constexpr std::size_t kSeparatorLength = 55;
constexpr std::size_t kHeaderSize = 128;
constexpr std::uint32_t kStackOverflow = 0xC00000FD;
static_assert(FaultRecord::kRegisterCount == platform::FaultContext::kRegisterCount);

std::atomic<CrashHandlerFilter> g_userFilter{nullptr};
bool g_installed = false;
std::vector<void*> g_limitModules;
// Set by the first report and not cleared again, so a process makes one report at most, even after
// the handler is installed anew.
std::atomic<bool> g_reportMade{false};
char g_report[kReportSize];
char g_registers[kReportSize / 4];
// Holds a full report plus its header. The header takes 55 dashes, 22 characters of text, at most
// 16 for time and date with a four-digit year, and 6 for line ends: 99 of the 128 reserved.
char g_entry[kReportSize + kHeaderSize];
zustring g_productVersion;

FaultRecord ToRecord(const platform::FaultContext& context) {
    FaultRecord record;
    record.code = context.code;
    record.signal = context.signal;
    record.address = context.address;
    record.dataAddress = context.dataAddress;
    record.description = context.description;
    std::copy(std::begin(context.registers), std::end(context.registers), record.registers);
    return record;
}

bool IsCode(CrashHandlerFilter filter) {
    return platform::IsMemoryAccessible(reinterpret_cast<const void*>(filter), 1, platform::MemoryAccess::kExecute);
}

// An empty list means no limit, so every fault counts. Once a module is listed, an address that
// belongs to no module is refused.
bool IsOurs(std::uint64_t address) {
    if (g_limitModules.empty()) return true;
    char name[64];
    platform::CodeInfo code;
    platform::DescribeCode(address, false, name, sizeof name, code);
    if (code.moduleBase == 0) return false;
    return std::find(g_limitModules.begin(), g_limitModules.end(), reinterpret_cast<void*>(code.moduleBase)) !=
           g_limitModules.end();
}

// What the platform's fault handler calls for every fault: the user filter for faults of ours, 0 for the others,
// which then go on to the handler installed before ours.
int TopLevelFilter(const platform::FaultContext& context) {
    if (context.code == kStackOverflow) {
        platform::WriteDebugOutput("!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n");
        platform::WriteDebugOutput("EXCEPTION_STACK_OVERFLOW occurred\n");
        platform::WriteDebugOutput("!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n");
    }
    // Read once into a local, so the pointer that is tested is also the one called if another
    // thread changes the filter meanwhile.
    const CrashHandlerFilter filter = g_userFilter.load();
    if (!filter) return 0;
    const FaultRecord record = ToRecord(context);
    if (!IsOurs(record.address)) return 0;
    // Tested again at fault time, because the module that holds the filter may have been unloaded
    // since it was set.
    return IsCode(filter) ? filter(&record) : 0;
}

// The registers are kept out of the stack's way: a deep stack (an overflow) gives up its outer frames instead.
void BuildReport(const FaultRecord* fault) {
    constexpr const char* kRegistersHeading = "\r\nRegisters:\r\n";
    constexpr const char* kEnd = "\r\n\r\n";
    FixedText registers(g_registers, sizeof g_registers);
    if (const char* text = GetRegisterString(fault)) {
        registers.Append(kRegistersHeading);
        registers.Append(text);
    }
    // Measured before any frame is added, so the loop below knows how much room the registers and
    // the ending still need.
    const std::size_t reserve = registers.size() + std::strlen(kEnd);

    FixedText report(g_report, sizeof g_report);
    if (const char* reason = GetFaultReason(fault)) {
        report.Append(reason);
        report.Append("\r\n");
    }
    if (const char* line = GetFirstStackTraceString(kStackAll, fault)) {
        report.Append("\r\nStack:\r\n");
        for (; line; line = GetNextStackTraceString(kStackAll, fault)) {
            // The 2 is for the line end, and >= leaves a byte for the terminating zero. With a
            // reserve of 604, a 60-character frame is refused once the report holds 3430
            // characters, since 3430 + 60 + 2 + 604 = 4096.
            if (report.size() + std::strlen(line) + 2 + reserve >= sizeof g_report) break;
            report.Append(line);
            report.Append("\r\n");
        }
    }
    report.Append(registers.c_str());
    report.Append(kEnd);
}

// False when the file could not take the whole entry (a full disk, a folder without write access).
bool WriteReportFile() {
    FixedText entry(g_entry, sizeof g_entry);
    for (std::size_t i = 0; i < kSeparatorLength; ++i) entry.Append("-");
    entry.Append("\r\n");
    const platform::LocalTime now = platform::CrashLocalTime();
    entry.Append("Bug report created at ");
    entry.AppendDecimal(now.hour, 1);
    entry.Append(":");
    entry.AppendDecimal(now.minute, 1);
    entry.Append(" ");
    entry.AppendDecimal(now.day, 1);
    entry.Append(".");
    entry.AppendDecimal(now.month, 1);
    entry.Append(".");
    entry.AppendDecimal(now.year, 1);
    entry.Append("\r\n\r\n");
    entry.Append(g_report);
    return platform::AppendToFile(kReportFile, entry.c_str(), entry.size());
}

} // namespace

bool SetupCrashHandler() {
    // Done before the handler is installed, so the clock is ready for any fault that reaches it.
    platform::PrepareCrashClock();
    return SetCrashHandlerFilter(DefaultCrashHandlerFilter) == 1;
}

// Also forgets the limit modules, so they must be added again before a later install if the limit
// is still wanted. Does nothing, and keeps the list, when no handler is installed.
void RemoveCrashHandler() {
    if (!g_installed) return;
    platform::RemoveFaultHandler();
    g_installed = false;
    g_userFilter.store(nullptr);
    // Emptied without giving the storage back: this also runs inside the fault handler.
    g_limitModules.clear();
}

// Null removes the handler and returns 1; an address that is not executable returns 0 and keeps
// the previous filter. A later call only swaps the pointer, as the platform handler is installed
// once.
int SetCrashHandlerFilter(CrashHandlerFilter filter) {
    if (!filter) {
        RemoveCrashHandler();
        return 1;
    }
    if (!IsCode(filter)) return 0;
    // Stored before the install, so a fault arriving right after it already finds a filter.
    g_userFilter.store(filter);
    if (!g_installed) {
        platform::InstallFaultHandler(TopLevelFilter);
        g_installed = true;
    }
    return 1;
}

int AddCrashHandlerLimitModule(void* module) {
    if (!module) return 0;
    g_limitModules.push_back(module);
    return 1;
}

unsigned GetLimitModuleCount() { return static_cast<unsigned>(g_limitModules.size()); }

// Returns 1 on success, -1 when the array cannot be written over its full stated size, and -2 when
// it is too small: three modules with size 2 give -2 and nothing is copied.
int GetLimitModulesArray(void** modules, unsigned size) {
    if (!platform::IsMemoryAccessible(modules, std::size_t{size} * sizeof(void*), platform::MemoryAccess::kWrite))
        return -1;
    if (size < g_limitModules.size()) return -2;
    std::copy(g_limitModules.begin(), g_limitModules.end(), modules);
    return 1;
}

std::int32_t DefaultCrashHandlerFilter(const FaultRecord* fault) {
    if (!BugReportsEnabled()) return 1;
    if (platform::IsDebuggerAttached()) return 0;
    std::feclearexcept(FE_ALL_EXCEPT);
    // Removed before the report is built, so a fault raised while building it does not come back
    // into this filter.
    RemoveCrashHandler();
    // The exchange lets exactly one caller through when several threads fault together; the others
    // return 0 and leave the shared buffers alone.
    if (g_reportMade.exchange(true)) return 0;
    BuildReport(fault);
    // The file is complete before any window is tried; the window still shows a report that the file lacks.
    if (!WriteReportFile()) platform::WriteDebugOutput(kReportNotWritten);
    Sys_MessageBox("Error!", g_report, kMessageBoxOkCancel | kMessageBoxStop);
    return 1;
}

void SetProductVersionString(const zustring& version) { g_productVersion = version; }

} // namespace com
