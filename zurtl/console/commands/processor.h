#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>

#include <iosfwd>

class ZuPartialMatch;

/// A console command: receives the user data it was registered with and the whole command text, its name included.
/// Handlers split the text again with `ZuTokenizer`.
using ZuCommandCallback = void (*)(void* userData, const char* line);

/// The command processor: runs console lines made of commands separated by ';'. Each command is found by its first
/// word, in this order: an alias, a registered command, a console variable. Lines run at once or wait in a queue that
/// the per-frame tick works off. There is one processor, `rtl::g_pProcessor`, usable from any load-time constructor.
/// Used by the host's thread only.
///
///     static void ProcessorCmd_greet(void*, const char* line) {
///         const ZuTokenizer tokens(line);
///         *rtl::g_pLog << "hello " << tokens[1] << endl;
///     }
///     rtl::g_pProcessor->RegisterCommand("greet", ProcessorCmd_greet, nullptr, "", "Say hello");
///     rtl::g_pProcessor->Execute("greet world; wait; echo later", 0);
class ZURTL_API ZuProcessor {
public:
    /// Ways of running a text; see `Execute`.
    enum Mode : int {
        kRunNow = 0,     ///< run each piece at once, or queue it at the back while a wait is pending
        kQueueFirst = 1, ///< put the pieces at the front of the queue, the last piece first
        kQueueBack = 2,  ///< put the pieces at the back of the queue (any other value does the same)
    };

    /// Flag bits of a command.
    enum Flags : unsigned {
        kDeveloper = 4, ///< left out of completion unless developer mode is on; listed in yellow
        kEmphasis = 8,  ///< listed in green
    };

    constexpr ZuProcessor() = default;
    constexpr ZuProcessor(const ZuProcessor&) = default;
    constexpr ZuProcessor& operator=(const ZuProcessor&) = default;

    /// Runs or queues the text as `Execute(com::zustring)` does; a null text does nothing.
    virtual void Execute(const char* text, int mode) = 0;
    /// Splits the text at each ';' outside double quotes and runs or queues each piece by mode. An exception thrown
    /// by a command leaves this call, and the pieces after it are not run.
    virtual void Execute(const com::zustring& text, int mode) = 0;
    /// The same with the flags given as letters: 'D' for `kDeveloper`, 'E' for `kEmphasis`, in either case.
    virtual void RegisterCommand(const char* name, ZuCommandCallback callback, void* userData,
                                 const com::zustring& flagLetters, const com::zustring& help) = 0;
    /// Registers or replaces the command of that name (compared without regard to case); a replaced command keeps
    /// the letter case of its first registration.
    virtual void RegisterCommand(const char* name, ZuCommandCallback callback, void* userData, unsigned flags,
                                 const com::zustring& help) = 0;
    /// Removes the first command, in name order, with this callback and user data; nothing when there is none.
    virtual void UnregisterCommand(ZuCommandCallback callback, void* userData) = 0;
    /// Offers every command name, then every console variable name, to the matcher, and writes a list line for each
    /// match that the matcher asks to list. Developer entries are offered only in developer mode (`rtl_developer`).
    virtual void ListMatches(ZuPartialMatch& matcher) = 0;
    /// Writes one line per command: cmd "name" "DE" "help".
    virtual void WriteCommandList(std::ostream& stream) = 0;

protected:
    // Not a base to delete through: the one processor is a static object.
    ~ZuProcessor() = default;
};

namespace rtl {

/// The one command processor; it points at it before any load-time constructor runs.
extern ZURTL_API ZuProcessor* g_pProcessor;

} // namespace rtl
