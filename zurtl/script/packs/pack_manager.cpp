/*
 * Keeps the loaded packs in a list sorted by file name, compared byte by byte as given, so that
 * one binary search serves loading, counting and unloading. Preparing a pack adds a use or loads
 * it; releasing takes one away and destroys the pack at the last use if none of its objects is
 * captured. Object lookups walk the list from the front instead and leave the use counts alone.
 */
#include <zurtl/script/packs/pack_manager.h>

#include <zurtl/console/variables/bb_var.h>
#include <zurtl/core/exception.h>
#include <zurtl/core/system/messages.h>
#include <zurtl/core/text/case_tables.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/core/text/output.h>
#include <zurtl/files/file_name.h>
#include <zurtl/script/packs/internal/pack_variables.h>
#include <zurtl/script/packs/pack.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace pk {
namespace {

constexpr const char* kUnloadCaption = "Mirt pack system ERROR!";

bool PacksEnabled() { return internal::EnableVariable().GetInt() != 0; }

} // namespace

Manager Manager::ms_Instance;

// The list is freed; the packs in it are left as they are (see the header).
Manager::~Manager() = default;

std::vector<Manager::Listed>::iterator Manager::Find(const com::zustring& fileName) {
    // Yields the first entry not below the name, which may be the end or another pack; callers
    // must compare the name before using it.
    return std::lower_bound(
        m_packs.begin(), m_packs.end(), std::string_view(fileName),
        [](const Listed& listed, std::string_view name) { return std::string_view(listed.fileName) < name; });
}

std::vector<Manager::Listed>::const_iterator Manager::Find(const com::zustring& fileName) const {
    return const_cast<Manager*>(this)->Find(fileName);
}

Pack* Manager::FindPack(const com::zustring& fileName) const {
    const auto found = Find(fileName);
    return found != m_packs.end() && std::string_view(found->fileName) == std::string_view(fileName) ? found->pack
                                                                                                     : nullptr;
}

std::uint32_t Manager::GetUseCount(const com::zustring& fileName) const {
    const auto found = Find(fileName);
    return found != m_packs.end() && std::string_view(found->fileName) == std::string_view(fileName) ? found->uses : 0;
}

void Manager::PreparePack(const com::zustring& fileName, const com::zustring& signature) {
    auto found = Find(fileName);
    // A listed pack only gains a use: neither the console variable nor the signature is looked at
    // again.
    if (found != m_packs.end() && std::string_view(found->fileName) == std::string_view(fileName)) {
        ++found->uses;
        return;
    }
    if (!PacksEnabled()) return;
    try {
        Pack* pack = new Pack(fileName, &m_context, signature);
        // Searched anew because after-load hooks run inside the constructor, and a change they
        // made to the list would leave `found` stale.
        m_packs.insert(Find(fileName), Listed{fileName, pack, 1});
    } catch (const ZuException& error) {
        *rtl::g_pError << "Failed to load pack ^2" << fileName << "^1. Reason: ^6" << error.what() << endl;
    }
}

void Manager::ReleasePack(const com::zustring& fileName) {
    const auto found = Find(fileName);
    if (found == m_packs.end() || std::string_view(found->fileName) != std::string_view(fileName)) return;
    // A pack kept at no uses stays there: a later release tries the unload again.
    if (found->uses > 1) {
        --found->uses;
        return;
    }
    // Set rather than decremented: after a refused unload the count is already 0, and 0 - 1 would
    // wrap.
    found->uses = 0;
    if (found->pack->HaveCapturedResources()) {
        const com::zustring text = "Failed to unload Mirt Pack <" + fileName +
                                   ">: There are still references to the following resources: \n\r" +
                                   found->pack->GetCapturedResourcesString();
        // The answer is not used; the pack stays listed whichever button is pressed.
        Sys_MessageBox(kUnloadCaption, text.c_str(), kMessageBoxOkCancel | kMessageBoxStop);
        return;
    }
    Pack* pack = found->pack;
    // Unlisted before it is destroyed, so release hooks that call the manager no longer find this
    // pack.
    m_packs.erase(found);
    delete pack;
}

void* Manager::GetObjectInternal(const com::zustring& name, const meta::Table* table) const {
    if (!PacksEnabled()) return nullptr;
    const com::zustring fileName = ZuFileName(name).GetFullName();
    std::string lowered(fileName.begin(), fileName.end());
    for (char& c : lowered) c = com::fast_tolower(c);
    const com::zustring key(lowered.data(), lowered.data() + lowered.size());
    // Runs in file name order, not load order: with the object in both, "a.pak" wins over "b.pak"
    // even if loaded later.
    for (const Listed& listed : m_packs) {
        if (void* object = listed.pack->GetObjectInternal(key, table)) return object;
    }
    return nullptr;
}

void Manager::ReleaseResource(void* object) {
    for (const Listed& listed : m_packs) {
        if (listed.pack->Contains(object)) {
            listed.pack->ReleaseResource(object);
            return;
        }
    }
}

void Manager::RestoreCustomData() {
    for (const Listed& listed : m_packs) listed.pack->RestoreCustomData();
}

} // namespace pk
