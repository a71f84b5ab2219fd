/*
 * Reads a pack file without the library's own loader, so that the tests check the format
 * independently. Numbers are put together byte by byte, low byte first, whatever the machine's own
 * order. ParsePackFile moves one position through the file from front to back and notes where the
 * main parts begin, so that tests can find and change bytes there.
 */
#include <tests/script/packs/pack_fixture.h>

namespace zurtl_test {

std::uint32_t U32At(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    // Goes from the highest byte down, so EA 03 00 00 gives 0x3EA, or 1002. Reading past the end
    // throws, because at() checks the index.
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

void PutU32At(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<char>(value >> (8 * i));
}

std::uint64_t WordAt(const std::string& bytes, std::size_t at) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

PackFileParts ParsePackFile(const std::string& bytes) {
    PackFileParts parts;
    std::size_t at = 32;
    const std::uint32_t length = U32At(bytes, at);
    parts.signature = bytes.substr(at + 4, length);
    at += 4 + length;
    parts.headerAt = at;
    parts.blocks = U32At(bytes, at);
    parts.classes = U32At(bytes, at + 4);
    parts.imageSize = U32At(bytes, at + 8);
    parts.named = U32At(bytes, at + 12);
    parts.checksum = U32At(bytes, at + 16);
    at += 20;
    // Check points are collected as found and not compared here; that is left to the tests.
    parts.checkPoints.push_back(bytes.at(at++));
    parts.classNamesAt = at;
    for (std::uint32_t i = 0; i < parts.classes; ++i, at += 65) parts.classNames.push_back(bytes.substr(at, 65));
    parts.checkPoints.push_back(bytes.at(at++));
    parts.blocksAt = at;
    for (std::uint32_t i = 0; i < parts.blocks; ++i, at += 12) {
        parts.blockList.push_back({U32At(bytes, at), U32At(bytes, at + 4), U32At(bytes, at + 8)});
    }
    parts.checkPoints.push_back(bytes.at(at++));
    parts.imageAt = at;
    parts.image = bytes.substr(at, parts.imageSize);
    at += parts.imageSize;
    parts.checkPoints.push_back(bytes.at(at++));
    parts.namedAt = at;
    for (std::uint32_t i = 0; i < parts.named; ++i) {
        const std::uint32_t nameLength = U32At(bytes, at);
        PackFileParts::Named named{bytes.substr(at + 4, nameLength), 0, 0, 0};
        at += 4 + nameLength;
        // The three numbers follow a name of variable length, so their place is known only once
        // the name has been passed.
        named.offset = U32At(bytes, at);
        named.count = U32At(bytes, at + 4);
        named.classIndex = U32At(bytes, at + 8);
        at += 12;
        parts.namedList.push_back(named);
    }
    parts.checkPoints.push_back(bytes.at(at++));
    parts.rest = bytes.substr(at);
    return parts;
}

} // namespace zurtl_test
