// The SQLite store: one database file in WAL mode, a pool of connections
// (readers run in parallel, writers take turns), committed transactions
// survive a killed process.
#pragma once

#include "storage/database.h"

#include <filesystem>
#include <mutex>

struct sqlite3;

namespace studio::devserver {

class SqliteStorage : public Storage {
 public:
  // Opens (creating when needed) the database and applies the migrations.
  // Throws StorageError when the file cannot be opened or migrated.
  static std::unique_ptr<SqliteStorage> open(const std::filesystem::path& file);
  ~SqliteStorage() override;

  std::shared_ptr<SqlSession> session() override;
  void clear_all_data() override;

 private:
  explicit SqliteStorage(std::filesystem::path file) : file_(std::move(file)) {}
  sqlite3* connect();
  void give_back(sqlite3* db);

  std::filesystem::path file_;
  std::mutex mutex_;
  std::vector<sqlite3*> idle_;
};

}  // namespace studio::devserver
