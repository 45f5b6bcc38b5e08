#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

struct sqlite3_stmt;

namespace sk {

// Persistent key-value store of 32-bit ints and floats under case-sensitive text keys, on SQLite.
// Reads come from a cache loaded at open; every change is committed before its call returns,
// or, inside a Batch, together with the rest of the batch. Not thread-safe: use one store from
// one thread.
class SettingsStore {
 public:
  struct OpenOptions {
    // Receives one plain line per problem (damaged file, skipped row, failed write).
    // Empty means stderr. Called on the thread that uses the store.
    std::function<void(std::string_view)> errorSink;
    // How long a write waits for a lock held by another connection before it fails.
    int busyTimeoutMs = 100;
    // Test hook: runs just before each statement that changes the file (a write, a delete, a
    // commit), so that a test can stop the process there.
    std::function<void()> beforeWrite{};
  };

  struct [[nodiscard]] OpenResult {
    std::unique_ptr<SettingsStore> store;  // null when the store could not be opened
    std::string error;                     // why, when store is null
    // Where a damaged store (or leftovers of one) was moved before a fresh one was started;
    // empty when nothing was moved.
    std::filesystem::path movedDamagedTo;

    explicit operator bool() const { return store != nullptr; }
  };

  // Creates the parent directories. A damaged file is not a failure: it is moved aside to
  // "<file>.corrupt-<UTC time>" (with its -wal and -shm), one error line is logged and an
  // empty store is started. Fails only when no usable store can be had at `file`.
  static OpenResult Open(const std::filesystem::path& file);
  static OpenResult Open(const std::filesystem::path& file, OpenOptions options);

  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // An integer reads as a float too, and a float with a whole value in range as an integer.
  // Any other float read as an integer gives the default and logs once per key.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  bool HasKey(std::string_view key) const;

  // Each returns true once SQLite has committed the change. On false an error line was logged
  // and the store (cache and file) still holds what it held before.
  // A key holds one value: setting it with the other type replaces it.
  bool SetInt(std::string_view key, int value);
  bool SetFloat(std::string_view key, float value);  // refuses NaN and infinities
  bool DeleteKey(std::string_view key);
  bool DeleteAll();

  // One logical change of several keys (the results of a match, a purchase, a reset). Nothing
  // reaches the file before Commit(); reads see the pending values. A batch dropped without
  // Commit(), or one in which a write failed, leaves cache and file as they were before it. A
  // batch begun while another is open joins it, and only the outermost one commits.
  // Must not outlive its store.
  class [[nodiscard]] Batch {
   public:
    Batch(Batch&& other) noexcept;
    Batch& operator=(Batch&&) = delete;
    ~Batch();
    // True once every write of the batch is committed (for a joined batch: once none failed).
    // On false an error line was logged and the store holds what it held before the batch.
    bool Commit();

   private:
    friend class SettingsStore;
    explicit Batch(SettingsStore& store);
    SettingsStore* store_;
    bool open_ = true;
  };
  Batch BeginBatch();

  // Every stored key with its value, sorted by key (reports and run hashes).
  struct Entry {
    std::string key;
    std::variant<int, float> value;
  };
  std::vector<Entry> Entries() const;

 private:
  struct Connection;
  using Value = std::variant<int, float>;
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
  };
  using Cache = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

  SettingsStore(std::filesystem::path file, std::unique_ptr<Connection> connection, Cache cache, OpenOptions options);

  bool Write(std::string_view key, Value value);
  bool Change(sqlite3_stmt* stmt, std::optional<std::string_view> key, const Value* value, const std::string& what);
  bool EndBatch(bool commit);
  const Value* Find(std::string_view key) const;

  std::filesystem::path file_;
  std::unique_ptr<Connection> connection_;
  Cache cache_;
  std::function<void(std::string_view)> errorSink_;
  std::function<void()> beforeWrite_;
  // The open batch: how deep it is nested, whether a write in it failed, the cache before it.
  int batchDepth_ = 0;
  bool batchFailed_ = false;
  Cache cacheBeforeBatch_;
  mutable std::unordered_set<std::string> reportedKeys_;  // logged once as unreadable
};

// $XDG_DATA_HOME/sinkhole/settings.db, else $HOME/.local/share/sinkhole/settings.db (relative or
// empty variables count as unset), else settings.db in the current directory.
std::filesystem::path DefaultStorePath();

}  // namespace sk
