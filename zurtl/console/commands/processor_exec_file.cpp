// exec: command files, where the processor meets the file system.

#include <zurtl/console/commands/processor_impl.h>

#include <zurtl/core/internal/raised_flag.h>
#include <zurtl/core/life_cycle.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/files/streams/file_streams.h>

void ZuProcessorImpl::RunCommandFile(const char* fileName) {
    if (!rtl::g_pFileManager) {
        *rtl::g_pError << "exec: no file manager to read '" << fileName << "' with" << endl;
        return;
    }
    // A file that runs itself, directly or through others, stops here rather than exhausting the stack.
    if (m_execDepth >= kMaxExecDepth) {
        *rtl::g_pError << "exec: '" << fileName << "' not run: command files nest deeper than " << kMaxExecDepth
                       << endl;
        return;
    }
    *rtl::g_pLog << "Executing console script: '" << fileName << "'\n";
    io::basic_ifstream<char> stream(rtl::g_pFileManager, fileName, io::StreamModes::kRead, io::kShareRead,
                                    io::kDispositionFromMode);
    if (stream.fail()) {
        *rtl::g_pError << "Failed to open console script file '" << fileName << "'\n";
        return;
    }
    const rtl::NestingScope depth(m_execDepth);
    com::zustring line;
    while (com::getline(stream, line)) Execute(line, kRunNow);
}
