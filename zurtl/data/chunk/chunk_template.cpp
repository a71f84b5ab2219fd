/*
 * Loads a parameter chunk, takes the name of a text file from it and copies that text in one pass,
 * putting chunk values where the '@' marks stand. A file that cannot be read, or a chunk that
 * names no template, ends the work with false before `result` is written; a missing parameter only
 * prints a line. Inserted values are not scanned again, so an '@' inside a value stays plain text.
 */
#include <zurtl/data/chunk/chunk_template.h>

#include <zurtl/core/text/global_outputs.h>
#include <zurtl/data/chunk/chunk.h>
#include <zurtl/data/chunk/internal/value_conversion.h>
#include <zurtl/files/file_name.h>
#include <zurtl/files/streams/file_streams.h>

#include <iterator>
#include <string>

namespace rtl {
namespace {

// The template is read as it lies, without text-mode translation.
constexpr unsigned kTemplateMode = 0x801;
constexpr char kParameterMark = '@';

// Tabs, line breaks and a second '@' do not end a path: "@a@b," asks for one item, "a@b".
bool EndsParameter(char c) { return c == ',' || c == ' ' || c == ')'; }

} // namespace

bool PreprocessChunkTemplate(const com::zustring& name, ZuFileManager* manager, ZuChunk& chunk, com::zustring* result,
                             com::zustring* templateName) {
    if (chunk.LoadFrom(manager, ZuFileName(name)) < 0) {
        g_pError->Printf("Failed to load file: '%s'\n", name.c_str());
        return false;
    }
    const ZuChunkItem* templateItem = chunk.GetTopNode()->findItem("template");
    if (templateItem->IsPlaceholder()) {
        g_pError->Printf("Failed to get template name while processing file: '%s'\n", name.c_str());
        return false;
    }
    const com::zustring templateFile = templateItem->GetString();
    // Handed over before the template is opened, so the caller has the name even when opening
    // fails.
    if (templateName) *templateName = templateFile;

    io::basic_ifstream<char> in(manager, templateFile, kTemplateMode, 0, io::kDispositionFromMode);
    if (in.fail()) {
        g_pError->Printf("Failed to to open template file: '%s' while processing file: '%s'\n", templateFile.c_str(),
                         name.c_str());
        return false;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

    std::string expanded;
    expanded.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != kParameterMark) {
            expanded += text[i++];
            continue;
        }
        if (i + 1 == text.size()) break; // a lone mark at the end is dropped
        // In "f(@size, 2)" the mark is at 2 and `end` stops at 7, so the name is the 4 characters
        // from 3, "size"; the ',' is copied and the scan goes on at 8.
        std::size_t end = i + 1;
        while (end < text.size() && !EndsParameter(text[end])) ++end;
        const std::string parameter = text.substr(i + 1, end - i - 1);
        const ZuChunkItem* item = chunk.GetItem(com::zustring(parameter.c_str()));
        if (item->IsPlaceholder())
            g_pError->Printf("Failed to get template param: '%s' while processing file: '%s'\n", parameter.c_str(),
                             name.c_str());
        // The placeholder's value, 0, stands for a missing parameter.
        expanded += std::string_view(chunk_detail::ToText(item->Get()));
        if (end == text.size()) break;
        expanded += text[end];
        i = end + 1;
    }
    if (result) *result = com::zustring(expanded.data(), expanded.data() + expanded.size());
    return true;
}

} // namespace rtl
