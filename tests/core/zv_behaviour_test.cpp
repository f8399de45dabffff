#include <gtest/gtest.h>

#include "core/zv_behaviour.h"
