// The storage interface of the backend: parameterised SQL over a pool of
// connections. Areas write portable SQL (see API.md, "Storage"): `?`
// placeholders only, TEXT / INTEGER / REAL columns, text ids made by the
// server, times as epoch milliseconds, `INSERT … ON CONFLICT … DO …` for
// upserts. SQLite is the one implementation today; a PostgreSQL one only has
// to implement these two classes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace studio::devserver {

// A value bound to a placeholder or read from a column.
using SqlValue = std::variant<std::nullptr_t, long long, double, std::string>;

// A storage failure the request cannot recover from (the router answers 500).
class StorageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SqlRow {
 public:
  explicit SqlRow(std::vector<SqlValue> values) : values_(std::move(values)) {}
  size_t size() const { return values_.size(); }
  bool is_null(size_t i) const;
  // Column i as the wanted type; null (or another type) gives the fallback.
  std::string text(size_t i, std::string_view fallback = "") const;
  long long integer(size_t i, long long fallback = 0) const;
  double real(size_t i, double fallback = 0) const;
  std::optional<std::string> optional_text(size_t i) const;
  std::optional<long long> optional_integer(size_t i) const;
  std::optional<double> optional_real(size_t i) const;

 private:
  std::vector<SqlValue> values_;
};

using SqlRows = std::vector<SqlRow>;
using SqlParams = std::vector<SqlValue>;

// One connection, used by one request at a time.
class SqlSession {
 public:
  virtual ~SqlSession() = default;
  // One statement; every outside value goes through `params`, never the text.
  virtual SqlRows query(std::string_view sql, const SqlParams& params = {}) = 0;
  // One statement; returns the number of rows it changed.
  virtual long long execute(std::string_view sql, const SqlParams& params = {}) = 0;
  // Several statements without parameters (schema migrations only).
  virtual void execute_script(std::string_view sql) = 0;

  // Runs `work` in one write transaction: committed when it returns,
  // rolled back when it throws. A transaction inside a transaction joins it.
  void transaction(const std::function<void()>& work);
  bool in_transaction() const { return depth_ > 0; }

  // The first row, if any.
  std::optional<SqlRow> query_one(std::string_view sql, const SqlParams& params = {});

 protected:
  virtual void begin_write() = 0;
  virtual void commit() = 0;
  virtual void rollback() = 0;

 private:
  int depth_ = 0;
};

class Storage {
 public:
  virtual ~Storage() = default;
  // A connection from the pool; it returns to the pool when released.
  virtual std::shared_ptr<SqlSession> session() = 0;
  // Deletes every row of every table but the migration record (test
  // control's reset), in one transaction.
  virtual void clear_all_data() = 0;
};

}  // namespace studio::devserver
