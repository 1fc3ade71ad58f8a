#pragma once

#include "support/test_main.h"
#include "views/app/web_view_profile_provider.h"

#include <QGuiApplication>
#include <QtTest>

// The main of a test whose pages may show a web view: the web engine needs
// its process settings before the application object exists, as in the program.
#define TVR_WEB_VIEW_TEST_MAIN(TestClass)                                                                              \
    TVR_TEST_MAIN_FUNCTION(TestClass, argc, argv)                                                                      \
    {                                                                                                                  \
        tvr::WebViewProfileProvider::prepareProcess();                                                                 \
        QGuiApplication app(argc, argv);                                                                               \
        ::tvr::test::setUpApplication();                                                                               \
        TestClass test;                                                                                                \
        return ::tvr::test::exec(&test, argc, argv);                                                                   \
    }
