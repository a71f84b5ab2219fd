#include <zurtl/console/commands/processor.h>
#include <zurtl/console/variables/bb_var_registry.h>
#include <zurtl/core/events/subscriber.h>
#include <zurtl/core/life_cycle.h>
#include <zurtl/platform/module.h>
#include <zurtl/script/lua/export_registry.h>
#include <zurtl/script/lua/script_machine.h>
#include <zurtl/script/reflection/base_object.h>
#include <zurtl/script/reflection/class_server.h>

#include <tests/modules/shared_registries_module.h>
#include <tests/script/lua/script_fixture.h>
#include <tests/support/captured_outputs.h>
#include <tests/support/temp_user_folder.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using zurtl_test::CapturedOutputs;
using Texts = std::vector<std::string>;

const std::string kModulePath = std::string(ZURTL_TEST_MODULE_DIR) + "/SharedRegistries.dll";

// Runs the text on a machine of its own, which is gone before the module may be: the machine holds the module's
// functions and objects. What the script handed to probe(...), one text per value.
Texts RunScript(const char* text) {
    Texts probed;
    {
        lua::ScriptMachine machine("shared module");
        machine.RegisterLuaMemberFunc(
            "probe",
            [](lua_State* state) {
                auto* out = static_cast<Texts*>(lua_touserdata(state, lua_upvalueindex(1)));
                for (int i = 1; i <= lua_gettop(state); ++i) out->push_back(zurtl_test::ValueText(state, i));
                return 0;
            },
            &probed);
        machine.ExecuteString(text, nullptr);
        machine.CollectGarbage();
    }
    return probed;
}

std::string RunLine(const char* line, CapturedOutputs& outputs) {
    outputs.Clear();
    rtl::g_pProcessor->Execute(line, ZuProcessor::kRunNow);
    return outputs.TakeLog();
}

bool IsChildOfBaseObject(const char* name) {
    std::vector<const meta::Table*> children;
    meta::BaseObject::m_classMetaData.GetAllChildren(children);
    return std::any_of(children.begin(), children.end(),
                       [name](const meta::Table* table) { return table->GetName() == name; });
}

int HeardBySubscribers(int amount) {
    int heard = 0;
    subscriber<ModuleProbeEvent>::Send(ModuleProbeEvent{&heard, amount});
    return heard;
}

class SharedModuleTest : public ::testing::Test {
protected:
    SharedModuleTest() {
        rtl::GetProcessor();
        outputs_.Clear();
    }

    void ExpectSharedWhileLoaded(platform::Module* module, const std::string& value) {
        SCOPED_TRACE("loaded");
        auto text = reinterpret_cast<shared_module::VariableTextEntry>(
            platform::FindSymbol(module, shared_module::kVariableTextEntry));
        ASSERT_NE(text, nullptr);

        // The variable: declared in the host's registry, and a console line reaches the module's handle.
        const rtl::ZuBBMasterVar* variable = rtl::BBVarRegistry::Instance().Find(shared_module::kVariable);
        ASSERT_NE(variable, nullptr);
        EXPECT_EQ(std::string(text()), variable->GetValue().c_str());
        RunLine((std::string(shared_module::kVariable) + " " + value).c_str(), outputs_);
        EXPECT_EQ(std::string(text()), value);

        EXPECT_EQ(RunLine(shared_module::kCommand, outputs_), std::string(shared_module::kCommandReply) + "\n");

        EXPECT_EQ(HeardBySubscribers(5), 5);

        meta::ClassServer::GetInstance()->Initialize();
        const meta::Table* table = meta::ClassServer::GetInstance()->Find(shared_module::kClass);
        ASSERT_NE(table, nullptr);
        EXPECT_TRUE(table->IsDerivedFrom(&meta::BaseObject::m_classMetaData));
        EXPECT_TRUE(IsChildOfBaseObject(shared_module::kClass));

        EXPECT_EQ(RunScript("include('shared_module')\n"
                            "local lamp = ModuleLamp(); lamp:SetBrightness(0.5)\n"
                            "probe(ModuleTwice(21), lamp:GetBrightness())"),
                  (Texts{"42", "0.5"}));
        EXPECT_NE(
            RunLine("lua_listLibraries", outputs_).find("Library: shared_module\n  class ModuleLamp\n  ModuleTwice\n"),
            std::string::npos);
        EXPECT_EQ(outputs_.TakeErrors(), "");
    }

    void ExpectGoneWhenUnloaded() {
        SCOPED_TRACE("unloaded");
        // The variable stays declared with its value, but setting it reaches no handle of the unloaded module.
        RunLine((std::string(shared_module::kVariable) + " 9").c_str(), outputs_);
        EXPECT_EQ(rtl::BBVarRegistry::Instance().GetText(shared_module::kVariable), "9");

        // The command would call into unmapped code.
        EXPECT_EQ(RunLine(shared_module::kCommand, outputs_),
                  std::string("Unknown command: [") + shared_module::kCommand + "]\n");

        EXPECT_EQ(HeardBySubscribers(5), 0);

        // Before the class tree is linked again: the tables that stay must not point into the unloaded module.
        EXPECT_EQ(meta::ClassServer::GetInstance()->Find(shared_module::kClass), nullptr);
        EXPECT_FALSE(IsChildOfBaseObject(shared_module::kClass));

        EXPECT_EQ(lua::GetExportRegistry().count(shared_module::kLibrary), 0u);
        EXPECT_EQ(RunLine("lua_listLibraries", outputs_).find("shared_module"), std::string::npos);
        EXPECT_EQ(RunScript("include('shared_module'); probe(ModuleTwice, ModuleLamp)"), (Texts{"nil", "nil"}));
        EXPECT_NE(outputs_.TakeErrors().find("Failed to include library <^2shared_module^1>"), std::string::npos);
    }

    zurtl_test::TempUserFolder userFolder_; // setting a variable from a console line saves the variables file
    CapturedOutputs outputs_;
};

TEST_F(SharedModuleTest, SharesTheRegistriesWhileLoadedAndTakesItsEntriesAlongWhenUnloaded) {
    // A second load must find the registries as clean as the first did.
    for (const std::string value : {"7", "8"}) {
        SCOPED_TRACE("load with " + value);
        platform::Module* module = platform::LoadModule(kModulePath);
        ASSERT_NE(module, nullptr);
        ExpectSharedWhileLoaded(module, value);
        platform::FreeModule(module);
        ASSERT_EQ(platform::FindModule(kModulePath), nullptr) << "the module stayed in the process";
        ExpectGoneWhenUnloaded();
    }
}

} // namespace
