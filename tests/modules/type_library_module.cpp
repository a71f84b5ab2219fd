// A module that a type library names for its icons and entry points.

extern "C" {

__attribute__((visibility("default"))) extern const unsigned char icon_7[];
const unsigned char icon_7[] = {7, 7, 7};

__attribute__((visibility("default"))) int TruckAction() { return 42; }
}
