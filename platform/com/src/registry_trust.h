// Whether a registry entry or a server library may be read or loaded.
//
// The rules are those that sudo and ssh apply to their own files. A file is trusted when
// nobody but the user (the effective user ID) and root can change what it holds or what
// its path names:
//   - the file itself (symlinks followed to the real file) is owned by the user or root
//     and writable by neither its group nor others;
//   - every folder the path passes through, up to "/", the folders of the real file and
//     those holding each symlink on the way, is owned by the user or root and is not
//     writable by others unless it has the sticky bit (as /tmp has).
// After a successful check the real path can be opened without a race: only the user
// and root can change any folder on it.
#pragma once

#include <filesystem>
#include <string>

#include "cinelark/com/result.h"

namespace cinelark::com::detail {

// Resolves absolute `file` to its real path in *real and checks it by the rules above.
// `what` names the file in error texts ("registry entry", "library"). A path that does
// not resolve (a missing part, a symlink loop, a part that is no folder) fails with
// `unresolved` and a text that says so; a rule broken fails with kNotTrusted and a text
// naming the file or folder, its owner or mode, and what to do. Nothing is opened.
Result ResolveTrustedFile(const std::filesystem::path& file, const std::string& what,
                          Result unresolved, std::filesystem::path* real);

}  // namespace cinelark::com::detail
