#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/output.h>
#include <zurtl/core/text/zustring.h>

class ZuHistoryConsole;

/// Writes to the debugger output: the process's standard error as it was when the library loaded, so that it never
/// feeds back into the captured standard error. At most 1,023 characters a call.
class ZURTL_API ZuDebugStringOutput : public ZuOutput {
public:
    constexpr ZuDebugStringOutput() = default;
    ~ZuDebugStringOutput() override;
    void VPrintf(const char* format, va_list arguments) override ZURTL_PRINTF(2, 0);
};

/// Writes to the process's standard output.
class ZURTL_API ZuSTDOutOutput : public ZuOutput {
public:
    ~ZuSTDOutOutput() override;
    void VPrintf(const char* format, va_list arguments) override ZURTL_PRINTF(2, 0);
};

/// Collects what is written in a string.
///
///     ZuStringOutput out;
///     out << "x = " << 3;
///     out.GetString();  // "x = 3"
class ZURTL_API ZuStringOutput : public ZuOutput {
public:
    ~ZuStringOutput() override;
    void VPrintf(const char* format, va_list arguments) override ZURTL_PRINTF(2, 0);

    [[nodiscard]] const com::zustring& GetString() const { return m_text; }
    void ClearString() { m_text.clear(); }

private:
    com::zustring m_text;
};

/// Cuts what is written into lines and hands each completed line, without its line feed, to `OnSentence`; text
/// after the last line feed waits for a later one.
class ZURTL_API ZuSentenceOutput : public ZuOutput {
public:
    ~ZuSentenceOutput() override;
    void VPrintf(const char* format, va_list arguments) override ZURTL_PRINTF(2, 0);
    virtual void OnSentence(com::zustring& line) = 0;

private:
    com::zustring m_pending;
};

/// Prints into the developer console (`rtl::GetConsole`), which must outlive it; with a null console it drops the
/// text.
///
///     ZuHistoryConsoleOutput toConsole(rtl::GetConsole());
///     rtl::SetLogOutput(&toConsole);
class ZURTL_API ZuHistoryConsoleOutput : public ZuOutput {
public:
    explicit ZuHistoryConsoleOutput(ZuHistoryConsole* console) : m_console(console) {}
    ~ZuHistoryConsoleOutput() override;
    void VPrintf(const char* format, va_list arguments) override ZURTL_PRINTF(2, 0);

    [[nodiscard]] ZuHistoryConsole* GetConsole() const { return m_console; }

private:
    ZuHistoryConsole* m_console;
};

/// Prints warnings. Made over a console output, it starts each line in the console with the warning prefix
/// ("^3Warning! "); made over any other output, it forwards the text unchanged. What it wraps must outlive it.
///
///     ZuWarningOutput warnings(toConsole);
///     rtl::SetWrnOutput(&warnings);
class ZURTL_API ZuWarningOutput : public ZuOutput {
public:
    explicit ZuWarningOutput(ZuHistoryConsoleOutput& console);
    explicit ZuWarningOutput(ZuOutput& wrapped) : m_wrapped(&wrapped) {}
    ~ZuWarningOutput() override;
    void VPrintf(const char* format, va_list arguments) override ZURTL_PRINTF(2, 0);

private:
    ZuHistoryConsole* m_console = nullptr;
    ZuOutput* m_wrapped;
};

/// Prints errors, as `ZuWarningOutput` prints warnings, with the error prefix ("^1Error! "). Despite its name it
/// only prints, and never throws.
class ZURTL_API ZuThrowErrorOutput : public ZuOutput {
public:
    explicit ZuThrowErrorOutput(ZuHistoryConsoleOutput& console);
    explicit ZuThrowErrorOutput(ZuOutput& wrapped) : m_wrapped(&wrapped) {}
    ~ZuThrowErrorOutput() override;
    void VPrintf(const char* format, va_list arguments) override ZURTL_PRINTF(2, 0);

private:
    ZuHistoryConsole* m_console = nullptr;
    ZuOutput* m_wrapped;
};
