// The splash reads its picture through a file manager.

#include <zurtl/core/splash/splash_image.h>

#include <zurtl/files/file_manager.h>
#include <zurtl/files/file_name.h>
#include <zurtl/files/streams/file_streams.h>

namespace splash {

bool ReadSplashImage(ZuFileManager* manager, const com::zustring& fileName, SplashImage& image) {
    if (manager == nullptr || !manager->FileExist(ZuFileName(fileName.c_str()))) return false;
    io::basic_ifstream<char> in(manager, fileName, 0, io::kShareRead, io::kDispositionFromMode);
    if (!in.is_open()) return false;
    const std::istream::pos_type end = in.seekg(0, std::ios::end).tellg();
    if (end < 0 || !in.seekg(0, std::ios::beg)) return false;
    return ReadTga(in, static_cast<std::uint64_t>(end), image);
}

} // namespace splash
