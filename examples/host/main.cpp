// The example host: the library's whole life cycle in one short program.
//
//     zurtl-host [--folder DIR]... [LINE]...
//
// It starts the library and its developer console (with a display, the "Engine Console" window), loads the console
// variables and the history that earlier runs saved, runs each LINE as a console line with a frame between lines,
// and stops once the lines and whatever they queued are done, on "quit", or when the console window is closed.

#include "host_arguments.h"
#include "host_data.h"
#include "standard_input.h"
#include "terminal_output.h"

#include <zurtl/zurtl.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

constexpr const char* kApplicationName = "ZuRtlHost";
constexpr const char* kDefaultLine = "exec tour.cfg";
constexpr int kFrameMilliseconds = 16;
// The frame's sample is the first that the profiler meets, so it gets the first number; the report lists what is
// inside it.
constexpr unsigned kFrameSampleId = 1;

bool g_quit = false;
// The timers that scripts set; each frame advances them.
rtl::Scheduler g_scriptTimers;

// The samples of a frame, named once so that sampling allocates nothing.
const com::zustring s_frameSample("Frame");
const com::zustring s_librarySample("Library tick");
const com::zustring s_timersSample("Script timers");
const com::zustring s_messagesSample("Window messages");

// The profiler's report of the last frame: where its time went, and the recent peaks.
void HostCmd_host_profile(void*, const char*) {
    *rtl::g_pLog << profiler::DumpToOutput(kFrameSampleId, profiler::kByTotal, 0, 1.0f) << endl;
}

// One frame: the library's tick runs what the console queued, and the console window gets its messages. A
// command's exception ends only its own line. The profiler sees each part, and the frame's end.
void Frame() {
    {
        const ZuProfileInstance frame(s_frameSample, kFrameMilliseconds);
        try {
            const ZuProfileInstance library(s_librarySample, 0);
            rtl::TimeTick();
        } catch (const std::exception& failure) { *rtl::g_pError << failure.what() << endl; }
        {
            const ZuProfileInstance timers(s_timersSample, 0);
            g_scriptTimers.TimeTick(kFrameMilliseconds);
        }
        const ZuProfileInstance messages(s_messagesSample, 0);
        if (!Sys_ProcessMessages()) g_quit = true; // "quit", or the console window closed
    }
    profiler::TimeTick();
}

// A console line, as if typed: it waits its turn in the queue and runs at the next frame.
// A line that begins with '@' is script text for the senior machine.
void RunLine(ZuProcessor& processor, const std::string& line) {
    if (!line.empty() && line[0] == '@') {
        lua::DoString(line.c_str() + 1);
    } else {
        processor.Execute(line.c_str(), ZuProcessor::kQueueBack);
    }
    Frame();
}

// Lines typed on standard input, or into the console window, until either ends.
void RunTypedLines(ZuProcessor& processor) {
    StandardInput input;
    for (std::string typed; !g_quit;) {
        const StandardInput::Result got = input.Next(typed, kFrameMilliseconds);
        if (got == StandardInput::kEnd) return;
        if (got == StandardInput::kLine) {
            RunLine(processor, typed);
        } else {
            Frame();
        }
    }
}

void RunLines(ZuProcessor& processor, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        if (line == "-") {
            RunTypedLines(processor);
        } else {
            RunLine(processor, line);
        }
        if (g_quit) return;
    }
    // What the lines queued (after a wait, say) runs in the frames that follow.
    while (!g_quit && !ZuProcessorImpl::Instance().IsIdle()) Frame();
}

// Everything between start and stop; the exit status.
int Run(const HostArguments& arguments, TerminalOutput& terminal) {
    // What the library writes beside the program (the console log, a crash report) goes to the user folder; the
    // data folders are made absolute first.
    const std::vector<std::string> dataFolders = HostDataFolders(arguments.folders);
    if (!EnterUserFolder()) *rtl::g_pWarning << "^3Warning! the user folder cannot be entered" << endl;

    // Files: resource folders and the zip packs inside them, through one pack file manager. Compiled scripts and
    // other caches go to the user folder.
    ZuPackFileManager files;
    for (const std::string& folder : dataFolders) files.AddResourceFolder(folder.c_str(), false);
    rtl::ApplicationData& application = *rtl::ApplicationData::GetInstance();
    // Without a user folder the caches stay in the library's own "cache", beside the program, not at the root.
    if (!application.m_userFolder.empty()) application.m_cacheFolderName = application.m_userFolder + "/cache";
    rtl::SetFileManager(&files);

    // The console keeps what the library prints, shows it in its window and writes it to logs/console.log. Each
    // output also goes on to the terminal; the console's own outputs begin warnings and errors with their prefixes.
    ZuHistoryConsole* console = rtl::GetConsole();
    ZuHistoryConsoleOutput toConsole(console);
    ZuWarningOutput consoleWarnings(toConsole);
    ZuThrowErrorOutput consoleErrors(toConsole);
    TerminalOutput log(&toConsole);
    TerminalOutput warnings(&consoleWarnings, "^3Warning! ");
    TerminalOutput errors(&consoleErrors, "^1Error! ");
    rtl::SetLogOutput(&log);
    rtl::SetWrnOutput(&warnings);
    rtl::SetErrOutput(&errors);

    // The saved variables first, so that variables declared later find their values; then the processor, which
    // the console runs its typed lines on.
    rtl::LoadBBArchive(&files);
    console->LoadHistory("");
    ZuProcessor* processor = rtl::GetProcessor();
    processor->RegisterCommand("host_profile", HostCmd_host_profile, nullptr, 0u, "Print the profiler's report");
    profiler::SetIsOn(true);
    profiler::DumpToOutput(kFrameSampleId, profiler::kByTotal, 0, 1.0f);

    // Scripts: the classes the host offers are complete, and timers run on the host's one scheduler.
    meta::ClassServer::GetInstance()->Initialize();
    lua::Dispatcher::SetSchedulers(&g_scriptTimers, 1);

    RunLines(*processor, arguments.lines.empty() ? std::vector<std::string>{kDefaultLine} : arguments.lines);

    console->SaveHistory("");
    // Scripts end while their files and outputs are still there.
    lua::KillAllGlobalMachines();
    lua::Dispatcher::SetSchedulers(nullptr, 0);
    // The outputs print into the console, which `rtl::Release` deletes: back to the terminal alone.
    rtl::SetLogOutput(&terminal);
    rtl::SetWrnOutput(&terminal);
    rtl::SetErrOutput(&terminal);
    rtl::SetFileManager(nullptr);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    HostArguments arguments;
    std::string problem;
    if (!ParseHostArguments(argc, argv, arguments, problem)) {
        std::fprintf(stderr, "zurtl-host: %s\n%s", problem.c_str(), HostUsage());
        return 2;
    }

    // Start: name the application (its user folder keeps the variables file) and choose the memory manager.
    if (rtl::Failed(rtl::Init(rtl::ZuMemManagerType::kDefault, kApplicationName, rtl::kInterfaceVersion))) return 1;

    // Until the console is up, the library's information, warnings and errors go to standard output.
    TerminalOutput terminal;
    rtl::SetLogOutput(&terminal);
    rtl::SetWrnOutput(&terminal);
    rtl::SetErrOutput(&terminal);

    const int status = Run(arguments, terminal);

    // Stop: release the library (and its console), then put the outputs back before they go out of scope.
    rtl::Release();
    rtl::SetLogOutput(nullptr);
    rtl::SetWrnOutput(nullptr);
    rtl::SetErrOutput(nullptr);
    return status;
}
