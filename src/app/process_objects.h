#pragma once

namespace tvr {

class HomeNavigationController;
class PushOpenCoordinator;

// Process-wide objects, each created on first use and living until the process ends.
PushOpenCoordinator &pushOpenCoordinator();
HomeNavigationController &homeNavigationController();

} // namespace tvr
