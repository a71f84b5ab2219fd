// A module that has the monitoring module's name but not its entry point.

extern "C" __attribute__((visibility("default"))) int NotAMonitor() { return 0; }
