/*
 * Reads typed values out of a row, runs nested write transactions and fetches a single row. The
 * row accessors never throw: a missing column or another stored type gives the fallback, except
 * that integer and real convert into each other. transaction keeps a depth so only the outermost
 * call begins and ends the write.
 */
#include "storage/database.h"

namespace studio::devserver {

bool SqlRow::is_null(size_t i) const {
  return i >= values_.size() || std::holds_alternative<std::nullptr_t>(values_[i]);
}

std::string SqlRow::text(size_t i, std::string_view fallback) const {
  if (i < values_.size()) {
    if (const auto* s = std::get_if<std::string>(&values_[i])) return *s;
  }
  return std::string(fallback);
}

long long SqlRow::integer(size_t i, long long fallback) const {
  if (i < values_.size()) {
    if (const auto* v = std::get_if<long long>(&values_[i])) return *v;
    // A real is truncated toward zero: 2.9 gives 2, -2.9 gives -2.
    if (const auto* d = std::get_if<double>(&values_[i])) return static_cast<long long>(*d);
  }
  return fallback;
}

double SqlRow::real(size_t i, double fallback) const {
  if (i < values_.size()) {
    if (const auto* d = std::get_if<double>(&values_[i])) return *d;
    if (const auto* v = std::get_if<long long>(&values_[i])) return static_cast<double>(*v);
  }
  return fallback;
}

std::optional<std::string> SqlRow::optional_text(size_t i) const {
  if (i < values_.size()) {
    if (const auto* s = std::get_if<std::string>(&values_[i])) return *s;
  }
  return std::nullopt;
}

std::optional<long long> SqlRow::optional_integer(size_t i) const {
  // Only null or a missing column gives nullopt; a text value comes back as integer's fallback, 0.
  if (is_null(i)) return std::nullopt;
  return integer(i);
}

std::optional<double> SqlRow::optional_real(size_t i) const {
  if (is_null(i)) return std::nullopt;
  return real(i);
}

void SqlSession::transaction(const std::function<void()>& work) {
  if (depth_ > 0) {
    work();
    return;
  }
  begin_write();
  depth_ = 1;
  try {
    work();
  } catch (...) {
    // The depth is reset before rollback or commit, so the session is no longer marked as in a
    // transaction even if commit throws.
    depth_ = 0;
    rollback();
    throw;
  }
  depth_ = 0;
  commit();
}

std::optional<SqlRow> SqlSession::query_one(std::string_view sql, const SqlParams& params) {
  SqlRows rows = query(sql, params);
  if (rows.empty()) return std::nullopt;
  return std::move(rows.front());
}

}  // namespace studio::devserver
