#include "platform/storage/SettingsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <optional>
#include <span>
#include <system_error>
#include <utility>
#include <vector>

namespace sk {

namespace fs = std::filesystem;

static_assert(sizeof(int) == 4 && sizeof(float) == 4, "the store holds 32-bit ints and floats");

namespace {

// The database and the files SQLite keeps beside it. They belong together: moving the database
// without them would let a later store pick up a stranger's journal.
constexpr std::string_view kFileSuffixes[] = {"", "-wal", "-shm", "-journal"};

// STRICT is what makes ANY mean "keep the type": in an ordinary table a column declared ANY has
// NUMERIC affinity, which stores 3.0f and -0.0f as the integers 3 and 0, so they would come back
// as int keys after a restart. SQLite keeps the CREATE text as written, so comparing it tells
// whether an existing table is ours.
constexpr const char* kTable = "settings(key TEXT PRIMARY KEY, value ANY) STRICT, WITHOUT ROWID";

void WriteToStderr(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
}

// A key as it appears in a log line: quoted, control bytes escaped, long keys cut short.
std::string Quoted(std::string_view key) {
  constexpr std::size_t kShown = 80;
  std::string text = "'";
  for (const char c : key.substr(0, kShown)) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(c));
      text += escaped;
    } else {
      text += c;
    }
  }
  text += key.size() > kShown ? "'..." : "'";
  return text;
}

enum class Outcome { Ok, Damaged, Foreign, Failed };

bool IsDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string FolderOf(const fs::path& file) {
  return file.has_parent_path() ? file.parent_path().string() : std::string(".");
}

// What went wrong under the store and what the player can do about it, in plain words; empty
// when the error is none of the ones a player can mend.
std::string Explain(int rc, int systemErrno, const fs::path& file) {
  const int primary = rc & 0xff;
  if (systemErrno == ENOSPC || systemErrno == EDQUOT || primary == SQLITE_FULL) {
    return "the disk that holds " + FolderOf(file) +
           " is full, so progress cannot be saved; free some space and start the game again";
  }
  if (systemErrno == EROFS || systemErrno == EACCES || systemErrno == EPERM || primary == SQLITE_READONLY) {
    return "the folder " + FolderOf(file) +
           " cannot be written to, so progress cannot be saved; make it writable, or keep the progress in "
           "another folder";
  }
  return {};
}

// SQLite often reports a folder it cannot write in as "unable to open database file" and a full
// disk as an I/O error, with errno long gone: the folder itself tells.
std::string FolderProblem(const fs::path& file) {
  const std::string folder = FolderOf(file);
  if (access(folder.c_str(), W_OK) != 0) {
    return Explain(SQLITE_OK, errno, file);
  }
  struct statvfs space {};
  if (statvfs(folder.c_str(), &space) == 0 && space.f_bavail == 0) {
    return Explain(SQLITE_FULL, 0, file);
  }
  return {};
}

std::string Explain(sqlite3* db, int rc, const fs::path& file, const std::string& otherwise) {
  std::string plain = Explain(rc, db ? sqlite3_system_errno(db) : 0, file);
  if (plain.empty()) {
    plain = FolderProblem(file);
  }
  return plain.empty() ? otherwise : plain;
}

struct Database {
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* erase = nullptr;
  sqlite3_stmt* eraseAll = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;

  Database() = default;
  Database(Database&& other) noexcept { *this = std::move(other); }
  Database& operator=(Database&& other) noexcept {
    if (this != &other) {
      Close(true);
      db = std::exchange(other.db, nullptr);
      upsert = std::exchange(other.upsert, nullptr);
      erase = std::exchange(other.erase, nullptr);
      eraseAll = std::exchange(other.eraseAll, nullptr);
      begin = std::exchange(other.begin, nullptr);
      commit = std::exchange(other.commit, nullptr);
      rollback = std::exchange(other.rollback, nullptr);
    }
    return *this;
  }
  ~Database() { Close(true); }

  // Without the checkpoint the -wal stays as it is, so a damaged store is moved away untouched.
  void Close(bool checkpoint) {
    if (db && !checkpoint) {
      sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    for (sqlite3_stmt** stmt : {&upsert, &erase, &eraseAll, &begin, &commit, &rollback}) {
      sqlite3_finalize(std::exchange(*stmt, nullptr));
    }
    sqlite3_close(std::exchange(db, nullptr));
  }
};

struct Row {
  std::string key;
  std::variant<int, float> value;
};

struct Attached {
  Outcome outcome = Outcome::Failed;
  std::string reason;
  Database database;
  std::vector<Row> rows;
  std::vector<std::string> notes;  // lines to log if the store is kept
};

// Runs one statement to the end. Each row's columns, joined by spaces, go to `rows`.
int Run(sqlite3* db, const char* sql, std::vector<std::string>* rows = nullptr) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) {
    return rc;
  }
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (!rows) {
      continue;
    }
    std::string& line = rows->emplace_back();
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
      line += i ? " " : "";
      line += text ? text : "NULL";
    }
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Why a stored value cannot be read as one of ours, or nothing when it can.
std::optional<std::string> ReadValue(sqlite3_stmt* select, std::variant<int, float>& value) {
  switch (sqlite3_column_type(select, 1)) {
    case SQLITE_INTEGER: {
      const sqlite3_int64 stored = sqlite3_column_int64(select, 1);
      if (stored < INT_MIN || stored > INT_MAX) {
        return "integer " + std::to_string(stored) + " does not fit in 32 bits";
      }
      value = static_cast<int>(stored);
      return std::nullopt;
    }
    case SQLITE_FLOAT: {
      const double stored = sqlite3_column_double(select, 1);
      if (!std::isfinite(stored) || std::fabs(stored) > FLT_MAX) {
        return "real " + std::to_string(stored) + " is not a finite 32-bit float";
      }
      value = static_cast<float>(stored);
      return std::nullopt;
    }
    case SQLITE_TEXT:
      return "value is text, not a number";
    case SQLITE_BLOB:
      return "value is a blob, not a number";
    default:
      return "value is null";
  }
}

// Opens `file` and makes it ready for use: checked, in WAL mode, statements prepared, rows read.
// With `mustBeOurs` a database without our table counts as foreign instead of being set up.
Attached Attach(const fs::path& file, int busyTimeoutMs, bool mustBeOurs = false) {
  Attached result;
  Database& d = result.database;
  auto stop = [&](int rc, const std::string& step) {
    result.outcome = IsDamage(rc) ? Outcome::Damaged : Outcome::Failed;
    result.reason = Explain(d.db, rc, file, step + ": " + (d.db ? sqlite3_errmsg(d.db) : sqlite3_errstr(rc)));
    return std::move(result);
  };
  auto damaged = [&](std::string reason) {
    result.outcome = Outcome::Damaged;
    result.reason = std::move(reason);
    return std::move(result);
  };

  int rc = sqlite3_open_v2(file.c_str(), &d.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    return stop(rc, "cannot open");
  }
  sqlite3_extended_result_codes(d.db, 1);
  sqlite3_busy_timeout(d.db, busyTimeoutMs);

  // A damaged file opens without complaint; it shows at the first statement that reads it.
  std::vector<std::string> lines;
  if (rc = Run(d.db, "PRAGMA quick_check", &lines); rc != SQLITE_OK) {
    return stop(rc, "quick_check");
  }
  if (lines != std::vector<std::string>{"ok"}) {
    return damaged("quick_check: " + (lines.empty() ? std::string("no answer") : lines.front()));
  }

  // Checked before anything is written: a file made by another program is left untouched.
  std::vector<std::string> schema;
  if (rc = Run(d.db, "SELECT type, name, sql FROM sqlite_schema", &schema); rc != SQLITE_OK) {
    return stop(rc, "read schema");
  }
  const std::string ours = std::string("table settings CREATE TABLE ") + kTable;
  if ((mustBeOurs || !schema.empty()) && schema != std::vector<std::string>{ours}) {
    result.outcome = Outcome::Foreign;
    result.reason = "it holds tables this game did not make";
    return result;
  }

  lines.clear();
  if (rc = Run(d.db, "PRAGMA journal_mode=WAL", &lines); rc != SQLITE_OK) {
    return stop(rc, "journal_mode");
  }
  if (lines != std::vector<std::string>{"wal"}) {
    result.notes.push_back("settings store " + file.string() + ": WAL is not available here (journal mode " +
                           (lines.empty() ? std::string("unknown") : lines.front()) + "), writes will be slower");
  }
  // Debian builds SQLite with FULL for WAL connections. NORMAL still loses nothing when the
  // process is killed and never corrupts on power loss; it skips an fsync per write.
  if (rc = Run(d.db, "PRAGMA synchronous=NORMAL"); rc != SQLITE_OK) {
    return stop(rc, "synchronous");
  }
  if (schema.empty()) {
    if (rc = Run(d.db, (std::string("CREATE TABLE ") + kTable).c_str()); rc != SQLITE_OK) {
      return stop(rc, "create table");
    }
  }

  const std::pair<sqlite3_stmt**, const char*> statements[] = {
      {&d.upsert,
       "INSERT INTO settings(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
      {&d.erase, "DELETE FROM settings WHERE key = ?1"},
      {&d.eraseAll, "DELETE FROM settings"},
      // IMMEDIATE takes the write lock at once, so a batch cannot fail half-way for want of it.
      {&d.begin, "BEGIN IMMEDIATE"},
      {&d.commit, "COMMIT"},
      {&d.rollback, "ROLLBACK"},
  };
  for (const auto& [stmt, sql] : statements) {
    if (rc = sqlite3_prepare_v3(d.db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr); rc != SQLITE_OK) {
      return stop(rc, "prepare");
    }
  }

  sqlite3_stmt* select = nullptr;
  if (rc = sqlite3_prepare_v2(d.db, "SELECT key, value FROM settings", -1, &select, nullptr); rc != SQLITE_OK) {
    return stop(rc, "read");
  }
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    std::string key(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
    std::variant<int, float> value;
    if (auto why = ReadValue(select, value)) {
      result.notes.push_back("settings store " + file.string() + ": skipped key " + Quoted(key) + " (" + *why + ")");
      continue;
    }
    result.rows.push_back({std::move(key), value});
  }
  sqlite3_finalize(select);
  if (rc != SQLITE_DONE) {
    result.rows.clear();
    result.notes.clear();
    return stop(rc, "read");
  }
  result.outcome = Outcome::Ok;
  return result;
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
  fs::path result = file;
  result += suffix;
  return result;
}

bool Exists(const fs::path& file) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(file, ec));
}

bool HasSidecars(const fs::path& file) {
  for (std::string_view suffix : kFileSuffixes) {
    if (!suffix.empty() && Exists(WithSuffix(file, suffix))) {
      return true;
    }
  }
  return false;
}

std::string UtcStamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

// Whether `file` is a store of this game, even a damaged one: the first page of a database (at
// most 64 KiB) holds its schema, and with it the text of our table, unless that page is lost too.
// The schema of a store that was never checkpointed is in its -wal.
bool LooksLikeOurs(const fs::path& file) {
  const std::string ours = std::string("CREATE TABLE ") + kTable;
  for (const auto& [suffix, length] : {std::pair<std::string_view, std::size_t>{"", 65536}, {"-wal", 1 << 20}}) {
    std::ifstream in(WithSuffix(file, suffix), std::ios::binary);
    std::string head(length, '\0');
    in.read(head.data(), static_cast<std::streamsize>(length));
    head.resize(static_cast<std::size_t>(in.gcount()));
    if (head.find(ours) != std::string::npos) {
      return true;
    }
  }
  return false;
}

struct Moved {
  fs::path to;
  std::string error;  // empty when everything was moved
};

// Renames the database and its sidecars (or, with `suffixes`, only those) to one unused
// "<file>.<label>-<stamp>" name, so SQLite would still read them together. Nothing is deleted or
// overwritten. The database goes first: if this is cut short, what is left is sidecars without a
// database, which the next Open moves.
Moved MoveAside(const fs::path& file, std::string_view label = "corrupt",
                std::span<const std::string_view> suffixes = kFileSuffixes) {
  Moved moved;
  const std::string stamp = file.string() + "." + std::string(label) + "-" + UtcStamp();
  for (int attempt = 1; moved.to.empty(); ++attempt) {
    if (attempt > 1000) {
      return {{}, "no free name like " + stamp};
    }
    fs::path candidate = attempt == 1 ? fs::path(stamp) : fs::path(stamp + "." + std::to_string(attempt));
    if (!Exists(candidate) && !HasSidecars(candidate)) {
      moved.to = std::move(candidate);
    }
  }
  for (std::string_view suffix : suffixes) {
    const fs::path from = WithSuffix(file, suffix);
    if (!Exists(from)) {
      continue;
    }
    std::error_code ec;
    fs::rename(from, WithSuffix(moved.to, suffix), ec);
    if (ec) {
      moved.error = "cannot move " + from.string() + ": " + ec.message();
      return moved;
    }
  }
  return moved;
}

// Binds the key and value, when given, to a write statement, runs it once and rewinds it.
// In autocommit mode SQLITE_DONE means committed. Returns why it failed, or nothing.
std::optional<std::string> Commit(sqlite3_stmt* stmt, const fs::path& file, const std::function<void()>& beforeWrite,
                                  std::optional<std::string_view> key = {},
                                  const std::variant<int, float>* value = nullptr) {
  if (key && key->size() > static_cast<std::size_t>(INT_MAX)) {
    return "the key is too long";
  }
  int rc = key ? sqlite3_bind_text(stmt, 1, key->data(), static_cast<int>(key->size()), SQLITE_STATIC) : SQLITE_OK;
  if (rc == SQLITE_OK && value) {
    const int* number = std::get_if<int>(value);
    // Through double and back is exact for every float, so the stored value is bit-exact.
    rc = number ? sqlite3_bind_int(stmt, 2, *number)
                : sqlite3_bind_double(stmt, 2, static_cast<double>(std::get<float>(*value)));
  }
  std::optional<std::string> error;
  if (rc != SQLITE_OK) {
    error = sqlite3_errstr(rc);
  } else {
    if (beforeWrite) {
      beforeWrite();
    }
    if (rc = sqlite3_step(stmt); rc != SQLITE_DONE) {
      sqlite3* db = sqlite3_db_handle(stmt);
      error = Explain(db, rc, file, sqlite3_errmsg(db));
    }
  }
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);  // keys are bound without a copy
  return error;
}

}  // namespace

namespace {

// An exclusive lock on "<file>.lock", held while the store is open, so that a second game on the
// same store is refused instead of overwriting the first one's progress. flock rather than fcntl:
// fcntl locks belong to the process, so they would not stop a second store in the same process,
// and SQLite closing any descriptor of the file would drop them.
class StoreLock {
 public:
  StoreLock() = default;
  StoreLock(StoreLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  StoreLock& operator=(StoreLock&&) = delete;
  ~StoreLock() {
    if (fd_ >= 0) {
      close(fd_);
    }
  }

  // Empty when the lock is held; otherwise why not, for the player.
  std::string Take(const fs::path& file) {
    const fs::path path = WithSuffix(file, ".lock");
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd_ < 0) {
      const int error = errno;
      if (error == EISDIR || error == ELOOP) {
        return path.string() +
               " is in the way: the game keeps a lock file there; move it away and start the "
               "game again";
      }
      const std::string plain = Explain(SQLITE_OK, error, file);
      return plain.empty() ? "cannot open " + path.string() + ": " + std::strerror(error) : plain;
    }
    if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      close(std::exchange(fd_, -1));
      if (error == EWOULDBLOCK) {
        return "another game is running on this saved progress; close it first (two games on one store "
               "would overwrite each other's progress)";
      }
      return "cannot lock " + path.string() + ": " + std::strerror(error);
    }
    return {};
  }

 private:
  int fd_ = -1;
};

}  // namespace

struct SettingsStore::Connection {
  Database database;
  StoreLock lock;
};

SettingsStore::OpenResult SettingsStore::Open(const fs::path& file) { return Open(file, OpenOptions{}); }

SettingsStore::OpenResult SettingsStore::Open(const fs::path& file, OpenOptions options) {
  if (!options.errorSink) {
    options.errorSink = WriteToStderr;
  }
  OpenResult result;
  if (file.empty()) {
    result.error = "settings store: no file given";
    return result;
  }
  std::error_code ec;
  if (file.has_parent_path()) {
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
      result.error = "settings store: cannot create directory " + file.parent_path().string() + ": " + ec.message();
      return result;
    }
  }

  StoreLock lock;
  if (std::string why = lock.Take(file); !why.empty()) {
    result.error = "settings store " + file.string() + ": " + why;
    return result;
  }
  // Nothing that is not a store of ours is ever moved: a player's file, a folder or another
  // program's database under that name is reported and left as it is.
  auto leftAlone = [&](const std::string& what) {
    result.error = "settings store " + file.string() + ": " + what +
                   "; the game leaves it alone: move it away, or keep the progress in another file";
    return std::move(result);
  };
  for (std::string_view suffix : kFileSuffixes) {
    const fs::path sidecar = WithSuffix(file, suffix);
    if (!suffix.empty() && Exists(sidecar) && !fs::is_regular_file(fs::symlink_status(sidecar, ec))) {
      return leftAlone(sidecar.string() +
                       " is in the way: it is not a file, and SQLite keeps a file of the "
                       "store there");
    }
  }
  auto moveAside = [&](const std::string& what) {
    const Moved moved = MoveAside(file);
    if (!moved.error.empty()) {
      result.error = "settings store " + file.string() + " " + what + ", and " + moved.error;
      return false;
    }
    result.movedDamagedTo = moved.to;
    options.errorSink("settings store " + file.string() + " " + what + "; moved to " + moved.to.string() +
                      ", starting a fresh store");
    return true;
  };

  if (!Exists(file)) {
    if (HasSidecars(file) && !moveAside("is missing but its -wal/-shm files are there")) {
      return result;
    }
  } else if (!fs::is_regular_file(fs::status(file, ec))) {
    return leftAlone("it is not a file (a folder or a device)");
  }

  Attached attached = Attach(file, options.busyTimeoutMs);
  if ((attached.outcome == Outcome::Damaged || attached.outcome == Outcome::Foreign) &&
      Exists(WithSuffix(file, "-wal"))) {
    // A -wal left by another database makes an intact store read as damaged: try the store
    // without it before giving up the player's progress.
    attached.database.Close(false);
    constexpr std::string_view kJournal[] = {"-wal", "-shm"};
    const Moved stray = MoveAside(file, "stray", kJournal);
    if (stray.error.empty()) {
      Attached alone = Attach(file, options.busyTimeoutMs, true);
      if (alone.outcome == Outcome::Ok) {
        options.errorSink("settings store " + file.string() + ": its -wal file did not fit it (" + attached.reason +
                          "); moved it to " + stray.to.string() + "-wal and kept the store");
        attached = std::move(alone);
      } else {
        // Not the -wal's fault after all: keep the files together as they were.
        alone.database.Close(false);
        for (std::string_view suffix : kJournal) {
          if (Exists(WithSuffix(stray.to, suffix))) {
            fs::rename(WithSuffix(stray.to, suffix), WithSuffix(file, suffix), ec);
          }
        }
      }
    }
  }
  if (attached.outcome == Outcome::Foreign) {
    return leftAlone("it is a database of another program (" + attached.reason + ")");
  }
  if (attached.outcome == Outcome::Damaged) {
    attached.database.Close(false);
    if (!LooksLikeOurs(file)) {
      return leftAlone("it is not a saved progress of this game (" + attached.reason + ")");
    }
    if (!moveAside("is damaged (" + attached.reason + ")")) {
      return result;
    }
    attached = Attach(file, options.busyTimeoutMs);
  }
  if (attached.outcome != Outcome::Ok) {
    result.error = "settings store " + file.string() + ": " + attached.reason;
    return result;
  }
  for (const std::string& note : attached.notes) {
    options.errorSink(note);
  }
  Cache cache;
  cache.reserve(attached.rows.size());
  for (Row& row : attached.rows) {
    cache.emplace(std::move(row.key), row.value);
  }
  auto connection = std::unique_ptr<Connection>(new Connection{std::move(attached.database), std::move(lock)});
  result.store.reset(new SettingsStore(file, std::move(connection), std::move(cache), std::move(options)));
  return result;
}

SettingsStore::SettingsStore(fs::path file, std::unique_ptr<Connection> connection, Cache cache, OpenOptions options)
    : file_(std::move(file)),
      connection_(std::move(connection)),
      cache_(std::move(cache)),
      errorSink_(std::move(options.errorSink)),
      beforeWrite_(std::move(options.beforeWrite)) {}

SettingsStore::~SettingsStore() = default;

const SettingsStore::Value* SettingsStore::Find(std::string_view key) const {
  const auto it = cache_.find(key);
  return it == cache_.end() ? nullptr : &it->second;
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
  const Value* value = Find(key);
  if (!value) {
    return defaultValue;
  }
  if (const int* stored = std::get_if<int>(value)) {
    return *stored;
  }
  // Another program (or a hand) may write 3 as 3.0; that is still 3. Anything else is no
  // integer, and guessing one could move the player to a stage or balance they never had.
  const float real = std::get<float>(*value);
  if (std::trunc(real) == real && real >= -2147483648.0f && real < 2147483648.0f) {
    return static_cast<int>(real);
  }
  if (reportedKeys_.insert(std::string(key)).second) {
    errorSink_("settings store " + file_.string() + ": key " + Quoted(key) + " holds " + std::to_string(real) +
               ", not a whole number; reading " + std::to_string(defaultValue) + " instead");
  }
  return defaultValue;
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) const {
  const Value* value = Find(key);
  if (!value) {
    return defaultValue;
  }
  const int* whole = std::get_if<int>(value);
  return whole ? static_cast<float>(*whole) : std::get<float>(*value);
}

bool SettingsStore::HasKey(std::string_view key) const { return Find(key) != nullptr; }

bool SettingsStore::SetInt(std::string_view key, int value) { return Write(key, value); }

bool SettingsStore::SetFloat(std::string_view key, float value) {
  if (!std::isfinite(value)) {
    errorSink_("settings store " + file_.string() + ": refused to save key " + Quoted(key) + " (not a finite number)");
    return false;
  }
  return Write(key, value);
}

bool SettingsStore::Change(sqlite3_stmt* stmt, std::optional<std::string_view> key, const Value* value,
                           const std::string& what) {
  std::optional<std::string> error;
  if (batchFailed_) {
    // Saving the rest would leave the file half-changed once the batch commits anyway.
    error = "an earlier write of the same change failed";
  } else if (key && key->find('\0') != std::string_view::npos) {
    // SQLite would keep such a key, but its text functions stop at the NUL.
    error = "the key holds a NUL byte";
  } else {
    error = Commit(stmt, file_, beforeWrite_, key, value);
  }
  if (error) {
    errorSink_("settings store " + file_.string() + ": could not " + what + " (" + *error + ")");
    batchFailed_ = batchDepth_ > 0;
    return false;
  }
  return true;
}

bool SettingsStore::Write(std::string_view key, Value value) {
  if (!Change(connection_->database.upsert, key, &value, "save key " + Quoted(key))) {
    return false;
  }
  if (auto it = cache_.find(key); it != cache_.end()) {
    it->second = value;
  } else {
    cache_.emplace(key, value);
  }
  return true;
}

bool SettingsStore::DeleteKey(std::string_view key) {
  // Runs even when the cache has no such key: a row that was skipped at open is still there.
  if (!Change(connection_->database.erase, key, nullptr, "delete key " + Quoted(key))) {
    return false;
  }
  if (auto it = cache_.find(key); it != cache_.end()) {
    cache_.erase(it);
  }
  return true;
}

bool SettingsStore::DeleteAll() {
  if (!Change(connection_->database.eraseAll, std::nullopt, nullptr, "delete all keys")) {
    return false;
  }
  cache_.clear();
  return true;
}

SettingsStore::Batch SettingsStore::BeginBatch() {
  if (batchDepth_++ == 0) {
    cacheBeforeBatch_ = cache_;
    batchFailed_ = false;
    // BEGIN changes nothing on disk, so the write hook does not see it.
    if (auto error = Commit(connection_->database.begin, file_, {})) {
      errorSink_("settings store " + file_.string() + ": could not begin a change (" + *error + ")");
      batchFailed_ = true;
    }
  }
  return Batch(*this);
}

bool SettingsStore::EndBatch(bool commit) {
  batchFailed_ = batchFailed_ || !commit;
  if (--batchDepth_ > 0) {
    return !batchFailed_;
  }
  sqlite3* db = connection_->database.db;
  if (!batchFailed_) {
    if (auto error = Commit(connection_->database.commit, file_, beforeWrite_); !error) {
      cacheBeforeBatch_.clear();
      return true;
    } else {
      errorSink_("settings store " + file_.string() + ": could not commit a change (" + *error + ")");
    }
  }
  // After some errors SQLite has already rolled the transaction back by itself.
  if (!sqlite3_get_autocommit(db)) {
    if (auto error = Commit(connection_->database.rollback, file_, {})) {
      errorSink_("settings store " + file_.string() + ": could not roll back a change (" + *error + ")");
    }
  }
  if (commit) {
    errorSink_("settings store " + file_.string() + ": none of the change was saved");
  }
  cache_ = std::move(cacheBeforeBatch_);
  cacheBeforeBatch_.clear();
  batchFailed_ = false;
  return false;
}

SettingsStore::Batch::Batch(SettingsStore& store) : store_(&store) {}

SettingsStore::Batch::Batch(Batch&& other) noexcept : store_(other.store_), open_(std::exchange(other.open_, false)) {}

SettingsStore::Batch::~Batch() {
  if (open_) {
    store_->EndBatch(false);
  }
}

bool SettingsStore::Batch::Commit() {
  if (!open_) {
    return false;
  }
  open_ = false;
  return store_->EndBatch(true);
}

fs::path DefaultStorePath() {
  auto absoluteFromEnv = [](const char* name) -> std::optional<fs::path> {
    const char* value = std::getenv(name);
    if (!value || !*value || !fs::path(value).is_absolute()) {
      return std::nullopt;
    }
    return fs::path(value);
  };
  if (auto dataHome = absoluteFromEnv("XDG_DATA_HOME")) {
    return *dataHome / "sinkhole" / "settings.db";
  }
  if (auto home = absoluteFromEnv("HOME")) {
    return *home / ".local" / "share" / "sinkhole" / "settings.db";
  }
  std::error_code ec;
  return fs::current_path(ec) / "settings.db";
}

std::vector<SettingsStore::Entry> SettingsStore::Entries() const {
  std::vector<Entry> entries;
  entries.reserve(cache_.size());
  for (const auto& [key, value] : cache_) entries.push_back({key, value});
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  return entries;
}

}  // namespace sk
