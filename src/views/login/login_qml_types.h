#pragma once

#include "views_models/login/login_view_model.h"

#include <QtQml/qqmlregistration.h>

namespace tvr {

// The login form's state, created by the login page for its own life.
struct LoginViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::LoginViewModel)
    QML_NAMED_ELEMENT(LoginViewModel)
};

} // namespace tvr
