// The page's launch steps as the launch benchmark reads them, the same in the
// studio's self-test report and in the bare window it is compared with:
// window.__studioLaunchSteps() gives a JSON object of milliseconds from the
// navigation's start to each "studio:" mark the UI sets, to the document's
// arrival and its DOMContentLoaded, and to the moment of the call ("ready");
// "navigationStart" is that start in milliseconds since the epoch.
#pragma once

#include <string_view>

namespace studio::host {

inline constexpr std::string_view kLaunchStepsScript = R"JS(
(() => {
  window.__studioLaunchSteps = () => {
    const steps = { navigationStart: Math.round(performance.timeOrigin), ready: Math.round(performance.now()) };
    const [navigation] = performance.getEntriesByType('navigation');
    if (navigation) {
      steps.document = Math.round(navigation.responseEnd);
      steps.domContentLoaded = Math.round(navigation.domContentLoadedEventStart);
    }
    for (const mark of performance.getEntriesByType('mark')) {
      if (mark.name.startsWith('studio:')) steps[mark.name.slice(7)] = Math.round(mark.startTime);
    }
    return JSON.stringify(steps);
  };
})();)JS";

}  // namespace studio::host
