/*
 * Holds both objects through static pointers that are never deleted, so their destructors do not
 * run during process exit.
 */
#include "app/process_objects.h"

#include "navigation/home_navigation_controller.h"
#include "navigation/push_open_coordinator.h"

namespace tvr {

PushOpenCoordinator &pushOpenCoordinator()
{
    static auto *coordinator = new PushOpenCoordinator();
    return *coordinator;
}

HomeNavigationController &homeNavigationController()
{
    static auto *controller = new HomeNavigationController();
    return *controller;
}

} // namespace tvr
