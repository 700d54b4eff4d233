#pragma once
#include "foundation/Low.h"
