// One fuzzing program for every reader of the library. Each run fuzzes one reader, named on the command line
// (-reader=chunk-text), with a corpus folder of its own: a reader's seeds then stay in the shape that reader expects,
// crashes name the reader they came from, and `./test --fuzz` can run readers side by side. A reader that reads only
// through a file manager finds its input in a scratch folder beside this program; nothing is written anywhere else.
//
//     zurtl_fuzz -reader=zip corpus/zip seeds/zip       # fuzz one reader
//     zurtl_fuzz -make_seeds=seeds                      # write every reader's seeds and stop
//     zurtl_fuzz -list_readers=1                        # name every reader, one a line

#include <tests/fuzz/readers.h>

#include <zurtl/console/commands/processor.h>
#include <zurtl/console/commands/tokenizer.h>
#include <zurtl/core/application_data.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/core/text/output.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

namespace {

const zurtl_fuzz::Reader* g_reader = nullptr;

// Formats every line, as a real output would, and keeps none of it.
class SilentOutput : public ZuOutput {
public:
    void VPrintf(const char* format, va_list arguments) override {
        char line[256];
        std::vsnprintf(line, sizeof line, format, arguments);
    }
};

SilentOutput g_silent;

void SplitLine(void*, const char* line) {
    const ZuTokenizer words(line);
    (void)words[0];
}

// Console lines may run any command registered while the library loads, and some of those leave the process on
// purpose (raising faults) or write files by the names they are given. Those become commands that only split their
// line; the processor's own commands, which make up the language of console scripts, stay.
void DisarmCommands() {
    static const std::set<std::string, std::less<>> kept = {"alias", "cmdlist", "echo", "wait"};
    std::ostringstream list;
    rtl::g_pProcessor->WriteCommandList(list);
    std::istringstream lines(list.str());
    for (std::string line; std::getline(lines, line);) {
        const std::size_t open = line.find('"');
        const std::size_t close = line.find('"', open + 1);
        if (open == std::string::npos || close == std::string::npos) continue;
        const std::string name = line.substr(open + 1, close - open - 1);
        if (!kept.contains(name)) rtl::g_pProcessor->RegisterCommand(name.c_str(), SplitLine, nullptr, 0u, "");
    }
}

std::string_view FlagValue(std::string_view argument, std::string_view flag) {
    return argument.starts_with(flag) ? argument.substr(flag.size()) : std::string_view();
}

} // namespace

// The library installs its own crash handler when it loads; the sanitizers must keep the signals to themselves.
extern "C" const char* __asan_default_options() { return "allow_user_segv_handler=0:handle_abort=1"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    rtl::SetLogOutput(&g_silent);
    rtl::SetWrnOutput(&g_silent);
    rtl::SetErrOutput(&g_silent);
    // The splash reader must find no screen to show its picture on.
    unsetenv("DISPLAY");

    std::string_view readerName;
    std::string_view seedFolder;
    for (int i = 1; i < *argc; ++i) {
        const std::string_view argument = (*argv)[i];
        if (const auto value = FlagValue(argument, "-reader="); !value.empty()) readerName = value;
        if (const auto value = FlagValue(argument, "-make_seeds="); !value.empty()) seedFolder = value;
        if (argument == "-list_readers=1") {
            for (const auto& reader : zurtl_fuzz::Readers()) std::printf("%s\n", reader.name);
            std::exit(0);
        }
    }
    if (!seedFolder.empty()) {
        zurtl_fuzz::MakeSeeds(std::filesystem::absolute(seedFolder));
        std::exit(0);
    }
    for (const auto& reader : zurtl_fuzz::Readers())
        if (readerName == reader.name) g_reader = &reader;
    if (!g_reader) {
        std::fprintf(stderr, "usage: %s -reader=NAME [libFuzzer flags] [corpus folders]\nreaders:", (*argv)[0]);
        for (const auto& reader : zurtl_fuzz::Readers()) std::fprintf(stderr, " %s", reader.name);
        std::fprintf(stderr, "\n");
        std::exit(2);
    }

    const std::filesystem::path scratch =
        std::filesystem::absolute(std::filesystem::path((*argv)[0])).parent_path() / "scratch" / g_reader->name;
    std::filesystem::create_directories(scratch / "user");
    zurtl_fuzz::SetScratchFolder(scratch);
    // The variables file lies in the user folder, here inside the scratch folder.
    rtl::ApplicationData::GetInstance()->m_userFolder = (scratch / "user").string().c_str();
    DisarmCommands();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    g_reader->read(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
