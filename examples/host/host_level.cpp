// The tour's level: a chunk file that the host loads through its file manager and reads value by value.
//
//     tour_level tour/level.chk

#include <zurtl/zurtl.h>

namespace {

void ShowPlayer(const ZuChunkNode* player) {
    int health = 0;
    mt::Vector3 position(0, 0, 0);
    mt::Angles angles = mt::Angles::r0p0y0;
    rtl::Read(player, "health", health);
    rtl::Read(player, "position", position);
    rtl::Read(player, "angles", angles);
    *rtl::g_pLog << "  player: health " << health
                 << com::va(", at (%g, %g, %g), facing %g degrees", position.x, position.y, position.z, angles.yaw)
                 << endl;
}

// The enemies are the children of one node, each of its own type.
void ShowEnemies(const ZuChunkNode* enemies) {
    for (const ZuChunkNode* enemy = enemies->GetFirstChild(); !enemy->IsPlaceholder(); enemy = enemy->GetNext()) {
        com::zustring name;
        int health = 0;
        rtl::Read(enemy, "name", name);
        rtl::Read(enemy, "health", health);
        *rtl::g_pLog << "  " << enemy->GetName() << " \"" << name << "\": health " << health << endl;
    }
}

void HostCmd_tourLevel(void*, const char* line) {
    const ZuTokenizer words(line);
    if (words.Argc() != 2) {
        *rtl::g_pLog << "Syntax: tour_level <file>" << endl;
        return;
    }
    ZuChunk level;
    if (level.LoadFrom(rtl::g_pFileManager, ZuFileName(words[1])) != rtl::kOk) {
        *rtl::g_pError << "the level " << words[1] << " does not load" << endl;
        return;
    }
    com::zustring title;
    int difficulty = 0;
    float gravity = 0;
    mt::Color3 sun(0, 0, 0);
    rtl::Read(level.GetTopNode(), "title", title);
    rtl::Read(level.GetTopNode(), "difficulty", difficulty);
    rtl::Read(level.GetTopNode(), "gravity", gravity);
    rtl::Read(level.GetNode("sun"), "color", sun);
    *rtl::g_pLog << "Level \"" << title << "\": difficulty " << difficulty << com::va(", gravity %g", gravity) << endl;
    ShowPlayer(level.GetNode("player"));
    *rtl::g_pLog << com::va("  sun colour (%g, %g, %g)", sun.r, sun.g, sun.b) << endl;
    ShowEnemies(level.GetNode("enemies"));
}

// The processor takes commands from load-time objects, before the library starts.
const struct LevelCommand {
    LevelCommand() {
        rtl::g_pProcessor->RegisterCommand("tour_level", HostCmd_tourLevel, nullptr, 0u,
                                           "Load a level chunk and show what it holds");
    }
} g_levelCommand;

} // namespace
