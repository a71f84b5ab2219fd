#include <zurtl/script/reflection/unknown_object_factory.h>

#include <zurtl/platform/module.h>
#include <zurtl/script/reflection/class_server.h>

struct ZuUnknownObjectFactory::Loaded {
    platform::Module* module = nullptr;
    void* (*create)() = nullptr;
};

ZuUnknownObjectFactory::ZuUnknownObjectFactory(const char* moduleFile, const char* symbol) : m_loaded(new Loaded) {
    meta::ClassServer* server = meta::ClassServer::GetInstance();
    server->SetLoading(true);
    m_loaded->module = moduleFile ? platform::LoadModule(moduleFile) : nullptr;
    server->Initialize();
    if (!m_loaded->module) return;
    void* function = symbol ? platform::FindSymbol(m_loaded->module, symbol) : nullptr;
    if (!function) {
        platform::FreeModule(m_loaded->module);
        m_loaded->module = nullptr;
        return;
    }
    m_loaded->create = reinterpret_cast<void* (*)()>(function);
}

void* ZuUnknownObjectFactory::Make() { return m_loaded->create ? m_loaded->create() : nullptr; }

ZuUnknownObjectFactory::~ZuUnknownObjectFactory() {
    if (m_loaded->module) platform::FreeModule(m_loaded->module);
    delete m_loaded;
}
