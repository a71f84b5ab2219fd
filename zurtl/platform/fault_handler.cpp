#include <zurtl/platform/fault_handler.h>

#include <zurtl/platform/code_address.h>
#include <zurtl/platform/memory_access.h>
#include <zurtl/platform/stderr_capture.h>

#include <cxxabi.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <iterator>

namespace platform {

namespace {

// SIGABRT comes from `abort`, and so from a failed assertion.
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGABRT};
// Room for the report: symbol lookup and demangling run on this stack after an overflow.
constexpr std::size_t kAlternateStackSize = 256 * 1024;
// An access this close below or above the stack pointer is the stack running out.
constexpr std::uintptr_t kStackOverflowReach = 1024 * 1024;
constexpr long kWaitNanoseconds = 10'000'000;

struct sigaction g_previous[std::size(kSignals)];
std::terminate_handler g_previousTerminate = nullptr;
bool g_installed = false;
std::atomic<FaultCallback> g_callback{nullptr};
// The thread whose fault is being decided; a fault of that thread meanwhile jumps back to the guard, and every other
// thread's fault waits. Once a fault is decided as handled, the process ends with it, so the others wait for good.
std::atomic<long> g_decidingThread{0};
// Set when the handler was removed while a fault was being decided: it is removed once that fault is passed on.
bool g_removeAfterDecision = false;
sigjmp_buf g_guard;
char g_exceptionText[512];
const AlternateSignalStack* g_installingThreadStack = nullptr;
// Where `RaiseFault` was called from: the address that its fault reports.
std::atomic<std::uintptr_t> g_raiseSite{0};

long ThreadId() { return ::syscall(SYS_gettid); }

std::uint16_t ReadSegment(int which) {
    std::uint16_t value = 0;
    switch (which) {
        case 0:
            asm volatile("mov %%cs, %0" : "=r"(value));
            break;
        case 1:
            asm volatile("mov %%ds, %0" : "=r"(value));
            break;
        case 2:
            asm volatile("mov %%ss, %0" : "=r"(value));
            break;
        case 3:
            asm volatile("mov %%es, %0" : "=r"(value));
            break;
        case 4:
            asm volatile("mov %%fs, %0" : "=r"(value));
            break;
        default:
            asm volatile("mov %%gs, %0" : "=r"(value));
            break;
    }
    return value;
}

// Copies the registers of a machine context in the order that `FaultContext` keeps them.
void ReadRegisters(const ucontext_t& context, std::uint64_t* registers) {
    const greg_t* g = context.uc_mcontext.gregs;
    const int order[] = {REG_RAX, REG_RBX, REG_RCX, REG_RDX, REG_RSI, REG_RDI, REG_RBP, REG_RSP, REG_R8,
                         REG_R9,  REG_R10, REG_R11, REG_R12, REG_R13, REG_R14, REG_R15, REG_RIP, REG_EFL};
    int i = 0;
    for (const int index : order) registers[i++] = static_cast<std::uint64_t>(g[index]);
    // The kernel packs cs, gs and fs into one word; ds and es are those of every user thread.
    const auto packed = static_cast<std::uint64_t>(g[REG_CSGSFS]);
    registers[i++] = packed & 0xFFFF;
    registers[i++] = ReadSegment(1);
    registers[i++] = ReadSegment(2);
    registers[i++] = ReadSegment(3);
    registers[i++] = (packed >> 32) & 0xFFFF;
    registers[i++] = (packed >> 16) & 0xFFFF;
}

std::uint32_t CodeOf(int signal, const siginfo_t& info, const ucontext_t& context) {
    namespace codes = fault_codes;
    // A fault that `RaiseFault` queued carries its code with it.
    if (info.si_code == SI_QUEUE && info.si_pid == ::getpid())
        return static_cast<std::uint32_t>(info.si_value.sival_int);
    switch (signal) {
        case SIGSEGV: {
            const auto touched = reinterpret_cast<std::uintptr_t>(info.si_addr);
            const auto stack = static_cast<std::uintptr_t>(context.uc_mcontext.gregs[REG_RSP]);
            const bool nearStack = touched + kStackOverflowReach > stack && touched < stack + kStackOverflowReach;
            return nearStack && touched != 0 ? codes::kStackOverflow : codes::kAccessViolation;
        }
        case SIGBUS:
            return info.si_code == BUS_ADRALN ? codes::kDatatypeMisalignment : codes::kInPageError;
        case SIGILL:
            return info.si_code == ILL_PRVOPC || info.si_code == ILL_PRVREG ? codes::kPrivInstruction
                                                                            : codes::kIllegalInstruction;
        case SIGFPE:
            switch (info.si_code) {
                case FPE_INTDIV:
                    return codes::kIntDivideByZero;
                case FPE_INTOVF:
                    return codes::kIntOverflow;
                case FPE_FLTDIV:
                    return codes::kFltDivideByZero;
                case FPE_FLTOVF:
                    return codes::kFltOverflow;
                case FPE_FLTUND:
                    return codes::kFltUnderflow;
                case FPE_FLTRES:
                    return codes::kFltInexactResult;
                case FPE_FLTSUB:
                    return codes::kArrayBoundsExceeded;
                default:
                    return codes::kFltInvalidOperation;
            }
        case SIGTRAP:
            return info.si_code == TRAP_TRACE ? codes::kSingleStep : codes::kBreakpoint;
        case SIGABRT:
            return codes::kFatalAppExit;
        default:
            return 0;
    }
}

// What handled one of our signals before us.
const struct sigaction& PreviousAction(int signal) {
    std::size_t index = 0;
    while (kSignals[index] != signal) ++index;
    return g_previous[index];
}

void RestoreActions() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &g_previous[i], nullptr);
    std::set_terminate(g_previousTerminate);
}

// One fault at a time: a fault on another thread waits here until this one is passed on, or for good when it ends
// the process. Only the deciding thread delivers the waiting standard-error text, so it comes out once; it does so
// again after the callback, for what a host's filter wrote.
int Decide(const FaultContext& fault) {
    long expected = 0;
    while (!g_decidingThread.compare_exchange_strong(expected, ThreadId())) {
        expected = 0;
        const timespec pause{0, kWaitNanoseconds};
        ::nanosleep(&pause, nullptr);
    }
    stderr_capture::DeliverToDebugOutput();
    int verdict = 0;
    const FaultCallback callback = g_callback.load();
    if (callback && sigsetjmp(g_guard, 1) == 0) verdict = callback(fault);
    stderr_capture::DeliverToDebugOutput();
    if (verdict == 1) return verdict;
    if (g_removeAfterDecision) {
        g_removeAfterDecision = false;
        RestoreActions();
    }
    g_decidingThread.store(0);
    return verdict;
}

// Ends the process by `signal` with its default action. A fault the kernel raised for an instruction happens again
// when the handler returns, which lets a core dump show the faulting instruction itself.
void DieBy(int signal, const siginfo_t* info) {
    struct sigaction byDefault = {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(signal, &byDefault, nullptr);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigaddset(&unblocked, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &unblocked, nullptr);
    if (info && info->si_code > 0 && signal != SIGTRAP) return;
    ::raise(signal);
}

// A call to an address that holds no code (a null function pointer) faults before its callee has a frame, at an
// instruction that no unwinder knows. Seen from the context the call has not happened yet: the instruction is the
// call one byte before the return address that it pushed, and the stack is as the caller left it. The faulting
// frame then unwinds and reports like any other. Gives the call's address, or 0 when the fault is another.
std::uintptr_t StepBackIntoTheCall(int signal, const siginfo_t& info, ucontext_t& context) {
    greg_t* g = context.uc_mcontext.gregs;
    const auto instruction = static_cast<std::uintptr_t>(g[REG_RIP]);
    if (signal != SIGSEGV || reinterpret_cast<std::uintptr_t>(info.si_addr) != instruction) return 0;
    if (IsMemoryAccessible(reinterpret_cast<const void*>(instruction), 1, MemoryAccess::kExecute)) return 0;
    std::uintptr_t returnAddress = 0;
    const auto stack = static_cast<std::uintptr_t>(g[REG_RSP]);
    if (!ReadOwnMemory(stack, &returnAddress, sizeof returnAddress) || returnAddress == 0) return 0;
    if (!IsMemoryAccessible(reinterpret_cast<const void*>(returnAddress - 1), 1, MemoryAccess::kExecute)) return 0;
    g[REG_RIP] = static_cast<greg_t>(returnAddress - 1);
    const std::uintptr_t callersStack = stack + sizeof returnAddress;
    g[REG_RSP] = static_cast<greg_t>(callersStack);
    return returnAddress - 1;
}

// A breakpoint instruction traps after it has run, so the context points past it, into the next function when it
// ended its own. Seen from the context it has not run yet, it reports and unwinds from its own function.
std::uintptr_t StepBackOntoTheBreakpoint(int signal, const siginfo_t& info, ucontext_t& context) {
    constexpr unsigned char kBreakpointInstruction = 0xCC;
    greg_t* g = context.uc_mcontext.gregs;
    const auto next = static_cast<std::uintptr_t>(g[REG_RIP]);
    unsigned char previous = 0;
    if (signal != SIGTRAP || info.si_code != SI_KERNEL || !ReadOwnMemory(next - 1, &previous, 1) ||
        previous != kBreakpointInstruction)
        return 0;
    g[REG_RIP] = static_cast<greg_t>(next - 1);
    return next - 1;
}

void OnSignal(int signal, siginfo_t* info, void* machineContext) {
    if (g_decidingThread.load() == ThreadId()) siglongjmp(g_guard, 1);
    auto& context = *static_cast<ucontext_t*>(machineContext);
    const ucontext_t original = context;
    FaultContext fault;
    fault.code = CodeOf(signal, *info, context);
    fault.signal = signal;
    ReadRegisters(context, fault.registers);
    fault.address = static_cast<std::uint64_t>(context.uc_mcontext.gregs[REG_RIP]);
    if (info->si_code == SI_QUEUE && info->si_pid == ::getpid() && g_raiseSite.load() != 0) {
        fault.address = g_raiseSite.load();
        fault.registers[FaultContext::kInstructionPointer] = fault.address;
    }
    fault.dataAddress = reinterpret_cast<std::uintptr_t>(info->si_addr);
    const char* words = ::sigdescr_np(signal);
    fault.description = words ? words : "";
    // The register dump keeps the instruction pointer as it was, which shows the bad call for what it is.
    if (const std::uintptr_t call = StepBackIntoTheCall(signal, *info, context)) fault.address = call;
    if (const std::uintptr_t breakpoint = StepBackOntoTheBreakpoint(signal, *info, context)) fault.address = breakpoint;
    // An abort is raised deep in the C library; what matters is who called it.
    if (signal == SIGABRT)
        if (const std::uintptr_t call = AbortSite()) fault.address = call;
    const int verdict = Decide(fault);
    context = original; // the fault happens again, as it was, when the handler returns
    if (verdict == 1) return DieBy(signal, info);

    const struct sigaction& previous = PreviousAction(signal);
    const bool callable = (previous.sa_flags & SA_SIGINFO)
                              ? previous.sa_sigaction != nullptr
                              : previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN;
    if (callable) {
        ::sigaction(signal, &previous, nullptr);
        if (previous.sa_flags & SA_SIGINFO)
            previous.sa_sigaction(signal, info, machineContext);
        else
            previous.sa_handler(signal);
    }
    DieBy(signal, info);
}

// Names what was thrown: its type and, for a standard exception, its text.
const char* DescribeCurrentException() {
    std::strcpy(g_exceptionText, "unhandled exception");
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (!type) return g_exceptionText;
    int status = 0;
    char* readable = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    const char* typeName = status == 0 && readable ? readable : type->name();
    const char* what = "";
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& error) {
        what = error.what();
    } catch (...) { // NOLINT: any type may arrive here; only its name is wanted
    }
    std::size_t used = std::strlen(g_exceptionText);
    auto add = [&used](const char* text) {
        const std::size_t room = sizeof g_exceptionText - 1 - used;
        const std::size_t length = std::min(std::strlen(text), room);
        std::memcpy(g_exceptionText + used, text, length);
        used += length;
        g_exceptionText[used] = '\0';
    };
    add(" ");
    add(typeName);
    if (*what) {
        add(": ");
        add(what);
    }
    std::free(readable);
    return g_exceptionText;
}

[[noreturn]] void OnTerminate() {
    FaultContext fault;
    fault.code = fault_codes::kUnhandledException;
    fault.signal = 0;
    ucontext_t here = {}; // what getcontext does not save stays 0
    ::getcontext(&here);
    ReadRegisters(here, fault.registers);
    fault.registers[FaultContext::kCodeSegment] = ReadSegment(0);
    const std::uintptr_t site = ThrowSite();
    fault.address = site != 0 ? site : static_cast<std::uint64_t>(here.uc_mcontext.gregs[REG_RIP]);
    fault.registers[FaultContext::kInstructionPointer] = fault.address;
    fault.description = DescribeCurrentException();
    const std::terminate_handler previous = g_previousTerminate;
    if (Decide(fault) != 1 && previous) {
        // The abort that an earlier terminate handler makes goes to the handlers from before ours, as the fault did.
        ::sigaction(SIGABRT, &PreviousAction(SIGABRT), nullptr);
        previous();
    }
    ::signal(SIGABRT, SIG_DFL);
    std::abort();
}

} // namespace

AlternateSignalStack::AlternateSignalStack() {
    stack_t current = {};
    if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE) &&
        current.ss_size >= kAlternateStackSize)
        return;
    void* memory = ::mmap(nullptr, kAlternateStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return;
    stack_t alternate = {};
    alternate.ss_sp = memory;
    alternate.ss_size = kAlternateStackSize;
    if (::sigaltstack(&alternate, nullptr) != 0) {
        ::munmap(memory, kAlternateStackSize);
        return;
    }
    memory_ = memory;
}

AlternateSignalStack::~AlternateSignalStack() {
    if (!memory_) return;
    stack_t off = {};
    off.ss_flags = SS_DISABLE;
    ::sigaltstack(&off, nullptr);
    ::munmap(memory_, kAlternateStackSize);
}

void InstallFaultHandler(FaultCallback callback) {
    g_callback.store(callback);
    if (g_installed) return;
    if (g_removeAfterDecision) { // put back during the fault that removed it: it never left
        g_removeAfterDecision = false;
        g_installed = true;
        return;
    }
    PrepareSymbols();
    if (!g_installingThreadStack) g_installingThreadStack = new AlternateSignalStack; // kept for good
    struct sigaction action = {};
    action.sa_sigaction = OnSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &action, &g_previous[i]);
    g_previousTerminate = std::set_terminate(OnTerminate);
    g_installed = true;
}

namespace {

// The signal by which the system raises the fault of an exception code.
int SignalOf(std::uint32_t code) {
    namespace codes = fault_codes;
    switch (code) {
        case codes::kIllegalInstruction:
        case codes::kPrivInstruction:
            return SIGILL;
        case codes::kFltDenormalOperand:
        case codes::kFltDivideByZero:
        case codes::kFltInexactResult:
        case codes::kFltInvalidOperation:
        case codes::kFltOverflow:
        case codes::kFltUnderflow:
        case codes::kIntDivideByZero:
        case codes::kIntOverflow:
        case codes::kArrayBoundsExceeded:
            return SIGFPE;
        case codes::kBreakpoint:
        case codes::kSingleStep:
            return SIGTRAP;
        case codes::kDatatypeMisalignment:
            return SIGBUS;
        default:
            return SIGSEGV;
    }
}

} // namespace

void RaiseFault(std::uint32_t code) {
    // One byte back from the return address lies in the call itself, so that its line is the one reported.
    g_raiseSite.store(reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)) - 1);
    const int signal = SignalOf(code);
    sigval value = {};
    value.sival_int = static_cast<int>(code);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigaddset(&unblocked, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &unblocked, nullptr);
    // Aimed at this thread, so that the fault is handled here, before the call returns.
    ::pthread_sigqueue(::pthread_self(), signal, value);
    // Only a handler that let the fault pass without ending the process comes back here.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    std::abort();
}

void RemoveFaultHandler() {
    if (!g_installed) return;
    g_installed = false;
    // Removed in the midst of a fault (a filter does so before it reports): other threads that fault meanwhile must
    // still wait for this one instead of meeting the default actions, which would end the process mid-report.
    if (g_decidingThread.load() == ThreadId()) {
        g_removeAfterDecision = true;
        return;
    }
    RestoreActions();
}

} // namespace platform
