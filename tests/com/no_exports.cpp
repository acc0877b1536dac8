// A shared library that loads fine but is no component server.
extern "C" __attribute__((visibility("default"))) int CinelarkTestNotAServer() { return 1; }
