/*
 * Gives the chunk tests their way in and out of both file forms without touching a disk: trees go
 * to and from strings through a string file or a memory stream. Saving expects success by itself
 * and then returns the result, whereas loading hands back the status, because many tests want it
 * to fail. Describe flattens a tree into one line so that two trees, or a tree and a literal, can
 * be compared with a plain equality. BuildSampleTree supplies a varied tree for such comparisons.
 */
#pragma once

#include <zurtl/core/memory/mem_stream.h>
#include <zurtl/data/chunk/chunk.h>
#include <zurtl/files/string_file.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace zurtl_test {

/// The text form of a chunk as a saved text file holds it, line ends as line feeds.
inline std::string SaveText(ZuChunk& chunk, bool full = true) {
    ZuStringFile file;
    EXPECT_EQ(chunk.SaveTo(&file, full), 0);
    // Going through a C string ends the text at its first zero byte, and the next step removes
    // every carriage return, so a test that cares about either has to read the file's text itself.
    std::string text = file.GetText().c_str();
    std::erase(text, '\r');
    return text;
}

/// The text form without its header of comment lines.
inline std::string SaveBody(ZuChunk& chunk, bool full = true) {
    const std::string text = SaveText(chunk, full);
    const std::size_t end = text.find("\n" + std::string(79, '#') + "\n");
    // The line of 79 marks was found together with the line feed on each side, hence 1 + 79 + 1 =
    // 81. Text without such a line is returned whole.
    return end == std::string::npos ? text : text.substr(end + 81);
}

inline rtl::Status LoadText(ZuChunk& chunk, const std::string& text) {
    ZuStringFile file(com::zustring(text.data(), text.data() + text.size()));
    return chunk.LoadFrom(&file);
}

inline std::string SaveBinary(ZuChunk& chunk, bool full = true) {
    ZuMemStream stream(0, nullptr, 64, false, 0);
    EXPECT_EQ(chunk.SaveTo(&stream, full), 0);
    unsigned size = 0;
    // The detached buffer belongs to this function from here on and is released with delete[]. Its
    // size must come along, since the bytes contain zeros.
    std::unique_ptr<char[]> data(static_cast<char*>(stream.DetachData(&size)));
    return std::string(data.get(), size);
}

inline rtl::Status LoadBinary(ZuChunk& chunk, const std::string& bytes) {
    // The stream takes a pointer to writable bytes, which the const argument cannot give. Being
    // declared first, the copy also outlives the stream that reads from it.
    std::string copy = bytes;
    ZuMemStream stream(0, copy.data(), static_cast<unsigned>(copy.size()), true, static_cast<unsigned>(copy.size()));
    return chunk.LoadFrom(&stream);
}

/// The tree as one line of text, for comparing trees: names, types, exact values and every editing attribute.
inline std::string Describe(const ZuChunkNode* node) {
    // Nodes and items have these fields under the same names, so one generic lambda serves both.
    const auto attributes = [](const auto* entry) {
        return "(" + std::string(entry->m_browsType.c_str()) + ")<" + std::to_string(int(entry->m_access)) + ">[" +
               entry->m_comment.browsName.c_str() + "|" + entry->m_comment.comment.c_str() + "]" +
               (entry->m_browsTime ? "@" : "");
    };
    std::string text = std::string(node->GetName().c_str()) + attributes(node) + (node->m_browsList ? "%" : "") + "{";
    // Sibling lists end in a placeholder object, not in a null pointer, so that is what the loops
    // test for.
    for (const ZuChunkItem* item = node->GetFirstItem(); !item->IsPlaceholder(); item = item->GetNext()) {
        const ZuVariant& value = item->GetValue();
        std::string shown;
        switch (item->GetType()) {
            case ZuChunkItemType::kByte:
                shown = std::to_string(value.GetByte());
                break;
            case ZuChunkItemType::kInt32:
                shown = std::to_string(value.GetInt32());
                break;
            case ZuChunkItemType::kInt64:
                shown = std::to_string(value.GetInt64());
                break;
            case ZuChunkItemType::kFloat: {
                // Shown as its bits, so that 0 and -0 or two close values cannot look alike: 1.0f
                // becomes "f1065353216".
                float real = value.GetFloat();
                std::uint32_t bits;
                std::memcpy(&bits, &real, sizeof bits);
                shown = "f" + std::to_string(bits);
                break;
            }
            case ZuChunkItemType::kString:
                shown = std::string("'") + value.GetString().c_str() + "'";
                break;
        }
        // Tells only that a range or step differs from the default, not what it is; tests that
        // need the limits have to read them.
        std::string range = item->HasDefaultRange() ? "" : "R";
        if (!item->HasDefaultStep()) range += "S";
        text += std::to_string(int(item->GetType())) + " " + item->GetName().c_str() + "=" + shown + range +
                attributes(item) + ";";
    }
    // Recurses once per level, so it is no help for trees as deep as the stack cannot follow.
    for (const ZuChunkNode* child = node->GetFirstChild(); !child->IsPlaceholder(); child = child->GetNext())
        text += Describe(child);
    return text + "}";
}

/// A tree that uses every part of both forms: each type, ranges and steps, accesses, comments, browse types, time
/// and list marks, names and texts that need quotes or escapes. Its floats need no more than six digits.
inline void BuildSampleTree(ZuChunk& chunk) {
    ZuChunkNode* top = chunk.GetTopNode();
    top->SetName("Level", false);
    top->m_browsType = "LevelType";
    top->m_comment = {"Start", "the first level"};
    top->Add("b", static_cast<unsigned char>(200), false)->SetByteRange(1, 250)->SetByteStep(5);
    top->Add("n", -7, false)->SetInt32Step(2);
    // Value and lower limit both lie below the int32 range, so a load that narrowed them would
    // change them.
    top->Add("w", std::int64_t{-5'000'000'000}, false)->SetInt64Range(-6'000'000'000, 0);
    ZuChunkItem* f = top->Add("f", 0.25f, false);
    f->SetFloatRange(-1, 1)->SetFloatStep(0.125f);
    f->m_access = ZuChunkBrowsAccess::kConst;
    f->m_browsTime = true;
    ZuChunkItem* s = top->Add("s", com::zustring("say \"hi\" \\ and\nnew line"), false);
    s->SetStringRange(0, 64);
    s->m_browsType = "Text";
    s->m_comment = {"", "spoken"};
    ZuChunkNode* units = top->Add("units", false);
    units->m_browsList = true;
    units->m_browsType = "Truck Car";
    units->m_access = ZuChunkBrowsAccess::kHidden;
    // Gives units two children of one name, which have to stay two separate nodes through a save
    // and a load.
    ZuChunkNode* truck = units->DangerousAdd("unit", false);
    truck->m_browsType = "Truck";
    truck->Add("name with blanks", com::zustring(""), false);
    units->DangerousAdd("unit", false)->Add("speed", 1.5f, false);
    top->Add("float", false)->Add("x", 1, false); // a node named like a keyword
}

} // namespace zurtl_test
