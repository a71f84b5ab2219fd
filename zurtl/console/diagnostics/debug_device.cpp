#include <zurtl/console/diagnostics/debug_context.h>
#include <zurtl/console/diagnostics/fake_context.h>

namespace dbg {
namespace {

class FakeContextFactory final : public ContextFactoryAbstr {
public:
    Context* CreateContext() override { return new FakeContextImpl(); }
};

// Made on first use and never destroyed, so that it outlives every caller at unload.
FakeContextFactory& DefaultFactory() {
    static FakeContextFactory* factory = new FakeContextFactory();
    return *factory;
}

} // namespace

Context::~Context() = default;
FakeContextImpl::~FakeContextImpl() = default;
ContextFactoryAbstr::~ContextFactoryAbstr() = default;

DebugDevice::DebugDevice() : factory_(&DefaultFactory()) {}

void DebugDevice::RegisterContextFactory(ContextFactoryAbstr* factory) {
    factory_ = factory != nullptr ? factory : &DefaultFactory();
}

Context* DebugDevice::CreateContext() { return factory_->CreateContext(); }

DebugDevice* GetDebugDevice() {
    static DebugDevice* device = new DebugDevice();
    return device;
}

} // namespace dbg
