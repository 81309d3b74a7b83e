/*
 * Implements the storage interface on SQLite with a pool of connections to one file. session
 * reuses an idle connection or opens a new one; the SqliteSession wrapping it rolls back any open
 * transaction and hands the connection to give_back, which keeps at most 32 idle and closes the
 * rest. Statement prepares, binds and finalizes one statement. open runs the embedded migrations
 * through a first session before returning.
 */
#include "storage/sqlite_storage.h"

#include "storage/migrations.h"

#include <sqlite3.h>

namespace studio::devserver {
namespace {

constexpr size_t kMaxIdleConnections = 32;
constexpr int kBusyTimeoutMs = 10000;

// A null handle means SQLite could not even allocate one, so there is no message to ask it for.
[[noreturn]] void fail(sqlite3* db, std::string_view what) {
  throw StorageError(std::string(what) + ": " + (db != nullptr ? sqlite3_errmsg(db) : "out of memory"));
}

class SqliteSession : public SqlSession {
 public:
  SqliteSession(sqlite3* db, std::function<void(sqlite3*)> release) : db_(db), release_(std::move(release)) {}
  // Rolling back here keeps a connection from going back to the pool with a transaction still
  // open.
  ~SqliteSession() override {
    if (in_transaction()) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    release_(db_);
  }

  SqlRows query(std::string_view sql, const SqlParams& params) override {
    Statement st(db_, sql, params);
    SqlRows rows;
    for (;;) {
      const int rc = sqlite3_step(st.get());
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) fail(db_, "query failed");
      const int n = sqlite3_column_count(st.get());
      std::vector<SqlValue> values;
      values.reserve(static_cast<size_t>(n));
      for (int i = 0; i < n; ++i) values.push_back(column(st.get(), i));
      rows.emplace_back(std::move(values));
    }
    return rows;
  }

  long long execute(std::string_view sql, const SqlParams& params) override {
    Statement st(db_, sql, params);
    for (;;) {
      const int rc = sqlite3_step(st.get());
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) fail(db_, "statement failed");
    }
    // Counts the rows of the most recent insert, update or delete on this connection.
    return sqlite3_changes64(db_);
  }

  void execute_script(std::string_view sql) override {
    // Copied into a std::string because sqlite3_exec needs NUL-terminated text and a string_view
    // need not be.
    const std::string text(sql);
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) fail(db_, "script failed");
  }

 protected:
  // IMMEDIATE takes the write lock at the start, so a competing writer waits, up to the busy
  // timeout, at BEGIN instead of failing halfway through.
  void begin_write() override { execute_script("BEGIN IMMEDIATE"); }
  void commit() override { execute_script("COMMIT"); }
  // Errors are ignored here: rollback runs while an exception is already on its way out.
  void rollback() override { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }

 private:
  class Statement {
   public:
    Statement(sqlite3* db, std::string_view sql, const SqlParams& params) {
      // The length is passed, so sql need not be NUL-terminated; only its first statement is
      // compiled.
      if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &st_, nullptr) != SQLITE_OK) {
        fail(db, "prepare failed");
      }
      if (sqlite3_bind_parameter_count(st_) != static_cast<int>(params.size())) {
        sqlite3_finalize(st_);
        throw StorageError("statement expects " + std::to_string(sqlite3_bind_parameter_count(st_)) +
                           " parameters, got " + std::to_string(params.size()));
      }
      for (size_t i = 0; i < params.size(); ++i) bind(db, static_cast<int>(i + 1), params[i]);
    }
    ~Statement() { sqlite3_finalize(st_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return st_; }

   private:
    void bind(sqlite3* db, int index, const SqlValue& v) {
      int rc = SQLITE_OK;
      if (std::holds_alternative<std::nullptr_t>(v)) {
        rc = sqlite3_bind_null(st_, index);
      } else if (const auto* i = std::get_if<long long>(&v)) {
        rc = sqlite3_bind_int64(st_, index, *i);
      } else if (const auto* d = std::get_if<double>(&v)) {
        rc = sqlite3_bind_double(st_, index, *d);
      } else {
        const auto& s = std::get<std::string>(v);
        // SQLITE_TRANSIENT makes SQLite copy the text, so params need not outlive the statement.
        rc = sqlite3_bind_text64(st_, index, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
      }
      if (rc != SQLITE_OK) {
        // The constructor is about to throw and the destructor will not run, so the statement is
        // finalized here.
        sqlite3_finalize(st_);
        st_ = nullptr;
        fail(db, "bind failed");
      }
    }
    sqlite3_stmt* st_ = nullptr;
  };

  static SqlValue column(sqlite3_stmt* st, int i) {
    switch (sqlite3_column_type(st, i)) {
      case SQLITE_INTEGER:
        return static_cast<long long>(sqlite3_column_int64(st, i));
      case SQLITE_FLOAT:
        return sqlite3_column_double(st, i);
      case SQLITE_NULL:
        return nullptr;
      // TEXT and BLOB: the length comes from column_bytes, so embedded NUL bytes are kept.
      default: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        return std::string(p != nullptr ? p : "", static_cast<size_t>(sqlite3_column_bytes(st, i)));
      }
    }
  }

  sqlite3* db_;
  std::function<void(sqlite3*)> release_;
};

}  // namespace

std::unique_ptr<SqliteStorage> SqliteStorage::open(const std::filesystem::path& file) {
  std::unique_ptr<SqliteStorage> storage(new SqliteStorage(file));
  // This session ends when the function returns, so the pool starts with its connection idle.
  auto session = storage->session();
  apply_migrations(*session, embedded_migrations());
  return storage;
}

SqliteStorage::~SqliteStorage() {
  for (sqlite3* db : idle_) sqlite3_close_v2(db);
}

sqlite3* SqliteStorage::connect() {
  sqlite3* db = nullptr;
  // NOMUTEX drops SQLite's per-connection lock; each connection is used by one session at a time.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(file_.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    std::string message = "cannot open " + file_.string() + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close_v2(db);
    throw StorageError(message);
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // WAL: readers never wait for the writer. NORMAL sync keeps every
  // committed transaction across a killed process (only power loss can
  // drop the last ones).
  const char* setup = "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;";
  if (sqlite3_exec(db, setup, nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::string message = std::string("cannot set up the database: ") + sqlite3_errmsg(db);
    sqlite3_close_v2(db);
    throw StorageError(message);
  }
  return db;
}

void SqliteStorage::give_back(sqlite3* db) {
  std::lock_guard lock(mutex_);
  if (idle_.size() < kMaxIdleConnections) {
    idle_.push_back(db);
  } else {
    sqlite3_close_v2(db);
  }
}

std::shared_ptr<SqlSession> SqliteStorage::session() {
  sqlite3* db = nullptr;
  {
    std::lock_guard lock(mutex_);
    if (!idle_.empty()) {
      db = idle_.back();
      idle_.pop_back();
    }
  }
  // Opening a new connection happens outside the lock, so a slow open does not hold up other
  // requests.
  if (db == nullptr) db = connect();
  // The release callback captures this storage, which must therefore outlive every session it
  // hands out.
  return std::make_shared<SqliteSession>(db, [this](sqlite3* d) { give_back(d); });
}

void SqliteStorage::clear_all_data() {
  auto s = session();
  std::vector<std::string> tables;
  // Table names are read before the transaction; schema_migrations is left so the migrations do
  // not run again.
  for (const auto& row : s->query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                                  "AND name <> 'schema_migrations'")) {
    tables.push_back(row.text(0));
  }
  s->transaction([&] {
    // Rows may reference each other; check references only at the end.
    s->execute_script("PRAGMA defer_foreign_keys = ON");
    for (const auto& t : tables) s->execute_script("DELETE FROM \"" + t + "\"");
  });
}

}  // namespace studio::devserver
