// One registration function per subsystem; the dispatcher calls them all.
#pragma once

namespace studio {

class FunctionTable;

void register_client_functions(FunctionTable& table);

inline void register_all_core_functions(FunctionTable& table) {
  register_client_functions(table);
}

}  // namespace studio
