// The class registry and CreateObject.
//
// Entries. One small text file per class name (the "prog ID", such as
// "Cinelark.cVideoPlayer"). Per-user entries live in $XDG_DATA_HOME/cinelark/registry/
// ($XDG_DATA_HOME unset, empty or relative: ~/.local/share). System-wide entries are read
// from each folder of $XDG_DATA_DIRS (default /usr/local/share:/usr/share) and from the
// share folder of the installation that holds this library, each + /cinelark/registry/.
// Lookup takes the per-user entry first, then the system-wide ones in that order.
// Entries are written and removed only in the per-user folder.
//
// Class names: 1 to 128 characters of ASCII letters, digits, '.', '_' and '-', starting
// with a letter, with no two dots in a row. Anything else (a '/', "..", a NUL, blanks,
// non-ASCII) is kInvalidName, so a name can never reach outside the registry folder.
// Names are case-insensitive: "cinelark.cvideoplayer" finds "Cinelark.cVideoPlayer".
//
// Entry files are untrusted text: a line too long, a key twice, a line without '=', a
// bad GUID or version, a missing required key, a file too large: each kMalformedEntry
// with a text naming the file and line; unknown keys are ignored. A library path is
// absolute, or relative to the folder of the entry that names it (as an installed entry
// names the installed control, so the tree works wherever it is put); FindClassEntry
// gives it back absolute.
//
// Trust. Entries and libraries are used only when nobody but the user and root could
// have put them in place, as sudo and ssh treat their own files: the entry file and the
// library (symlinks followed to the real file) must be owned by the user or root and
// writable by neither group nor others, and every folder on the path to each, up to "/",
// must be owned by the user or root and not writable by others unless it has the sticky
// bit (as /tmp has). Otherwise reading the entry, CreateObject and LoadServerLibrary fail
// with kNotTrusted and a text naming the file or folder, its owner or mode and what to
// do; nothing is loaded.
//
// Errors. Every function returns a Result; on failure LastErrorText() says what failed
// and where (thread-local, replaced by the next failing call of this header).
//
// CreateObject(name, &object): looks the class up, loads its library (RTLD_NOW |
// RTLD_LOCAL; a library is loaded once per process and never unloaded, since objects and
// code of it may still be in use), asks DllGetClassObject for the class factory and
// creates an object, returning its IDispatch. Failures: kInvalidName,
// kClassNotRegistered, kMalformedEntry, kNotTrusted, kLoadFailed (missing file, relative
// path, or the loader refused; the loader's message is in LastErrorText), kEntryPointMissing,
// kClassNotAvailable, or whatever the factory returned.
//
// Threading: all functions may be called from any thread; loading is serialised.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "cinelark/com/api.h"
#include "cinelark/com/dispatch.h"
#include "cinelark/com/guid.h"
#include "cinelark/com/result.h"

namespace cinelark::com {

struct ClassEntry {
  std::string prog_id;       // as registered, e.g. "Cinelark.cVideoPlayer"
  Guid clsid;                // required, not null
  std::string library;       // required, path of the server library (see above)
  std::string type_library;  // name, e.g. "Cinelark"; may be empty
  std::uint16_t type_library_major = 1;
  std::uint16_t type_library_minor = 0;
  std::string type_library_help;  // help text; may be empty
  Guid default_interface;         // may be null
  Guid event_interface;           // may be null
  bool is_control = false;
};

// The reason for the last failure of a call of this header on this thread.
CINELARK_COM_API std::string LastErrorText();

CINELARK_COM_API Result ValidateProgId(std::string_view prog_id);

// The per-user folder, and the folders searched, per-user first.
CINELARK_COM_API std::filesystem::path UserRegistryDir();
CINELARK_COM_API std::vector<std::filesystem::path> RegistrySearchDirs();
// The library path of an entry in `entry_dir`: `library` itself when absolute, else
// resolved against `entry_dir` (lexically: "..", "." and repeated slashes removed).
CINELARK_COM_API std::string ResolveEntryLibrary(const std::filesystem::path& entry_dir,
                                                 const std::string& library);

// Writes (or replaces) the per-user entry for entry.prog_id, creating the folders.
// Values must not contain control characters (kInvalidArgument): an entry always reads
// back as written. The file is replaced atomically.
CINELARK_COM_API Result WriteClassEntry(const ClassEntry& entry);
// Removes the per-user entry: kOk when removed, kFalse when there was none.
CINELARK_COM_API Result RemoveClassEntry(std::string_view prog_id);
// Finds an entry, per-user first. kClassNotRegistered when none exists.
CINELARK_COM_API Result FindClassEntry(std::string_view prog_id, ClassEntry* entry);
// Reads one entry file (for tools and tests).
CINELARK_COM_API Result ReadClassEntryFile(const std::filesystem::path& file, ClassEntry* entry);

CINELARK_COM_API Result CreateObject(std::string_view prog_id, IDispatch** object);
// The same with a ComPtr: null on failure.
CINELARK_COM_API ComPtr<IDispatch> CreateObject(std::string_view prog_id, Result* result = nullptr);

// Loads (once) the library at absolute path `library`, as CreateObject does.
// On success *handle is the dlopen handle, never to be dlclose'd.
CINELARK_COM_API Result LoadServerLibrary(const std::string& library, void** handle);
// Resource `id` of a registered class's library (DllGetResource).
CINELARK_COM_API Result GetClassResource(std::string_view prog_id, std::int32_t id,
                                         const void** data, std::size_t* size);

}  // namespace cinelark::com
