#include "platform/ini_cache.h"

#include <time.h>
#include <mutex>
#include <unordered_map>

#include "platform/file_system.h"
#include "platform/safe_save.h"
#include "platform/write_error.h"

namespace tg {
namespace {

// Files kept at most; the program has one, tests and tools a few more.
constexpr size_t kMaxFiles = 8;

struct Entry {
  std::mutex mutex;
  std::shared_ptr<const IniText> text;  // null: nothing kept
  FileIdentity identity;
  // The file may have changed since without its identity showing it: look
  // at its bytes at the next use.
  bool unsettled = false;
  uint64_t lastUse = 0;
};

struct Registry {
  std::mutex mutex;
  std::unordered_map<std::string, std::shared_ptr<Entry>> entries;
  uint64_t uses = 0;
};

Registry& TheRegistry() {
  static Registry* registry = new Registry;  // never destroyed: used until exit
  return *registry;
}

std::shared_ptr<Entry> EntryFor(const std::string& path) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  std::shared_ptr<Entry>& slot = r.entries[path];
  if (!slot) {
    slot = std::make_shared<Entry>();
    // Forget the file used least recently that no one is using.
    if (r.entries.size() > kMaxFiles) {
      auto oldest = r.entries.end();
      for (auto it = r.entries.begin(); it != r.entries.end(); ++it)
        if (it->second.use_count() == 1 && it->second != slot &&
            (oldest == r.entries.end() || it->second->lastUse < oldest->second->lastUse))
          oldest = it;
      if (oldest != r.entries.end()) r.entries.erase(oldest);
    }
  }
  std::shared_ptr<Entry> entry = r.entries[path];
  entry->lastUse = ++r.uses;
  return entry;
}

struct Stamp {
  int64_t sec = 0, nsec = 0;
  auto operator<=>(const Stamp&) const = default;
};

// The clock the kernel stamps files with: a change made after this moment
// gets a stamp no earlier than it.
Stamp CoarseNow() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME_COARSE, &ts);
  return {ts.tv_sec, ts.tv_nsec};
}

// True when every change after `since` must alter the identity: the file's
// last change lies before that moment. A stamp without nanoseconds may come
// from a file system that keeps whole seconds (or two): then the change must
// lie two seconds before.
bool Settled(const FileIdentity& id, Stamp since) {
  const Stamp changed =
      std::max(Stamp{id.mtimeSec, id.mtimeNsec}, Stamp{id.ctimeSec, id.ctimeNsec});
  const Stamp margin = changed.nsec == 0 ? Stamp{changed.sec + 2, 0} : changed;
  return margin < since;
}

const std::shared_ptr<const IniText>& EmptyText() {
  static const auto* empty = new std::shared_ptr<const IniText>(std::make_shared<IniText>());
  return *empty;
}

// The file's text now, read when what is kept may be out of date. Called
// with the entry's lock held.
IniSnapshot Current(Entry& e, const std::string& path) {
  FileIdentity now;
  if (!RegularFileIdentity(path, now)) {
    e.text.reset();
    // A FIFO or device is never read.
    return {EmptyText(), !PathExists(path)};
  }
  if (e.text && e.identity == now && !e.unsettled) return {e.text, true};

  const Stamp readFrom = CoarseNow();
  if (e.text && e.identity == now) {
    // Unsettled: the same bytes keep what is kept, without a copy of them.
    FileIdentity read;
    if (FileHoldsExactly(path, e.text->Data(), read) && read == now) {
      e.unsettled = !Settled(read, readFrom);
      return {e.text, true};
    }
  }
  std::string data;
  FileIdentity read;
  if (!ReadWholeFile(path, data, SIZE_MAX, &read)) {
    e.text.reset();
    return {EmptyText(), false};
  }
  // The same identity and bytes: what is kept stands, unparsed again.
  if (!e.text || e.identity != read || e.text->Data() != data)
    e.text = std::make_shared<const IniText>(std::move(data));
  e.identity = read;
  e.unsettled = !Settled(read, readFrom);
  return {e.text, true};
}

}  // namespace

void ForgetIniFiles() {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.entries.clear();
}

IniSnapshot CurrentIniText(const std::string& path) {
  const std::shared_ptr<Entry> entry = EntryFor(path);
  std::lock_guard lock(entry->mutex);
  return Current(*entry, path);
}

void ChangeIniFile(const std::string& path,
                   const std::function<std::optional<std::string>(const IniText&)>& edit,
                   bool checkUnchanged) {
  const std::shared_ptr<Entry> entry = EntryFor(path);
  std::lock_guard lock(entry->mutex);
  Entry& e = *entry;
  // A file that exists but cannot be read must not be replaced by one that
  // lacks its other lines.
  const IniSnapshot old = Current(e, path);
  if (!old.readable) throw WriteError(path);
  std::optional<std::string> data = edit(*old.text);
  if (!data) {
    if (checkUnchanged && !SaveAllowed(path)) throw WriteError(path);
    return;
  }
  FileIdentity written;
  if (!SafeSave(path, *data, nullptr, {.compare = false, .identity = &written})) {
    e.text.reset();
    throw WriteError(path);
  }
  const Stamp savedBy = CoarseNow();
  if (written.size < 0) {
    // Replaced by someone else at once: read at the next use.
    e.text.reset();
    return;
  }
  e.text = std::make_shared<const IniText>(std::move(*data));
  e.identity = written;
  e.unsettled = !Settled(written, savedBy);
}

}  // namespace tg
