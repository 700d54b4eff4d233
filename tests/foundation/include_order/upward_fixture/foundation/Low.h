#pragma once
// Breaks the order on purpose: the include-order check must refuse this tree.
#include "scene/High.h"
