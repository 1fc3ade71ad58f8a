#include "navigation/home_navigation_controller.h"

namespace tvr {

HomeNavigationController::HomeNavigationController(QObject *parent)
    : QObject(parent)
{
}

int HomeNavigationController::nextSequence()
{
    return ++m_sequence;
}

} // namespace tvr
