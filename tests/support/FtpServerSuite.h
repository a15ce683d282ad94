// A test suite that shares one real FTP server (FtpServerFixture, access code "4711") among
// its tests, started once before the first test and stopped after the last, with the
// process's QCoreApplication made first so transfer threads can post their signals.
#pragma once

#include "FtpServerFixture.h"

#include <QCoreApplication>
#include <QString>
#include <gtest/gtest.h>

// Makes the process's QCoreApplication once; later calls do nothing.
inline void EnsureApplication()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "quarrant_tests";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
    }
}

template <class Suite>
class FtpServerSuite : public ::testing::Test {
protected:
    static QString AccessCode() { return QStringLiteral("4711"); }

    static void SetUpTestSuite()
    {
        EnsureApplication();
        s_server = new FtpServerFixture(AccessCode());
        QString error;
        ASSERT_TRUE(s_server->Start(&error)) << qPrintable(error);
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }

    static inline FtpServerFixture* s_server = nullptr;
};
