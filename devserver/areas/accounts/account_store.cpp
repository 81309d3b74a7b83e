/*
 * Looks up and creates rows in the accounts table and reads account-related request fields,
 * sending every query through the Call's SQL handle. find_account picks the email or phone column
 * from the identifier's kind. create_account calls find_account first, so a taken identifier fails
 * before anything is inserted. The field readers return plain strings or throw the ApiError code
 * the client expects.
 */
#include "areas/accounts/account_store.h"

#include "areas/accounts/device_sessions.h"
#include "areas/accounts/passwords.h"

namespace studio::devserver::accounts {
namespace {

// Columns are read by position, so every query feeding this must select id, email, phone and
// password_hash in that order; only id is read as always present.
AccountRow read(const SqlRow& row) {
  return AccountRow{row.text(0), row.optional_text(1), row.optional_text(2), row.optional_text(3)};
}

}  // namespace

std::optional<AccountRow> find_account(Call& call, const Identifier& id) {
  // Any kind other than "email" is looked up in the phone column.
  const char* sql = id.kind == "email"
                        ? "SELECT id, email, phone, password_hash FROM accounts WHERE email = ?"
                        : "SELECT id, email, phone, password_hash FROM accounts WHERE phone = ?";
  auto row = call.sql().query_one(sql, {id.value});
  if (!row) return std::nullopt;
  return read(*row);
}

std::optional<AccountRow> account_by_id(Call& call, const std::string& account_id) {
  auto row = call.sql().query_one("SELECT id, email, phone, password_hash FROM accounts WHERE id = ?", {account_id});
  if (!row) return std::nullopt;
  return read(*row);
}

std::string create_account(Call& call, const Identifier& id, const std::optional<std::string>& password_hash) {
  if (find_account(call, id)) {
    throw ApiError(id.kind == "email" ? "EMAIL_ALREADY_REGISTERED" : "IDENTIFIER_ALREADY_EXISTS");
  }
  const std::string account_id = new_id("usr_");
  // Only the column matching the identifier's kind gets the value; the other column, and an absent
  // hash, are stored as NULL.
  call.sql().execute(
      "INSERT INTO accounts (id, email, phone, password_hash, created_at) VALUES (?, ?, ?, ?, ?)",
      {account_id, id.kind == "email" ? SqlValue(id.value) : SqlValue(nullptr),
       id.kind == "phone" ? SqlValue(id.value) : SqlValue(nullptr),
       password_hash ? SqlValue(*password_hash) : SqlValue(nullptr), call.now_ms()});
  return account_id;
}

std::string required_password(Fields& f, std::string_view key) {
  auto pw = f.optional_text(key, kMaxPasswordChars);
  if (!pw || pw->empty()) throw ApiError("MISSING_PASSWORD");
  return *pw;
}

std::string new_password(Fields& f, std::string_view key) {
  auto pw = f.optional_text(key, kMaxPasswordChars);
  // Length is counted in code points rather than bytes, so a multi-byte character counts once; the
  // tests show an eleven-character password is refused.
  if (!pw || code_points(*pw) < kMinPasswordChars) throw ApiError("WEAK_PASSWORD");
  return *pw;
}

std::string six_digit_code(Fields& f, std::string_view key) {
  // Up to 20 characters are read so a code padded with spaces still fits; only spaces are trimmed,
  // so " 123456 " becomes "123456", while "12345" or "12a456" throw INVALID_CODE.
  std::string code = f.optional_text(key, 20).value_or("");
  while (!code.empty() && code.front() == ' ') code.erase(0, 1);
  while (!code.empty() && code.back() == ' ') code.pop_back();
  if (code.size() != 6 || code.find_first_not_of("0123456789") != std::string::npos) throw ApiError("INVALID_CODE");
  return code;
}

std::string device_name(Fields& f) {
  std::string name = f.optional_text("deviceName", kMaxDeviceNameChars).value_or("");
  // An absent or empty name falls back to a fixed default label.
  return name.empty() ? "未命名设备" : name;
}

}  // namespace studio::devserver::accounts
