/*
 * Times how long a headless host takes to start, run one console line and exit, against a small
 * program that prints a line. Both benchmarks hand their command to one loop, which spawns the
 * program, waits for it and gives up at the first run that does not exit with status 0. The shared
 * workload name brings the two times together in the ratio table.
 */
#include <benchmarks/support/ratio_table.h>
#include <benchmarks/support/scratch_folder.h>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kStart = "process: start a headless host, against a budget: a program printing a line";

// Ours may take up to twice the other's time: if the printing program needs 3 ms, 6 ms still
// passes and 7 ms shows as missed.
ZURTL_BENCH_BASELINE(kStart, 2.0);

// Runs the program to its end with its output thrown away, in a user folder of the run's own and without a display.
bool RunToEnd(const std::vector<std::string>& command, const zurtl_bench::ScratchFolder& userFolder) {
    std::vector<std::string> environment = {"XDG_DATA_HOME=" + userFolder.File("data"), "HOME=" + userFolder.File(""),
                                            "PATH=/usr/bin:/bin"};
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    // posix_spawn does not search PATH, so the first word must be a path to the program.
    const int failed = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The spawn's result is tested first: after a failure child may still be 0, and waitpid with 0
    // would wait for any child of the process group.
    return failed == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Measure(benchmark::State& state, const std::vector<std::string>& command) {
    const zurtl_bench::ScratchFolder userFolder;
    for (auto _ : state) {
        if (!RunToEnd(command, userFolder)) {
            state.SkipWithError("the program did not run to its end");
            return;
        }
    }
}

// The host runs one console line, a frame, and stops: the library's load, start, tick, release and unload.
void StartOurs(benchmark::State& state) { Measure(state, {ZURTL_BENCH_HOST, "echo started"}); }

void StartPeer(benchmark::State& state) { Measure(state, {ZURTL_BENCH_PRINT_A_LINE}); }

} // namespace

// Wall time, because the work happens in a child process, whose CPU time is not counted as the
// benchmark's own.
BENCHMARK(StartOurs)->Name(std::string(kStart) + "/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StartPeer)->Name(std::string(kStart) + "/peer")->Unit(benchmark::kMillisecond)->UseRealTime();
