// Qt's sockets need the application object of the thread's events: a test
// program of sockets registers this environment once, which makes one for
// the whole run (unless the program already has one).
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>

class QtTestEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        if (QCoreApplication::instance())
            return;
        static int argc = 1;
        static char name[] = "qt_tests";
        static char* argv[] = {name, nullptr};
        m_pApp = std::make_unique<QCoreApplication>(argc, argv);
    }
    void TearDown() override { m_pApp.reset(); }

private:
    std::unique_ptr<QCoreApplication> m_pApp;
};
