/*
 * Prepares the local demo data: one demo account and two activation codes whose plain values are
 * kept in owner-only JSON files in the data folder, so that later starts reuse them. Each piece is
 * made again only when its file entry or its database row is missing. Files are written to a
 * ".tmp" sibling with mode 0600 and then renamed over the target. seed_demo_data handles the
 * account, then calls seed_demo_codes and seed_camp_cohorts, and joins their console lines, naming
 * the files instead of the secrets when the server is quiet.
 */
#include "areas/demo/demo_seed.h"

#include "areas/accounts/passwords.h"
#include "areas/camps/camp_seed.h"
#include "areas/commerce/activation_codes.h"
#include "server/auth.h"
#include "server/reply.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace studio::devserver {
namespace {

constexpr const char* kDemoEmail = "demo@wexo.cn";

// A missing or unreadable file gives an empty string; callers treat a failed parse as nothing
// stored.
std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_private(const std::filesystem::path& p, const std::string& text) {
  const std::string tmp = p.string() + ".tmp";
  const int fd = ::open(tmp.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
  if (fd < 0) throw std::runtime_error("cannot write " + tmp);
  // A short write counts as a failure, like a failed open, so a partly written temporary file is
  // never renamed into place.
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  if (!ok) throw std::runtime_error("cannot write " + tmp);
  // Renaming over the target replaces the whole file in one step, so readers see either the old
  // contents or the new ones.
  std::filesystem::rename(tmp, p);
}

// A camp study card and a membership card for trying the redemption flow.
// Only their hashes are in the database, so the codes themselves are kept
// beside the demo password (owner-only) to be printed again at each start.
std::string seed_demo_codes(Services& services, bool show_secrets) {
  const std::filesystem::path file = services.config.data_dir / "demo-codes.json";
  auto stored = parse_json(read_file(file));
  auto sql = services.storage.session();
  std::string camp = stored ? string_or(*stored, "camp") : "";
  std::string membership = stored ? string_or(*stored, "membership") : "";
  // The database keeps only hashes, so a stored code counts as known only if its canonical form
  // hashes to an existing row; an empty code never does.
  const auto known = [&](const std::string& code) {
    return !code.empty() && sql->query_one("SELECT id FROM activation_codes WHERE code_hash = ?",
                                           {token_hash(commerce::canonical_code(code))});
  };
  // If either code is missing, both are made again and the file is rewritten as a pair; older
  // codes stay in the database.
  if (!known(camp) || !known(membership)) {
    const long long now = services.clock.now_ms();
    camp = commerce::create_codes(*sql, {"camp", "concise-expression-7d", std::nullopt, 1}, now)[0];
    membership = commerce::create_codes(*sql, {"membership", "", std::nullopt, 1}, now)[0];
    write_private(file, dump_json(Json{{"camp", camp}, {"membership", membership}}) + "\n");
  }
  if (!show_secrets) return "  activation codes in " + file.string() + "\n";
  return "  activation code " + camp + " (camp)  " + membership + " (365 membership)\n";
}

}  // namespace

std::string seed_demo_data(Services& services) {
  const std::filesystem::path file = services.config.data_dir / "demo-account.json";
  auto stored = parse_json(read_file(file));
  std::string password = stored ? string_or(*stored, "password") : "";
  auto sql = services.storage.session();
  const bool exists = sql->query_one("SELECT id FROM accounts WHERE email = ?", {std::string(kDemoEmail)}).has_value();
  if (!exists || password.empty()) {
    // A new password is drawn only when the file has none; when the account exists but the file
    // was lost, the branch below resets its hash to the new password.
    if (password.empty()) password = random_token("demo-").substr(0, 21);
    const std::string hash = accounts::hash_password(password);
    // The insert or update runs in a transaction, and the file is written only after it returns,
    // so the file never names a password the database lacks.
    sql->transaction([&] {
      if (exists) {
        sql->execute("UPDATE accounts SET password_hash = ? WHERE email = ?", {hash, std::string(kDemoEmail)});
      } else {
        sql->execute(
            "INSERT INTO accounts (id, email, password_hash, display_name, created_at) VALUES (?, ?, ?, ?, ?)",
            {new_id("usr_"), std::string(kDemoEmail), hash, std::string("演示学员"), services.clock.now_ms()});
      }
    });
    write_private(file, dump_json(Json{{"email", kDemoEmail}, {"password", password}}) + "\n");
  }
  // A quiet server prints no secret: the password and codes stay in their files.
  const bool show_secrets = !services.config.quiet;
  // With show_secrets false, neither the password nor the codes appear in the returned text; only
  // the file paths do.
  const std::string shown = show_secrets ? password : "(password in " + file.string() + ")";
  return std::string("  demo account    ") + kDemoEmail + " / " + shown + "\n" + seed_demo_codes(services, show_secrets) +
         seed_camp_cohorts(services);
}

}  // namespace studio::devserver
