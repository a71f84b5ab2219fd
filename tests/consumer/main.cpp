// Starts the library, keeps a value in a chunk tree and reads it back, and stops: exit status 0 when all of it
// worked.

#include <zurtl/zurtl.h>

#include <cstdio>

int main() {
    if (rtl::Failed(rtl::Init(rtl::ZuMemManagerType::kDefault, "ZuRtlConsumer", rtl::kInterfaceVersion))) return 1;
    int health = 0;
    {
        ZuChunk save;
        rtl::Write(save.GetTopNode(), "health", 100);
        rtl::Read(save.GetTopNode(), "health", health);
    }
    rtl::Release();
    std::printf("health %d\n", health);
    return health == 100 ? 0 : 1;
}
