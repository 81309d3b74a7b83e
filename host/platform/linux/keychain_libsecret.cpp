// Linux keychain: generic secrets in the default collection of the Secret
// Service, found by their "service" and "account" attributes.
//
// Each call runs libsecret's asynchronous form on a private main context
// with a deadline, so a missing or stuck Secret Service (no session bus, a
// locked collection whose unlock prompt nobody can answer) ends in a failure
// instead of hanging the caller. Nothing else runs while we wait: the page's
// other commands are not re-entered.
#include "platform/keychain.h"

#include <libsecret/secret.h>

#include <cstring>
#include <string>

namespace studio::host {
namespace {

const SecretSchema kGenericSecretSchema = {
    "org.freedesktop.Secret.Generic",
    SECRET_SCHEMA_DONT_MATCH_NAME,
    {
        {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
        {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
        {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
    },
    0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

// The outcome of one asynchronous libsecret call.
struct Outcome {
  bool done = false;
  GError* error = nullptr;
  gchar* password = nullptr;  // lookups only; wiped on release

  ~Outcome() {
    if (error) g_error_free(error);
    if (password) secret_password_free(password);
  }
  std::string error_text() const {
    return error ? std::string(error->message) : std::string("unknown keychain error");
  }
};

// Owns the attribute table {service, account} for one call.
class Attributes {
 public:
  Attributes(std::string_view service, std::string_view account)
      : service_(service), account_(account), table_(g_hash_table_new(g_str_hash, g_str_equal)) {
    g_hash_table_insert(table_, const_cast<char*>("service"), service_.data());
    g_hash_table_insert(table_, const_cast<char*>("account"), account_.data());
  }
  ~Attributes() { g_hash_table_unref(table_); }
  Attributes(const Attributes&) = delete;
  Attributes& operator=(const Attributes&) = delete;
  GHashTable* get() const { return table_; }

 private:
  std::string service_;
  std::string account_;
  GHashTable* table_;
};

// Runs `start(cancellable, callback, outcome)` on `context` until its
// callback fires; cancels it once the deadline has passed.
template <typename Start>
void run_with_deadline(GMainContext* context, int timeout_ms, Outcome& outcome, Start start,
                       GAsyncReadyCallback callback) {
  g_main_context_push_thread_default(context);
  GCancellable* cancellable = g_cancellable_new();
  GSource* timer = g_timeout_source_new(static_cast<guint>(timeout_ms));
  g_source_set_callback(
      timer,
      [](gpointer data) -> gboolean {
        g_cancellable_cancel(static_cast<GCancellable*>(data));
        return G_SOURCE_REMOVE;
      },
      cancellable, nullptr);
  g_source_attach(timer, context);

  start(cancellable, callback, &outcome);
  while (!outcome.done) g_main_context_iteration(context, TRUE);

  g_source_destroy(timer);
  g_source_unref(timer);
  g_object_unref(cancellable);
  // Deliver whatever else is queued (signals of the service proxy, which
  // libsecret keeps bound to the context it was first used on).
  while (g_main_context_pending(context)) g_main_context_iteration(context, FALSE);
  g_main_context_pop_thread_default(context);
}

class LibsecretKeychain : public Keychain {
 public:
  explicit LibsecretKeychain(int timeout_ms) : context_(g_main_context_new()), timeout_ms_(timeout_ms) {}
  ~LibsecretKeychain() override { g_main_context_unref(context_); }
  LibsecretKeychain(const LibsecretKeychain&) = delete;
  LibsecretKeychain& operator=(const LibsecretKeychain&) = delete;

  Result<void> store(std::string_view service, std::string_view account,
                    std::string_view secret) override {
    Attributes attributes(service, account);
    std::string label = std::string(service) + " (" + std::string(account) + ")";
    std::string password(secret);
    Outcome outcome;
    run_with_deadline(
        context_, timeout_ms_, outcome,
        [&](GCancellable* cancellable, GAsyncReadyCallback callback, Outcome* out) {
          secret_password_storev(&kGenericSecretSchema, attributes.get(), SECRET_COLLECTION_DEFAULT,
                                 label.c_str(), password.c_str(), cancellable, callback, out);
        },
        [](GObject*, GAsyncResult* result, gpointer data) {
          auto* out = static_cast<Outcome*>(data);
          secret_password_store_finish(result, &out->error);
          out->done = true;
        });
    explicit_bzero(password.data(), password.size());
    if (outcome.error) return Error{outcome.error_text()};
    return {};
  }

  std::optional<std::string> read(std::string_view service, std::string_view account) override {
    Attributes attributes(service, account);
    Outcome outcome;
    run_with_deadline(
        context_, timeout_ms_, outcome,
        [&](GCancellable* cancellable, GAsyncReadyCallback callback, Outcome* out) {
          secret_password_lookupv(&kGenericSecretSchema, attributes.get(), cancellable, callback, out);
        },
        [](GObject*, GAsyncResult* result, gpointer data) {
          auto* out = static_cast<Outcome*>(data);
          out->password = secret_password_lookup_finish(result, &out->error);
          out->done = true;
        });
    if (outcome.error || outcome.password == nullptr) return std::nullopt;
    return std::string(outcome.password);
  }

  Result<void> remove(std::string_view service, std::string_view account) override {
    Attributes attributes(service, account);
    Outcome outcome;
    run_with_deadline(
        context_, timeout_ms_, outcome,
        [&](GCancellable* cancellable, GAsyncReadyCallback callback, Outcome* out) {
          secret_password_clearv(&kGenericSecretSchema, attributes.get(), cancellable, callback, out);
        },
        [](GObject*, GAsyncResult* result, gpointer data) {
          auto* out = static_cast<Outcome*>(data);
          // FALSE without an error only means there was nothing to remove.
          secret_password_clear_finish(result, &out->error);
          out->done = true;
        });
    if (outcome.error) return Error{outcome.error_text()};
    return {};
  }

 private:
  // One private context for every call, so that the service proxy libsecret
  // caches keeps a context that is iterated again.
  GMainContext* context_;
  int timeout_ms_;
};

}  // namespace

std::unique_ptr<Keychain> system_keychain(int timeout_ms) {
  return std::make_unique<LibsecretKeychain>(timeout_ms);
}

}  // namespace studio::host
