// The example host: the library's whole life cycle in one short program.
//
//     zurtl-host [--folder DIR]... [LINE]...
//
// It starts the library, loads the console variables that earlier runs saved, runs each LINE as a console line with
// a frame between lines, and stops once the lines and whatever they queued are done, or on "quit".

#include "host_arguments.h"
#include "host_data.h"
#include "terminal_output.h"

#include <zurtl/zurtl.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr const char* kApplicationName = "ZuRtlHost";
constexpr const char* kDefaultLine = "exec tour.cfg";

bool g_quit = false;

void HostCmd_quit(void*, const char*) { g_quit = true; }

// One frame: the library's tick runs what the console queued. A command's exception ends only its own line.
void Frame() {
    try {
        rtl::TimeTick();
    } catch (const std::exception& failure) { *rtl::g_pError << "^1Error! " << failure.what() << endl; }
}

// A console line, as if typed: it waits its turn in the queue and runs at the next frame.
void RunLine(ZuProcessor& processor, const std::string& line) {
    processor.Execute(line.c_str(), ZuProcessor::kQueueBack);
    Frame();
}

void RunLines(ZuProcessor& processor, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        if (line == "-") {
            for (std::string typed; !g_quit && std::getline(std::cin, typed);) RunLine(processor, typed);
        } else {
            RunLine(processor, line);
        }
        if (g_quit) return;
    }
    // What the lines queued (after a wait, say) runs in the frames that follow.
    while (!g_quit && !ZuProcessorImpl::Instance().IsIdle()) Frame();
}

// Everything between start and stop; the exit status.
int Run(const HostArguments& arguments) {
    // Files: resource folders and the zip packs inside them, through one pack file manager. Compiled scripts and
    // other caches go to the user folder.
    ZuPackFileManager files;
    for (const std::string& folder : HostDataFolders(arguments.folders)) files.AddResourceFolder(folder.c_str(), false);
    rtl::ApplicationData& application = *rtl::ApplicationData::GetInstance();
    application.m_cacheFolderName = application.m_userFolder + "/cache";
    rtl::SetFileManager(&files);

    // Console: the saved variables first, so that variables declared later find their values.
    rtl::LoadBBArchive(&files);
    ZuProcessor* processor = rtl::GetProcessor();
    processor->RegisterCommand("quit", HostCmd_quit, nullptr, 0u, "Terminate application");

    RunLines(*processor, arguments.lines.empty() ? std::vector<std::string>{kDefaultLine} : arguments.lines);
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

    // Show the library's information, warnings and errors on standard output.
    TerminalOutput terminal;
    rtl::SetLogOutput(&terminal);
    rtl::SetWrnOutput(&terminal);
    rtl::SetErrOutput(&terminal);

    const int status = Run(arguments);

    // Stop: release the library, then put the outputs back before they go out of scope.
    rtl::Release();
    rtl::SetLogOutput(nullptr);
    rtl::SetWrnOutput(nullptr);
    rtl::SetErrOutput(nullptr);
    return status;
}
