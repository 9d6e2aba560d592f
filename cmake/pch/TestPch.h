// Precompiled once for every test program (they share it: each test target builds with the same
// options and definitions, see kestrova_add_test): the library headers plus GoogleTest's.
#pragma once

#include "LibraryPch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifdef QT_TESTLIB_LIB
#include <QSignalSpy>
#include <QTest>
#endif
