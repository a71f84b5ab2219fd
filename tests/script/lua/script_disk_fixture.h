#pragma once

#include <zurtl/console/commands/processor.h>
#include <zurtl/core/life_cycle.h>
#include <zurtl/files/plane_file_manager.h>
#include <zurtl/script/lua/dispatcher.h>

#include <tests/support/captured_outputs.h>
#include <tests/support/disk_files.h>

#include <string>

namespace zurtl_test {

/// Scripts in a scratch folder, read through a disk manager that is the current one while the test runs, with the
/// console commands registered; no script machine outlives the test.
class ScriptDiskTest : public ScratchDiskTest {
protected:
    ScriptDiskTest() {
        saved_ = rtl::g_pFileManager;
        rtl::SetFileManager(&manager_);
        lua::KillAllGlobalMachines();
        rtl::GetProcessor();
        outputs_.Clear();
    }
    ~ScriptDiskTest() override {
        lua::KillAllGlobalMachines();
        rtl::SetFileManager(saved_);
    }

    void Script(const std::string& name, const std::string& text) { WriteWholeFile(folder_.path() / name, text); }
    /// Runs a console line at once; what it wrote on the log output.
    std::string Command(const char* line) {
        outputs_.Clear();
        rtl::g_pProcessor->Execute(line, ZuProcessor::kRunNow);
        return outputs_.TakeLog();
    }

    CapturedOutputs outputs_;
    ZuPlaneFileManager manager_;

private:
    ZuFileManager* saved_ = nullptr;
};

} // namespace zurtl_test
