/*
 * Exercises SettingsStore, a store of int and float settings in an SQLite file, on real files in a
 * temporary directory: reopening, batches, refused writes, damaged and foreign files, full disks
 * and killed writers. The tests prepare a file through the store or raw SQL, open it with a sink
 * that gathers log lines, then compare values, messages and bytes on disk. A second store on an
 * open file is refused, so a test closes one before opening the next. For the crash test this
 * binary starts itself again as a writer, steered by environment variables and heard through a
 * pipe.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <poll.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "../../TempDir.h"
#include "platform/storage/SettingsStore.h"

extern char** environ;

namespace sk {
namespace {

namespace fs = std::filesystem;

// Appends to the whole name and leaves the extension alone: "settings.db" with "-wal" gives
// "settings.db-wal", the name SQLite uses for its write-ahead log.
fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
  fs::path result = file;
  result += suffix;
  return result;
}

// A file that cannot be opened reads as an empty string, so the tests that copy a -wal first
// assert that they got some bytes.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates the file, or empties an existing one before writing.
void WriteBytes(const fs::path& file, std::string_view bytes) {
  std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Opening with both `in` and `out` keeps the existing content, so only the bytes from `at` onwards
// are replaced and the rest of the file stays. The file has to exist already.
void Overwrite(const fs::path& file, std::string_view bytes, std::streamoff at = 0) {
  std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
  out.seekp(at);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs SQL on `file` through a connection of its own and returns the first column of each row.
// With keepWal the connection closes without a checkpoint, as a killed process would leave it.
std::vector<std::string> RawSql(const fs::path& file, const char* sql, bool keepWal = false) {
  std::vector<std::string> rows;
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(
      db, sql,
      [](void* out, int, char** values, char**) {
        // SQLite passes an SQL NULL as a null pointer, which a std::string cannot be built from,
        // so it becomes the text "NULL".
        static_cast<std::vector<std::string>*>(out)->emplace_back(values[0] ? values[0] : "NULL");
        // Any other value would make sqlite3_exec stop with SQLITE_ABORT.
        return 0;
      },
      &rows, &error);
  EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (error ? error : "");
  sqlite3_free(error);
  // Closing the last connection normally copies the -wal into the database and deletes it. The
  // option has to be set before the close to leave the -wal behind.
  if (keepWal) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  }
  sqlite3_close(db);
  return rows;
}

class SettingsStoreTest : public ::testing::Test {
 protected:
  // Tests that need another place assign `file` again before they open a store.
  void SetUp() override { file = dir / "settings.db"; }

  SettingsStore::OpenOptions Options() {
    SettingsStore::OpenOptions options;
    // Copies the text, since a string_view does not own it. The lambda holds `this`, so a store
    // with these options must not log after the fixture is gone.
    options.errorSink = [this](std::string_view line) { lines.emplace_back(line); };
    return options;
  }

  // Opens `file` expecting a healthy store; null (with a failure recorded) otherwise.
  std::unique_ptr<SettingsStore> OpenStore() {
    SettingsStore::OpenResult result = SettingsStore::Open(file, Options());
    // These checks do not stop the test, which is why callers assert that the pointer is not null
    // before using it.
    EXPECT_TRUE(result) << result.error;
    EXPECT_TRUE(result.movedDamagedTo.empty()) << result.movedDamagedTo;
    return std::move(result.store);
  }

  // Declared before `dir`, which is initialised from it, and therefore destroyed after it.
  test::TempDir tempDir{"settings"};
  fs::path dir = tempDir.path();
  fs::path file;
  // What stores opened with Options() have logged. Tests clear it before a step whose messages
  // they count.
  std::vector<std::string> lines;
};

// Without a second argument the default is zero, and asking for a missing key is not worth a log
// line.
TEST_F(SettingsStoreTest, AbsentKeysGiveTheDefault) {
  auto store = OpenStore();
  ASSERT_TRUE(store);
  EXPECT_FALSE(store->HasKey("coins"));
  EXPECT_EQ(store->GetInt("coins"), 0);
  EXPECT_EQ(store->GetInt("coins", 42), 42);
  EXPECT_EQ(store->GetFloat("volume"), 0.0f);
  EXPECT_EQ(store->GetFloat("volume", 0.75f), 0.75f);
  EXPECT_TRUE(lines.empty());
}

// Each inner scope closes its store before the next one opens the file, so the later reads come
// from disk. Deleting a key that was never set counts as success.
TEST_F(SettingsStoreTest, ChangesAreKeptAcrossReopen) {
  {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->SetInt("coins", 120));
    EXPECT_TRUE(store->SetInt("coins", 130));
    EXPECT_TRUE(store->SetFloat("volume", 0.5f));
    EXPECT_TRUE(store->SetInt("level", 4));
    EXPECT_TRUE(store->HasKey("volume"));
    EXPECT_TRUE(store->DeleteKey("volume"));
    EXPECT_TRUE(store->DeleteKey("never-set"));
    EXPECT_FALSE(store->HasKey("volume"));
    EXPECT_EQ(store->GetInt("coins"), 130);
  }
  {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("coins"), 130);
    EXPECT_EQ(store->GetInt("level"), 4);
    EXPECT_FALSE(store->HasKey("volume"));
    EXPECT_TRUE(store->DeleteAll());
    EXPECT_FALSE(store->HasKey("coins"));
  }
  auto store = OpenStore();
  ASSERT_TRUE(store);
  EXPECT_FALSE(store->HasKey("coins"));
  EXPECT_FALSE(store->HasKey("level"));
  EXPECT_TRUE(lines.empty());
}

// Another program may write the integer 3 as the real 3.0: it still reads as 3. A real that is
// no 32-bit integer gives the default and is reported once, and nothing else is touched.
TEST_F(SettingsStoreTest, AWholeRealReadsAsAnIntegerAndAnyOtherIsReported) {
  // The limits lie at both ends of the int range: -2147483648.0 is exactly INT_MIN and still fits,
  // while 2147483648.0 is INT_MAX + 1 and does not.
  const struct {
    const char* stored;        // as SQL
    std::optional<int> asInt;  // nothing: the default, reported
    float asFloat;
  } cases[] = {
      {"3.0", 3, 3.0f},
      {"-2.0", -2, -2.0f},
      {"0.0", 0, 0.0f},
      {"-2147483648.0", INT_MIN, -2147483648.0f},
      {"7", 7, 7.0f},
      {"2.5", std::nullopt, 2.5f},
      {"-0.25", std::nullopt, -0.25f},
      {"2147483648.0", std::nullopt, 2147483648.0f},
      {"1e10", std::nullopt, 1e10f},
  };
  {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->SetInt("money", 500));
  }
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // Written while no store is open, so the next OpenStore finds the rows as another program left
    // them. Keys run k0, k1 and so on, in the order of `cases`.
    RawSql(file, ("INSERT INTO settings VALUES('k" + std::to_string(i) + "', " + cases[i].stored + ")").c_str());
  }
  auto store = OpenStore();
  ASSERT_TRUE(store);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].stored);
    const std::string key = "k" + std::to_string(i);
    // Cleared for each key, so the counts below belong to this key alone.
    lines.clear();
    // No case expects -1, so that result can only be the default: k0 gives 3, while k5, stored as
    // 2.5, gives -1.
    EXPECT_EQ(store->GetInt(key, -1), cases[i].asInt.value_or(-1));
    EXPECT_EQ(store->GetFloat(key, -1.0f), cases[i].asFloat);
    if (cases[i].asInt) {
      EXPECT_TRUE(lines.empty());
    } else {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_NE(lines[0].find("'" + key + "'"), std::string::npos) << lines[0];
      EXPECT_NE(lines[0].find("not a whole number"), std::string::npos) << lines[0];
      // A second read gives the default again but adds no line.
      EXPECT_EQ(store->GetInt(key, -1), -1);
      EXPECT_EQ(lines.size(), 1u) << "reported once";
    }
  }
  EXPECT_EQ(store->GetInt("money"), 500);
  // k5 is the sixth case, 2.5. Its row still holds the real number after GetInt has turned it
  // down.
  EXPECT_EQ(RawSql(file, "SELECT value FROM settings WHERE key = 'k5'"), std::vector<std::string>{"2.5"})
      << "reading changes nothing";
}

TEST_F(SettingsStoreTest, ValuesComeBackBitExactAfterReopen) {
  // 16777217 is 2^24 + 1, which a float cannot hold. An int that passed through a float on its way
  // would come back as 16777216.
  const int ints[] = {INT_MIN, INT_MAX, 0, -1, 16777217};
  // Integral and signed-zero floats are the ones a column with NUMERIC affinity turns into ints.
  const float floats[] = {3.0f,       -0.0f,   0.0f,
                          0.1f,       -7.25f,  std::numeric_limits<float>::denorm_min(),
                          FLT_MIN,    FLT_MAX, std::numeric_limits<float>::lowest(),
                          16777216.0f};
  // The defaults, 12345 and NAN, are in neither list, so a missing key cannot pass for a stored
  // value.
  auto check = [&](const SettingsStore& store) {
    for (std::size_t i = 0; i < std::size(ints); ++i) {
      EXPECT_EQ(store.GetInt("i" + std::to_string(i), 12345), ints[i]);
    }
    for (std::size_t i = 0; i < std::size(floats); ++i) {
      const float read = store.GetFloat("f" + std::to_string(i), NAN);
      // Compares bits because -0.0f == 0.0f is true, so a lost sign would go unnoticed with a
      // plain comparison.
      EXPECT_EQ(std::bit_cast<std::uint32_t>(read), std::bit_cast<std::uint32_t>(floats[i]))
          << "stored " << floats[i] << ", read " << read;
    }
  };
  {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    for (std::size_t i = 0; i < std::size(ints); ++i) {
      ASSERT_TRUE(store->SetInt("i" + std::to_string(i), ints[i]));
    }
    for (std::size_t i = 0; i < std::size(floats); ++i) {
      ASSERT_TRUE(store->SetFloat("f" + std::to_string(i), floats[i]));
    }
    // Checked on the store that did the writing, and again below on one that had to load the
    // values from the file.
    check(*store);
  }
  auto store = OpenStore();
  ASSERT_TRUE(store);
  check(*store);
}

TEST_F(SettingsStoreTest, KeysAreMatchedAsExactText) {
  // Pairs that differ in case or by a trailing space, quotes, SQL, LIKE wildcards, non-Latin text
  // and a key of 2000 characters. If any two were treated as one, the later write would replace
  // the earlier value.
  const std::string keys[] = {"coins",      "Coins",
                              "COINS",      "coins ",
                              "",           "it's",
                              "say \"hi\"", "x'); DROP TABLE settings; --",
                              "%",          "_",
                              "金币",       "ключ",
                              "🎁 gift",    std::string(2000, 'k')};
  {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    for (std::size_t i = 0; i < std::size(keys); ++i) {
      // Values start at 1, because 0 is what GetInt returns for a key that is missing.
      ASSERT_TRUE(store->SetInt(keys[i], static_cast<int>(i) + 1)) << keys[i];
    }
  }
  auto store = OpenStore();
  ASSERT_TRUE(store);
  for (std::size_t i = 0; i < std::size(keys); ++i) {
    EXPECT_EQ(store->GetInt(keys[i]), static_cast<int>(i) + 1) << keys[i];
  }
  // A leading part of a stored key is no match: "coin" against "coins", and the first character of
  // a two-character key.
  EXPECT_FALSE(store->HasKey("coin"));
  EXPECT_FALSE(store->HasKey("金"));
  EXPECT_TRUE(lines.empty());
}

TEST_F(SettingsStoreTest, RefusedWritesLogOnceAndKeepTheOldValue) {
  // The length is given because a plain literal would end at the NUL: "gift" is 4 characters, the
  // NUL 1 and "box" 3, making 8.
  const std::string nulKey("gift\0box", 8);
  const std::pair<const char*, std::function<bool(SettingsStore&)>> refused[] = {
      {"NaN", [](SettingsStore& s) { return s.SetFloat("volume", std::numeric_limits<float>::quiet_NaN()); }},
      {"+inf", [](SettingsStore& s) { return s.SetFloat("volume", INFINITY); }},
      {"-inf", [](SettingsStore& s) { return s.SetFloat("volume", -INFINITY); }},
      {"NUL in key", [&](SettingsStore& s) { return s.SetInt(nulKey, 1); }},
  };
  auto store = OpenStore();
  ASSERT_TRUE(store);
  ASSERT_TRUE(store->SetFloat("volume", 1.5f));
  // Every refused write returns false, logs one line and leaves the earlier 1.5 in place.
  for (const auto& [name, write] : refused) {
    SCOPED_TRACE(name);
    lines.clear();
    EXPECT_FALSE(write(*store));
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(store->GetFloat("volume"), 1.5f);
  }
  EXPECT_FALSE(store->HasKey(nulKey));
  // Would be true if the key had been cut at its NUL on the way in.
  EXPECT_FALSE(store->HasKey("gift"));

  lines.clear();
  store.reset();  // one store at a time holds the file
  store = OpenStore();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetFloat("volume"), 1.5f);
  EXPECT_FALSE(store->HasKey("gift"));
  EXPECT_TRUE(lines.empty());
}

TEST_F(SettingsStoreTest, AWriteThatCannotCommitReportsAndKeepsTheOldValue) {
  SettingsStore::OpenOptions options = Options();
  // Four writes below wait for a lock that is not released meanwhile; a short timeout keeps each
  // wait brief.
  options.busyTimeoutMs = 10;
  SettingsStore::OpenResult opened = SettingsStore::Open(file, options);
  ASSERT_TRUE(opened) << opened.error;
  SettingsStore& store = *opened.store;
  ASSERT_TRUE(store.SetInt("coins", 1));

  // Another connection holding the write lock makes every write fail.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  // IMMEDIATE takes the write lock at once, where a plain BEGIN would wait until the first write.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_FALSE(store.SetInt("coins", 2));
  EXPECT_FALSE(store.SetFloat("volume", 0.5f));
  EXPECT_FALSE(store.DeleteKey("coins"));
  EXPECT_FALSE(store.DeleteAll());
  // One line for each of the four refused calls, the first of them naming its key.
  EXPECT_EQ(lines.size(), 4u);
  EXPECT_NE(lines.front().find("coins"), std::string::npos) << lines.front();
  // The failed SetInt, DeleteKey and DeleteAll must not have changed what the store answers from
  // memory either.
  EXPECT_EQ(store.GetInt("coins"), 1);
  EXPECT_FALSE(store.HasKey("volume"));
  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);

  // The same store works again as soon as the lock is gone; no reopening is needed.
  EXPECT_TRUE(store.SetInt("coins", 3));
  // Ends the store behind the reference `store`, which must not be used from here on, and frees
  // the file for OpenStore.
  opened.store.reset();
  lines.clear();
  auto reopened = OpenStore();
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->GetInt("coins"), 3);
}

// A batch is one change: until it commits another connection sees nothing of it, and unless it
// commits every write in it is undone in the cache and the file.
TEST_F(SettingsStoreTest, ABatchIsSavedWholeOrNotAtAll) {
  // `commit` says whether the outer batch calls Commit, `saved` whether its writes are expected to
  // last. They differ where something failed midway: Commit is called and returns false.
  const struct {
    const char* name;
    std::function<void(SettingsStore&)> midway;  // runs between the batch's writes
    bool commit;
    bool failedMidway;  // the writes after it are refused as well
    bool saved;
  } cases[] = {
      {"committed", [](SettingsStore&) {}, true, false, true},
      {"dropped", [](SettingsStore&) {}, false, false, false},
      {"a write refused", [](SettingsStore& s) { EXPECT_FALSE(s.SetInt(std::string("a\0b", 3), 1)); }, true, true,
       false},
      {"a joined batch dropped",
       [](SettingsStore& s) {
         // Begun while the outer batch is open, so it joins that one. It goes out of scope without
         // Commit, which fails the outer batch as well.
         auto inner = s.BeginBatch();
         s.SetInt("gems", 7);
       },
       true, true, false},
      {"a joined batch committed",
       [](SettingsStore& s) {
         auto inner = s.BeginBatch();
         s.SetInt("gems", 7);
         // Succeeds, yet the file still shows the old money afterwards: only the outer Commit
         // makes the writes lasting.
         EXPECT_TRUE(inner.Commit());
       },
       true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts without a store; the one from the previous case was closed at the end of
    // its iteration.
    fs::remove(file);
    {
      auto store = OpenStore();
      ASSERT_TRUE(store);
      ASSERT_TRUE(store->SetInt("money", 10));
      ASSERT_TRUE(store->SetInt("attempt", 2));
      {
        // The scope matters: a batch that was not committed is undone when it is destroyed, and
        // the checks after the brace rely on that.
        SettingsStore::Batch batch = store->BeginBatch();
        EXPECT_TRUE(store->SetInt("money", 60));
        EXPECT_TRUE(store->DeleteKey("attempt"));
        c.midway(*store);
        // Once something in the batch has failed, later writes are turned down too, so "Level" is
        // accepted only where failedMidway is false.
        EXPECT_EQ(store->SetInt("Level", 3), !c.failedMidway);
        EXPECT_EQ(store->GetInt("money"), 60) << "reads see the pending writes";
        EXPECT_FALSE(store->HasKey("attempt"));
        // RawSql uses its own connection, which sees committed data only: the 10 from before the
        // batch, not the pending 60.
        EXPECT_EQ(RawSql(file, "SELECT value FROM settings WHERE key = 'money'"), std::vector<std::string>{"10"})
            << "nothing reaches the file before the commit";
        if (c.commit) {
          EXPECT_EQ(batch.Commit(), c.saved);
        }
      }
      // The store's own view after the batch: 60 with "attempt" gone and "Level" there if it was
      // saved, otherwise 10 with "attempt" back.
      EXPECT_EQ(store->GetInt("money"), c.saved ? 60 : 10);
      EXPECT_EQ(store->HasKey("attempt"), !c.saved);
      EXPECT_EQ(store->HasKey("Level"), c.saved);
    }
    lines.clear();
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("money"), c.saved ? 60 : 10);
    // The batch deletes "attempt", so a saved batch leaves the default 0 and an undone one the
    // earlier 2.
    EXPECT_EQ(store->GetInt("attempt"), c.saved ? 0 : 2);
    EXPECT_EQ(store->GetInt("Level"), c.saved ? 3 : 0);
    // "gems" is written by the two joined cases, and of those only the committed one is saved.
    EXPECT_EQ(store->HasKey("gems"), c.saved && std::string_view(c.name).starts_with("a joined"));
    // Writes after a batch are saved one by one again.
    EXPECT_TRUE(store->SetInt("money", 99));
    EXPECT_EQ(RawSql(file, "SELECT value FROM settings WHERE key = 'money'"), std::vector<std::string>{"99"});
  }
}

TEST_F(SettingsStoreTest, RowsThatAreNotOurNumbersAreSkipped) {
  {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->SetInt("good", 5));
  }
  // 4294967296 is 2^32, beyond a 32-bit int; 1e300 is beyond a float; SQLite reads 9e999 as
  // infinity. The other three are not numbers at all.
  RawSql(file,
         "INSERT INTO settings VALUES('text', 'abc'), ('blob', x'00'), ('null', NULL), "
         "('big', 4294967296), ('huge', 1e300), ('inf', 9e999)");
  const char* skipped[] = {"text", "blob", "null", "big", "huge", "inf"};

  auto store = OpenStore();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetInt("good"), 5);
  // Opening reports one line per skipped row, and the loop checks that each key is named in
  // exactly one of them.
  ASSERT_EQ(lines.size(), std::size(skipped));
  for (const char* key : skipped) {
    EXPECT_FALSE(store->HasKey(key)) << key;
    // The quotes keep a word such as "text" elsewhere in a message from counting as the key.
    const std::string quoted = std::string("'") + key + "'";
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& line) { return line.find(quoted) != std::string::npos; }),
              1)
        << key;
  }
  // Writing or deleting such a key replaces the foreign row.
  EXPECT_TRUE(store->SetInt("text", 3));
  EXPECT_TRUE(store->DeleteKey("blob"));

  lines.clear();
  store.reset();  // one store at a time holds the file
  store = OpenStore();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetInt("text"), 3);
  EXPECT_EQ(store->GetInt("good"), 5);
  // "text" now holds 3 and "blob" is gone, so four of the six foreign rows are left to report.
  EXPECT_EQ(lines.size(), std::size(skipped) - 2);
}

TEST_F(SettingsStoreTest, CreatesMissingParentDirectories) {
  // Neither "a" nor "b" exists yet.
  file = dir / "a" / "b" / "settings.db";
  auto store = OpenStore();
  ASSERT_TRUE(store);
  EXPECT_TRUE(store->SetInt("coins", 1));
  EXPECT_TRUE(fs::is_regular_file(file));
}

TEST_F(SettingsStoreTest, FailsWhenItsDirectoryCannotBeMade) {
  // A regular file stands where a folder is needed, so creating "saves" below it fails. The error
  // has to name it, and its content must stay as it was.
  WriteBytes(dir / "blocker", "a file, not a directory");
  file = dir / "blocker" / "saves" / "settings.db";
  SettingsStore::OpenResult result = SettingsStore::Open(file, Options());
  EXPECT_FALSE(result);
  EXPECT_EQ(result.store, nullptr);
  EXPECT_NE(result.error.find("blocker"), std::string::npos) << result.error;
  EXPECT_EQ(ReadBytes(dir / "blocker"), "a file, not a directory");
}

// Damaged stores: each opens as a fresh store, with the old files kept under the new name.

void StoreWithKeys(const fs::path& file, int count) {
  // Uses its own silent sink, so preparing a file adds nothing to the fixture's `lines`.
  SettingsStore::OpenOptions quiet;
  quiet.errorSink = [](std::string_view) {};
  SettingsStore::OpenResult result = SettingsStore::Open(file, quiet);
  // ASSERT leaves only this helper, not the test that called it, so callers that must stop check
  // HasFatalFailure afterwards.
  ASSERT_TRUE(result) << result.error;
  // Later checks look for this 5 to tell whether the original progress is still there; the padding
  // keys only make the file larger.
  ASSERT_TRUE(result.store->SetInt("coins", 5));
  for (int i = 0; i < count; ++i) {
    ASSERT_TRUE(result.store->SetFloat("padding." + std::to_string(i), static_cast<float>(i)));
  }
}

// `damage` is a plain function pointer, so its lambdas cannot capture anything and get the path as
// an argument.
struct DamageCase {
  const char* name;
  void (*damage)(const fs::path& file);
};

// Each entry builds a sound store first and then breaks it, after StoreWithKeys has closed it.
const DamageCase kDamageCases[] = {
    {"GarbageHeader",
     [](const fs::path& file) {
       StoreWithKeys(file, 10);
       // An SQLite database begins with a header of 100 bytes. Just that is overwritten; the rest
       // of the first page stays.
       Overwrite(file, std::string(100, 'Z'));
     }},
    {"Truncated",
     [](const fs::path& file) {
       StoreWithKeys(file, 400);
       // The header is left intact here, but the second half of the pages is gone.
       fs::resize_file(file, fs::file_size(file) / 2);
     }},
    {"RandomPageDamage",
     [](const fs::path& file) {
       StoreWithKeys(file, 400);
       constexpr std::size_t kPage = 4096;
       // The fixed seed gives the same noise on every run.
       std::mt19937 rng(7);
       std::string noise(kPage, '\0');
       for (char& c : noise) {
         c = static_cast<char>(rng());
       }
       // Finds the start of a page near the middle. With 10 pages, 40960 / 4096 / 2 is 5, times
       // 4096 is 20480, the start of the sixth page. The division drops fractions, so the write
       // stays aligned and inside the file.
       Overwrite(file, noise, static_cast<std::streamoff>(fs::file_size(file) / kPage / 2 * kPage));
     }},
    {"GarbageHeaderWithItsWal",
     [](const fs::path& file) {
       StoreWithKeys(file, 10);
       // Leaves its row in a -wal, so the damaged database has a companion that must be kept with
       // it.
       RawSql(file, "INSERT INTO settings VALUES('gems', 5)", true);
       ASSERT_TRUE(fs::exists(WithSuffix(file, "-wal")));
       Overwrite(file, std::string(100, 'Z'));
     }},
};

// gtest finds this overload by its argument type and uses it in messages; otherwise it would print
// the struct's raw bytes.
void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

class SettingsStoreDamageTest : public SettingsStoreTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(SettingsStoreDamageTest, OpensFreshAndKeepsTheDamagedFiles) {
  GetParam().damage(file);
  // A failed ASSERT inside the damage function has only ended that function, so the test must stop
  // here itself.
  ASSERT_FALSE(HasFatalFailure());
  // The -shm is only an index SQLite rebuilds from the -wal; it may change.
  std::map<std::string, std::string> before;
  for (const char* suffix : {"", "-wal"}) {
    // Takes only what exists: the empty suffix stands for the database itself, and a -wal is there
    // only in some cases.
    if (fs::is_regular_file(WithSuffix(file, suffix))) {
      before[suffix] = ReadBytes(WithSuffix(file, suffix));
    }
  }

  SettingsStore::OpenResult result = SettingsStore::Open(file, Options());
  ASSERT_TRUE(result) << result.error;
  const fs::path moved = result.movedDamagedTo;
  ASSERT_FALSE(moved.empty());
  // rfind from position 0 returns 0 only if the name begins with this prefix, so the copy lies
  // beside the original.
  EXPECT_EQ(moved.string().rfind(file.string() + ".corrupt-", 0), 0u) << moved;
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(file.string()), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(moved.string()), std::string::npos) << lines[0];

  for (const auto& [suffix, bytes] : before) {
    // Wrapped in EXPECT_TRUE so that a failure does not print whole binary files.
    EXPECT_TRUE(ReadBytes(WithSuffix(moved, suffix)) == bytes) << "file" << suffix << " not kept as it was";
  }
  // The replacement starts empty but is fully usable. The 9 written here must be found by the next
  // open, which has nothing to report.
  EXPECT_FALSE(result.store->HasKey("coins"));
  EXPECT_TRUE(result.store->SetInt("coins", 9));
  result.store.reset();

  lines.clear();
  auto store = OpenStore();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetInt("coins"), 9);
  EXPECT_TRUE(lines.empty());
}

INSTANTIATE_TEST_SUITE_P(SettingsStore, SettingsStoreDamageTest, ::testing::ValuesIn(kDamageCases),
                         [](const ::testing::TestParamInfo<DamageCase>& param) {
                           // Becomes part of the test's name, where gtest allows no spaces and no
                           // duplicates; hence the joined words in kDamageCases.
                           return std::string(param.param.name);
                         });

// What is not a store of this game is never moved, damaged or not: the player gets a clear error
// and the thing stays where and as it was.
TEST_F(SettingsStoreTest, WhatIsNotOurStoreIsLeftAlone) {
  // `says` is the phrase the error must contain for this kind of thing.
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* says;
  } cases[] = {
      {"a text file", [](const fs::path& f) { WriteBytes(f, "coins=5\nvolume=0.5\n"); }, "not a saved progress"},
      {"a folder", [](const fs::path& f) { fs::create_directories(f / "inside"); }, "not a file"},
      {"a device", [](const fs::path& f) { fs::create_symlink("/dev/null", f); }, "not a file"},
      {"another program's database",
       [](const fs::path& f) {
         // This database also has a table named settings, but with other columns, so the table's
         // name alone does not make it ours.
         RawSql(f, "CREATE TABLE settings(name TEXT, data BLOB); INSERT INTO settings VALUES('coins', x'05')");
       },
       "another program"},
      {"another program's database with its -wal",
       [](const fs::path& f) {
         // Its content is partly in the -wal, so an open that merely looked at it could already
         // change files; the listing below would show that.
         RawSql(f, "PRAGMA journal_mode=WAL; CREATE TABLE notes(body TEXT); INSERT INTO notes VALUES('hi')", true);
         ASSERT_TRUE(fs::exists(WithSuffix(f, "-wal")));
       },
       "another program"},
      {"a store of ours with its first page lost",
       [](const fs::path& f) {
         StoreWithKeys(f, 10);
         // Overwrites 4096 bytes, not the 100 of GarbageHeader. That damaged file is still taken
         // for a store and replaced, while this one is refused and left in place.
         Overwrite(f, std::string(4096, 'Z'));
       },
       "not a saved progress"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes what the previous case left, which may be a folder or a symlink at `file`.
    fs::remove_all(dir);
    fs::create_directories(dir);
    c.make(file);
    ASSERT_FALSE(HasFatalFailure());
    const auto listing = [&] {
      std::map<std::string, std::string> files;
      for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        // Leaves lock files out, so one that appears while opening does not count as a change.
        if (entry.path().extension() == ".lock") {
          continue;
        }
        // The -shm is only an index SQLite rebuilds from the -wal; it may change.
        const bool content = entry.is_regular_file() && !entry.is_symlink() && !entry.path().string().ends_with("-shm");
        // Folders, symlinks and the -shm are listed with no content, so for them only their
        // presence is compared.
        files[entry.path().string()] = content ? ReadBytes(entry.path()) : "";
      }
      return files;
    };
    const auto before = listing();
    lines.clear();
    SettingsStore::OpenResult result = SettingsStore::Open(file, Options());
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.movedDamagedTo.empty());
    EXPECT_NE(result.error.find(file.string()), std::string::npos) << result.error;
    EXPECT_NE(result.error.find(c.says), std::string::npos) << result.error;
    EXPECT_NE(result.error.find("leaves it alone"), std::string::npos) << result.error;
    // Comparing the maps catches a file that was added, removed, renamed or altered.
    EXPECT_TRUE(listing() == before) << "something was moved or changed";
  }
}

TEST_F(SettingsStoreTest, DamageTwiceInOneSecondKeepsBothCopies) {
  fs::path moved[2];
  std::string bytes[2];
  for (int i = 0; i < 2; ++i) {
    // The second round reuses the fresh store the first Open left at `file`; its `result` has gone
    // out of scope by then, which released the file.
    StoreWithKeys(file, i);
    Overwrite(file, std::string(100, 'Z'));
    bytes[i] = ReadBytes(file);
    SettingsStore::OpenResult result = SettingsStore::Open(file, Options());
    ASSERT_TRUE(result) << result.error;
    moved[i] = result.movedDamagedTo;
  }
  // A name built from the time alone could repeat here, and the second copy would then replace the
  // first.
  EXPECT_NE(moved[0], moved[1]);
  EXPECT_TRUE(ReadBytes(moved[0]) == bytes[0]);
  EXPECT_TRUE(ReadBytes(moved[1]) == bytes[1]);
}

// A -wal that belongs to another database, beside an intact store: the store is the player's
// progress and is kept; the -wal is set aside, as it was.
TEST_F(SettingsStoreTest, AStrayWalIsSetAsideAndTheIntactStoreKept) {
  {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->SetInt("coins", 5));
    ASSERT_TRUE(store->SetInt("Level", 7));
  }
  // The store closed cleanly and left no -wal, so the one planted below is certainly the foreign
  // one.
  ASSERT_FALSE(fs::exists(WithSuffix(file, "-wal")));
  const fs::path other = dir / "other.db";
  RawSql(other, "PRAGMA journal_mode=WAL; CREATE TABLE notes(body TEXT); INSERT INTO notes VALUES('hi')", true);
  const std::string wal = ReadBytes(WithSuffix(other, "-wal"));
  ASSERT_FALSE(wal.empty());
  WriteBytes(WithSuffix(file, "-wal"), wal);

  lines.clear();
  SettingsStore::OpenResult result = SettingsStore::Open(file, Options());
  ASSERT_TRUE(result) << result.error;
  EXPECT_TRUE(result.movedDamagedTo.empty()) << "the intact store was moved to " << result.movedDamagedTo;
  EXPECT_EQ(result.store->GetInt("coins"), 5);
  EXPECT_EQ(result.store->GetInt("Level"), 7);
  ASSERT_EQ(lines.size(), 1u);
  const std::string prefix = file.string() + ".stray-";
  const auto at = lines[0].find(prefix);
  ASSERT_NE(at, std::string::npos) << lines[0];
  // The new name is known only from the log line: it starts at the prefix and ends before the next
  // space.
  const fs::path strayWal = lines[0].substr(at, lines[0].find(' ', at) - at);
  EXPECT_TRUE(ReadBytes(strayWal) == wal) << strayWal;
  EXPECT_TRUE(result.store->SetInt("coins", 6));
  result.store.reset();
  lines.clear();
  auto store = OpenStore();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetInt("coins"), 6);
  // With the foreign -wal out of the way, the next open has nothing left to report.
  EXPECT_TRUE(lines.empty());
}

// Two games on one store would overwrite each other's progress: the second is refused while the
// first has the store open, and gets it once the first is closed.
TEST_F(SettingsStoreTest, OneStoreAtATime) {
  auto first = OpenStore();
  ASSERT_TRUE(first);
  ASSERT_TRUE(first->SetInt("coins", 5));
  SettingsStore::OpenResult second = SettingsStore::Open(file, Options());
  EXPECT_FALSE(second);
  EXPECT_NE(second.error.find(file.string()), std::string::npos) << second.error;
  EXPECT_NE(second.error.find("another game is running"), std::string::npos) << second.error;
  // The refused attempt must not disturb the store that is already open.
  EXPECT_TRUE(first->SetInt("coins", 6));
  first.reset();
  auto third = OpenStore();
  ASSERT_TRUE(third);
  EXPECT_EQ(third->GetInt("coins"), 6);
}

// What an interrupted move leaves: the database is gone, its -wal is still there.
TEST_F(SettingsStoreTest, AWalWithoutItsDatabaseIsMovedAsWell) {
  // Builds a database with a settings table by hand, and keeps the -wal so that it can outlive the
  // file removed below.
  RawSql(file,
         "PRAGMA journal_mode=WAL; CREATE TABLE settings(key TEXT PRIMARY KEY, value ANY) STRICT, WITHOUT ROWID;"
         "INSERT INTO settings VALUES('coins', 5)",
         true);
  const std::string wal = ReadBytes(WithSuffix(file, "-wal"));
  ASSERT_FALSE(wal.empty());
  fs::remove(file);

  SettingsStore::OpenResult result = SettingsStore::Open(file, Options());
  ASSERT_TRUE(result) << result.error;
  ASSERT_FALSE(result.movedDamagedTo.empty());
  // The -wal gets the same new base name a damaged database would have had, even though no
  // database goes with it.
  EXPECT_TRUE(ReadBytes(WithSuffix(result.movedDamagedTo, "-wal")) == wal);
  EXPECT_EQ(lines.size(), 1u);
  // The 5 in the old -wal must not find its way into the new store.
  EXPECT_FALSE(result.store->HasKey("coins"));
}

// A folder the game cannot write in, a -wal that is a folder and a full disk: each is said in
// plain words, naming the path and what the player can do.

// Makes `folder` refuse new files even to root (the immutable attribute); false where it cannot.
bool MakeReadOnly(const fs::path& folder, bool readOnly) {
  // Permission bits stop an ordinary user but not root, hence the two ways.
  if (geteuid() != 0) {
    fs::permissions(folder, readOnly ? fs::perms::owner_read | fs::perms::owner_exec : fs::perms::owner_all);
  } else {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    // Reads the current flags, changes only the immutable bit and writes them back, so the
    // folder's other attributes survive. The comma expression makes the change between the two
    // ioctl calls.
    const bool set = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                     (flags = readOnly ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL,
                      ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    if (fd >= 0) {
      close(fd);
    }
    if (!set) {
      return false;
    }
  }
  // Checks that the folder really refuses writing; when the protection is being lifted there is
  // nothing to check.
  return !readOnly || access(folder.c_str(), W_OK) != 0;
}

TEST_F(SettingsStoreTest, AFolderItCannotWriteInIsSaidPlainly) {
  for (const bool storeThere : {true, false}) {
    SCOPED_TRACE(storeThere ? "with the store there" : "on first launch");
    const fs::path folder = dir / (storeThere ? "kept" : "fresh");
    file = folder / "settings.db";
    fs::create_directories(folder);
    if (storeThere) {
      StoreWithKeys(file, 1);
    }
    if (!MakeReadOnly(folder, true)) {
      // Undoes whatever part took effect before skipping, since a protected folder could not be
      // cleaned up.
      MakeReadOnly(folder, false);
      GTEST_SKIP() << "cannot make a folder read-only here";
    }
    SettingsStore::OpenResult result = SettingsStore::Open(file, Options());
    // Lifted before any check, so that the temporary directory can be removed and the store opened
    // again below, however the checks end.
    MakeReadOnly(folder, false);
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find("the folder " + folder.string() + " cannot be written to"), std::string::npos)
        << result.error;
    EXPECT_NE(result.error.find("make it writable"), std::string::npos) << result.error;
    if (storeThere) {
      auto store = OpenStore();
      ASSERT_TRUE(store) << "the progress is still there";
      EXPECT_EQ(store->GetInt("coins"), 5);
    }
  }
}

TEST_F(SettingsStoreTest, ADirectoryWhereTheWalGoesIsSaidPlainly) {
  StoreWithKeys(file, 1);
  for (const char* sidecar : {"-wal", "-shm"}) {
    SCOPED_TRACE(sidecar);
    // The inner folder makes it non-empty, so a plain remove would fail, and its survival is
    // checked below.
    fs::create_directories(WithSuffix(file, sidecar) / "inside");
    SettingsStore::OpenResult result = SettingsStore::Open(file, Options());
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find(WithSuffix(file, sidecar).string() + " is in the way"), std::string::npos)
        << result.error;
    EXPECT_NE(result.error.find("move it away"), std::string::npos) << result.error;
    EXPECT_TRUE(fs::is_directory(WithSuffix(file, sidecar) / "inside"));
    // Clears the way for the next suffix and for the final open.
    fs::remove_all(WithSuffix(file, sidecar));
  }
  auto store = OpenStore();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetInt("coins"), 5);
}

// A tiny tmpfs stands for the full disk; mounting one needs root.
TEST_F(SettingsStoreTest, AFullDiskIsSaidPlainly) {
  const fs::path disk = dir / "disk";
  fs::create_directories(disk);
  if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  }
  // Unmounts on every way out of the test, including a failed ASSERT, and before the fixture
  // removes its directory. MNT_DETACH works even while files on the disk are still open.
  struct Unmount {
    fs::path at;
    ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
  } unmount{disk};
  file = disk / "settings.db";
  auto fill = [&] {
    std::ofstream filler(disk / "filler", std::ios::binary | std::ios::app);
    const std::string block(4096, 'x');
    // 256k is room for 64 blocks of 4096 bytes, so the loop ends when a write fails; 1000 is just
    // an upper bound. Flushing each block brings the failure to light at once instead of leaving
    // it in the stream's buffer.
    for (int i = 0; i < 1000 && filler.write(block.data(), block.size()); ++i) {
      filler.flush();
    }
  };
  const std::string says = "the disk that holds " + disk.string() + " is full";

  // Done while there is still room, so that there is progress to lose.
  StoreWithKeys(file, 1);
  ASSERT_FALSE(fs::exists(WithSuffix(file, "-wal"))) << "closed cleanly";

  // At start: SQLite needs room for its -wal and -shm.
  fill();
  SettingsStore::OpenResult result = SettingsStore::Open(file, Options());
  EXPECT_FALSE(result);
  EXPECT_NE(result.error.find(says), std::string::npos) << result.error;
  EXPECT_NE(result.error.find("free some space"), std::string::npos) << result.error;
  // Gives back the space, so the store can be opened for the second half.
  fs::remove(disk / "filler");

  // While playing: the write fails, says why, and the store keeps what it had.
  auto store = OpenStore();
  ASSERT_TRUE(store);
  fill();
  lines.clear();
  bool refused = false;
  // The first few writes may still find room, so new keys are added until one is refused.
  for (int i = 0; i < 200 && !refused; ++i) {
    refused = !store->SetFloat("more." + std::to_string(i), static_cast<float>(i));
  }
  ASSERT_TRUE(refused);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.front().find(says), std::string::npos) << lines.front();
  EXPECT_EQ(store->GetInt("coins"), 5);
  store.reset();

  // With space available again the store opens as usual, and "coins" must be what it was before
  // the disk filled up.
  fs::remove(disk / "filler");
  store = OpenStore();
  ASSERT_TRUE(store) << "the progress is still there";
  EXPECT_EQ(store->GetInt("coins"), 5);
}

// Crash safety: a child process writes numbered keys and acknowledges each write that returned;
// it is killed at random moments. Every acknowledged write must be there afterwards.

constexpr int kAckFd = 3;

// Round 2, index 5 gives "r2.5". With the round in the key, no round overwrites what an earlier
// one wrote.
std::string CrashKey(int round, int index) { return "r" + std::to_string(round) + "." + std::to_string(index); }
// Values follow from the index alone, so the parent can work them out without being told: index 4
// is the int 31673, index 5 the float 1.375.
int CrashInt(int index) { return index * 7919 - 3; }
float CrashFloat(int index) { return static_cast<float>(index) * 0.25f + 0.125f; }

// Leaves through _exit, without running destructors or exit handlers. The code tells what went
// wrong: 2 the open, 3 the pipe, 4 a write. The parent treats any exit of its own accord as a
// failure.
[[noreturn]] void RunCrashWriter(const char* file, int round) {
  auto ack = [](std::int32_t index) {
    // A pipe takes a write this small in one piece, so the parent never reads half an index.
    if (write(kAckFd, &index, sizeof index) != sizeof index) {
      _exit(3);
    }
  };
  ack(-1);  // about to open: the kill may land inside Open
  SettingsStore::OpenResult result = SettingsStore::Open(file);
  if (!result) {
    _exit(2);
  }
  for (std::int32_t i = 0; i < 10'000'000; ++i) {
    // Odd indexes are floats and even ones ints; the parent picks its getter by the same rule.
    const bool ok = i % 2 ? result.store->SetFloat(CrashKey(round, i), CrashFloat(i))
                          : result.store->SetInt(CrashKey(round, i), CrashInt(i));
    if (!ok) {
      _exit(4);
    }
    // Sent only after the store has returned. A kill between the two leaves a saved write that
    // nobody acknowledged, which the test allows.
    ack(i);
  }
  _exit(0);
}

// The crash test starts this binary again as its writer, which does its work before gtest starts.
[[maybe_unused]] const bool kIsCrashWriter = [] {
  // SpawnCrashWriter sets both variables. In an ordinary run the first is missing, the result is
  // false and the tests go on.
  if (const char* file = std::getenv("SK_SETTINGS_CRASH_FILE")) {
    RunCrashWriter(file, std::atoi(std::getenv("SK_SETTINGS_CRASH_ROUND")));
  }
  return false;
}();

// Starts the writer and returns its pid; `ackRead` gets the reading end of its acknowledgements.
pid_t SpawnCrashWriter(const fs::path& file, int round, int& ackRead) {
  int fds[2];
  // O_CLOEXEC keeps the original descriptors out of the child, which gets just the copy at kAckFd.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], kAckFd);  // dup2 clears close-on-exec
  std::vector<std::string> env = {"SK_SETTINGS_CRASH_FILE=" + file.string(),
                                  "SK_SETTINGS_CRASH_ROUND=" + std::to_string(round)};
  for (char** e = environ; *e; ++e) {
    env.emplace_back(*e);
  }
  std::vector<char*> envp;
  // `env` must be complete by now: adding to it later could move its strings and leave these
  // pointers dangling.
  for (std::string& entry : env) {
    envp.push_back(entry.data());
  }
  envp.push_back(nullptr);
  // On Linux this link leads to the running program's own binary, wherever it is installed.
  char exe[] = "/proc/self/exe";
  char* argv[] = {exe, nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, exe, &actions, nullptr, argv, envp.data()) != 0) {
    pid = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  // The parent must not keep a writing end, or reading would wait for more instead of ending once
  // the child is dead.
  close(fds[1]);
  ackRead = fds[0];
  return pid;
}

TEST_F(SettingsStoreTest, AcknowledgedWritesSurviveSigkill) {
  // The fixed seed repeats the same delays on each run, though where in the writer's work a kill
  // lands still varies.
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> delayUs(0, 20'000);
  // Grows over all rounds, so every later crash is also checked against the writes of the earlier
  // ones.
  std::vector<std::pair<int, int>> acknowledged;  // (round, index)
  for (int round = 0; round < 20; ++round) {
    const int delay = delayUs(rng);
    SCOPED_TRACE("round " + std::to_string(round) + ", killed after " + std::to_string(delay) + " us");
    int ackRead = -1;
    const pid_t pid = SpawnCrashWriter(file, round, ackRead);
    ASSERT_GT(pid, 0);

    pollfd ready{ackRead, POLLIN, 0};
    // The first acknowledgement, -1, is sent just before Open, so the delay counts from there and
    // not from the start of the process.
    ASSERT_EQ(poll(&ready, 1, 10'000), 1) << "writer did not start";
    std::this_thread::sleep_for(std::chrono::microseconds(delay));
    kill(pid, SIGKILL);
    int status = 0;
    // Waits until the writer is really gone, so that it no longer holds the store when it is
    // opened below.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A writer that ended by itself was not killed at work; its exit code says which step failed.
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself with exit code " << WEXITSTATUS(status);

    std::int32_t index = 0;
    // What the child wrote stays in the pipe after its death. The loop ends when read returns 0
    // because no writing end is left.
    while (read(ackRead, &index, sizeof index) == sizeof index) {
      // Skips the -1 that announced the open, as no key belongs to it.
      if (index >= 0) {
        acknowledged.emplace_back(round, index);
      }
    }
    close(ackRead);

    // SQLite's own check gives the single row "ok" when it finds nothing wrong.
    EXPECT_EQ(RawSql(file, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    lines.clear();
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_TRUE(lines.empty());
    std::size_t lost = 0;
    for (const auto& [r, i] : acknowledged) {
      const std::string key = CrashKey(r, i);
      // A missing key counts as lost: NAN equals nothing, and CrashInt does not yield -1 for any
      // index.
      const bool kept = i % 2 ? store->GetFloat(key, NAN) == CrashFloat(i) : store->GetInt(key, -1) == CrashInt(i);
      // `lost` rises only for a missing write, as && stops early for the others. The first one is
      // named and the rest are just counted, which keeps the output short.
      if (!kept && lost++ == 0) {
        ADD_FAILURE() << "lost acknowledged write " << key;
      }
    }
    EXPECT_EQ(lost, 0u);
  }
  // Guards against a test that never got the writer going.
  EXPECT_GT(acknowledged.size(), 20u);
}

// Default location.

class SettingsStorePathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests change variables of the whole process, so their values are remembered here and put
    // back in TearDown.
    for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
      const char* value = std::getenv(name);
      // nullopt records that the variable was not set, which is not the same as being set to an
      // empty text.
      saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      Set(name.c_str(), value ? value->c_str() : nullptr);
    }
  }
  static void Set(const char* name, const char* value) {
    // Null means unset; the final 1 lets setenv replace an existing value.
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST_F(SettingsStorePathTest, FollowsXdgThenHomeThenTheCurrentDirectory) {
  const fs::path cwd = fs::current_path();
  // An absolute XDG_DATA_HOME wins. A relative one is ignored, so "relative/data" with HOME
  // "/home/ada" leads to .local/share below that home. With neither variable the file goes into
  // the current directory, without a sinkhole folder.
  const struct {
    const char* xdgDataHome;
    const char* home;
    fs::path expected;
  } cases[] = {
      {"/data", "/home/ada", "/data/sinkhole/settings.db"},
      {"relative/data", "/home/ada", "/home/ada/.local/share/sinkhole/settings.db"},
      {"", "/home/ada", "/home/ada/.local/share/sinkhole/settings.db"},
      {nullptr, "/home/ada", "/home/ada/.local/share/sinkhole/settings.db"},
      {nullptr, nullptr, cwd / "settings.db"},
      {"", "", cwd / "settings.db"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("XDG_DATA_HOME=") + (c.xdgDataHome ? c.xdgDataHome : "(unset)") +
                 " HOME=" + (c.home ? c.home : "(unset)"));
    // Both are set anew for each case, so nothing carries over from the one before.
    Set("XDG_DATA_HOME", c.xdgDataHome);
    Set("HOME", c.home);
    EXPECT_EQ(DefaultStorePath(), c.expected);
  }
}

}  // namespace
}  // namespace sk
