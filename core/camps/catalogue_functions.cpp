// Dispatcher entries of the camp catalogue.
#include "api/dispatcher.h"
#include "api/function_modules.h"
#include "camps/camp_catalogue.h"

namespace studio {

void register_catalogue_functions(FunctionTable& table) {
  // {bundle | trackId, locale} → [CampDefinition]; the same list a TrackView
  // carries as `bootcamps`, without building the rest of the view.
  table.add("buildCampCatalogue", [](const Json& args) -> CoreResult {
    const std::string locale = string_or(args, "locale", "en");
    if (const Json* b = member(args, "bundle"); b != nullptr && b->is_object()) {
      return build_camp_catalogue(load_track_bundle(*b), locale);
    }
    const std::string id = string_or(args, "trackId", "communication");
    const TrackBundle* bundle = builtin_track_bundle(id);
    if (bundle == nullptr) return Error{"No built-in track bundle for \"" + id + "\"."};
    return build_camp_catalogue(*bundle, locale);
  });
}

}  // namespace studio
