/*
 * Binds each store function to a named command in the registry. Every entry lists its arguments,
 * the thread it runs on and a lambda that pulls the typed arguments out of `Args` and calls the
 * store with the shared context. Each lambda captures the context pointer by value, so the context
 * lives as long as the registry keeps the entries.
 */
#include "stores/store_commands.h"

#include "stores/handcard_export.h"
#include "stores/session_store.h"
#include "stores/vault_store.h"

namespace studio::host {

void register_store_commands(CommandRegistry& registry, std::shared_ptr<const StoreContext> ctx) {
  // Each spec is a name, a type and whether the key is required. The lambdas dereference required
  // texts without a check; for `save_learner_vault` a missing payload is refused with "missing
  // required key payload" before any file is touched.
  const ArgSpec edition{"editionId", ArgType::Text, true};
  const ArgSpec account{"accountId", ArgType::Text, true};
  registry.add({"load_auth_session", {edition}, RunsOn::Main, [ctx](const Args& a) {
                  return load_auth_session(*ctx, *a.text("editionId"));
                }});
  // The payload here is optional and is passed on as the optional itself, not dereferenced.
  registry.add({"save_auth_session", {edition, {"payload", ArgType::Text, false}}, RunsOn::Main,
                [ctx](const Args& a) { return save_auth_session(*ctx, *a.text("editionId"), a.text("payload")); }});
  // Vault files are large: their commands run off the main thread, in order.
  registry.add({"load_learner_vault", {edition, account}, RunsOn::InOrder, [ctx](const Args& a) {
                  return load_learner_vault(*ctx, *a.text("editionId"), *a.text("accountId"));
                }});
  // `keepPreviousAside`: the stored file could not be read; keep it beside the new one.
  registry.add({"save_learner_vault",
                {edition, account, {"payload", ArgType::Text, true}, {"keepPreviousAside", ArgType::Bool, false}},
                RunsOn::InOrder, [ctx](const Args& a) {
                  return save_learner_vault(*ctx, *a.text("editionId"), *a.text("accountId"), *a.text("payload"),
                                            a.boolean("keepPreviousAside").value_or(false));
                }});
  registry.add({"delete_learner_vault", {edition, account}, RunsOn::InOrder, [ctx](const Args& a) {
                  return delete_learner_vault(*ctx, *a.text("editionId"), *a.text("accountId"));
                }});
  registry.add({"export_handcard_markdown",
                {{"filename", ArgType::Text, true}, {"content", ArgType::Text, true}},
                RunsOn::Main, [ctx](const Args& a) {
                  return export_handcard_markdown(*ctx, *a.text("filename"), *a.text("content"));
                }});
}

}  // namespace studio::host
