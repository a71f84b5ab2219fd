#include <zurtl/console/diagnostics/cache_commands.h>

#include <zurtl/console/commands/tokenizer.h>
#include <zurtl/console/diagnostics/named_resource.h>
#include <zurtl/core/events/flush_caches.h>
#include <zurtl/core/exception.h>
#include <zurtl/core/text/global_outputs.h>

#include <map>
#include <string>
#include <typeinfo>
#include <vector>

namespace rtl {

void ProcessorCmd_rtl_flushcaches(void*, const char*) {
    subscriber<APP_EVT_FLUSH_CACHES>::Send(APP_EVT_FLUSH_CACHES());
}

void ProcessorCmd_rtl_listNamedResources(void*, const char* line) {
    const ZuTokenizer tokens(line);
    const std::string filter = tokens.Argc() > 1 ? tokens[1] : "";
    using Links = self_linking<NamedResource, a_linking>;
    // Classes in byte order; the names of one class in list order.
    std::map<std::string, std::vector<com::zustring>> groups;
    core::list_links* head = Links::Head();
    for (core::list_links* node = head->next; node != head; node = node->next) {
        const NamedResource& resource = *Links::FromLinks(node);
        const std::string typeName = com::TypeName(typeid(resource), true);
        if (filter.empty() || filter == typeName) groups[typeName].push_back(resource.GetName());
    }
    for (const auto& [typeName, names] : groups) {
        *g_pLog << "^3" << typeName.c_str() << " resources: " << endl;
        for (const com::zustring& name : names)
            *g_pLog << "^2"
                    << "  name: "
                    << "^7" << name << endl;
    }
}

} // namespace rtl
