#include <zurtl/console/commands/processor_impl.h>
// TEMPORARY until the file system lands.
void ZuProcessorImpl::RunCommandFile(const char*) {}
