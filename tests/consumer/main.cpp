// Starts the library, pumps its messages once as a frame would, keeps a value in a chunk tree and reads it back, and
// stops: exit status 0 when all of it worked. The pump chooses the desktop: windows when the desktop module loads and
// the display answers, headless otherwise.

#include <zurtl/zurtl.h>

#include <cstdio>

int main() {
    if (rtl::Failed(rtl::Init(rtl::ZuMemManagerType::kDefault, "ZuRtlConsumer", rtl::kInterfaceVersion))) return 1;
    const bool running = Sys_ProcessMessages(); // false only after a quit, and none was posted
    int health = 0;
    {
        ZuChunk save;
        rtl::Write(save.GetTopNode(), "health", 100);
        rtl::Read(save.GetTopNode(), "health", health);
    }
    rtl::Release();
    std::printf("health %d\n", health);
    return running && health == 100 ? 0 : 1;
}
