#include "common/preferences.h"
#include "design/design_system.h"
#include "design/theme_mode_controller.h"

#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(TvrTerminalPlugin)

// Loads the design system's components as the application does, with a
// temporary preferences file and a theme controller of its own.
class DesignQmlSetup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        tvr::Preferences::useFile(m_dir.filePath(QStringLiteral("prefs.ini")));
        tvr::installDesignSystem();
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // The test's own controller, handed out by a typed factory; C++ keeps it.
        qmlRegisterSingletonType<tvr::ThemeModeController>(
            "DesignTest", 1, 0, "TestThemeController", [this](QQmlEngine *, QJSEngine *js) {
                js->setObjectOwnership(&m_controller, QJSEngine::CppOwnership);
                return &m_controller;
            });
    }

private:
    QTemporaryDir m_dir;
    tvr::ThemeModeController m_controller{tvr::ThemeModeController::Light};
};

QUICK_TEST_MAIN_WITH_SETUP(tst_design_qml, DesignQmlSetup)
#include "tst_design_qml.moc"
