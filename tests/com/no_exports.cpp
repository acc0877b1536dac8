// A shared library that loads fine but is no component server.
extern "C" __attribute__((visibility("default"))) int cinelark_test_not_a_server() { return 1; }
