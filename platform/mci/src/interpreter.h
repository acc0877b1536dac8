// The interpreter: parses command strings and runs them on the devices of its table.
//
// Lifecycle: one Interpreter per process serves the C entry points (it is created at the
// first call and never destroyed, so no device is torn down while the process exits).
// Tests and the fuzz target make their own with fake device types.
//
// Device table: open devices by alias, unique per process and compared without regard to
// ASCII case. Two names are built in and can never be aliases: "all" (`close`, the
// transport verbs, `set` and `status ... ready` on every device; every other command
// gives 279) and "cdaudio" (the CD door). `sysinfo` answers from the table itself.
// A name that is not open gives 263, unless it names a file (it holds a '/' or ends in
// an extension): then play, status, info and capability open the file, run and close it
// again; a play keeps it open until the play is over (the next command closes it), or
// until `close FILE`. `notify` on such a command gives 300, other verbs 303.
//
// Threading: any thread may call. The device table has its own lock, held only to add
// or remove a name; lookups read a copy of the table that each thread keeps until the
// table changes, so callers on different devices share no lock and no written memory. Each device
// has a turn: commands to one device run one at a time, commands to different devices at the same
// time. An open holds its new device's turn, so commands naming that alias wait for the open
// (within its bound) while other aliases never wait. A `play ... wait` waits holding nothing.
// `close` takes the alias out of the table at once and tears the device down on a thread of its own
// (the call waits for that only a short bounded time).
//
// Errors: every call returns 0 or an error code of error_codes.h; a failed command
// changes nothing; through Send() it writes the empty text (reply.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "device.h"
#include "notifier.h"

namespace cinelark::mci {

class Interpreter {
 public:
  // `mpegvideo` opens devices of the one file type there is; `cdaudio` serves the
  // built-in name "cdaudio".
  Interpreter(DeviceFactory mpegvideo, std::unique_ptr<Device> cdaudio);
  ~Interpreter();
  Interpreter(const Interpreter&) = delete;
  Interpreter& operator=(const Interpreter&) = delete;

  // Adds a device type that `open ... type NAME` and `open NAME!FILE` open with
  // `factory`; a file ending in .wav opens as "waveaudio", one ending in .avi as
  // "avivideo", when those are added. Call before the first command.
  void AddDeviceType(const std::string& name, DeviceFactory factory);

  // mciSendStringA: runs the command and applies the reply rules of reply.h. `callback`
  // goes with the command's notification, if it asks for one.
  Code Send(const char* command, char* reply, std::uint32_t capacity, std::uintptr_t callback = 0);
  // Runs the command; on success `reply` holds the reply (empty if the command has none).
  Code Run(std::string_view command, std::string& reply, std::uintptr_t callback = 0);

  // mciGetDeviceIDA: the ID of an open alias (from 1, never reused), 0 when not open.
  std::uint32_t DeviceId(std::string_view name);
  // mciSetNotifyFunction.
  void SetNotifyFunction(NotifyFunction function, void* user);
  // Where notifications with a callback go when no function is set (an X message).
  void SetNotifyFallback(NotifyFallback fallback);

 private:
  struct Slot;  // one alias: its device and the device's turn

  Code RunGuarded(std::string_view text, std::string& reply, std::uintptr_t callback);
  Code RunParsed(std::string_view text, std::string& reply, std::uintptr_t callback);
  Code Open(const Command& command, std::uintptr_t callback);
  // A command that has nothing to do: 0, and its notification at once.
  Code Succeeded(const Command& command, std::uintptr_t callback);
  Code Close(const std::string& name, const Command& command, std::uintptr_t callback);
  Code RunOnAll(const Command& command, std::string& reply);
  Code AutoOpen(const Command& command, const std::string& name, std::string& reply);
  void CloseFinishedAutoOpened();
  Code SysInfo(const Command& command, std::string& reply);
  Code RunOn(Slot& slot, const Command& command, std::string& reply, std::uintptr_t callback);
  // The notification bookkeeping of a command that succeeded on `slot`: the pending
  // notification ends or stays, the command's own is scheduled (mci.h, "Notification").
  void Schedule(Slot& slot, const Command& command, std::uint64_t play_before,
                std::uintptr_t callback);
  std::shared_ptr<Slot> FindSlot(const std::string& name);
  // After a change of devices_ (under table_lock_): the copy that lookups read.
  void PublishTable();
  std::map<std::string, std::string> OpenTypes();  // the type of each open alias
  // Destroys the devices of `slots`, each on a thread of its own; waits a bounded time.
  static void Retire(std::vector<std::shared_ptr<Slot>> slots);
  // device_types.cpp: the type an open asks for (its `type`, a TYPE!FILE element, or the
  // file's extension), with `path` cut to the file; nullptr when it is not installed.
  const DeviceFactory* ResolveType(const Command& command, std::string& path,
                                   std::string& type) const;
  // Every installed type name, in the order `sysinfo all name N` counts them.
  std::vector<std::string> TypeNames() const;

  DeviceFactory mpegvideo_;
  std::map<std::string, DeviceFactory> types_;  // by lower-case type name, besides mpegvideo
  std::mutex cdaudio_lock_;
  std::unique_ptr<Device> cdaudio_;
  std::shared_ptr<Notifier> notifier_;
  std::mutex table_lock_;
  std::map<std::string, std::shared_ptr<Slot>> devices_;  // by lower-case alias
  std::uint32_t last_id_ = 0;                             // under table_lock_
  // What FindSlot reads: devices_ as of its last change, by weak reference (a thread's
  // copy keeps no device alive), under table_lock_; and a count of the changes, which
  // tells a thread that its copy is out of date.
  std::shared_ptr<const std::map<std::string, std::weak_ptr<Slot>>> published_;
  std::atomic<std::uint64_t> table_version_{0};
  const std::uint64_t serial_;  // tells this interpreter's copies from other interpreters'
  std::atomic<int> auto_opened_count_{0};  // open devices with auto_opened set
};

}  // namespace cinelark::mci
