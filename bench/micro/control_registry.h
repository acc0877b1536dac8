// Registers the control library beside this program (../lib/libCinelark.so) into a
// private class registry for this process (a temporary XDG_DATA_HOME, removed at exit),
// by the library's own DllRegisterServer, so hosts can create "Cinelark.cVideoPlayer".
#pragma once

#include <string>

namespace cinelark::bench {

// Empty on success, else what failed.
std::string RegisterControlPrivately();

}  // namespace cinelark::bench
