#include <zurtl/core/life_cycle.h>

#include <zurtl/console/commands/processor_impl.h>
#include <zurtl/console/diagnostics/monitor_link.h>
#include <zurtl/console/history/history_console_impl.h>
#include <zurtl/core/application_data.h>
#include <zurtl/core/builtin_commands.h>
#include <zurtl/core/crash/crash_handler.h>
#include <zurtl/core/crash/purecall_handler.h>
#include <zurtl/core/memory/hunk_manager.h>
#include <zurtl/core/memory/mem_manager.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/core/time/clocks.h>
#include <zurtl/math/linear/routines.h>
#include <zurtl/platform/debug_output.h>
#include <zurtl/platform/pure_call.h>
#include <zurtl/platform/stderr_capture.h>

#include <algorithm>

namespace rtl {
namespace {

// One pass of the standard-error capture delivers at most this much, as one message.
constexpr std::size_t kStdErrChunk = 16383;
// Outputs format at most this much a call, so a chunk is written in pieces of it.
constexpr int kOutputPiece = 1023;
constexpr const char* kUnknownApplication = "UnknownApplication";
// The library clock advances by at most this much a tick, so that a pause does not leap ahead; the first tick
// counts this much too.
constexpr std::uint32_t kLongestTick = 200;

bool g_builtinsRegistered = false;
ZuMemManager* g_memManager = &ZuDefaultMemManager::Instance();

bool IsDefaultManager(const ZuMemManager* manager) { return manager == &ZuDefaultMemManager::Instance(); }

// Gives up a manager that `rtl::Init` made; the static default manager stays.
void ReleaseMemManager() {
    if (g_memManager && !IsDefaultManager(g_memManager)) g_memManager->Release();
    g_memManager = &ZuDefaultMemManager::Instance();
}

ZuHistoryConsoleImpl* g_console = nullptr;
std::uint32_t g_libraryClock = 0;
std::uint32_t g_previousTick = 0;
bool g_firstConsoleTick = false;

void TickConsole() {
    const std::uint32_t now = Sys_GetTime();
    g_libraryClock += g_firstConsoleTick ? kLongestTick : std::min(now - g_previousTick, kLongestTick);
    g_firstConsoleTick = false;
    g_previousTick = now;
    g_console->TimeTick(g_libraryClock);
}

using StdErrTake = platform::stderr_capture::Take;

// Set while the error output has a piece of a long line that its end has not followed yet.
bool g_stdErrLineOpen = false;

// Copies one chunk of captured standard error to the error output, as one message; false when nothing was ready.
// A tick takes whole lines; the message ends with the output's own line break, and only a line too long for one
// chunk goes out in pieces that the break does not cut.
bool PumpStdErrPipe(StdErrTake take) {
    char buffer[kStdErrChunk];
    const platform::stderr_capture::ReadScope scope;
    const std::size_t got = platform::stderr_capture::Read(buffer, kStdErrChunk, take);
    if (got == 0) return false;
    const bool endsLine = buffer[got - 1] == '\n';
    const std::size_t length = endsLine ? got - 1 : got;
    for (std::size_t offset = 0; offset < length; offset += kOutputPiece) {
        const int piece = static_cast<int>(std::min<std::size_t>(kOutputPiece, length - offset));
        g_pError->Printf("%.*s", piece, buffer + offset);
    }
    g_stdErrLineOpen = !endsLine && got == kStdErrChunk;
    if (!g_stdErrLineOpen) endl(*g_pError);
    return true;
}

void DeliverStdErrAndStop() {
    while (PumpStdErrPipe(StdErrTake::kEverything)) {}
    if (g_stdErrLineOpen) endl(*g_pError); // the rest ended exactly with a chunk
    g_stdErrLineOpen = false;
    platform::stderr_capture::Stop();
}

// The library's attach and detach steps: they run once, when the library loads and when it unloads.
class EntryPoint {
public:
    EntryPoint() {
        com::g_underDebugger = platform::IsDebuggerAttached();
        platform::WriteDebugOutput("ZuRtl Initializing!\n");
        com::SetupCrashHandler();
        platform::SetPureCallHandler(PurecallHandler);
        // The math kernels are chosen here, before any host code runs, so that every caller finds them in place.
        mt::InitMath();
    }
    ~EntryPoint() {
        if (platform::stderr_capture::IsActive()) DeliverStdErrAndStop();
        platform::WriteDebugOutput("ZuRtl Terminating!\n");
        com::RemoveCrashHandler();
        platform::SetPureCallHandler(nullptr);
    }
    EntryPoint(const EntryPoint&) = delete;
    EntryPoint& operator=(const EntryPoint&) = delete;
};

const EntryPoint g_entryPoint;

} // namespace

ZuFileManager* g_pFileManager = nullptr;

Status Init(ZuMemManagerType type, const com::zustring& applicationName, unsigned version) {
    ApplicationData::GetInstance()->SetApplicationInfo(applicationName.empty() ? kUnknownApplication : applicationName,
                                                       com::zustring(), com::zustring(), 0, 0);
    // A capture that cannot start is not an error: the tick then finds nothing.
    platform::stderr_capture::Start();

    // One hunk per process: a second start gives the first one back.
    ReleaseMemManager();
    g_memManager = nullptr;
    switch (type) {
        case ZuMemManagerType::kDefault:
            g_memManager = &ZuDefaultMemManager::Instance();
            break;
        case ZuMemManagerType::kHunk:
            g_memManager = ZuHunkMemManager::Create();
            if (!g_memManager) return kFail;
            break;
        default:
            return kFail;
    }
    if (version != kInterfaceVersion) return kFail;
    return kOk;
}

Status TimeTick() {
    PumpStdErrPipe(StdErrTake::kWholeLines);
    ZuProcessorImpl::Instance().TimeTick();
    if (g_console != nullptr) TickConsole();
    return kOk;
}

Status Release() {
    // Standard error first: what waits there may still go to outputs that print into the console.
    DeliverStdErrAndStop();
    delete g_console;
    g_console = nullptr;
    ReleaseMemManager();
    ReleaseDataMonitor();
    return kOk;
}

ZuHistoryConsole* GetConsole() {
    if (g_console == nullptr) {
        g_console = new ZuHistoryConsoleImpl;
        g_firstConsoleTick = true;
    }
    return g_console;
}

ZuProcessor* GetProcessor() {
    if (!g_builtinsRegistered) {
        g_builtinsRegistered = true;
        RegisterBuiltinCommands(*g_pProcessor);
    }
    if (g_console != nullptr) g_console->SetProcessor(&ZuProcessorImpl::Instance());
    return g_pProcessor;
}

ZuMemManager* GetMemManager() { return g_memManager; }

ZuHistoryConsoleImpl* ExistingConsole() { return g_console; }

Status SetFileManager(ZuFileManager* manager) {
    g_pFileManager = manager;
    return kOk;
}

} // namespace rtl

namespace com {
bool g_underDebugger = false;
} // namespace com
