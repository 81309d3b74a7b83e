// One registration function per subsystem; the dispatcher calls them all.
#pragma once

namespace studio {

// A forward declaration is enough, because the functions below only take the table by reference.
class FunctionTable;

// Each function adds its own subsystem's functions to the table it is given.
void register_client_functions(FunctionTable& table);
void register_track_functions(FunctionTable& table);
void register_catalogue_functions(FunctionTable& table);
void register_copy_functions(FunctionTable& table);
void register_learner_functions(FunctionTable& table);
void register_studio_functions(FunctionTable& table);
void register_coach_functions(FunctionTable& table);
void register_camp_rule_functions(FunctionTable& table);
void register_camp_studio_functions(FunctionTable& table);
void register_growth_functions(FunctionTable& table);
void register_sync_functions(FunctionTable& table);
void register_studio_growth_functions(FunctionTable& table);
void register_studio_sync_functions(FunctionTable& table);
void register_explore_functions(FunctionTable& table);
void register_check_functions(FunctionTable& table);
void register_growth_map_functions(FunctionTable& table);
void register_discover_studio_functions(FunctionTable& table);
void register_store_functions(FunctionTable& table);
void register_community_functions(FunctionTable& table);
void register_account_functions(FunctionTable& table);
void register_frame_functions(FunctionTable& table);

// core_functions in the dispatcher calls this once, when the table is first used. Order matters
// only for duplicate names: the table keeps every duplicate, and lookup returns the one registered
// first, so an earlier subsystem in this list wins over a later one.
inline void register_all_core_functions(FunctionTable& table) {
  register_client_functions(table);
  register_track_functions(table);
  register_catalogue_functions(table);
  register_copy_functions(table);
  register_learner_functions(table);
  register_studio_functions(table);
  register_coach_functions(table);
  register_camp_rule_functions(table);
  register_camp_studio_functions(table);
  register_growth_functions(table);
  register_sync_functions(table);
  register_studio_growth_functions(table);
  register_studio_sync_functions(table);
  register_explore_functions(table);
  register_check_functions(table);
  register_growth_map_functions(table);
  register_discover_studio_functions(table);
  register_store_functions(table);
  register_community_functions(table);
  register_account_functions(table);
  register_frame_functions(table);
}

}  // namespace studio
