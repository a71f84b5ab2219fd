/*
 * Checks how a Librarium loads type definitions from chunk files and builds nodes and items from
 * them. The fixture writes one type file to a scratch disk and includes it, so its tests start
 * with those types loaded and with an empty level chunk to build into. CreateType finds a type by
 * name and adds its content under a parent node; the tests read the result back from the level.
 * GetTypeResource gives the icons, procedures and strings that a type definition names. Failures
 * show as kFail or as a warning, which the captured outputs collect for comparison.
 */
#include <tests/data/chunk/chunk_files.h>
#include <tests/support/captured_outputs.h>
#include <tests/support/disk_files.h>
#include <zurtl/core/life_cycle.h>
#include <zurtl/data/librarium/librarium.h>
#include <zurtl/platform/module.h>

#include <gtest/gtest.h>

#include <string>

using zurtl_test::Describe;

namespace {

const std::string kModule = std::string(ZURTL_TEST_MODULE_DIR) + "/LbrTest.dll";

// Truck draws on two super-types, Loop names itself as super-type, A and B contain each other
// through their fields, and Broken names a super-type that is not defined here. The module path
// goes in as the alias "tools", which the Truck resources then use.
const std::string kTypes =
    "Types{\n"
    "  Alias{ string tools = \"" +
    kModule +
    "\"; }\n"
    "  Base{ struct{ int32 id = 0; } }\n"
    "  Named{ struct [(Named thing) a name] { string name = (Label) \"unnamed\"; } }\n"
    "  Truck{ struct (Base, Named) <const> { float speed = 1 (0, 10); wheels{ int32 count = 4; } "
    "%cargo (Box) {} }\n"
    "         string Icon = \"tools, 7\"; string Action = \"tools TruckAction\";\n"
    "         string OnAdd = \"added\"; string OwnerDraw = \"tools Missing\"; }\n"
    "  Level{ enum{ int32 level = 1 (1, 5); } }\n"
    "  Loop{ struct (Loop) {} }\n"
    "  A{ struct { b (B) {} } }\n"
    "  B{ struct { a (A) {} } }\n"
    "  FileIcon{ struct{} string Icon = \"icon.ico\"; }\n"
    "  Broken{ struct (Missing) {} }\n"
    "}";

class TypeLibrary : public zurtl_test::ScratchDiskTest {
protected:
    void SetUp() override {
        // The file manager is process-wide and points into this fixture, so it has to be set
        // before Include reads the file and reset in TearDown before disk_ goes away.
        rtl::SetFileManager(&disk_);
        zurtl_test::WriteWholeFile("icon.ico", "ICON");
        zurtl_test::WriteWholeFile("types.chk", kTypes);
        ASSERT_EQ(library_.Include(ZuFileName("types.chk")), 0);
    }
    void TearDown() override { rtl::SetFileManager(nullptr); }

    // Declared before the library, so it is destroyed after it and can capture output for the
    // library's whole life.
    zurtl_test::CapturedOutputs outputs_;
    Librarium library_;
    ZuChunk level_;
};

} // namespace

TEST_F(TypeLibrary, BuildsRecordsFromSuperTypesThenTheirOwnFields) {
    ZuChunkNode* units = level_.GetTopNode()->Add("units", false);
    ASSERT_EQ(library_.CreateType("Truck", units, "t1"), 0) << outputs_.Warnings();
    // The order is fixed: id from Base, name from Named, then Truck's own speed, wheels and cargo.
    // Speed is dumped as the bits of the float 1.0, 0x3F800000, which is 1065353216 in decimal.
    EXPECT_EQ(Describe(level_.GetNode("units/t1")),
              "t1(Truck)<1>[Named thing|a name]{1 id=0()<3>[|];4 name='unnamed'(Label)<3>[|];3 "
              "speed=f1065353216R()<3>[|];wheels()<3>[|]{1 count=4()<3>[|];}cargo(Box)<3>[|]%{}}");
    // An empty name fills the parent itself.
    ASSERT_EQ(library_.CreateType("Named", units, ""), 0);
    EXPECT_EQ(units->findItem("name")->GetString(), "unnamed");
}

TEST_F(TypeLibrary, BuildsScalarsFromTheirTemplateItem) {
    // Level is declared with enum instead of struct, so the result is a single item named
    // "difficulty" directly under the top node, with the type's name as its brows type and the
    // range from "(1, 5)".
    ASSERT_EQ(library_.CreateType("Level", level_.GetTopNode(), "difficulty"), 0);
    ZuChunkItem* item = level_.GetItem("difficulty");
    EXPECT_EQ(item->GetInt32(), 1);
    EXPECT_EQ(item->GetBrowsType(), "Level");
    std::int32_t min = 0, max = 0;
    item->GetInt32Range(min, max);
    EXPECT_EQ(min, 1);
    EXPECT_EQ(max, 5);
}

TEST_F(TypeLibrary, TypesThatContainThemselvesFail) {
    // Loop meets itself through its super-type; A meets itself through field b, whose type B has a
    // field of type A.
    for (const char* type : {"Loop", "A"}) {
        SCOPED_TRACE(type);
        // Without this the second round could pass on the warning left by the first.
        outputs_.Clear();
        EXPECT_EQ(library_.CreateType(type, level_.GetTopNode(), "x"), rtl::kFail);
        EXPECT_NE(outputs_.Warnings().find("contains itself"), std::string::npos) << outputs_.Warnings();
    }
    outputs_.Clear();
    EXPECT_EQ(library_.CreateType("Broken", level_.GetTopNode(), "x"), rtl::kFail);
    EXPECT_EQ(outputs_.Warnings(), "Librarium: Can't find super-type <Missing>\n");
    outputs_.Clear();
    EXPECT_EQ(library_.CreateType("Nothing", level_.GetTopNode(), "x"), rtl::kFail);
    EXPECT_EQ(outputs_.Warnings(), "Librarium: Can't find brows type <Nothing>\n");
    // Looking up an unknown type gives a placeholder node, not null, so callers test
    // IsPlaceholder.
    EXPECT_TRUE(library_.GetTypeDef("Nothing")->IsPlaceholder());
}

TEST_F(TypeLibrary, LoadsResourcesAndTakesTheirItemsOff) {
    const ZuChunkNode* truck = library_.GetTypeDef("Truck");
    const Librarium::TypeResource& resource = library_.GetTypeResource(truck);
    ASSERT_NE(resource.Icon, nullptr);
    ASSERT_NE(resource.Icon->symbol, nullptr);
    // Ties the loaded symbol to the number in "tools, 7".
    EXPECT_EQ(static_cast<const unsigned char*>(resource.Icon->symbol)[0], 7);
    ASSERT_NE(resource.Action, nullptr);
    // The stored pointer has to be cast back to the procedure's real signature, and the module
    // must still be loaded when it is called.
    EXPECT_EQ(reinterpret_cast<int (*)()>(resource.Action)(), 42);
    // One procedure that cannot be found leaves only its own field null; the icon and action of
    // the same type are still there.
    EXPECT_EQ(resource.OwnerDraw, nullptr);
    EXPECT_NE(outputs_.Warnings().find("LBR: Can't find procedure Missing in module tools\n"), std::string::npos);
    EXPECT_EQ(resource.OnAdd, "added");
    // Once loaded, the resource items are gone from the type node, so later code must ask
    // GetTypeResource for them.
    EXPECT_TRUE(truck->findItem("Icon")->IsPlaceholder());
    EXPECT_TRUE(truck->findItem("OnAdd")->IsPlaceholder());
    EXPECT_EQ(library_.GetTypeComment(library_.GetTypeDef("Named")).browsName, "Named thing");

    const Librarium::TypeResource& fileIcon = library_.GetTypeResource(library_.GetTypeDef("FileIcon"));
    ASSERT_NE(fileIcon.Icon, nullptr);
    EXPECT_EQ(std::string(fileIcon.Icon->bytes.begin(), fileIcon.Icon->bytes.end()), "ICON");
    EXPECT_TRUE(library_.GetTypeResource(library_.GetTypeDef("Base")) == Librarium::TypeResource());
}

TEST_F(TypeLibrary, IncludesEachFileOnceAndKeepsTheFirstOfATypeName) {
    outputs_.Clear();
    EXPECT_EQ(library_.Include(ZuFileName("types.chk")), 0);
    // Reading the file a second time would warn about each type name that already exists.
    EXPECT_EQ(outputs_.Warnings(), "");
    // The aliases served only their file: here "tools" is a module name of its own.
    zurtl_test::WriteWholeFile("more.chk", "More{ Base{ struct{ int32 other = 1; } } Car{ struct{} string Icon = "
                                           "\"tools 7\"; } }");
    // A duplicate type and a module that cannot be loaded only warn; the include as a whole still
    // succeeds.
    EXPECT_EQ(library_.Include(ZuFileName("more.chk")), 0);
    EXPECT_NE(outputs_.Warnings().find("LBR: Type(Base) allready exist.\n"), std::string::npos);
    EXPECT_NE(outputs_.Warnings().find("LBR: Can't load module tools\n"), std::string::npos);
    // The id field comes from the first file's Base; the later definition, with its field "other",
    // was not taken.
    EXPECT_FALSE(library_.GetTypeDef("Base")->findNode("struct")->findItem("id")->IsPlaceholder());
    EXPECT_FALSE(library_.GetTypeDef("Car")->IsPlaceholder());

    outputs_.Clear();
    EXPECT_EQ(library_.Include(ZuFileName("missing.chk")), rtl::kFail);
    EXPECT_NE(outputs_.Warnings().find("LBR: Can't load module (missing.chk)\n"), std::string::npos);
}

// A type file is flat, so a chain of super-types can be as long as its file: it is followed to a depth limit.
TEST_F(TypeLibrary, ChainsOfSuperTypesEndAtTheNestingLimit) {
    // Makes T0 name T1 as its super-type, T1 name T2 and so on; the last type holds the item
    // "deepest". With length 3 that is T0, T1, T2 and then the item.
    const auto chain = [](Librarium& library, int length) {
        ZuChunk types;
        for (int i = 0; i < length; ++i) {
            ZuChunkNode* record = types.GetTopNode()->DangerousAdd(("T" + std::to_string(i)).c_str(), false);
            record = record->Add("struct", false);
            if (i + 1 < length)
                record->SetBrowsType(("T" + std::to_string(i + 1)).c_str());
            else
                record->Add("deepest", 1, false);
        }
        EXPECT_EQ(library.Include(types.GetTopNode()), 0);
    };
    // Each chain gets its own library because both use the names T0, T1 and up, and a library
    // keeps the first type of a name.
    Librarium shortChain;
    chain(shortChain, 500);
    // The item has to come up from T499 through 499 super-type links.
    EXPECT_EQ(shortChain.CreateType("T0", level_.GetTopNode(), "short"), 0);
    EXPECT_EQ(level_.GetItem("short/deepest")->GetInt32(), 1);

    Librarium longChain;
    chain(longChain, 50'000);
    outputs_.Clear();
    EXPECT_EQ(longChain.CreateType("T0", level_.GetTopNode(), "long"), rtl::kFail);
    EXPECT_NE(outputs_.Warnings().find("nests deeper than"), std::string::npos) << outputs_.Warnings();
}

TEST_F(TypeLibrary, BuildingNothingFails) {
    ZuChunkNode* nowhere = level_.GetNode("missing");
    ASSERT_TRUE(nowhere->IsPlaceholder());
    // Covers three ways of building: a scalar item, a named node, and fields put straight into the
    // parent.
    EXPECT_EQ(library_.CreateType("Level", nowhere, "x"), rtl::kFail);
    EXPECT_EQ(library_.CreateType("Base", nowhere, "x"), rtl::kFail);
    EXPECT_EQ(library_.CreateType("Base", nowhere, ""), rtl::kFail);
    // The scalar's item would take the name of an item of another type.
    level_.GetTopNode()->Add("x", com::zustring("text"), false);
    EXPECT_EQ(library_.CreateType("Level", level_.GetTopNode(), "x"), rtl::kFail);
    EXPECT_EQ(level_.GetItem("x")->GetString(), "text");
}
