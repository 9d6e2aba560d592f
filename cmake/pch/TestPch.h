// Precompiled once per build tree and reused by every test program (cmake/KestrovaTargets.cmake): the
// headers most tests parse besides the libraries' own set (LibraryPch.h, taken with it). System and
// library headers only, as there. The Qt parts are taken only by the copy the Qt-linked tests reuse.
#pragma once

#include <condition_variable>
#include <set>

#include <gtest/gtest.h>

#ifdef QT_CORE_LIB
#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#endif

#ifdef QT_TESTLIB_LIB
#include <QSignalSpy>
#include <QTest>
#endif

#ifdef QT_WIDGETS_LIB
#include <QProgressBar>
#include <QScrollBar>
#endif
