#pragma once

#include <zurtl/console/commands/processor.h>
#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>

#include <cstdint>

/// The one command processor behind `rtl::g_pProcessor`. It is constant-initialised, so that it works from any
/// load-time constructor whatever the link order; its tables are made by the first call that needs them, together
/// with the processor's own commands (cmdlist, echo, wait, alias, exec). Used by the host's thread only.
///
///     ZuProcessorImpl::Instance().Execute("wait; echo next frame", 0);
///     ZuProcessorImpl::Instance().TimeTick();   // what rtl::TimeTick does once a frame
class ZURTL_API ZuProcessorImpl final : public ZuProcessor {
public:
    /// How deeply command files may run one another; a deeper `exec` is refused with an error line.
    static constexpr int kMaxExecDepth = 16;
    /// How deeply aliases may run one another (a chain `alias a b`, `alias b c`, ...); the alias one level deeper is
    /// refused with a warning, and the rest of the line that named it goes on.
    static constexpr int kMaxAliasDepth = 64;

    constexpr ZuProcessorImpl() = default;
    ZuProcessorImpl(const ZuProcessorImpl&) = delete;
    ZuProcessorImpl& operator=(const ZuProcessorImpl&) = delete;
    ~ZuProcessorImpl();

    /// The static processor.
    static ZuProcessorImpl& Instance();

    void Execute(const char* text, int mode) override;
    void Execute(const com::zustring& text, int mode) override;
    void RegisterCommand(const char* name, ZuCommandCallback callback, void* userData, const com::zustring& flagLetters,
                         const com::zustring& help) override;
    void RegisterCommand(const char* name, ZuCommandCallback callback, void* userData, unsigned flags,
                         const com::zustring& help) override;
    void UnregisterCommand(ZuCommandCallback callback, void* userData) override;
    void ListMatches(ZuPartialMatch& matcher) override;
    void WriteCommandList(std::ostream& stream) override;

    /// Runs one command now: an alias, a command or a console variable by its first word, else "Unknown command".
    void ExecuteLine(const com::zustring& line);
    /// Once a frame: ends a pending wait and runs queued lines until the queue is empty or a line waits again.
    void TimeTick();
    /// True when no line waits in the queue, so that a host may stop once its lines are done.
    [[nodiscard]] bool IsIdle() const;

private:
    struct Tables;

    Tables& GetTables();
    void RegisterBuiltins();
    void WriteListLine(const com::zustring& name, unsigned flags, const com::zustring& help) const;
    // Drops the commands whose handler or user data lay in [begin, end), the span of a module that has left.
    static void ForgetModule(std::uintptr_t begin, std::uintptr_t end);

    // The processor's own commands; each receives the processor as its user data.
    static void ProcessorCmd_cmdlist(void* self, const char* line);
    static void ProcessorCmd_echo(void* self, const char* line);
    static void ProcessorCmd_wait(void* self, const char* line);
    static void ProcessorCmd_alias(void* self, const char* line);
    static void ProcessorCmd_exec(void* self, const char* line);
    void RunCommandFile(const char* fileName);

    Tables* m_tables = nullptr;
    bool m_waiting = false;
    int m_execDepth = 0;
    int m_aliasDepth = 0;
};
