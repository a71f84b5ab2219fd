/*
 * Keeps the archive name in one string shared by its setter and getter, and prints the registry's
 * variables to the log; the save and load functions return fixed statuses.
 */
#include <zurtl/console/variables/variables_file.h>
// TEMPORARY until the file system lands.
namespace rtl {
namespace {
// Built on first use, so the name is ready even for a call made while other statics are being
// constructed.
com::zustring& ArchiveName() {
    static com::zustring name = "/variables.cfg";
    return name;
}
} // namespace
void SetBBArchiveName(const com::zustring& name) { ArchiveName() = name; }
com::zustring GetBBArchiveName() { return ArchiveName(); }
Status SaveBBArchive(const com::zustring&, ZuFileManager*) { return kOk; }
Status SaveBBArchive() { return kOk; }
Status LoadBBArchive(const com::zustring&, ZuFileManager*) { return kFail; }
Status LoadBBArchive(ZuFileManager*) { return kFail; }
} // namespace rtl
#include <zurtl/console/variables/bb_var_registry.h>
#include <zurtl/core/text/global_outputs.h>
void rtl::BBVarRegistry::PrintList() {
    // The ^7 sets the colour again before the closing quote, so a colour code inside a value ends
    // there.
    for (const auto& master : m_masters)
        *g_pLog << master->FlagCharacters() << " " << master->GetName() << " \"" << master->GetValue() << "^7\""
                << endl;
    *g_pLog << "  " << static_cast<unsigned>(m_masters.size()) << " variables." << endl;
}
