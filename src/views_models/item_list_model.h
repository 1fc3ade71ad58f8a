#pragma once

// The list model base lives in common/ so that the app-wide state can use it
// too; the feature folders keep including it from here.
#include "common/item_list_model.h"
