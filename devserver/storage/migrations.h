// Numbered schema migrations: storage/migrations/NNNN_what.sql, applied once
// each, in order, each in its own transaction, recorded in
// `schema_migrations`. Add a file to change the schema; never edit one that
// has landed.
#pragma once

#include "storage/database.h"

#include <string_view>
#include <vector>

namespace studio::devserver {

struct Migration {
  long long version;
  std::string_view name;
  std::string_view sql;
};

// The migrations compiled into the server (generated at build time).
const std::vector<Migration>& embedded_migrations();

// Applies the migrations not yet recorded; returns how many ran. Throws
// StorageError when one fails (its transaction is rolled back) or when the
// database was made by a newer server.
int apply_migrations(SqlSession& session, const std::vector<Migration>& migrations);

}  // namespace studio::devserver
