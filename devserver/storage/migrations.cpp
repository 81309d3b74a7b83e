/*
 * Brings a database up to the list of known migrations: creates the record table if needed,
 * refuses a database that records a version newer than any in the list, then runs each unrecorded
 * migration in list order.
 */
#include "storage/migrations.h"

#include <algorithm>
#include <chrono>

namespace studio::devserver {

int apply_migrations(SqlSession& session, const std::vector<Migration>& migrations) {
  session.execute_script(
      "CREATE TABLE IF NOT EXISTS schema_migrations ("
      " version INTEGER PRIMARY KEY, name TEXT NOT NULL, applied_at INTEGER NOT NULL)");
  // With an empty list this stays 0, so any recorded version makes the check below throw.
  long long newest_known = 0;
  for (const auto& m : migrations) newest_known = std::max(newest_known, m.version);
  auto applied = session.query("SELECT version FROM schema_migrations");
  for (const auto& row : applied) {
    if (row.integer(0) > newest_known) {
      throw StorageError("the database has schema version " + std::to_string(row.integer(0)) +
                         ", newer than this server knows (" + std::to_string(newest_known) + ")");
    }
  }
  int ran = 0;
  for (const auto& m : migrations) {
    bool done = false;
    for (const auto& row : applied) done |= row.integer(0) == m.version;
    if (done) continue;
    const long long now = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    // Script and record commit together, so a failing migration leaves no record and runs again on
    // the next start.
    session.transaction([&] {
      session.execute_script(m.sql);
      session.execute("INSERT INTO schema_migrations (version, name, applied_at) VALUES (?, ?, ?)",
                      {m.version, std::string(m.name), now});
    });
    ++ran;
  }
  return ran;
}

}  // namespace studio::devserver
