// The library's built-in commands. They reach every subsystem (files, chunks, scripts, the console), so they join
// here, above all of them.

#include <zurtl/core/builtin_commands.h>

#include <zurtl/console/commands/processor.h>
#include <zurtl/console/commands/tokenizer.h>
#include <zurtl/console/diagnostics/cache_commands.h>
#include <zurtl/console/history/history_console_impl.h>
#include <zurtl/console/profiler/profiler.h>
#include <zurtl/console/variables/bb_var_registry.h>
#include <zurtl/console/variables/variable_commands.h>
#include <zurtl/core/exception.h>
#include <zurtl/core/life_cycle.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/data/chunk/chunk.h>
#include <zurtl/files/cache/file_pool_commands.h>
#include <zurtl/files/file_manager.h>
#include <zurtl/files/pack_file_manager.h>
#include <zurtl/files/streams/file_streams.h>
#include <zurtl/platform/desktop.h>
#include <zurtl/platform/fault_handler.h>
#include <zurtl/script/lua/senior_vm.h>

#include <cstdlib>

namespace rtl {
namespace simulated_errors {

// An abstract class whose constructor calls its own pure function, through a pointer the compiler cannot see
// through, so that the call reaches the pure-call handler. Outside the unnamed namespace, so that the compiler cannot
// count on knowing every class derived from it.
class PureCaller {
public:
    PureCaller();
    PureCaller(const PureCaller&) = delete;
    PureCaller& operator=(const PureCaller&) = delete;
    virtual ~PureCaller() = default;
    virtual void Pure() = 0;
};

class PureCallee : public PureCaller {
public:
    void Pure() override {}
};

inline PureCaller* volatile g_underConstruction = nullptr;

// The pure call during construction is the fault that the command exists to simulate.
[[gnu::noinline]] inline void CallPure(PureCaller* object) {
    object->Pure(); // NOLINT(clang-analyzer-cplusplus.PureVirtualCall)
}

inline PureCaller::PureCaller() {
    g_underConstruction = this;
    CallPure(g_underConstruction);
}

} // namespace simulated_errors

namespace {

constexpr const char* kAllFiles = "*.*";
constexpr const char* kNoTrueTimeWarning = "This build compiled with __TRUETIME__ symbol undefined\n";

void ProcessorCmd_quit(void*, const char*) { platform::GetDesktop().PostQuit(); }

// Two searches, so that every folder comes before every file while each keeps the finder's order.
void ProcessorCmd_dir(void*, const char* line) {
    if (g_pFileManager == nullptr) return;
    const ZuTokenizer tokens(line);
    const com::zustring pattern = tokens.Argc() > 1 ? com::zustring(tokens[1]) + "/" + kAllFiles : kAllFiles;
    ZuFileFinder* finder = g_pFileManager->GetFileFinder();
    for (const bool listFolders : {true, false}) {
        for (bool found = finder->FindFirst(pattern.c_str()); found; found = finder->FindNext()) {
            if (finder->IsFolder() != listFolders) continue;
            if (listFolders)
                g_pLog->Printf("^2%s\n", finder->GetName());
            else
                g_pLog->Printf("%s\n", finder->GetName());
        }
    }
    finder->Release();
}

void ProcessorCmd_cls(void*, const char*) {
    if (ZuHistoryConsoleImpl* console = ExistingConsole()) console->Clear();
}

// The commands of a profiler that this build does not carry: each says so and does nothing more.
void ProcessorCmd_cw_clear(void*, const char*) {
    *g_pWarning << kNoTrueTimeWarning;
    *g_pLog << "Compuware profiler: Collected data succesfully cleared\n";
}

void ProcessorCmd_cw_snapshot(void*, const char*) {
    *g_pWarning << kNoTrueTimeWarning;
    *g_pLog << "Compuware profiler: Snapshot successfully written to file has been specified.\n";
}

void ProcessorCmd_rtl_saveConsoleInfo(void*, const char* line) {
    const ZuTokenizer tokens(line);
    if (tokens.Argc() != 2) {
        *g_pLog << "Syntax: rtl_saveConsoleInfo <file>" << endl;
        // Without a name there is nothing to write to; a second name is ignored.
        if (tokens.Argc() < 2) return;
    }
    const char* name = tokens[1];
    bool written = false;
    if (g_pFileManager != nullptr) {
        io::basic_ofstream<char> out(g_pFileManager, name, io::StreamModes::kWrite, 0, io::kCreateAlways);
        if (out.is_open()) {
            g_pProcessor->WriteCommandList(out);
            BBVarRegistry::Instance().WriteList(out);
            out.close();
            written = !out.fail();
        }
    }
    if (!written) g_pError->Printf("rtl_saveConsoleInfo: cannot write \"%s\"\n", name);
}

void ProcessorCmd_rtl_pauseVTune(void*, const char*) { profiler::VTunePause(); }

void ProcessorCmd_rtl_resumeVTune(void*, const char*) { profiler::VTuneResume(); }

void ProcessorCmd_rtl_testZipFiles(void*, const char*) {
    if (auto* packs = dynamic_cast<ZuPackFileManager*>(g_pFileManager)) packs->TestAllZipFiles();
}

void ProcessorCmd_rtl_clearChunks(void*, const char*) { ZuChunk::ClearCache(); }

// The kinds of `error`, by number.
enum SimulatedError : int {
    kAccessViolation = 0,
    kStackOverflow = 1,
    kDivisionByZero = 2,
    kPrivilegedInstruction = 3,
    kUnhandledException = 4,
    kFalseVirtualCall = 5,
    kStackDestruction = 6,
    kPureVirtualCall = 7,
};

constexpr const char* kErrorUsage =
    "error <type>\n  type:\n    0 - access violation\n    1 - stack overflow\n    2 - "
    "devision by zero\n    3 - privileged instruction\n    4 - unhandled exception\n    "
    "5 - False virtual call\n    6 - Destruction of stack\n    7 - Pure virtual "
    "function call\n";

void DivideByZero() {
    volatile float zero = 0.0f;
    const float result = 1.0f / zero;
    *g_pLog << "1.0 / 0.0 = " << static_cast<double>(result) << endl;
}

void ProcessorCmd_error(void*, const char* line) {
    // Thrown by `error 4`, to pass through the processor to whoever runs the line.
    class Unhandled : public ZuException {};

    const ZuTokenizer tokens(line);
    if (tokens.Argc() != 2) {
        *g_pLog << kErrorUsage;
        return;
    }
    namespace codes = platform::fault_codes;
    switch (std::atoi(tokens[1])) {
        case kAccessViolation:
        case kFalseVirtualCall:
            platform::RaiseFault(codes::kAccessViolation);
        case kStackOverflow:
            platform::RaiseFault(codes::kStackOverflow);
        case kDivisionByZero:
            DivideByZero();
            return;
        case kPrivilegedInstruction:
            platform::RaiseFault(codes::kPrivInstruction);
        case kUnhandledException:
            throw Unhandled();
        case kPureVirtualCall:
            static_cast<void>(simulated_errors::PureCallee());
            return;
        case kStackDestruction:
        default:
            return;
    }
}

struct Command {
    const char* name;
    ZuCommandCallback callback;
    const char* help;
};

void Register(ZuProcessor& processor, const Command& command) {
    processor.RegisterCommand(command.name, command.callback, nullptr, 0u, command.help);
}

// Registered while the library loads, into the processor that exists before any load-time object.
const bool g_loadTimeCommands = [] {
    const Command commands[] = {
        {"rtl_saveConsoleInfo", ProcessorCmd_rtl_saveConsoleInfo, "Save console commands and variables to <file>"},
        {"rtl_testZipFiles", ProcessorCmd_rtl_testZipFiles, "Test files in working archives."},
        {"error", ProcessorCmd_error, "Simulate error conditions of different kind"},
        {"rtl_clearChunks", ProcessorCmd_rtl_clearChunks, "Clears chunk cache"},
    };
    for (const Command& command : commands) Register(*g_pProcessor, command);
    return true;
}();

} // namespace

void RegisterBuiltinCommands(ZuProcessor& processor) {
    const Command shell[] = {
        {"quit", ProcessorCmd_quit, "Terminate application"},
        {"dir", ProcessorCmd_dir, "Log folders and files in given location"},
        {"cls", ProcessorCmd_cls, "Clear console"},
    };
    for (const Command& command : shell) Register(processor, command);
    RegisterVariableCommands(processor);
    const Command diagnostics[] = {
        {"cw_clear", ProcessorCmd_cw_clear, "CW:DevPartner: Clear collected stats"},
        {"cw_save", ProcessorCmd_cw_snapshot, "CW:DevPartner: Terminate profiling and save stats"},
        {"cw_snapshot", ProcessorCmd_cw_snapshot, "CW:DevPartner: Make snapshot"},
        {"rtl_flushcaches", ProcessorCmd_rtl_flushcaches, "Invalidate all cached resources"},
        {"rtl_listNamedResources", ProcessorCmd_rtl_listNamedResources, "Show list all cached resources"},
        {"rtl_pauseVTune", ProcessorCmd_rtl_pauseVTune, "Pause vtune perfomance analizer"},
        {"rtl_resumeVTune", ProcessorCmd_rtl_resumeVTune, "Resume vtune perfomance analizer"},
    };
    for (const Command& command : diagnostics) Register(processor, command);
    RegisterFilePoolCommands(processor);
    lua::RegisterConsoleCommands();
}

} // namespace rtl
