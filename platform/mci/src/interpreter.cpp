#include "interpreter.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <new>
#include <optional>
#include <stdexcept>
#include <thread>

#include "parse_cache.h"
#include "reply.h"
#include "text_util.h"

namespace cinelark::mci {
namespace {

constexpr std::string_view kAll = "all";
constexpr std::string_view kCdAudio = "cdaudio";
constexpr std::string_view kNewElement = "new";

// How long `close` waits for a device's teardown before it returns anyway. A device
// that is still carrying out a command, or whose pipeline will not stop, finishes
// tearing down on its own thread.
constexpr auto kCloseBound = std::chrono::seconds(2);

// An alias of the cdaudio device (`open cdaudio alias cd`): its commands go to the one
// cdaudio device, one at a time.
class CdAudioAlias final : public Device {
 public:
  CdAudioAlias(std::mutex& turn, Device& drive) : turn_(turn), drive_(drive) {}
  Code Execute(const Command& command, std::string& reply) override {
    std::lock_guard turn(turn_);
    return drive_.Execute(command, reply);
  }

 private:
  std::mutex& turn_;
  Device& drive_;
};

// A file is one track: `status DEV length track 1` asks its length and `position track 1`
// its start position; any other track is out of range. The parsed command is shared
// with later commands of the same text, so one that names a track runs as a copy
// (`tracked`) with the plain item.
Code OneTrack(const Command& command, std::optional<Command>& tracked) {
  if (command.verb != Verb::kStatus) return err::kOk;
  for (std::size_t i = 0; i < command.args.size(); ++i) {
    const Arg& arg = command.args[i];
    if (arg.item != Item::kLengthTrack && arg.item != Item::kPositionTrack) continue;
    if (arg.numbers[0] != 1) return err::kOutOfRange;
    if (!tracked) tracked = command;
    tracked->args[i].item = arg.item == Item::kLengthTrack ? Item::kLength : Item::kStartPosition;
  }
  return err::kOk;
}

// The display window an open asks for: `parent H [style child]`, `handle H` or neither.
// `style popup|overlapped` asks for a top-level window: the device's own, with or
// without a parent.
Code WindowOf(const Command& command, WindowSpec& window) {
  const Arg* parent = command.Find(Item::kParent);
  const Arg* handle = command.Find(Item::kHandle);
  const Arg* style = command.Find(Item::kStyle);
  const bool child = style == nullptr || style->words[0] == Word::kChild;
  if (style != nullptr && handle != nullptr) return err::kFlagsNotCompatible;
  if (style != nullptr && child && parent == nullptr) return err::kMissingParameter;
  if (!child) return err::kOk;
  if (parent != nullptr) {
    window = {WindowSpec::Kind::kChild, static_cast<std::uint64_t>(parent->numbers[0])};
  } else if (handle != nullptr) {
    window = {WindowSpec::Kind::kHandle, static_cast<std::uint64_t>(handle->numbers[0])};
  }
  return err::kOk;
}

}  // namespace

struct Interpreter::Slot {
  struct Pending {
    std::uintptr_t callback;
    std::uint64_t play;  // the device's PlayNumber() it belongs to
  };
  std::uint32_t id = 0;
  std::mutex notify_mutex;
  std::optional<Pending> pending;  // under notify_mutex: the one notification due
  // Under notify_mutex: how the last play that ended by itself ended. A play can end
  // between its command and the bookkeeping that makes its notification pending.
  std::uint64_t ended_play = 0;
  NotifyResult ended_result = NotifyResult::kSuccessful;
  std::mutex turn;                       // held by the command inside the device
  std::condition_variable idle;          // signalled when the last waiter leaves
  int waiting = 0;                       // commands waiting without the turn (under `turn`)
  std::unique_ptr<Device> device;        // under `turn`; null while opening, after a failed
                                         // open and once torn down
  std::string type;                      // the device type it was opened as; never changes
  std::atomic<bool> auto_opened{false};  // opened by a command naming its file; closes
                                         // itself once its play is over
};

Interpreter::Interpreter(DeviceFactory mpegvideo, std::unique_ptr<Device> cdaudio)
    : mpegvideo_(std::move(mpegvideo)),
      cdaudio_(std::move(cdaudio)),
      notifier_(std::make_shared<Notifier>()),
      published_(std::make_shared<const std::map<std::string, std::weak_ptr<Slot>>>()),
      serial_([] {
        static std::atomic<std::uint64_t> last{0};
        return ++last;
      }()) {}

Interpreter::~Interpreter() = default;

void Interpreter::SetNotifyFunction(NotifyFunction function, void* user) {
  notifier_->SetFunction(function, user);
}

void Interpreter::SetNotifyFallback(NotifyFallback fallback) {
  notifier_ = std::make_shared<Notifier>(std::move(fallback));
}

std::uint32_t Interpreter::DeviceId(std::string_view name) {
  const std::shared_ptr<Slot> slot = FindSlot(ToLowerAscii(name));
  return slot != nullptr ? slot->id : 0;
}

Code Interpreter::Send(const char* command, char* reply, std::uint32_t capacity,
                       std::uintptr_t callback) {
  if (command == nullptr) return DeliverReply(err::kMissingCommandString, {}, reply, capacity);
  std::string text;
  const Code code = RunGuarded(command, text, callback);
  return DeliverReply(code, text, reply, capacity);
}

Code Interpreter::Run(std::string_view command, std::string& reply, std::uintptr_t callback) {
  std::string text;
  const Code code = RunGuarded(command, text, callback);
  if (code == err::kOk) reply = std::move(text);
  return code;
}

// No exception leaves the service: callers see a code.
Code Interpreter::RunGuarded(std::string_view text, std::string& reply, std::uintptr_t callback) {
  try {
    return RunParsed(text, reply, callback);
  } catch (const std::bad_alloc&) {
    return err::kOutOfMemory;
  } catch (const std::exception&) {
    return err::kInternal;
  }
}

Code Interpreter::RunParsed(std::string_view text, std::string& reply, std::uintptr_t callback) {
  const std::shared_ptr<const ParseResult> parsed = ParseCached(text);
  if (parsed->code != err::kOk) return parsed->code;
  const Command& command = parsed->command;
  // `test` checks a command and does nothing (the table gives it to no open or close).
  const bool test = command.Has(Item::kTest);
  CloseFinishedAutoOpened();
  if (command.verb == Verb::kOpen) return Open(command, callback);
  if (command.verb == Verb::kSysInfo) {
    // Checked in full (a name out of range is still refused), answered only without test.
    std::string answer;
    const Code code = SysInfo(command, answer);
    if (code == err::kOk && !test) reply = std::move(answer);
    return code;
  }
  const std::string name = ToLowerAscii(command.device);
  if (name == kAll) {
    if (command.verb == Verb::kClose) return Close({}, command, callback);
    return test ? err::kOk : RunOnAll(command, reply);
  }
  if (name == kCdAudio) {
    // Always there: closing it leaves it so.
    if (command.verb == Verb::kClose) return Succeeded(command, callback);
    std::lock_guard turn(cdaudio_lock_);
    return test ? err::kOk : cdaudio_->Execute(command, reply);
  }
  std::optional<Command> tracked;
  if (const Code code = OneTrack(command, tracked); code != err::kOk) return code;
  const Command& run = tracked ? *tracked : command;
  if (run.verb == Verb::kClose) return Close(name, run, callback);
  const std::shared_ptr<Slot> slot = FindSlot(name);
  if (slot == nullptr) return test ? err::kInvalidDeviceName : AutoOpen(run, name, reply);
  return test ? err::kOk : RunOn(*slot, run, reply, callback);
}

// A command naming a file that is not open opens it (the device type from its name),
// runs, and closes it again; a play keeps it open until the play is over. Only a name
// that holds a '/' or ends in an extension is a file: any other name gives 263.
Code Interpreter::AutoOpen(const Command& command, const std::string& name, std::string& reply) {
  const std::string& file = command.device;
  const std::size_t dot = file.find_last_of("./");
  const bool path = file.find('/') != std::string::npos ||
                    (dot != std::string::npos && file[dot] == '.' && dot + 1 < file.size());
  if (!path) return err::kInvalidDeviceName;
  if (command.Has(Item::kNotify)) return err::kNotifyOnAutoOpen;
  constexpr std::array kAutoVerbs{Verb::kPlay, Verb::kStatus, Verb::kInfo, Verb::kCapability};
  if (std::find(kAutoVerbs.begin(), kAutoVerbs.end(), command.verb) == kAutoVerbs.end()) {
    return err::kIllegalForAutoOpen;
  }
  Command open;
  open.verb = Verb::kOpen;
  open.device = file;
  if (const Code code = Open(open, 0); code != err::kOk) return code;
  const std::shared_ptr<Slot> slot = FindSlot(name);
  if (slot == nullptr) return err::kInvalidDeviceName;  // closed meanwhile
  slot->auto_opened = true;
  ++auto_opened_count_;
  const Code code = RunOn(*slot, command, reply, 0);
  if (code != err::kOk || command.verb != Verb::kPlay || command.Has(Item::kWait)) {
    Close(name, {}, 0);
  }
  return code;
}

// Closes the automatically opened devices whose play is over (each command looks).
void Interpreter::CloseFinishedAutoOpened() {
  // Most commands find none: they do not touch the table's lock for it.
  if (auto_opened_count_.load() == 0) return;
  std::vector<std::pair<std::string, std::shared_ptr<Slot>>> opened;
  {
    std::lock_guard table(table_lock_);
    for (const auto& [name, slot] : devices_) {
      if (slot->auto_opened) opened.emplace_back(name, slot);
    }
  }
  static const Command kMode = Parse("status auto mode").command;
  for (const auto& [name, slot] : opened) {
    std::string mode;
    if (RunOn(*slot, kMode, mode, 0) != err::kOk || (mode != "playing" && mode != "paused")) {
      Close(name, {}, 0);
    }
  }
}

// Runs `command` in the device's turn; a wait that follows gives the turn back.
Code Interpreter::RunOn(Slot& slot, const Command& command, std::string& reply,
                        std::uintptr_t callback) {
  std::unique_lock turn(slot.turn);
  if (slot.device == nullptr) return err::kInvalidDeviceName;  // its open failed, or closed
  // The notification bookkeeping is for a command that asks for a notification or may
  // end the pending one; most commands (status queries) have neither and skip it. Only
  // a command holding the turn makes a notification pending, so none appears meanwhile.
  bool bookkeeping = command.Has(Item::kNotify);
  if (!bookkeeping) {
    std::lock_guard lock(slot.notify_mutex);
    bookkeeping = slot.pending.has_value();
  }
  const std::uint64_t play_before = bookkeeping ? slot.device->PlayNumber() : 0;
  const Code code = slot.device->Execute(command, reply);
  if (code != err::kOk) return code;  // a failed command schedules no notification
  if (bookkeeping) Schedule(slot, command, play_before, callback);
  if (!command.Has(Item::kWait)) return code;
  const std::function<Code()> wait = slot.device->WaitFor(command);
  if (!wait) return code;
  ++slot.waiting;
  turn.unlock();
  // The device outlives the wait: it is torn down only once `waiting` is back at 0.
  struct Leave {
    Slot& slot;
    std::unique_lock<std::mutex>& turn;
    ~Leave() {
      turn.lock();
      if (--slot.waiting == 0) slot.idle.notify_all();
    }
  } leave{slot, turn};
  return wait();
}

void Interpreter::Schedule(Slot& slot, const Command& command, std::uint64_t play_before,
                           std::uintptr_t callback) {
  const bool notify = command.Has(Item::kNotify);
  const std::uint64_t play = slot.device->PlayNumber();
  const bool due = slot.device->PlayDue();
  const Verb verb = command.verb;
  std::lock_guard lock(slot.notify_mutex);
  if (slot.pending) {
    // Ends the pending play: stop, seek, step, a new play elsewhere or with another
    // range, anything after which no play is due. A pause keeps it due.
    const bool ended = verb == Verb::kStop || verb == Verb::kSeek || verb == Verb::kStep ||
                       play != play_before || play != slot.pending->play || !due;
    if (ended) {
      notifier_->Post(slot.pending->callback, NotifyResult::kAborted, slot.id);
      slot.pending.reset();
    } else if (notify) {
      notifier_->Post(slot.pending->callback, NotifyResult::kSuperseded, slot.id);
      slot.pending.reset();
    }
  }
  if (!notify) return;
  if ((verb == Verb::kPlay || verb == Verb::kResume) && due) {
    if (slot.ended_play == play && play != 0) {
      notifier_->Post(callback, slot.ended_result, slot.id);  // it ended meanwhile
    } else {
      slot.pending = Slot::Pending{callback, play};
    }
  } else {
    notifier_->Post(callback, NotifyResult::kSuccessful, slot.id);
  }
}

Code Interpreter::Open(const Command& command, std::uintptr_t callback) {
  const Arg* alias = command.Find(Item::kAlias);
  std::string path = command.device;
  std::string type;
  const DeviceFactory* factory = ResolveType(command, path, type);
  // cdaudio needs no open: `open cdaudio` succeeds as it is, and an alias given reaches
  // the same drive.
  const DeviceFactory cd_alias = [this](const OpenRequest&, std::unique_ptr<Device>& device) {
    device = std::make_unique<CdAudioAlias>(cdaudio_lock_, *cdaudio_);
    return err::kOk;
  };
  if (EqualsIgnoreCase(command.device, kCdAudio) && !command.Has(Item::kType)) {
    if (alias == nullptr) return Succeeded(command, callback);
    factory = &cd_alias;
    type = kCdAudio;
  }
  // Without an alias the device is known by its file name, as written.
  const std::string name = ToLowerAscii(alias != nullptr ? alias->text : path);
  if (name.empty()) return alias != nullptr ? err::kMissingStringArgument : err::kFilenameRequired;
  if (name == kAll) return err::kCannotUseAll;
  if (name == kCdAudio || FindSlot(name) != nullptr) return err::kDuplicateAlias;
  if (factory == nullptr) return err::kDeviceNotInstalled;
  if (path.empty()) return err::kFilenameRequired;
  OpenRequest request{path, {}};
  // `open new type waveaudio alias A`: a new, empty sound.
  if (EqualsIgnoreCase(path, kNewElement)) {
    if (alias == nullptr) return err::kNewRequiresAlias;
    if (!command.Has(Item::kType)) return err::kDeviceTypeRequired;
    request = {{}, {}, true};
  }
  if (const Code code = WindowOf(command, request.window); code != err::kOk) return code;
  // The alias is taken at once, its turn held until the device is there: commands that
  // name it meanwhile wait for the open, and a second open of it fails.
  const auto slot = std::make_shared<Slot>();
  slot->type = type;
  std::unique_lock turn(slot->turn);
  {
    std::lock_guard table(table_lock_);
    if (!devices_.emplace(name, slot).second) return err::kDuplicateAlias;
    slot->id = ++last_id_;
    PublishTable();
  }
  std::unique_ptr<Device> device;
  Code code = err::kDriverInternal;
  try {
    code = (*factory)(request, device);
  } catch (...) {
    device.reset();
    code = err::kInternal;
  }
  if (code == err::kOk && device == nullptr) code = err::kDriverInternal;
  if (code != err::kOk) {
    std::lock_guard table(table_lock_);
    const auto it = devices_.find(name);
    if (it != devices_.end() && it->second == slot) {
      devices_.erase(it);
      PublishTable();
    }
    return code;
  }
  // Plays that end by themselves end their notification; the device dies before the
  // slot, so the slot outlives every report.
  device->ReportPlayEnds(
      [notifier = notifier_, raw = slot.get()](NotifyResult result, std::uint64_t play) {
        std::lock_guard lock(raw->notify_mutex);
        raw->ended_play = play;
        raw->ended_result = result;
        if (!raw->pending || raw->pending->play != play) return;
        notifier->Post(raw->pending->callback, result, raw->id);
        raw->pending.reset();
      });
  slot->device = std::move(device);
  if (command.Has(Item::kNotify)) notifier_->Post(callback, NotifyResult::kSuccessful, slot->id);
  return err::kOk;
}

// `close NAME`, or with an empty name `close all`: the aliases are free when it returns.
Code Interpreter::Succeeded(const Command& command, std::uintptr_t callback) {
  if (command.Has(Item::kNotify)) notifier_->Post(callback, NotifyResult::kSuccessful, 0);
  return err::kOk;
}

Code Interpreter::Close(const std::string& name, const Command& command, std::uintptr_t callback) {
  std::vector<std::shared_ptr<Slot>> closed;
  {
    std::lock_guard table(table_lock_);
    if (name.empty()) {
      for (auto& [alias, slot] : devices_) closed.push_back(std::move(slot));
      devices_.clear();
    } else {
      const auto it = devices_.find(name);
      if (it == devices_.end()) return err::kInvalidDeviceName;
      closed.push_back(std::move(it->second));
      devices_.erase(it);
    }
    PublishTable();
  }
  for (const std::shared_ptr<Slot>& slot : closed) {
    if (slot->auto_opened) --auto_opened_count_;
    std::lock_guard lock(slot->notify_mutex);
    if (slot->pending) notifier_->Post(slot->pending->callback, NotifyResult::kAborted, slot->id);
    slot->pending.reset();
  }
  if (command.Has(Item::kNotify)) {
    notifier_->Post(callback, NotifyResult::kSuccessful, closed.size() == 1 ? closed[0]->id : 0);
  }
  Retire(std::move(closed));
  return err::kOk;
}

void Interpreter::Retire(std::vector<std::shared_ptr<Slot>> slots) {
  if (slots.empty()) return;
  struct Latch {
    std::mutex mutex;
    std::condition_variable done;
    std::size_t left;
  };
  const auto latch = std::make_shared<Latch>();
  latch->left = slots.size();
  for (std::shared_ptr<Slot>& slot : slots) {
    std::thread([slot = std::move(slot), latch] {
      {
        std::unique_lock turn(slot->turn);
        if (slot->device != nullptr) {
          slot->device->Closing();
          slot->idle.wait(turn, [&] { return slot->waiting == 0; });
          slot->device.reset();
        }
      }
      std::lock_guard lock(latch->mutex);
      if (--latch->left == 0) latch->done.notify_all();
    }).detach();
  }
  std::unique_lock lock(latch->mutex);
  latch->done.wait_for(lock, kCloseBound, [&] { return latch->left == 0; });
}

// The transport verbs and `set` run on every open device (0 with none open) and answer
// with the first failure after trying them all; a setting that a device does not have
// (274) and a device closed meanwhile do not count. `status all ready` is "true" when
// every device is ready. Other verbs cannot be sent to `all`.
Code Interpreter::RunOnAll(const Command& command, std::string& reply) {
  const Arg* item = command.MainItem();
  const bool ready = command.verb == Verb::kStatus && item != nullptr && item->item == Item::kReady;
  constexpr std::array kOnAll{Verb::kPlay, Verb::kPause, Verb::kResume,
                              Verb::kStop, Verb::kSeek,  Verb::kSet};
  if (!ready && std::find(kOnAll.begin(), kOnAll.end(), command.verb) == kOnAll.end()) {
    return err::kCannotUseAll;
  }
  std::vector<std::shared_ptr<Slot>> slots;
  {
    std::lock_guard table(table_lock_);
    for (const auto& [name, slot] : devices_) slots.push_back(slot);
  }
  Code first = err::kOk;
  std::string all_ready = "true";
  for (const std::shared_ptr<Slot>& slot : slots) {
    std::string answer;
    const Code code = RunOn(*slot, command, answer, 0);
    if (code == err::kInvalidDeviceName) continue;  // closed meanwhile: no longer one of all
    if (ready && (code != err::kOk || answer != "true")) all_ready = "false";
    if (first == err::kOk && code != err::kUnsupportedFunction) first = code;
  }
  if (ready) reply = all_ready;
  return ready ? err::kOk : first;
}

std::map<std::string, std::string> Interpreter::OpenTypes() {
  std::map<std::string, std::string> types;
  std::lock_guard table(table_lock_);
  for (const auto& [name, slot] : devices_) types.emplace(name, slot->type);
  return types;
}

// Every command looks its device up: a lock here is one that threads calling on
// different devices take turns on. Each thread reads its own copy of the table instead,
// taking the lock only to fetch a new copy once the table has changed.
std::shared_ptr<Interpreter::Slot> Interpreter::FindSlot(const std::string& name) {
  struct Copy {
    std::uint64_t serial = 0;
    std::uint64_t version = 0;
    std::shared_ptr<const std::map<std::string, std::weak_ptr<Slot>>> table;
  };
  thread_local Copy copy;
  const std::uint64_t version = table_version_.load(std::memory_order_acquire);
  if (copy.serial != serial_ || copy.version != version || copy.table == nullptr) {
    std::lock_guard table(table_lock_);
    copy = {serial_, table_version_.load(std::memory_order_relaxed), published_};
  }
  const auto it = copy.table->find(name);
  return it != copy.table->end() ? it->second.lock() : nullptr;
}

void Interpreter::PublishTable() {
  auto table = std::make_shared<std::map<std::string, std::weak_ptr<Slot>>>();
  for (const auto& [name, slot] : devices_) table->emplace(name, slot);
  published_ = std::move(table);
  table_version_.fetch_add(1, std::memory_order_release);
}

}  // namespace cinelark::mci
